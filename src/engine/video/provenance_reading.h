#pragma once
// The provenance record a movie file holds, read back with FFmpeg.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vovirido {

// The record stored in a movie's comment, or nothing when the file is missing, cannot be
// opened as a movie, misses frames its index lists (a file cut short), or holds no record
// (GIF movies have no comment). Never throws.
std::optional<nlohmann::ordered_json> stored_movie_provenance(const std::string& movie_path);

}  // namespace vovirido
