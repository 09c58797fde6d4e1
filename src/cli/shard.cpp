#include "cli/shard.h"

#include <stdexcept>

#include "number_text.h"

namespace vovirido::cli {
namespace {

std::optional<long long> whole(std::string_view text) {
  const std::optional<std::int64_t> value = parse_whole(text);
  if (!value) return std::nullopt;
  return static_cast<long long>(*value);
}

}  // namespace

Shard parse_shard(std::string_view text) {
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
  if (step < 1) throw std::invalid_argument("SLURM_ARRAY_TASK_STEP is not 1 or more: \"" + std::string(step_text) + "\"");
  long long count = 0;
  if (count_text) {
    count = number("SLURM_ARRAY_TASK_COUNT", count_text);
  } else if (min_text && max_text) {
    count = (number("SLURM_ARRAY_TASK_MAX", max_text) - min) / step + 1;
  } else {
    throw std::invalid_argument(
        "SLURM_ARRAY_TASK_ID is set without SLURM_ARRAY_TASK_COUNT or SLURM_ARRAY_TASK_MIN and "
        "SLURM_ARRAY_TASK_MAX");
  }
  if (count < 1) throw std::invalid_argument("the job array has no task: " + std::to_string(count) + " tasks");
  if (id < min) {
    throw std::invalid_argument("SLURM_ARRAY_TASK_ID " + std::to_string(id) + " is below SLURM_ARRAY_TASK_MIN " +
                                std::to_string(min));
  }
  // Without a first task id, ids 0..N-1 and 1..N both give every shard once.
  return Shard{(id - min) / step % count + 1, count};
}

}  // namespace vovirido::cli
