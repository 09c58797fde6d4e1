#include "utils/csv_format.h"

#include <algorithm>
#include <string>

#include "utils/message_pattern.h"

namespace vovirido {

void validate_csv_format(std::string_view filename, const CsvTable& reader,
                         std::span<const std::string_view> expected_fields) {
  const auto& columns = reader.column_names();
  std::string missing;
  for (const auto field : expected_fields) {
    if (std::find(columns.begin(), columns.end(), field) != columns.end()) continue;
    if (!missing.empty()) missing += ", ";
    missing += field;
  }
  if (missing.empty()) return;
  throw CsvFormatError(fill_pattern(
      "Invalid format for CSV file {:}: the file does not contain the field/s {:}", {filename, missing}));
}

}  // namespace vovirido
