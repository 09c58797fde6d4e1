/*
 * Binds the measuring command's options to a MeasureOptions: CLI11 writes the parsed values into
 * the struct through the references and lambdas given here, and no trial is read at this stage.
 * The helpers depend on their order, since the study options look up the positional "trials" that
 * the output options register, and add_measure_options ends by looking up --record and --agreement
 * by name.
 */
#include "frontends/cli/measure_options.h"

#include "frontends/cli/command_options.h"
#include "base/version.h"

namespace vovirido::cli {
namespace {

void add_output_options(CLI::App& app, MeasureOptions& o) {
  app.add_option("-o,--output", o.output, "The CSV table to write (written whole or not at all)")
      ->type_name("OUT.csv")
      ->required();
  app.add_option("--record", o.record,
                 "Also write this JSON record of the table: the unit of each measure column, the settings "
                 "and the trial files (the table stays plain CSV)")
      ->type_name("RECORD.json");
  app.add_option("trials", o.trial_files, "Trial files, numbered from 1 in this order")
      ->type_name("TRIAL")
      ->required();
  // The result of parse_per is dereferenced untested. CLI11 runs the IsMember check before the
  // callback, so other words never get that far; a new kind of row needs its word both in the
  // check and in parse_per.
  app.add_option_function<std::string>(
         "--per", [&o](const std::string& text) { o.per = *measures::parse_per(text); },
         "One row per trial (default), per stroke, per sample or per segment (of --segments, or the trial's own)")
      ->type_name("trial|stroke|sample|segment")
      ->check(CLI::IsMember({"trial", "stroke", "sample", "segment"}));
  app.add_flag("-q,--quiet", o.quiet,
               "Taken as the other commands take it: standard output holds nothing but the table of -o - anyway");
  app.add_flag("--spreadsheet-safe", o.spreadsheet_safe,
               "Write text cells that begin with =, +, -, @, a tab or a carriage return after an "
               "apostrophe, so that a spreadsheet shows them instead of running them as formulas "
               "(numbers are never changed)");
}

// Has to run after add_output_options: get_option throws when "trials" is not registered yet.
void add_study_options(CLI::App& app, MeasureOptions& o) {
  CLI::Option* trials = app.get_option("trials");
  CLI::Option* plan =
      app.add_option_function<std::string>(
             "--plan",
             [&o, trials](const std::string& path) {
               o.plan = path;
               // CLI11 runs option callbacks before it checks required options, so the demand for
               // trial files can still be lifted here. Without this, "--plan P.csv" alone would be
               // refused for want of a trial.
               trials->required(false);
             },
             "Measure the trials of each row of this study plan (columns output and trials, as "
             "vovirido-movie takes it) into one table, with the plan's other columns joined to each row")
          ->type_name("PLAN.csv")
          ->excludes(trials);
  // The sources of trials rule each other out: --plan excludes the positional files and this
  // option excludes both, so a successful parse leaves at most one of them given.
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

void add_segment_options(CLI::App& app, MeasureOptions& o) {
  app.add_option("--segments", o.segments,
                 "The segments of the trials, for --per segment: a CSV table with columns file, level, label, "
                 "start and end (seconds on the trial's clock); without it, a UNIPEN file's .SEGMENT lines")
      ->type_name("SEGMENTS.csv");
  app.add_option("--level", o.level, "With --per segment: only the rows of this level")->type_name("LEVEL");
  // With the comma as delimiter, "--levels word,stroke" arrives as two entries, "word" before
  // "stroke".
  app.add_option("--levels", o.levels, "The order of the levels, top first (otherwise as they first appear)")
      ->type_name("LEVEL,LEVEL")
      ->delimiter(',');
  // Takes exactly two files, which lets run_measure_command read entries 0 and 1 as soon as the
  // list is not empty.
  app.add_option("--agreement", o.agreement,
                 "Compare two segments files of the trials: boundaries matched within --tolerance, precision, "
                 "recall, F1, their mean offset and Cohen's kappa of the samples' labels, per trial and level")
      ->type_name("SEGMENTS.csv")
      ->expected(2);
  app.add_option("--tolerance", o.tolerance_ms, "With --agreement: boundaries this close match (default 20 ms)")
      ->type_name("MS")
      ->check(CLI::NonNegativeNumber);
}

}  // namespace

void add_measure_options(CLI::App& app, MeasureOptions& options) {
  app.description("Measures handwriting trials: strokes, kinematics, pressure and pauses, as a CSV table.");
  app.set_version_flag("--version", version_text("vovirido-measure"));
  // The defaults reach only options added after them, so each group line must stay ahead of the
  // helper whose options it files in the help.
  app.option_defaults()->group("Output");
  add_output_options(app, options);
  app.option_defaults()->group("Reading trials");
  add_recording_options(app, options.reading);
  app.option_defaults()->group("Measuring");
  add_measuring_options(app, options.settings);
  app.option_defaults()->group("Study");
  add_study_options(app, options);
  app.option_defaults()->group("Segments");
  add_segment_options(app, options);
  // The agreement table's columns are no measures: its record would say nothing.
  app.get_option("--record")->excludes(app.get_option("--agreement"));
}

}  // namespace vovirido::cli
