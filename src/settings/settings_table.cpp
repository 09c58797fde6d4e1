/*
 * Holds one table with a row per setting: where its value lives, its command-line option and help,
 * its limits or accepted texts, its place in the dialog and whether it is recorded. Other code
 * walks the whole table or finds a row by name; a row's value is a variant of typed fields, so
 * reading one goes through std::visit. holds_default compares such a field with a freshly made
 * MovieSettings, which decides what the provenance record leaves out and whether the research view
 * counts as asked for. The small text checks at the top are referred to by rows, so they must come
 * before the table.
 */
#include "settings/settings_table.h"

#include <stdexcept>
#include <string>
#include <variant>

#include "settings/grid_text.h"

#include "signals/strip_signals.h"

namespace vovirido {
namespace {

// "0" is a choice here, the writing as it stands, although the option's type name lists only the
// three real turns. The row is recorded only when set, so an unturned recording leaves no "rotate"
// in the record.
constexpr const char* kRotationNames[] = {"0", "90", "180", "270"};  // the degrees --rotate takes

// Only the form is checked, and the setting keeps its text as typed: "#56b4e9" passes as well as
// "#56B4E9", while "56B4E9" and an empty text do not. The default colour is spelled out again in
// the row's dialog help, so a change of kDefaultInAirColour needs that text changed too.
bool is_hex_colour(std::string_view text) { return parse_hex_colour(text).has_value(); }
// Empty passes because it is the default of side_by_side and means one trial at a time. "3" and
// "3x2" pass as well; "0", "3x" and "1001" do not, by the rules of parse_figure_grid. The row's
// text_form spells out the bound of 1000 in words, so a change of kLargestGridSide in
// grid_text.cpp must be made there too.
bool is_grid_or_none(std::string_view text) { return text.empty() || comparison_grid_text(text).has_value(); }
// The comparison is exact, so "Start" or " end" is refused. The accepted words appear again in the
// row's type_name and text_form and in kAlignNames below; a new word has to be added to all of
// them, or the dialog and the commands would no longer agree.
bool is_start_or_end(std::string_view text) { return text == "start" || text == "end"; }
// Used by the row "comparison_time", whose option is --time. The setting is a plain string and not
// an enumeration, so this check is what limits it to the two words; an empty text is refused, as
// the default is "real" and not empty.
bool is_real_or_normalised(std::string_view text) { return text == "real" || text == "normalised"; }
// Used by the row "overlay_align". It accepts "start" like is_start_or_end but not "end", so the
// two checks cannot stand in for each other: align says where trials meet in time, overlay_align
// what they share in the plot area.
bool is_centre_or_start(std::string_view text) { return text == "centre" || text == "start"; }

using enum SettingGroup;
using enum DialogSection;

// The dialog's words for the comparison's texts, and its Compare choices: the last overlays.
constexpr const char* kAlignNames[] = {"start", "end"};
// These must stay the words that is_real_or_normalised accepts, since the setting holds the text
// itself and not an index. The first is the default in MovieSettings.
constexpr const char* kComparisonTimeNames[] = {"real", "normalised"};
// The same words as in is_centre_or_start, the default first. They are given as the row's
// dialog_choices and not as its choices: the setting is a string, so the record writes its text
// directly and does not look it up in a list.
constexpr const char* kOverlayAlignNames[] = {"centre", "start"};
// Three choices stand on a row whose field is a bool, so a choice's position is not the field's
// value. MovieSettings tells the three apart by two settings: neither set is one after another, a
// side_by_side text without overlay is side by side, and overlay is overlaid with or without that
// text. The record is not touched by these words, as the row gives them as dialog_choices: it
// holds true or false for "overlay".
constexpr const char* kCompareChoices[] = {"one after another", "side by side", "overlaid"};
// The dialog's pressure scales: the last takes the trials' largest pressure.
constexpr const char* kPressureScaleChoices[] = {"maximal pressure value", "from the trials"};

// Delays of 0 or less mean "no hold" and "no blank", so only their finiteness matters.
const SettingRow kSettings[] = {
    {.name = "titles", .group = kPicture, .value = field(&MovieSettings::titles), .commands = kNoCommand,
     .keyword = "-"},
    {.name = "title_fontsize", .group = kPicture, .value = field(&MovieSettings::title_fontsize),
     .option = "--title-fontsize", .help = "Title font size in points", .limit = &kNotNegativeSetting},
    {.name = "speedup_factor", .group = kPicture, .value = field(&MovieSettings::speedup_factor),
     .commands = kMovieCommand, .option = "--speedup-factor", .help = "Playback speed factor",
     .limit = &kPositiveSetting},
    {.name = "end_of_dataset_delay", .group = kPicture, .value = field(&MovieSettings::end_of_dataset_delay),
     .commands = kMovieCommand, .option = "--end-of-dataset-delay",
     .help = "Seconds (at speed 1) to hold each finished trial; none when not above 0", .limit = &kAnyFiniteSetting},
    {.name = "inter_dataset_delay", .group = kPicture, .value = field(&MovieSettings::inter_dataset_delay),
     .commands = kMovieCommand, .option = "--inter-dataset-delay",
     .help = "Seconds (at speed 1) of blank screen between trials; none when not above 0",
     .limit = &kAnyFiniteSetting},
    {.name = "fps", .group = kPicture, .value = field(&MovieSettings::fps), .commands = kMovieCommand,
     .option = "--fps", .help = "Frames per second", .limit = &kPositiveSetting},
    {.name = "scale", .group = kPicture, .value = field(&MovieSettings::scale), .option = "--scale",
     .help = "Engine pixels per trajectory unit", .limit = &kPositiveSetting},
    {.name = "plot_area_max_size", .group = kPicture, .value = field(&MovieSettings::plot_area_max_size),
     .option = "--plot-area-max-size", .help = "Largest plot area, width and height in inches", .type_name = "W H",
     .limit = &kPositiveSetting, .requirement = "must have a finite width and height greater than 0",
     .pair_words = "(width, height)"},
    {.name = "inner_margin", .group = kPicture, .value = field(&MovieSettings::inner_margin),
     .option = "--inner-margin", .help = "Engine pixels added on each side of the plot area",
     .limit = &kNotNegativeSetting},
    {.name = "h_margin", .group = kPicture, .value = field(&MovieSettings::h_margin), .option = "--h-margin",
     .help = "Inches left and right of the plot area", .limit = &kNotNegativeSetting},
    {.name = "v_margin", .group = kPicture, .value = field(&MovieSettings::v_margin), .option = "--v-margin",
     .help = "Inches below the plot area and above the title", .limit = &kNotNegativeSetting},
    {.name = "point_size", .group = kPicture, .value = field(&MovieSettings::point_size), .option = "--point-size",
     .help = "Dot area in square points", .limit = &kPositiveSetting},
    {.name = "black_pressure", .group = kPicture, .value = field(&MovieSettings::black_pressure),
     .option = "--black-pressure", .help = "Pressure that gives the full ink shade", .limit = &kPositiveSetting},
    {.name = "invert", .group = kPicture, .value = field(&MovieSettings::invert), .option = "--invert",
     .help = "White dots and title on a black background"},
    {.name = "same_scale", .group = kPicture, .value = field(&MovieSettings::same_scale),
     .option = "--same-scale",
     .help = "Draw every trial at one scale, the largest that fits them all, so sizes compare; by default each "
             "trial fills its picture"},
    {.name = "dpi", .group = kPicture, .value = field(&MovieSettings::dpi), .commands = kMovieCommand,
     .option = "--dpi",
     .help = "Resolution of the frames in dots per inch, as a figure's --dpi: 72 gives one pixel per point; 144 "
             "frames twice as wide and high, everything in them drawn at that resolution",
     .type_name = "N", .limit = &kPositiveSetting, .recorded_when_set = true},

    // How trial files are read (settings.recordings).
    {.name = "format", .group = kReading, .value = field(&ImportOptions::format), .option = "--format",
     .help = "Read every trial file in this format; without it, by content and extension",
     .choices = kFormatNames, .dialog_section = kReadingSection, .dialog_label = "Format",
     .dialog_help = "Read every trial file in this format; without it, by content and extension",
     .dialog_unset = "by content and extension"},
    {.name = "time_unit", .group = kReading, .value = field(&ImportOptions::time_unit), .option = "--time-unit",
     .help = "Unit of the times in the trial files, instead of the format's own", .choices = kTimeUnitNames,
     .dialog_section = kReadingSection, .dialog_label = "Time unit",
     .dialog_help = "Unit of the times in the trial files, instead of the format's own",
     .dialog_unset = "the format's own"},
    {.name = "swap_xy", .group = kReading, .value = field(&ImportOptions::swap_xy), .option = "--swap-xy",
     .help = "The trial files hold y before x", .dialog_section = kReadingSection, .dialog_label = "Swap x and y",
     .dialog_help = "The trial files hold y before x"},
    {.name = "flip_y", .group = kReading, .value = field(&ImportOptions::flip_y), .option = "--flip-y",
     .help = "Turn the writing upside down from the format's usual direction", .dialog_section = kReadingSection,
     .dialog_label = "Flip y", .dialog_help = "Turn the writing upside down from the format's usual direction"},
    {.name = "sample_rate", .group = kReading, .value = field(&ImportOptions::sample_rate),
     .option = "--sample-rate", .help = "Samples per second, for trial files without times", .type_name = "HZ",
     .limit = &kPositiveSetting, .dialog_section = kReadingSection, .dialog_label = "Sample rate (Hz)",
     .dialog_help = "Samples per second, for trial files without times (0 = the files' own times)",
     .dialog_unset = "from the files", .dialog_number = {.maximum = 100000, .decimals = 1, .step = 1}},
    {.name = "columns", .group = kReading, .value = field(&ImportOptions::columns), .option = "--columns",
     .help = "Columns of a mapped table (format table) by header name",
     .type_name = "x=X,y=Y[,pressure=P,time=T,pen=COLUMN]", .dialog_section = kReadingSection,
     .dialog_label = "Columns",
     .dialog_help = "Columns of a mapped table (format table) by header name: x=X,y=Y,pressure=P,time=T,pen=COLUMN",
     .dialog_placeholder = "x=X,y=Y,pressure=P,time=T,pen=COLUMN"},
    {.name = "delimiter", .group = kReading, .value = field(&ImportOptions::delimiter), .option = "--delimiter",
     .help = "Field delimiter of a mapped table (one character, tab or space; default ,)", .type_name = "C",
     .dialog_section = kReadingSection, .dialog_label = "Delimiter",
     .dialog_help = "Field delimiter of a mapped table (one character, tab or space; default ,)"},
    {.name = "pen_down", .group = kReading, .value = field(&ImportOptions::pen_down), .option = "--pen-down",
     .help = "Values of a mapped table's pen column that mean the pen is on the surface (default 1)",
     .type_name = "VALUES", .dialog_section = kReadingSection, .dialog_label = "Pen down",
     .dialog_help = "Values of a mapped table's pen column that mean the pen is on the surface, separated by commas "
                    "(default 1)"},
    {.name = "rotate", .group = kReading, .value = field(&ImportOptions::rotate), .option = "--rotate",
     .help = "Turn the writing clockwise by this many degrees, after --swap-xy and --flip-y (portrait tablets)",
     .type_name = "90|180|270", .choices = kRotationNames, .dialog_section = kReadingSection,
     .dialog_label = "Rotate (degrees)",
     .dialog_help = "Turn the writing clockwise by this many degrees, after the swap and flip (portrait tablets)",
     .recorded_when_set = true},
    {.name = "segment_name", .group = kReading, .value = field(&ImportOptions::segment_name),
     .option = "--segment-name", .help = "Of a UNIPEN file, only the first .SEGMENT with this label (one word of many)",
     .type_name = "NAME", .dialog_section = kReadingSection, .dialog_label = "UNIPEN segment name",
     .dialog_help = "Of a UNIPEN file, only the first .SEGMENT with this label (one word of many)",
     .dialog_placeholder = "the whole file", .recorded_when_set = true},
    {.name = "unipen_segment", .group = kReading, .value = field(&ImportOptions::segment_number),
     .option = "--unipen-segment", .help = "Of a UNIPEN file, only its Nth .SEGMENT, counted from 1 in file order",
     .type_name = "N", .dialog_section = kReadingSection, .dialog_label = "UNIPEN segment number",
     .dialog_help = "Of a UNIPEN file, only its Nth .SEGMENT, counted from 1 in file order (0 = the whole file)",
     .dialog_unset = "the whole file", .dialog_number = {.maximum = 1000000, .decimals = 0, .step = 1},
     .recorded_when_set = true},
    {.name = "out_of_range_ms", .group = kReading, .value = field(&ImportOptions::out_of_range_ms),
     .option = "--out-of-range",
     .help = "A gap longer than MS milliseconds between in-air samples is the pen out of the tablet's range "
             "(default 5 times the median sample interval, for recordings of the pen's height or range)",
     .type_name = "MS", .limit = &kPositiveSetting, .keyword = "out_of_range", .dialog_section = kReadingSection,
     .dialog_label = "Out of range after (ms)",
     .dialog_help = "A longer gap between in-air samples is the pen out of the tablet's range (0 = 5 times the "
                    "median sample interval, for recordings of the pen's height or range)",
     .dialog_unset = "5 sample intervals", .dialog_number = {.maximum = 100000, .decimals = 1, .step = 10},
     .recorded_when_set = true},
    {.name = "trial_start", .group = kReading, .value = field(&ImportOptions::trial_start_column),
     .option = "--trial-start",
     .help = "Of an ioHub session, the condition-variables column of each trial's start time (default DV_TRIAL_START)",
     .type_name = "COLUMN", .dialog_section = kReadingSection, .dialog_label = "ioHub trial start column",
     .dialog_help = "Of an ioHub session, the condition-variables column of each trial's start time",
     .dialog_placeholder = "DV_TRIAL_START", .recorded_when_set = true},
    {.name = "trial_end", .group = kReading, .value = field(&ImportOptions::trial_end_column),
     .option = "--trial-end",
     .help = "Of an ioHub session, the condition-variables column of each trial's end time (default DV_TRIAL_END)",
     .type_name = "COLUMN", .dialog_section = kReadingSection, .dialog_label = "ioHub trial end column",
     .dialog_help = "Of an ioHub session, the condition-variables column of each trial's end time",
     .dialog_placeholder = "DV_TRIAL_END", .recorded_when_set = true},

    // The research view.
    {.name = "in_air", .group = kResearchView, .value = field(&MovieSettings::in_air), .option = "--in-air",
     .help = "Show in-air samples as small pale dots under the ink, and a dashed jump line where nothing was "
             "recorded between two strokes",
     .dialog_section = kResearchSection, .dialog_label = "In-air movement",
     .dialog_help = "Show the pen's movement in the air: in-air samples as small pale dots under the ink, and a "
                    "dashed jump line where nothing was recorded between two strokes"},
    {.name = "in_air_color", .group = kResearchView, .value = field(&MovieSettings::in_air_color),
     .option = "--in-air-color", .help = "Colour of in-air samples and jump lines", .type_name = "#RRGGBB",
     .text_check = is_hex_colour, .text_form = "a colour as #RRGGBB", .dialog_section = kResearchSection,
     .dialog_label = "In-air colour",
     .dialog_help = "Colour of the in-air dots and jump lines, as #RRGGBB (default #56B4E9, sky blue)",
     .dialog_placeholder = "#RRGGBB", .dialog_greyed_without = "in_air",
     .asks_for_research_view = false},
    {.name = "pauses_ms", .group = kResearchView, .value = field(&MovieSettings::pauses_ms), .option = "--pauses",
     .help = "Mark each pause between drawn samples longer than MS milliseconds with a circle whose area grows "
             "with its length",
     .type_name = "MS", .limit = &kPositiveSetting, .keyword = "pauses", .dialog_section = kResearchSection, .dialog_label = "Pauses over (ms)",
     .dialog_help = "Mark each pause longer than this many milliseconds with a circle where writing resumes; its "
                    "area grows with the pause (0 = no marks)",
     .dialog_unset = "off", .dialog_number = {.maximum = 1e6, .decimals = 0, .step = 50}},
    {.name = "pen_tip", .group = kResearchView, .value = field(&MovieSettings::pen_tip), .option = "--pen-tip",
     .help = "Show the pen's position while a trial is drawn: filled on the surface, hollow in the air",
     .dialog_section = kResearchSection, .dialog_label = "Pen tip",
     .dialog_help = "Show the pen's position while a trial is drawn: filled on the surface, hollow in the air"},
    {.name = "lines", .group = kResearchView, .value = field(&MovieSettings::lines), .option = "--lines",
     .help = "Join the dots of each stroke with lines as wide as the dots", .dialog_section = kResearchSection, .dialog_label = "Join dots with lines",
     .dialog_help = "Join the dots of each stroke with lines as wide as the dots (never across a pen lift)"},
    {.name = "color_by", .group = kResearchView, .value = field(&MovieSettings::color_by), .option = "--color-by",
     .help = "What the ink's colour shows (default pressure); stroke: as --strokes", .choices = kColorByNames,
     .dialog_section = kResearchSection, .dialog_label = "Colour by",
     .dialog_help = "What the ink's colour shows: pressure, pen speed (trajectory units per second), progress "
                    "through the trial (0 to 1), distance from the fitted spiral, or the stroke (as Strokes)"},
    {.name = "colormap", .group = kResearchView, .value = field(&MovieSettings::colormap), .option = "--colormap",
     .help = "Colours of the ink's scale (default grey)", .choices = kColormapNames, .dialog_section = kResearchSection, .dialog_label = "Colour map",
     .dialog_help = "Colours of the ink's scale (grey: the plain shading)"},
    {.name = "color_range", .group = kResearchView, .value = field(&MovieSettings::color_range),
     .option = "--color-range",
     .help = "Values at the two ends of the colour scale; default: 0 to --black-pressure for pressure, the 1st to "
             "99th percentile of all trials for speed, 0 to 1 for time",
     .type_name = "MIN MAX", .requirement = "must be two finite numbers, the first below the second",
     .pair_words = "(min, max)", .dialog_section = kResearchSection, .dialog_label = "Colour range",
     .dialog_help = "Values at the two ends of the colour scale; unticked: 0 to the maximal pressure for "
                    "pressure, 0 to 1 for time, the 1st to 99th percentile of all trials for speed",
     .dialog_keys = "research/own_colour_range research/color_min research/color_max"},
    // The dialog's alone: the dialog resolves it to black_pressure (the commands take that).
    {.name = "pressure_scale_from_trials", .group = kResearchView, .value = field(&MovieSettings::pressure_scale_from_trials),
     .commands = kNoCommand, .keyword = "-", .dialog_section = kResearchSection, .dialog_label = "Pressure scale",
     .dialog_help = "The pressure drawn in full ink (and the top of a pressure colour scale): the maximal pressure "
                    "value of the parameters (1 to 100), or the largest pressure of the listed trials, for "
                    "recordings of higher pressures (0 to 2047)",
     .dialog_choices = kPressureScaleChoices, .asks_for_research_view = false, .recorded = false},
    {.name = "legend", .group = kResearchView, .value = field(&MovieSettings::legend), .option = "--legend",
     .help = "A colour bar with its values beside the plot area (widens the canvas)", .dialog_section = kResearchSection, .dialog_label = "Legend",
     .dialog_help = "A colour bar with its values beside the plot area (the movie gets one inch wider)"},
    {.name = "clock", .group = kResearchView, .value = field(&MovieSettings::clock), .option = "--clock",
     .help = "The trial's elapsed time in a corner while it is drawn and held", .dialog_section = kResearchSection, .dialog_label = "Clock",
     .dialog_help = "The trial's elapsed time in the top right corner while it is drawn and held"},
    {.name = "strokes", .group = kResearchView, .value = field(&MovieSettings::strokes), .option = "--strokes",
     .help = "Colour each stroke's dots in turn from the Okabe-Ito palette and tick each cut between strokes "
             "(--color-by stroke); where strokes are cut: --segment",
     .dialog_section = kResearchSection, .dialog_label = "Strokes",
     .dialog_help = "Colour each stroke's dots in turn from the Okabe-Ito palette (8 colours, then again) and mark "
                    "each cut between strokes with a short tick",
     .recorded_when_set = true},
    {.name = "segments", .group = kResearchView, .value = field(&MovieSettings::segments), .option = "--segments",
     .help = "A segments file (CSV: file, level, label, start, end): the ink of each segment of --show-level in "
             "its colour from the Okabe-Ito palette, the rest in the plain shading; not with --strokes",
     .type_name = "FILE", .dialog_section = kSegmentsSection, .dialog_label = "File",
     .dialog_help = "A segments file (CSV: file, level, label, start, end): the ink of each segment of the level "
                    "shown in its colour from the Okabe-Ito palette, the rest in the plain shading, and a band "
                    "track per level under the kinematics strip; not with Strokes or a colour other than pressure; "
                    "empty: none",
     .dialog_keys = "segments/file", .dialog_placeholder = "SEGMENTS.csv", .dialog_file_filter = "CSV tables (*.csv)",
     .recorded_when_set = true},
    {.name = "show_level", .group = kResearchView, .value = field(&MovieSettings::show_level),
     .option = "--show-level",
     .help = "The level of --segments whose segments the ink shows (default: the lowest); without --segments, the "
             "level of the trials' own segments (a UNIPEN file's .SEGMENT lines: word, character, ...)",
     .type_name = "LEVEL", .dialog_section = kSegmentsSection, .dialog_label = "Level shown",
     .dialog_help = "The level of the segments file whose segments the ink shows (a name from its level column); "
                    "empty: its lowest level",
     .dialog_keys = "segments/level", .dialog_placeholder = "lowest", .dialog_greyed_without = "segments", .dialog_unread_when_greyed = true,
     .recorded_when_set = true},
    {.name = "annotate", .group = kPicture, .value = field(&MovieSettings::annotate), .commands = kMovieCommand,
     .option = "--annotate",
     .help = "Make the replay page (-o PAGE.html) a segment editor: tracks of segments per level under the "
             "picture, saved as a segments file (PAGE.segments.csv); --segments: the segments it opens with",
     .recorded_when_set = true},
    {.name = "levels", .group = kPicture, .value = field(&MovieSettings::levels), .commands = kMovieCommand,
     .option = "--levels", .help = "--annotate: the levels' tracks, top first (otherwise as --segments has them)",
     .type_name = "LEVELS", .recorded_when_set = true},

    // Measurements
    {.name = "units_per_mm", .group = kMeasuring, .value = field(&measures::MeasureSettings::units_per_mm),
     .commands = kAllCommands, .option = "--units-per-mm",
     .help = "Trajectory units per millimetre: lengths in mm and speeds in mm/s, in the measures and in the "
             "strip's and the legend's values and units (default: trajectory units)",
     .type_name = "F", .limit = &kPositiveSetting, .requirement = "must be a positive number",
     .recorded_when_set = true},
    {.name = "smooth_ms", .group = kMeasuring, .value = field(&measures::MeasureSettings::smooth_ms),
     .commands = kAllCommands, .option = "--smooth",
     .help = "Smooth positions with a Savitzky-Golay filter (order 2) of this window before differencing "
             "(default 0: off)",
     .type_name = "MS", .limit = &kNotNegativeSetting, .requirement = "must be 0 or more milliseconds",
     .keyword = "smooth", .recorded_when_set = true},
    {.name = "segment", .group = kMeasuring, .value = field(&measures::MeasureSettings::segment),
     .commands = kAllCommands, .option = "--segment",
     .help = "Cut on-surface strokes only at pen lifts (default), or also at slow speed minima",
     .choices = measures::kSegmentationNames, .dialog_section = kResearchSection, .dialog_label = "Cut strokes at",
     .dialog_help = "Where strokes are cut, for Strokes and the strip's ticks: at pen lifts only, or also at slow "
                    "speed minima (below a tenth of the stroke's peak speed, at least 30 ms apart)", .recorded_when_set = true},
    {.name = "segment_threshold", .group = kMeasuring, .value = field(&measures::MeasureSettings::segment_threshold),
     .commands = kAllCommands, .option = "--segment-threshold",
     .help = "speed-minima: cut where speed falls below this fraction of the stroke's peak (default 0.1)",
     .type_name = "F", .limit = &kFractionSetting, .requirement = "must be between 0 and 1", .recorded_when_set = true},
    {.name = "min_stroke_ms", .group = kMeasuring, .value = field(&measures::MeasureSettings::min_stroke_ms),
     .commands = kAllCommands, .option = "--min-stroke",
     .help = "speed-minima: shortest piece of a cut stroke (default 30)", .type_name = "MS",
     .limit = &kNotNegativeSetting, .requirement = "must be 0 or more milliseconds", .keyword = "min_stroke",
     .recorded_when_set = true},
    {.name = "pause_ms", .group = kMeasuring, .value = field(&measures::MeasureSettings::pause_ms),
     .commands = kMeasureCommand, .option = "--pauses",
     .help = "A longer interval between drawn samples is a pause (default 50)", .type_name = "MS",
     .limit = &kNotNegativeSetting, .requirement = "must be 0 or more milliseconds", .keyword = "pauses",
     .recorded = false},
    {.name = "like", .group = kMeasuring, .value = field(&measures::MeasureSettings::like),
     .commands = kMeasureCommand, .option = "--like",
     .help = "Give each measure that BDALab's handwriting-features also computes as that library computes it: "
             "without the in-air samples before the first touch and after the last lift, the pen state as "
             "recorded (pressure 0 too), the trial's last sample in no stroke, vx and vy absolute (default: "
             "this tool's own definitions)",
     .type_name = "handwriting-features", .choices = measures::kLikeNames, .recorded = false},

    // Template and background
    {.name = "reference_template", .group = kPicture, .value = field(&MovieSettings::reference_template),
     .option = "--template",
     .help = "Fit a reference shape to each trial and draw it under the ink as a thin grey line; spiral: the "
             "Archimedean spiral r = a + b*theta (the dry run reports its fit)",
     .type_name = "spiral", .choices = kTemplateNames, .keyword = "template", .dialog_section = kTemplateSection,
     .dialog_label = "Template",
     .dialog_help = "A reference shape fitted to each trial and drawn under the ink as a thin grey line; spiral: the "
                    "Archimedean spiral r = a + b*theta",
     .dialog_keys = "compare/template", .dialog_unset = "none",
     .recorded_when_set = true},
    {.name = "background", .group = kPicture, .value = field(&MovieSettings::background), .option = "--background",
     .help = "A PNG image (the stimulus sheet) drawn under the ink where --background-extent places it",
     .type_name = "IMAGE.png", .dialog_section = kTemplateSection, .dialog_label = "Background",
     .dialog_help = "A PNG image (the stimulus sheet) drawn under the ink where its extent places it; empty: none",
     .dialog_placeholder = "IMAGE.png", .dialog_file_filter = "PNG images (*.png)",
     .recorded_when_set = true},
    {.name = "background_extent", .group = kPicture, .value = field(&MovieSettings::background_extent),
     .option = "--background-extent",
     .help = "The background image's top-left corner X0 Y0 and bottom-right corner X1 Y1 in trajectory units, y "
             "as in the trial files; each trial places it as it places its samples",
     .type_name = "X0 Y0 X1 Y1",
     .requirement = "must be four finite numbers, X0 differing from X1 and Y0 from Y1",
     .pair_words = "(x0, y0, x1, y1)", .dialog_section = kTemplateSection, .dialog_label = "Extent",
     .dialog_help = "Where the background image lies: its top-left corner X0 Y0 and bottom-right corner X1 Y1 in "
                    "trajectory units, y as in the trial files",
     .dialog_greyed_without = "background", .dialog_unread_when_greyed = true,
     .recorded_when_set = true},
    {.name = "measure_template", .group = kMeasuring, .value = field(&measures::MeasureSettings::reference_template),
     .commands = kMeasureCommand, .option = "--template",
     .help = "Per trial: fit an Archimedean spiral r = a + b*theta to the on-surface samples and add its "
             "spiral_a, spiral_b, spiral_centre_x, spiral_centre_y and the samples' deviation_mean, deviation_max "
             "and hausdorff distance from it",
     .type_name = "spiral", .choices = kTemplateNames, .keyword = "template", .recorded = false},
    // Comparing trials
    {.name = "side_by_side", .group = kPicture, .value = field(&MovieSettings::side_by_side),
     .option = "--side-by-side",
     .help = "Play groups of up to COLSxROWS trials at once, each in a cell laid out as the figure's contact "
             "sheet; COLS alone: all trials at once in rows of COLS; a figure shows each group as its movie "
             "holds it",
     .type_name = "COLS[xROWS]", .text_check = is_grid_or_none,
     .text_form = "COLS or COLSxROWS, whole numbers from 1 to 1000", .dialog_section = kComparingSection,
     .dialog_label = "Cells",
     .dialog_help = "Trials played together, as COLS or COLSxROWS: side by side, the grid of each group; overlaid, "
                    "a group of COLSxROWS trials in one plot area (COLS alone, or empty: all trials at once)",
     .dialog_keys = "compare/cells", .dialog_placeholder = "COLS[xROWS]", .dialog_greyed_without = "overlay", .dialog_unread_when_greyed = true,
     .dialog_refusal = "Cells {} are not",
     .recorded_when_set = true},
    {.name = "align", .group = kPicture, .value = field(&MovieSettings::align), .commands = kMovieCommand,
     .option = "--align", .help = "Where the trials played together meet: all start together (default) or end together",
     .type_name = "start|end", .text_check = is_start_or_end, .text_form = "start or end",
     .dialog_section = kComparingSection, .dialog_label = "Meet at",
     .dialog_help = "Where the trials played together meet: they all start together, or they all end together",
     .dialog_choices = kAlignNames, .dialog_greyed_without = "overlay", .dialog_unread_when_greyed = true,
     .recorded_when_set = true},
    {.name = "comparison_time", .group = kPicture, .value = field(&MovieSettings::comparison_time),
     .commands = kMovieCommand, .option = "--time",
     .help = "Time of the trials played together: as recorded (real, default), or each stretched to the longest "
             "(normalised) so that phases compare",
     .type_name = "real|normalised", .text_check = is_real_or_normalised, .text_form = "real or normalised",
     .keyword = "time", .dialog_section = kComparingSection, .dialog_label = "Time",
     .dialog_help = "Time of the trials played together: as recorded (real), or each stretched to the longest "
                    "(normalised) so that phases compare",
     .dialog_choices = kComparisonTimeNames, .dialog_greyed_without = "overlay", .dialog_unread_when_greyed = true,
     .recorded_when_set = true},
    {.name = "overlay", .group = kPicture, .value = field(&MovieSettings::overlay), .option = "--overlay",
     .help = "Draw the trials played together in one plot area at one scale, each in its own colour, with a "
             "legend of their titles; with --side-by-side, groups of its size, otherwise all trials at once",
     .dialog_section = kComparingSection, .dialog_label = "Compare",
     .dialog_help = "How the trials are played: one after another; side by side, in a grid of cells; or overlaid "
                    "in one plot area, each in its own colour with a legend of their titles",
     .dialog_keys = "compare/mode", .dialog_choices = kCompareChoices,
     .recorded_when_set = true},
    {.name = "overlay_align", .group = kPicture, .value = field(&MovieSettings::overlay_align),
     .option = "--overlay-align",
     .help = "What the overlaid trials share: their centres (default) or their first samples",
     .type_name = "centre|start", .text_check = is_centre_or_start, .text_form = "centre or start",
     .dialog_section = kComparingSection, .dialog_label = "Overlaid trials share",
     .dialog_help = "What the overlaid trials share: their centres, or their first samples",
     .dialog_choices = kOverlayAlignNames, .dialog_greyed_without = "overlay", .dialog_unread_when_greyed = true,
     .recorded_when_set = true},

    // Kinematics strip
    {.name = "strip", .group = kPicture, .value = field(&MovieSettings::strip), .option = "--strip",
     .help = "Panels under the plot area, one per signal, with the curve of the trial and a cursor in step with "
             "the pen: speed, pressure, vx, vy, acceleration, jerk",
     .type_name = "SIGNALS", .text_check = is_strip_signal, .text_form = strip_signals_form(),
     .dialog_section = kStripSection, .dialog_label = "Strip",
     .dialog_help = "Signals shown in panels under the picture, comma separated (speed, pressure, vx, vy, "
                    "acceleration, jerk); empty: none",
     .dialog_placeholder = "speed,pressure", .dialog_refusal = "Strip signal {} is not",
     .recorded_when_set = true},
    {.name = "strip_height", .group = kPicture, .value = field(&MovieSettings::strip_height),
     .option = "--strip-height", .help = "Height of each strip panel in inches", .type_name = "IN",
     .limit = &kPositiveSetting, .dialog_section = kStripSection, .dialog_label = "Panel height (inches)",
     .dialog_help = "Height of each strip panel in inches",
     .dialog_number = {.maximum = 10, .decimals = 2, .step = 0.1}, .dialog_greyed_without = "strip",
     .dialog_unread_when_greyed = true, .recorded_when_set = true},
    {.name = "strip_ranges", .group = kPicture, .value = field(&MovieSettings::strip_ranges),
     .option = "--strip-range",
     .help = "Fix a strip panel's value range (repeatable); default: the 1st to 99th percentile of all trials",
     .type_name = "SIGNAL MIN MAX", .requirement = "must name a strip signal and two finite numbers, the first below "
                                                   "the second",
     .keyword = "strip_range", .dialog_section = kStripSection, .dialog_label = "Panel ranges",
     .dialog_help = "Fixed value ranges of strip panels, comma separated, each as SIGNAL MIN MAX (speed 0 500); "
                    "a signal without one: the 1st to 99th percentile of all trials",
     .dialog_placeholder = "SIGNAL MIN MAX, ...", .dialog_greyed_without = "strip",
     .dialog_unread_when_greyed = true, .dialog_refusal = "Strip panel range {}", .recorded_when_set = true},
};

}  // namespace

// The span views a static array, so it and references to its rows stay valid while the program
// runs. The order of the rows matters: settings_record walks them and its JSON keeps the order of
// insertion, so moving a row moves its key in the record. A new member of MovieSettings needs a
// row before settings_record can write it or research_view can notice it; without one it would be
// left out of both with no error.
std::span<const SettingRow> settings_table() { return kSettings; }

// Looks for the engine name, not the option or the keyword. Those would be ambiguous: --pauses
// belongs to both "pauses_ms" and "pause_ms", and --template to both "reference_template" and
// "measure_template", each pair serving different commands. The reference returned points into the
// table, so a caller may keep it.
const SettingRow& setting_row(std::string_view name) {
  for (const SettingRow& row : kSettings) {
    // Names have to be unique in the whole table. With a repeated name only the first row could be
    // found here, while settings_record would still visit both and, within one group, let the
    // later value replace the earlier under the same key.
    if (row.name == name) return row;
  }
  // There is no row to return a reference to, so an unknown name is an exception and not an empty
  // result. The view is copied into a string because the message is joined from strings.
  throw std::out_of_range("No setting '" + std::string(name) + "'");
}

namespace {

// Visitor that compares one setting with its default. std::visit calls it with the typed field the
// row holds, and the field's of() finds the member in a MovieSettings, also for rows whose member
// lies in ImportOptions or MeasureSettings. The same field is applied to the given settings and to
// the default ones, so no row has to state its default separately.
struct HoldsDefault {
  // Borrowed for the length of one std::visit call; the visitor is made as a temporary in
  // holds_default and not kept.
  const MovieSettings& settings;

