#pragma once
// Checks that a CSV table has the columns a caller needs.

#include <initializer_list>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/csv_reader.h"

namespace vovirido {

class CsvFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws CsvFormatError when any of expected_fields is not a column of `reader` (whose header
// has been read):
//   Invalid format for CSV file {filename}: the file does not contain the field/s {missing}
// with the missing names in the order of expected_fields, joined by ", ". A table without a
// header (an empty file) has no columns, so every expected field is missing.
void validate_csv_format(std::string_view filename, const CsvTable& reader,
                         std::span<const std::string_view> expected_fields);

inline void validate_csv_format(std::string_view filename, const CsvTable& reader,
                                std::initializer_list<std::string_view> expected_fields) {
  validate_csv_format(filename, reader, std::span<const std::string_view>(expected_fields.begin(), expected_fields.size()));
}

// Any range of names that convert to std::string_view (std::vector<std::string>, ...).
template <std::ranges::input_range Names>
  requires std::convertible_to<std::ranges::range_reference_t<const Names>, std::string_view>
void validate_csv_format(std::string_view filename, const CsvTable& reader, const Names& expected_fields) {
  std::vector<std::string_view> names;
  for (const auto& name : expected_fields) names.emplace_back(name);
  validate_csv_format(filename, reader, std::span<const std::string_view>(names));
}

}  // namespace vovirido
