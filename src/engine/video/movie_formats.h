#pragma once
// The movie files the writer makes, chosen by the output's extension: the one list every
// front end checks names against and the writer picks its container and codec from. Beside
// the movies stands the replay page (.html), written by the replay page writer instead.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vovirido {

enum class MovieCodec { kH264, kVp9, kGif, kReplayPage };

struct MovieFormat {
  std::string_view extension;  // lower case, with the dot: ".mp4"
  const char* muxer;           // FFmpeg's name of the container; empty for the replay page
  MovieCodec codec;
};

// Every supported format, in the order messages list them.
std::span<const MovieFormat> movie_formats();

// The format named by the path's extension (in any letter case), or nullptr.
const MovieFormat* movie_format_for(std::string_view path);

// The extensions, with their dot, in the order they are offered.
const std::vector<std::string>& movie_extensions();

// Whether the path ends in one of movie_extensions(), in any letter case.
bool has_movie_extension(std::string_view path);

// ".mp4, .m4v, .mov, .mkv, .webm, .gif or .html"
std::string movie_extensions_text();

// Whether the path names a replay page rather than a movie.
bool is_replay_page_path(std::string_view path);

// The message for a path whose extension names no movie format.
std::string unsupported_movie_format_message(std::string_view path);

}  // namespace vovirido