  template <class T>
  bool operator()(SettingField<T> f) const {
    // The initialisers in MovieSettings and the structs it holds are thus the only source of
    // defaults for this comparison. Changing one, such as fps = 20, also changes what counts as
    // set; for a row recorded only when set, it changes what a missing key in a record stands for.
    // The object is made once for each field type, at the first call, and reused.
    static const MovieSettings defaults;
    // Checked when compiling, for each field type, so that a type without == can still have a row.
    if constexpr (requires(const T& a) { a == a; }) {
      // The comparison is exact, and it asks whether the value differs, not whether the picture
      // would. An optional that holds a value never equals an absent one: color_range given as 0
      // to 100 counts as set, although an absent range means the same for pressure while
      // black_pressure is 100. Texts are compared character by character and numbers without
      // tolerance.
      return f.of(settings) == f.of(defaults);
    } else {
      // Without == the value cannot be shown to be the default, so it counts as set: such a
      // setting is recorded even if its row is recorded only when set, instead of being lost from
      // the record.
      return false;
    }
  }
};

}  // namespace

// Two callers depend on this. settings_record leaves out a row marked recorded_when_set while this
// is true, and MovieSettings::research_view looks for a research row where it is false. For
// example, with only in_air_color changed this is false for that row, but the row does not ask for
// the research view, so research_view() stays false and the record holds no "research_view" at
// all.
bool holds_default(const SettingRow& row, const MovieSettings& settings) {
  // The visitor returns bool for every field type, as std::visit needs one common result type.
  return std::visit(HoldsDefault{settings}, row.value);
}

// Gives the word that stands before the slash in the dialog keys the table writes out, such as
// "segments/file" for a row of kSegmentsSection. A section says where the dialog shows a setting
// and is independent of the row's group, which decides where the record puts it: "segment" is a
// measuring setting shown in the research section, and "segments" a research setting shown in a
// section of its own.
std::string_view dialog_section_key(DialogSection section) {
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // a section added without a key here.
  switch (section) {
    // An empty key is the answer for a setting that belongs to no section, so a caller has to
    // expect it and not put a slash after it unchecked.
    case DialogSection::kNoSection: return "";
    case DialogSection::kReadingSection: return "reading";
    case DialogSection::kResearchSection: return "research";
    case DialogSection::kSegmentsSection: return "segments";
    // Falls through on purpose: the template and the comparing sections share one word, as
    // "compare/template" and "compare/mode" in the table show. The part after the slash must
    // therefore differ across both sections, not just within one, or two settings would have the
    // same key.
    case DialogSection::kTemplateSection:
    case DialogSection::kComparingSection: return "compare";
    case DialogSection::kStripSection: return "strip";
  }
  // Reached only by a value that is none of the enumerators, as a cast could make; it is treated
  // like no section.
  return "";
}

// Joins the choices in their order: "start" and "end" with the separator "|" give "start|end". An
// empty span gives an empty text, and a single choice comes back without a separator.
std::string choices_text(std::span<const char* const> choices, std::string_view separator) {
  std::string text;
  // The separator goes in front of each choice once there is text already, so none is left over at
  // the end. Whether a choice is the first is judged by the text being empty, so an empty choice
  // at the start would leave no trace: "" and "a" give "a", not "|a".
  for (std::string_view choice : choices) text += (text.empty() ? "" : std::string(separator)) + std::string(choice);
  return text;
}

}  // namespace vovirido
