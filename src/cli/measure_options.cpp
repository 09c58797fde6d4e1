#include "cli/measure_options.h"

#include "cli/command_options.h"

namespace vovirido::cli {
namespace {

const CLI::Validator kNotNegative = CLI::Range(0.0, std::numeric_limits<double>::max());

void add_output_options(CLI::App& app, MeasureOptions& o) {
  app.add_option("-o,--output", o.output, "The CSV table to write (written whole or not at all)")
      ->type_name("OUT.csv")
      ->required();
  app.add_option("trials", o.trial_files, "Trial files, numbered from 1 in this order")
      ->type_name("TRIAL")
      ->required();
  app.add_option_function<std::string>(
         "--per", [&o](const std::string& text) { o.per = *measures::parse_per(text); },
         "One row per trial (default), per stroke or per sample")
      ->type_name("trial|stroke|sample")
      ->check(CLI::IsMember({"trial", "stroke", "sample"}));
}

void add_measuring_options(CLI::App& app, measures::MeasureSettings& s) {
  app.add_option_function<double>(
         "--units-per-mm", [&s](double units) { s.units_per_mm = units; },
         "Trajectory units per millimetre: lengths in mm and speeds in mm/s (default: trajectory units)")
      ->type_name("F")
      ->check(kPositive);
  app.add_option("--smooth", s.smooth_ms,
                 "Smooth positions with a Savitzky-Golay filter (order 2) of this window before "
                 "differencing (default 0: off)")
      ->type_name("MS")
      ->check(kNotNegative);
  app.add_option_function<std::string>(
         "--segment", [&s](const std::string& text) { s.segment = *measures::parse_segmentation(text); },
         "Cut on-surface strokes only at pen lifts (default), or also at slow speed minima")
      ->type_name("lifts|speed-minima")
      ->check(CLI::IsMember({"lifts", "speed-minima"}));
  app.add_option("--segment-threshold", s.segment_threshold,
                 "speed-minima: cut where speed falls below this fraction of the stroke's peak (default 0.1)")
      ->type_name("F")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--min-stroke", s.min_stroke_ms, "speed-minima: shortest piece of a cut stroke (default 30)")
      ->type_name("MS")
      ->check(kNotNegative);
  app.add_option("--pauses", s.pause_ms, "A longer interval between drawn samples is a pause (default 50)")
      ->type_name("MS")
      ->check(kNotNegative);
  app.add_option_function<std::string>(
         "--template", [&s](const std::string&) { s.spiral = true; },
         "Per trial: fit an Archimedean spiral r = a + b*theta to the on-surface samples and add its "
         "spiral_a, spiral_b, spiral_centre_x, spiral_centre_y and the samples' deviation_mean, deviation_max "
         "and hausdorff distance from it")
      ->type_name("spiral")
      ->check(CLI::IsMember({"spiral"}));
}

void add_study_options(CLI::App& app, MeasureOptions& o) {
  CLI::Option* trials = app.get_option("trials");
  CLI::Option* plan =
      app.add_option_function<std::string>(
             "--plan",
             [&o, trials](const std::string& path) {
               o.plan = path;
               trials->required(false);
             },
             "Measure the trials of each row of this study plan (columns output and trials, as "
             "vovirido-movie takes it) into one table, with the plan's other columns joined to each row")
          ->type_name("PLAN.csv")
          ->excludes(trials);
  app.add_option_function<std::string>(
         "--per-folder",
         [&o, trials](const std::string& pattern) {
           o.per_folder = pattern;
           trials->required(false);
         },
         "Measure the trial files of each folder matching this glob, in name order, into one "
         "table with a folder column")
      ->type_name("GLOB")
      ->excludes(plan)
      ->excludes(trials);
}

}  // namespace

void add_measure_options(CLI::App& app, MeasureOptions& options) {
  app.description("Measures handwriting trials: strokes, kinematics, pressure and pauses, as a CSV table.");
  app.set_version_flag("--version", version_text("vovirido-measure"));
  app.option_defaults()->group("Output");
  add_output_options(app, options);
  app.option_defaults()->group("Reading trials");
  add_recording_options(app, options.reading);
  app.option_defaults()->group("Measuring");
  add_measuring_options(app, options.settings);
  app.option_defaults()->group("Study");
  add_study_options(app, options);
}

}  // namespace vovirido::cli
