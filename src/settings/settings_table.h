#pragma once
// Every engine setting, declared once: its engine name, where it lives in MovieSettings, its
// limit, the commands' option with its help, the Python keyword and the dialog's label.
// Validation (settings_validation.h), provenance (provenance.h), the commands' options, the
// Python keywords and the package's type stub all come from this table.
//
// Adding a setting: a member in MovieSettings (or ImportOptions, for how files are read, or
// measures::MeasureSettings, for how trials are measured) and one row in settings_table.cpp;
// its `commands` say which commands take it, its `dialog_section` which box of the dialog shows
// it (the widget follows from its value type; the dialog remembers it and restores it), and
// python/write_stub.py writes it into the package's type stub. A value of a type no row has yet
// also needs its case in each front end's visitor (the compiler names every one that lacks it).

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "settings/movie_settings.h"
#include "settings/settings_validation.h"

namespace vovirido {

// Where a setting's value lives: a member of MovieSettings, of its ImportOptions or of its
// MeasureSettings.
template <class T>
struct SettingField {
  T MovieSettings::*setting = nullptr;
  T ImportOptions::*reading = nullptr;
  T measures::MeasureSettings::*measuring = nullptr;

  T& of(MovieSettings& s) const {
    return setting ? s.*setting : reading ? s.recordings.*reading : s.measuring.*measuring;
  }
  const T& of(const MovieSettings& s) const {
    return setting ? s.*setting : reading ? s.recordings.*reading : s.measuring.*measuring;
  }
  // A measuring setting's value, in the measurements' own settings.
  T& of(measures::MeasureSettings& m) const { return m.*measuring; }
  const T& of(const measures::MeasureSettings& m) const { return m.*measuring; }
};

template <class T>
constexpr SettingField<T> field(T MovieSettings::*member) {
  return {.setting = member};
}
template <class T>
constexpr SettingField<T> field(T ImportOptions::*member) {
  return {.reading = member};
}
template <class T>
constexpr SettingField<T> field(T measures::MeasureSettings::*member) {
  return {.measuring = member};
}

// The value types settings have. Enumerations are choices: their names (SettingRow::choices)
// are in the enumeration's order.
using SettingValue =
    std::variant<SettingField<double>, SettingField<bool>, SettingField<std::string>,
                 SettingField<std::optional<double>>, SettingField<std::pair<double, double>>,
                 SettingField<std::optional<std::pair<double, double>>>, SettingField<ColorBy>,
                 SettingField<Colormap>, SettingField<std::optional<TimeUnit>>,
                 SettingField<std::optional<std::string>>, SettingField<std::optional<ColumnMapping>>,
                 SettingField<char>, SettingField<std::vector<std::string>>,
                 SettingField<std::optional<std::vector<std::string>>>, SettingField<int>,
                 SettingField<std::optional<std::size_t>>, SettingField<measures::Segmentation>,
                 SettingField<std::optional<std::array<double, 4>>>,
                 SettingField<std::vector<StripRange>>>;

// Which commands take a setting as an option (a set of bits: a row may serve several).
enum SettingCommands : unsigned {
  kNoCommand = 0,
  kMovieCommand = 1,
  kFigureCommand = 2,
  kBothCommands = 3,  // the picture commands
  kMeasureCommand = 4,
  kAllCommands = 7,  // the pictures' and the measurements' (where strokes are cut)
};

// Settings of a group are treated alike: reading options also make load_trial's keywords
// and are checked as they are read; the research view is recorded only when asked for;
// measuring settings (MovieSettings::measuring) are the keywords of measure() and signals()
// rather than of the picture functions, and are checked by check_measure_settings.
enum class SettingGroup { kPicture, kReading, kResearchView, kMeasuring };

// The dialog's section that shows a setting, in the order the dialog shows them; its rows come
// in the table's order. kNoSection: not in the dialog's generated sections.
enum class DialogSection {
  kNoSection,
  kReadingSection,
  kResearchSection,
  kSegmentsSection,
  kTemplateSection,
  kComparingSection,
  kStripSection
};

// A spin box's largest value, decimals and step; its lowest is the setting's limit (0, or
// one step for a number that must be greater than 0).
struct DialogNumber {
  double maximum = 1e6;
  int decimals = 2;
  double step = 1;
};

struct SettingRow {
  std::string_view name;  // the engine's name: MovieSettings member, provenance key
  SettingGroup group;
  SettingValue value;
  SettingCommands commands = kBothCommands;
  std::string_view option;  // the commands' option, "--fps"; empty: none
  std::string_view help;    // the option's help text
  // The option's value as help shows it; empty: CLI11's own (choices: "a|b|c").
  std::string_view type_name = {};
  const SettingLimit* limit = nullptr;  // numbers; null: any finite value (text: see text_check)
  // The engine's words for a pair or text out of its limit ("must have a finite width ...");
  // of a measuring number, the words after its option ("must be a positive number"); empty:
  // the limit's own.
  std::string_view requirement = {};
  // A text setting's form, and its name in messages ("a colour as #RRGGBB").
  bool (*text_check)(std::string_view) = nullptr;
  std::string_view text_form = {};
  std::span<const char* const> choices = {};  // choices' names, in the enumeration's order
  std::string_view pair_words = {};  // Python's words for a pair: "(width, height)"
  std::string_view keyword = {};     // Python keyword when not `name`; "-": none
  // The dialog: the section that shows the setting, the label of its widget and its help text.
  DialogSection dialog_section = DialogSection::kNoSection;
  std::string_view dialog_label = {};
  std::string_view dialog_help = {};
  // The remembered-settings keys of its widgets, space separated, where they differ from
  // "<section key>/<name>" (dialog_section_key): the keys of saved settings never change.
  std::string_view dialog_keys = {};
  // An unset optional's words: the special text of its spin box at 0, its combo's first entry.
  std::string_view dialog_unset = {};
  std::string_view dialog_placeholder = {};  // a line edit's
  DialogNumber dialog_number = {};
  // Words offered in a combo box instead of a line edit; of a switch, the last one turns it on.
  std::span<const char* const> dialog_choices = {};
  // Greyed while this other setting's widget is off (unticked, empty, at its first entry or 0);
  // `dialog_unread_when_greyed`: and then left at its default.
  std::string_view dialog_greyed_without = {};
  bool dialog_unread_when_greyed = false;
  // The dialog's message for a text it refuses, {} standing for the text, followed by text_form;
  // empty: "<label> {} is not".
  std::string_view dialog_refusal = {};
  // A file name: a "Choose…" button beside the line edit offers files of this filter.
  std::string_view dialog_file_filter = {};
  // A research view setting away from its default asks for the view; a colour of a part
  // the view may show does not.
  bool asks_for_research_view = true;
  bool recorded = true;                // in the provenance record
  // Recorded only when it differs from its default, so that records of earlier movies, made
  // before the setting existed, stay as they were.
  bool recorded_when_set = false;

  std::string_view python_keyword() const { return keyword.empty() ? name : keyword == "-" ? "" : keyword; }
};

// Every setting, in MovieSettings' order (the order of the provenance record and of the
// checks at construction).
std::span<const SettingRow> settings_table();

// The row of the setting `name` (engine name); throws std::out_of_range for another.
const SettingRow& setting_row(std::string_view name);

// Whether `settings` hold the setting's default value; a value that cannot be compared never does.
bool holds_default(const SettingRow& row, const MovieSettings& settings);

// The first part of the remembered-settings keys of a section's settings: "research".
std::string_view dialog_section_key(DialogSection section);

// "a|b|c"
std::string choices_text(std::span<const char* const> choices, std::string_view separator = "|");

}  // namespace vovirido
