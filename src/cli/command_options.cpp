#include "cli/command_options.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string_view>

#include "plotter/mplotter/movie_formats.h"
#include "plotter/mplotter/settings_validation.h"
#include "readers/import_options.h"
#include "version.h"

namespace vovirido::cli {
namespace {

// A validator for a number setting within the engine's limit for it. CLI11's own range
// validators let "nan" through; these reject every non-finite value.
CLI::Validator within(const SettingLimit& limit) {
  return CLI::Validator(
      [&limit](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value)) return "Value " + text + " is not a number";
        if (!limit.admits(value)) return "Value " + text + " is not " + std::string(limit.description);
        return {};
      },
      "");
}

// The validator of the engine's setting `name` (settings_validation.h).
CLI::Validator setting_check(std::string_view name) { return within(setting_limit(name)); }

}  // namespace

const CLI::Validator kPositive = within(kPositiveSetting);

namespace {

// A shell glob after -o, such as "-o p01/*.csv", must not turn a trial file into a movie;
// the output's extension picks the movie's format.
const CLI::Validator kMovieFileName(
    [](std::string& path) -> std::string {
      return has_movie_extension(path) ? std::string() : unsupported_movie_format_message(path);
    },
    "");

// The help text opens with kUsageLine, in the description; CLI11's own usage line would be a
// second, different one.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override { return {}; }
};

}  // namespace

std::string version_text(const std::string& program) {
  const Version v = version();
  std::ostringstream text;
  text << program << ' ' << v.major << '.' << v.minor << '.' << v.patch;
  return text.str();
}

namespace {

// A validator that accepts what `parse` reads; its std::invalid_argument message is the reason.
template <class Parse>
CLI::Validator accepted_by(Parse parse) {
  return CLI::Validator(
      [parse](std::string& text) -> std::string {
        try {
          parse(text);
          return {};
        } catch (const std::invalid_argument& problem) {
          return problem.what();
        }
      },
      "");
}

// How trial files are read; without these options every file is read as its format says.
void add_recording_options(CLI::App& app, ImportOptions& r) {
  std::string names;
  for (const char* name : kFormatNames) names += (names.empty() ? "" : "|") + std::string(name);
  app.add_option_function<std::string>(
         "--format", [&r](const std::string& name) { r.format = name; },
         "Read every trial file in this format; without it, by content and extension")
      ->type_name(names)
      ->check(CLI::IsMember(std::vector<std::string>(std::begin(kFormatNames), std::end(kFormatNames))));
  app.add_option_function<std::string>(
         "--columns", [&r](const std::string& text) { r.columns = parse_column_mapping(text); },
         "Columns of a mapped table (format table) by header name")
      ->type_name("x=X,y=Y[,pressure=P,time=T,pen=COLUMN]")
      ->check(accepted_by(parse_column_mapping));
  app.add_option_function<std::string>(
         "--delimiter", [&r](const std::string& text) { r.delimiter = parse_delimiter(text); },
         "Field delimiter of a mapped table (one character, tab or space; default ,)")
      ->type_name("C")
      ->check(accepted_by(parse_delimiter));
  app.add_option_function<std::vector<std::string>>(
         "--pen-down", [&r](const std::vector<std::string>& values) { r.pen_down = values; },
         "Values of a mapped table's pen column that mean the pen is on the surface (default 1)")
      ->type_name("VALUES")
      ->delimiter(',')
      // One argument, split at its commas: "1,2" gives two values, the next argument is a trial.
      ->expected(1, CLI::detail::expected_max_vector_size)
      ->allow_extra_args(false);
  app.add_option_function<std::string>(
         "--time-unit", [&r](const std::string& text) { r.time_unit = parse_time_unit(text); },
         "Unit of the times in the trial files, instead of the format's own")
      ->type_name("s|ms|us")
      ->check(CLI::IsMember({"s", "ms", "us"}));
  app.add_flag("--swap-xy", r.swap_xy, "The trial files hold y before x");
  app.add_flag("--flip-y", r.flip_y, "Turn the writing upside down from the format's usual direction");
  app.add_option_function<double>(
         "--sample-rate", [&r](double rate) { r.sample_rate = rate; },
         "Samples per second, for trial files without times")
      ->type_name("HZ")
      ->check(kPositive);
}

// The research view: what happens between the strokes, and colour scales.
void add_research_options(CLI::App& app, MovieSettings& s) {
  app.add_flag("--in-air", s.in_air,
               "Show in-air samples as small pale dots under the ink, and a dashed jump line where "
               "nothing was recorded between two strokes");
  app.add_option("--in-air-color", s.in_air_color, "Colour of in-air samples and jump lines")
      ->type_name("#RRGGBB")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return parse_hex_color(text) ? std::string() : "Value " + text + " is not a colour as #RRGGBB";
          },
          ""));
  app.add_option_function<double>(
         "--pauses", [&s](double ms) { s.pauses_ms = ms; },
         "Mark each pause between drawn samples longer than MS milliseconds with a circle whose area "
         "grows with its length")
      ->type_name("MS")
      ->check(kPositive);
  app.add_flag("--pen-tip", s.pen_tip,
               "Show the pen's position while a trial is drawn: filled on the surface, hollow in the air");
  app.add_flag("--lines", s.lines, "Join the dots of each stroke with lines as wide as the dots");
  app.add_option_function<std::string>(
         "--color-by", [&s](const std::string& name) { s.color_by = *color_by_named(name); },
         "What the ink's colour shows (default pressure)")
      ->type_name("pressure|speed|time")
      ->check(CLI::IsMember({"pressure", "speed", "time"}));
  app.add_option_function<std::string>(
         "--colormap", [&s](const std::string& name) { s.colormap = *colormap_named(name); },
         "Colours of the ink's scale (default grey)")
      ->type_name("grey|viridis|cividis|magma")
      ->check(CLI::IsMember({"grey", "viridis", "cividis", "magma"}));
  app.add_option_function<std::vector<double>>(
         "--color-range", [&s](const std::vector<double>& range) { s.color_range = {{range[0], range[1]}}; },
         "Values at the two ends of the colour scale; default: 0 to --black-pressure for pressure, the "
         "1st to 99th percentile of all trials for speed, 0 to 1 for time")
      ->type_name("MIN MAX")
      ->expected(2)
      ->check(within(kAnyFiniteSetting));
  app.add_flag("--legend", s.legend, "A colour bar with its values beside the plot area (widens the canvas)");
  app.add_flag("--clock", s.clock, "The trial's elapsed time in a corner while it is drawn and held");
}

}  // namespace

