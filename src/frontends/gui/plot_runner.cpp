/*
 * Makes one movie on a worker thread and reports to the dialog through signals. run() calls
 * _make_movie() and then sends its result as finished_signal; messages on the way go through
 * _on_progress(). The titles come first, because they belong to the settings the plotter is built
 * with. A stop is requested through QThread's interruption flag, which the title step and the
 * plotter both get as a callback, and it ends the work as PlotStopRequested.
 */
#include "frontends/gui/plot_runner.h"

#include <cxxabi.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>

#include "readers/trial_parts.h"
#include "titles/trial_titles.h"
#include "engine/api/engine_runs.h"
#include "frontends/gui/dialog_wording.h"
#include "frontends/gui/ui_movie_plotter.h"

namespace vovirido {
namespace {

std::vector<std::string> to_std_strings(const QStringList& texts) {
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) result.push_back(text.toStdString());
  return result;
}

// Works only inside a catch block, since it asks the C++ runtime for the exception being handled.
// When the name cannot be demangled, the raw type name is returned.
std::string current_exception_type_name() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "unknown exception";
  int status = 0;
  // __cxa_demangle() allocates its result with malloc, so it has to be released with std::free and
  // not delete.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? demangled.get() : type->name();
}

// The trace of a failure on standard error: its type and message, then any failures it
// wraps, innermost last.
void write_trace(const std::exception& failure, int depth = 0) {
  std::cerr << std::string(static_cast<std::size_t>(depth) * 2, ' ') << (depth == 0 ? "" : "caused by ")
            << current_exception_type_name() << ": " << failure.what() << '\n';
  try {
    // This does nothing when the failure wraps no other, which ends the recursion. Otherwise the
    // rethrow makes the wrapped exception the current one, so that the next level prints the right
    // type name.
    std::rethrow_if_nested(failure);
  } catch (const std::exception& nested) {
    write_trace(nested, depth + 1);
  } catch (...) {
    // Something other than a std::exception has no message and cannot be unwrapped here, so its
    // type closes the trace.
    std::cerr << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << "caused by "
              << current_exception_type_name() << '\n';
  }
}

}  // namespace

// The run's warnings as messages that leave the bar where it is; the engine's hooks report
// the progress.
class PlotRunner::WarningsToDialog : public RunObserver {
 public:
  explicit WarningsToDialog(PlotRunner& runner) : runner_(runner) {}
  // The absent percentage is what leaves the bar alone; a 0 would send it back to the start.
  void warned(const std::string& warning) override {
    runner_._on_progress(std::nullopt, "Warning: " + in_dialog_words(QString::fromStdString(warning)).toStdString());
  }

 private:
  PlotRunner& runner_;
};

// Inside the parentheses of the initialisers the names mean the parameters, not the members of the
// same name. The Qt strings are converted here, before the thread starts.
PlotRunner::PlotRunner(const QStringList& input_files, const QString& output_file, const MovieSettings& config,
                       const QString& title_format, QObject* parent)
    : QThread(parent),
      input_files(to_std_strings(input_files)),
      output_file(output_file.toStdString()),
      config(config),
      title_format(title_format.toStdString()) {
  // Needed once per process so the optional percentage can cross threads.
  qRegisterMetaType<std::optional<int>>("std::optional<int>");
}

void PlotRunner::run() {
  // _make_movie() turns success, stop and failure into a result, so the dialog hears of the end in
  // each of these cases.
  const bool success = _make_movie();
  emit finished_signal(success);
}

void PlotRunner::_on_progress(std::optional<int> percent, const std::optional<std::string>& msg) {
  // A missing message crosses the signal as an empty string.
  emit progress_signal(percent, QString::fromStdString(msg.value_or(std::string())));
}

// Every failure stops here: nothing leaves the thread.
bool PlotRunner::_make_movie() {
  try {
    const auto stop_requested = [this] { return isInterruptionRequested(); };
    auto [titles, warnings] = generate_titles_for_files(input_files, title_format, stop_requested,
                                                          own_trial_columns(input_files, config.recordings));
    for (const std::string& warning : warnings) _on_progress(std::nullopt, "Warning: " + warning);

    std::vector<TrialSource> trials(input_files.begin(), input_files.end());
    // `config` is const and has no titles, so they are put into a copy.
    MovieSettings settings = config;
    settings.titles = std::move(titles);
    UIMoviePlotter plotter(
        std::move(trials), output_file,
        [this](int percent, std::optional<std::string> msg) { _on_progress(percent, msg); },
        std::move(settings), stop_requested);
    WarningsToDialog warnings_to_dialog(*this);
    run_movie(plotter, warnings_to_dialog);

    _on_progress(100, "Movie created: " + std::filesystem::path(output_file).filename().string());
    return true;
  } catch (const PlotStopRequested&) {
    // A stop has a handler of its own ahead of the general ones, so it leaves no trace and no
    // error message.
    return false;
  } catch (const std::exception& failure) {
    write_trace(failure);
    // The dialog gets only the outermost message, in its own words; wrapped failures appear in the
    // trace alone. The 0 moves the bar back to the start.
    _on_progress(0, "Error: " + in_dialog_words(QString::fromStdString(failure.what())).toStdString());
    return false;
  } catch (...) {
    const std::string type_name = current_exception_type_name();
    std::cerr << type_name << '\n';
    _on_progress(0, "Error: " + type_name);
    return false;
  }
}

}  // namespace vovirido
