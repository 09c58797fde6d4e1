/*
 * Turns a typed K/N, or a Slurm job array's variables, into a Shard whose index lies in 1..count.
 * Both ways read their numbers through one parser and throw std::invalid_argument for text it
 * refuses. The job-array way settles the first id and the step, then the number of tasks, and only
 * then turns the task's id into its place, since each stage relies on the checks before it.
 */
#include "frontends/cli/shard.h"

#include <stdexcept>
#include <utility>

#include "base/number_text.h"

namespace vovirido::cli {
namespace {

std::optional<long long> whole(std::string_view text) {
  const std::optional<std::int64_t> value = parse_whole(text);
  if (!value) return std::nullopt;
  return static_cast<long long>(*value);
}

}  // namespace

Shard parse_shard(std::string_view text) {
  // Without a slash, substr(0, npos) is the whole text, so a lone "3" can still give an index; the
  // count then stays empty and the test below refuses it. "3/8" gives {3, 8}, while "0/8" and
  // "9/8" fall outside 1..N.
  const std::size_t slash = text.find('/');
  const std::optional<long long> index = whole(text.substr(0, slash));
  const std::optional<long long> count =
      slash == std::string_view::npos ? std::nullopt : whole(text.substr(slash + 1));
  if (!index || !count || *count < 1 || *index < 1 || *index > *count) {
    throw std::invalid_argument("--shard takes K/N with 1 <= K <= N, not \"" + std::string(text) + "\"");
  }
  return {*index, *count};
}

std::optional<Shard> shard_from_job_array(const std::function<const char*(const char*)>& variable) {
  const char* id_text = variable("SLURM_ARRAY_TASK_ID");
  if (!id_text) return std::nullopt;
  // `text` must not be null, so each optional variable is tested before it is passed here.
  auto number = [&](const char* name, const char* text) {
    const std::optional<long long> value = whole(text);
    if (!value) throw std::invalid_argument(std::string(name) + " is not a whole number: \"" + text + "\"");
    return *value;
  };
  const long long id = number("SLURM_ARRAY_TASK_ID", id_text);
  const char* min_text = variable("SLURM_ARRAY_TASK_MIN");
  const char* max_text = variable("SLURM_ARRAY_TASK_MAX");
  const char* count_text = variable("SLURM_ARRAY_TASK_COUNT");
  const char* step_text = variable("SLURM_ARRAY_TASK_STEP");
  const long long min = min_text ? number("SLURM_ARRAY_TASK_MIN", min_text) : 0;
  const long long step = step_text ? number("SLURM_ARRAY_TASK_STEP", step_text) : 1;
  // The step divides below, so zero must stop here. The default of 1 passes, so step_text is not
  // null when the message is built.
  if (step < 1) throw std::invalid_argument("SLURM_ARRAY_TASK_STEP is not 1 or more: \"" + std::string(step_text) + "\"");
  // Ids far beyond any array would overflow the arithmetic below.
  constexpr long long kLargestId = 1LL << 40;
  for (const auto& [name, value] : {std::pair{"SLURM_ARRAY_TASK_ID", id}, {"SLURM_ARRAY_TASK_MIN", min}}) {
    if (value < 0 || value > kLargestId) {
      throw std::invalid_argument(std::string(name) + " " + std::to_string(value) + " is not an id of a job array");
    }
  }
  std::optional<long long> range;  // tasks from MIN to MAX by STEP
  if (min_text && max_text) {
    const long long max = number("SLURM_ARRAY_TASK_MAX", max_text);
    if (max < min || max > kLargestId || (max - min) % step != 0) {
      throw std::invalid_argument("SLURM_ARRAY_TASK_MIN " + std::to_string(min) + ", SLURM_ARRAY_TASK_MAX " +
                                  std::to_string(max) + " and SLURM_ARRAY_TASK_STEP " + std::to_string(step) +
                                  " are not a range of task ids");
    }
    if (id > max) {
      throw std::invalid_argument("SLURM_ARRAY_TASK_ID " + std::to_string(id) + " is above SLURM_ARRAY_TASK_MAX " +
                                  std::to_string(max));
    }
    // Both ends count, hence the + 1: MIN 1, MAX 7, STEP 2 gives 6 / 2 + 1 = 4 tasks. MAX 8 would
    // leave a remainder and was refused above.
    range = (max - min) / step + 1;
  }
  // A given COUNT is used once it agrees with the range, if there is one; otherwise the range
  // supplies it. MIN without MAX makes no range, so COUNT is then required.
  long long count = 0;
  if (count_text) {
    count = number("SLURM_ARRAY_TASK_COUNT", count_text);
    // A list array, such as 1,3,5,7, has fewer tasks than its range: shards by id would leave rows unmade.
    if (range && count != *range) {
      throw std::invalid_argument("SLURM_ARRAY_TASK_COUNT " + std::to_string(count) + " does not match the " +
                                  std::to_string(*range) + " tasks from SLURM_ARRAY_TASK_MIN to SLURM_ARRAY_TASK_MAX");
    }
  } else if (range) {
    count = *range;
  } else {
    throw std::invalid_argument(
        "SLURM_ARRAY_TASK_ID is set without SLURM_ARRAY_TASK_COUNT or SLURM_ARRAY_TASK_MIN and "
        "SLURM_ARRAY_TASK_MAX");
  }
  // The result takes a remainder by count, which zero would make undefined.
  if (count < 1) throw std::invalid_argument("the job array has no task: " + std::to_string(count) + " tasks");
  // A negative id - min could give an index below 1.
  if (id < min) {
    throw std::invalid_argument("SLURM_ARRAY_TASK_ID " + std::to_string(id) + " is below SLURM_ARRAY_TASK_MIN " +
                                std::to_string(min));
  }
  // With MIN 1, STEP 2 and 4 tasks, id 5 becomes 4 / 2 % 4 + 1 = 3, shard 3/4; id 4 lies between
  // two tasks and is refused.
  if ((id - min) % step != 0) {
    throw std::invalid_argument("SLURM_ARRAY_TASK_ID " + std::to_string(id) + " is not a task of the range from " +
                                std::to_string(min) + " by " + std::to_string(step));
  }
  // Without a first task id, ids run 0..N-1 or 1..N.
  if (!min_text && id > count) {
    throw std::invalid_argument("SLURM_ARRAY_TASK_ID " + std::to_string(id) + " is above SLURM_ARRAY_TASK_COUNT " +
                                std::to_string(count));
  }
  // Without a first task id, ids 0..N-1 and 1..N both give every shard once.
  return Shard{(id - min) / step % count + 1, count};
}

}  // namespace vovirido::cli