void add_command_options(CLI::App& app, CommandOptions& options) {
  app.description(std::string(kUsageLine) +
                  "\n\nMakes one movie that replays the pen trajectories of the trial files, "
                  "one trial after another, in the order given.");
  app.formatter(std::make_shared<HelpFormatter>());
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", version_text("vovirido-movie"), "Print the version and exit");

  app.add_option("-o,--output", options.output,
                 "The movie file to write; its extension picks the format: " + movie_extensions_text())
      ->required()
      ->type_name("OUT.mp4")
      ->check(kMovieFileName);
  app.add_option("trials", options.trial_files, "Point files (CSV), one per trial, in movie order")
      ->required()
      ->type_name("TRIAL.csv");

  MovieSettings& s = options.settings;
  app.add_option("--speedup-factor", s.speedup_factor, "Playback speed factor")
      ->check(setting_check("speedup_factor"));
  app.add_option("--end-of-dataset-delay", s.end_of_dataset_delay,
                 "Seconds (at speed 1) to hold each finished trial; none when not above 0")
      ->check(setting_check("end_of_dataset_delay"));
  app.add_option("--inter-dataset-delay", s.inter_dataset_delay,
                 "Seconds (at speed 1) of blank screen between trials; none when not above 0")
      ->check(setting_check("inter_dataset_delay"));
  app.add_option("--fps", s.fps, "Frames per second")->check(setting_check("fps"));
  add_picture_options(app, s, options.title_format, options.no_titles);
  app.add_flag("-q,--quiet", options.quiet, "No progress bar and no closing line on standard output");
  app.add_flag("--dry-run", options.dry_run,
               "Load and check the trials, lay out the movie, print it as JSON and write no movie");
  // Not in the help: a study gives it to the movies it makes side by side.
  app.add_option("--encoder-threads", options.encoder_threads, "Threads of the encoder (0: its own choice)")
      ->check(CLI::NonNegativeNumber)
      ->group("");
}

void add_picture_options(CLI::App& app, MovieSettings& s, std::string& title_format, bool& no_titles) {
  app.add_option("--point-size", s.point_size, "Dot area in square points")->check(setting_check("point_size"));
  app.add_option("--black-pressure", s.black_pressure, "Pressure that gives the full ink shade")
      ->check(setting_check("black_pressure"));
  app.add_flag("--invert", s.invert, "White dots and title on a black background");
  app.add_option("--plot-area-max-size", s.plot_area_max_size,
                 "Largest plot area, width and height in inches")
      ->type_name("W H")
      ->check(setting_check("plot_area_max_size"));
  app.add_option("--title-fontsize", s.title_fontsize, "Title font size in points")
      ->check(setting_check("title_fontsize"));
  app.add_option("--scale", s.scale, "Engine pixels per trajectory unit")->check(setting_check("scale"));
  app.add_option("--inner-margin", s.inner_margin,
                 "Engine pixels added on each side of the plot area")
      ->check(setting_check("inner_margin"));
  app.add_option("--h-margin", s.h_margin, "Inches left and right of the plot area")
      ->check(setting_check("h_margin"));
  app.add_option("--v-margin", s.v_margin, "Inches below the plot area and above the title")
      ->check(setting_check("v_margin"));

  app.add_option("--title-format", title_format,
                 "Title of each trial; {column} takes that column of the trials.csv beside the "
                 "trial file; empty: the file name without extension");
  app.add_flag("--no-titles", no_titles, "Draw the trials without titles");
  add_recording_options(app, s.recordings);
  add_research_options(app, s);
}

}  // namespace vovirido::cli
