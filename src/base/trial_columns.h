#pragma once
// A trial's own table columns, as its recording names them (the row of an ioHub session's
// condition-variables table that the trial is): shown in titles and joined to measure rows as
// the trials.csv columns are, trials.csv's value winning where both name a column.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vovirido {

struct TrialColumn {
  std::string name;
  std::string value;
  friend bool operator==(const TrialColumn&, const TrialColumn&) = default;
};

// In the recording's order; empty: the recording has none.
using TrialColumns = std::vector<TrialColumn>;

// The value of the first column of this name, or none.
inline std::optional<std::string> trial_column_value(const TrialColumns& columns, std::string_view name) {
  for (const TrialColumn& column : columns) {
    if (column.name == name) return column.value;
  }
  return std::nullopt;
}

}  // namespace vovirido
