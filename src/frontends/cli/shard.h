#pragma once
// Which rows of a study one job makes: every N-th row from row K (rows count from 1), so N
// jobs given K = 1..N make every row exactly once. A cluster's job array picks K for each task.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vovirido::cli {

struct Shard {
  long long index = 1;  // K, from 1
  long long count = 1;  // N

  bool holds(std::size_t row_number) const {
    return row_number >= 1 && static_cast<long long>((row_number - 1) % count) == index - 1;
  }
  std::string text() const { return std::to_string(index) + "/" + std::to_string(count); }
};

// "K/N" with 1 <= K <= N. Throws std::invalid_argument with the reason.
Shard parse_shard(std::string_view text);

// The shard of a Slurm job-array task, from SLURM_ARRAY_TASK_ID with SLURM_ARRAY_TASK_COUNT,
// or with SLURM_ARRAY_TASK_MIN and SLURM_ARRAY_TASK_MAX (and SLURM_ARRAY_TASK_STEP when set):
// the task's place among the array's tasks. Nothing when SLURM_ARRAY_TASK_ID is not set.
// `variable` gives a variable's value or null (getenv in the command). Throws
// std::invalid_argument naming the variable when a value is not a usable whole number.
std::optional<Shard> shard_from_job_array(const std::function<const char*(const char*)>& variable);

}  // namespace vovirido::cli
