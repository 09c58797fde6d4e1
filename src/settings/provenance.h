#pragma once
// How a movie or figure was made, stored in the file it describes: the program and its
// version, every setting, and each trial file with its size and modification time, so a
// reader can tell later which data and which settings gave the picture.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/movie_settings.h"
#include "settings/settings_table.h"

namespace vovirido {

// Every engine setting by its engine name.
nlohmann::ordered_json settings_record(const MovieSettings& settings);

// One setting's value as the record holds it, whether or not the record above takes it.
nlohmann::ordered_json setting_value_record(const SettingRow& row, const MovieSettings& settings);

// {"file", "size" in bytes, "modified" as UTC "YYYY-MM-DDTHH:MM:SSZ", "modified_ns" in
// nanoseconds since 1970, "xxh3" the 64-bit XXH3 hash of the content in hexadecimal} per
// file: a file written again within the same second, with the same size, still differs.
// Every field but the name is null for a file that cannot be read.
nlohmann::ordered_json trial_files_record(const std::vector<std::string>& files);

// {"program", "version", "settings", "trials"}.
nlohmann::ordered_json provenance_record(std::string_view program, nlohmann::ordered_json settings,
                                         const std::vector<std::string>& trial_files);

// The record as one line of ASCII JSON, for metadata fields that take only plain text.
std::string provenance_text(const nlohmann::ordered_json& record);

}  // namespace vovirido
