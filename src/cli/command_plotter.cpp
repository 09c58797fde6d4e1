#include "cli/command_plotter.h"

#include <utility>

namespace vovirido::cli {

CommandPlotter::CommandPlotter(std::vector<DatasetSource> data, std::string out_fn,
                               MovieSettings settings, bool quiet)
    : MoviePlotter(std::move(data), std::move(out_fn), std::move(settings)), quiet_(quiet) {}

void CommandPlotter::init_progress_bar() {
  if (!quiet_) MoviePlotter::init_progress_bar();
}

void CommandPlotter::update_progress_bar(double progress) {
  if (!quiet_) MoviePlotter::update_progress_bar(progress);
}

}  // namespace vovirido::cli
