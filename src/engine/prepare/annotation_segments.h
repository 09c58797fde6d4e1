#pragma once
// The segments an annotation page opens with: the text of the segments file given (read as
// the commands read it, so a page never opens with a file they refuse), or else the trials'
// own segments (a UNIPEN file's .SEGMENT lines) written as one; the levels' tracks top first;
// and the name each trial has in a segments file.

#include <string>
#include <vector>

#include "readers/recorded_trial.h"
#include "settings/movie_settings.h"

namespace vovirido {

struct AnnotationSegments {
  std::vector<std::string> levels;       // top first
  std::string csv;                       // a segments file's text; empty: none
  std::string name;                      // the file's name; empty for the trials' own
  std::vector<std::string> trial_names;  // per trial: its base name, or its path where two share one
  std::vector<std::string> warnings;     // each naming the file and the line, or the trial
};

// `sources` are the trials' files as given, `recordings` their recordings (null: a point list
// or table). Throws MoviePlotterError naming the file, the line and the column of a segments
// file that does not read.
AnnotationSegments annotation_segments(const MovieSettings& settings, const std::vector<std::string>& sources,
                                       const std::vector<const RecordedTrial*>& recordings);

}  // namespace vovirido
