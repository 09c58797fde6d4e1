#include "settings_keywords.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/number_text.h"
#include "settings/settings_table.h"

namespace py = pybind11;

namespace vovirido::python {
namespace {

std::string type_name(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

[[noreturn]] void unexpected_keyword(const std::string& function, const std::string& name) {
  throw py::type_error(function + "() got an unexpected keyword argument '" + name + "'");
}

double number(py::handle value, const std::string& name) {
  if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) || value.is_none()) {
    throw py::type_error("Setting '" + name + "' takes a number, not '" + type_name(value) + "'");
  }
  try {
    return value.cast<double>();
  } catch (const py::cast_error&) {
    throw py::type_error("Setting '" + name + "' takes a number, not '" + type_name(value) + "'");
  }
}

bool truth(py::handle value, const std::string& name) {
  if (py::isinstance<py::bool_>(value) || py::type::handle_of(value).attr("__name__").cast<std::string>() == "bool_") {
    return value.cast<bool>();
  }
  throw py::type_error("Setting '" + name + "' takes True or False, not '" + type_name(value) + "'");
}

std::pair<double, double> number_pair(py::handle value, const SettingRow& row) {
  const std::string name(row.python_keyword());
  if (!py::isinstance<py::str>(value) && py::isinstance<py::sequence>(value)) {
    const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
    if (items.size() == 2) return {number(items[0], name), number(items[1], name)};
  }
  throw py::type_error("Setting '" + name + "' takes a " + std::string(row.pair_words) + " pair of numbers");
}

std::string text(py::handle value, const std::string& name) {
  if (!py::isinstance<py::str>(value))
    throw py::type_error("Setting '" + name + "' takes a text, not '" + type_name(value) + "'");
  return value.cast<std::string>();
}

// The Python names of a choice's values: "'a', 'b' or 'c'".
std::string choices_words(std::span<const char* const> choices) {
  std::string words;
  for (std::size_t k = 0; k < choices.size(); ++k)
    words += std::string(k == 0 ? "" : k + 1 == choices.size() ? " or " : ", ") + "'" + choices[k] + "'";
  return words;
}

// Sets one setting from its keyword's value, as the setting's type asks.
struct SetFromKeyword {
  const SettingRow& row;
  MovieSettings& settings;
  py::handle value;

  std::string name() const { return std::string(row.python_keyword()); }
  // Reading options are checked here, as the command checks its options; the engine checks the rest.
  double checked(double number) const {
    if (row.group == SettingGroup::kReading && row.limit && !row.limit->admits(number))
      throw py::value_error(name() + " " + std::string(row.limit->requirement));
    return number;
  }
  template <class Enum>
  Enum chosen() const {
    const std::string choice = text(value, name());
    const auto found = std::find(row.choices.begin(), row.choices.end(), choice);
    if (found == row.choices.end() && row.group == SettingGroup::kMeasuring) {
      // The measurements' words, as vovirido.measure has always said them.
      throw py::value_error(name() + " must be \"" + choices_text(row.choices, "\" or \"") + "\", not \"" + choice +
                            "\"");
    }
    if (found == row.choices.end()) throw py::value_error(name() + " must be " + choices_words(row.choices));
    return static_cast<Enum>(found - row.choices.begin());
  }
  // A text or a sequence of texts.
  std::vector<std::string> texts() const {
    if (py::isinstance<py::str>(value)) return {value.cast<std::string>()};
    std::vector<std::string> all;
    for (py::handle item : py::iter(value)) all.push_back(text(item, name()));
    return all;
  }

  void operator()(SettingField<double> f) const { f.of(settings) = checked(number(value, name())); }
  void operator()(SettingField<bool> f) const { f.of(settings) = truth(value, name()); }
  void operator()(SettingField<std::string> f) const { f.of(settings) = text(value, name()); }
  void operator()(SettingField<std::optional<double>> f) const {
    f.of(settings) = value.is_none() ? std::nullopt : std::optional<double>(checked(number(value, name())));
  }
  void operator()(SettingField<std::pair<double, double>> f) const {
    f.of(settings) = number_pair(value, row);
  }
  void operator()(SettingField<std::optional<std::pair<double, double>>> f) const {
    f.of(settings) = value.is_none() ? std::nullopt : std::optional(number_pair(value, row));
  }
  template <class Enum>
    requires std::is_enum_v<Enum>
  void operator()(SettingField<Enum> f) const {
    f.of(settings) = chosen<Enum>();
  }
  void operator()(SettingField<std::optional<TimeUnit>> f) const { f.of(settings) = chosen<TimeUnit>(); }
  void operator()(SettingField<std::optional<std::string>> f) const {
    if (value.is_none()) {
      f.of(settings).reset();
      return;
    }
    const std::string choice = text(value, name());
    if (!row.choices.empty() && std::find(row.choices.begin(), row.choices.end(), choice) == row.choices.end())
      throw py::value_error("Unknown " + name() + " '" + choice + "'");
    f.of(settings) = choice;
  }
  // "x=X,y=Y,..." or a dict {"x": "X", ...}; std::invalid_argument becomes ValueError.
  void operator()(SettingField<std::optional<ColumnMapping>> f) const {
    std::string mapping;
    if (py::isinstance<py::dict>(value)) {
      for (const auto& [column, header] : value.cast<py::dict>())
        mapping += (mapping.empty() ? "" : ",") + py::str(column).cast<std::string>() + "=" + text(header, name());
    } else {
      mapping = text(value, name());
    }
    f.of(settings) = parse_column_mapping(mapping);
  }
  void operator()(SettingField<char> f) const { f.of(settings) = parse_delimiter(text(value, name())); }
  void operator()(SettingField<std::vector<std::string>> f) const { f.of(settings) = texts(); }
  // {"speed": (0, 300), ...}; the engine checks the names and numbers.
  void operator()(SettingField<std::vector<StripRange>> f) const {
    if (!py::isinstance<py::dict>(value)) throw py::type_error(name() + " must be a dict of signal: (min, max)");
    std::vector<StripRange> ranges;
    for (const auto& [signal, range] : value.cast<py::dict>()) {
      const auto pair = range.cast<py::sequence>();
      if (pair.size() != 2) throw py::value_error(name() + " must give each signal two numbers, (min, max)");
      ranges.push_back({py::str(signal).cast<std::string>(), number(pair[0], name()), number(pair[1], name())});
    }
    f.of(settings) = std::move(ranges);
  }
  // A whole number; with choices, one of them.
  void operator()(SettingField<int> f) const {
    const double whole = number(value, name());
    const std::string written = shortest_text(whole);
    if (!row.choices.empty() && std::find(row.choices.begin(), row.choices.end(), written) == row.choices.end()) {
      std::string words;
      for (std::size_t k = 0; k < row.choices.size(); ++k)
        words += std::string(k == 0 ? "" : k + 1 == row.choices.size() ? " or " : ", ") + row.choices[k];
      throw py::value_error(name() + " must be " + words);
    }
    f.of(settings) = static_cast<int>(whole);
  }
  void operator()(SettingField<std::optional<std::size_t>> f) const {
    if (value.is_none()) {
      f.of(settings).reset();
      return;
    }
    const double counted = number(value, name());
    if (!(counted >= 1) || counted != std::floor(counted) || counted > 1e15)
      throw py::value_error(name() + " must be a whole number from 1");
    f.of(settings) = static_cast<std::size_t>(counted);
  }
  // Four numbers, or None.
  void operator()(SettingField<std::optional<std::array<double, 4>>> f) const {
    if (value.is_none()) {
      f.of(settings).reset();
      return;
    }
    std::vector<double> numbers;
    if (!py::isinstance<py::str>(value)) {
      for (py::handle item : py::iter(value)) numbers.push_back(number(item, name()));
    }
    if (numbers.size() != 4) throw py::value_error(name() + " must be four numbers " + std::string(row.pair_words));
    f.of(settings) = std::array<double, 4>{numbers[0], numbers[1], numbers[2], numbers[3]};
  }
  // Titles are a keyword of the functions themselves.
  void operator()(SettingField<std::optional<std::vector<std::string>>>) const {}
};

// Sets the setting whose keyword is `name` among the rows `admitted` accepts.
template <class Admitted>
void set_keywords(MovieSettings& settings, const py::kwargs& keywords, const std::string& function,
                  Admitted admitted) {
  for (const auto& [key, value] : keywords) {
    const std::string name = py::str(key);
    const SettingRow* found = nullptr;
    for (const SettingRow& row : settings_table()) {
      if (!row.python_keyword().empty() && row.python_keyword() == name && admitted(row)) found = &row;
    }
    if (!found) unexpected_keyword(function, name);
    std::visit(SetFromKeyword{*found, settings, value}, found->value);
  }
}

// The engine's defaults, which the stub declares.
const MovieSettings& defaults() {
  static const MovieSettings settings;
  return settings;
}

// A setting's annotation and default as the package's type stub writes them.
struct StubEntry {
  const SettingRow& row;

  std::string literal() const { return "Literal[\"" + choices_text(row.choices, "\", \"") + "\"]"; }

  py::tuple operator()(SettingField<double> f) const { return entry("float", py::float_(f.of(defaults()))); }
  py::tuple operator()(SettingField<bool> f) const { return entry("bool", py::bool_(f.of(defaults()))); }
  py::tuple operator()(SettingField<std::string> f) const { return entry("str", py::str(f.of(defaults()))); }
  py::tuple operator()(SettingField<std::optional<double>>) const { return entry("float | None", py::none()); }
  py::tuple operator()(SettingField<std::pair<double, double>> f) const {
    return entry("tuple[float, float]", py::make_tuple(f.of(defaults()).first, f.of(defaults()).second));
  }
  py::tuple operator()(SettingField<std::optional<std::pair<double, double>>>) const {
    return entry("tuple[float, float] | None", py::none());
  }
  template <class Enum>
    requires std::is_enum_v<Enum>
  py::tuple operator()(SettingField<Enum> f) const {
    return entry(literal(), py::str(row.choices[static_cast<std::size_t>(f.of(defaults()))]));
  }
  py::tuple operator()(SettingField<std::optional<TimeUnit>>) const { return entry(literal() + " | None", py::none()); }
  py::tuple operator()(SettingField<std::optional<std::string>>) const {
    return entry(row.choices.empty() ? "str | None" : literal() + " | None", py::none());
  }
  py::tuple operator()(SettingField<std::optional<ColumnMapping>>) const {
    return entry("str | dict[str, str] | None", py::none());
  }
  py::tuple operator()(SettingField<int> f) const { return entry("int", py::int_(f.of(defaults()))); }
  py::tuple operator()(SettingField<std::optional<std::size_t>>) const { return entry("int | None", py::none()); }
  py::tuple operator()(SettingField<char> f) const { return entry("str", py::str(std::string(1, f.of(defaults())))); }
  // One value is written as a text.
  py::tuple operator()(SettingField<std::vector<std::string>> f) const {
    const std::vector<std::string> values = f.of(defaults());
    if (values.size() == 1) return entry("str | Sequence[str]", py::str(values[0]));
    py::list list;
    for (const std::string& value : values) list.append(value);
    return entry("str | Sequence[str]", list);
  }
  py::tuple operator()(SettingField<std::optional<std::vector<std::string>>>) const { return entry("", py::none()); }
  py::tuple operator()(SettingField<std::optional<std::array<double, 4>>>) const {
    return entry("tuple[float, float, float, float] | None", py::none());
  }

  py::tuple operator()(SettingField<std::vector<StripRange>>) const {
    return entry("dict[str, tuple[float, float]]", py::dict());
  }

  py::tuple entry(const std::string& annotation, py::object default_value) const {
    return py::make_tuple(std::string(row.python_keyword()), annotation, default_value,
                          row.group == SettingGroup::kReading);
  }
};

}  // namespace

namespace {

bool measuring(const SettingRow& row) { return row.group == SettingGroup::kMeasuring; }
// The measuring settings that say where strokes are cut serve the pictures too.
bool of_pictures(const SettingRow& row) { return !measuring(row) || (row.commands & kBothCommands) != 0; }

py::list stub_entries(bool of_measuring) {
  py::list entries;
  for (const SettingRow& row : settings_table()) {
    if (!row.python_keyword().empty() && (of_measuring ? measuring(row) : of_pictures(row)))
      entries.append(std::visit(StubEntry{row}, row.value));
  }
  return entries;
}

}  // namespace

py::list settings_stub_entries() { return stub_entries(false); }

py::list measure_stub_entries() { return stub_entries(true); }

MovieSettings settings_from_keywords(const py::kwargs& keywords, const std::string& function) {
  MovieSettings settings;
  set_keywords(settings, keywords, function, of_pictures);
  return settings;
}

measures::MeasureSettings measure_settings_from_keywords(const py::kwargs& keywords, const std::string& function,
                                                         ImportOptions& reading) {
  MovieSettings settings;
  set_keywords(settings, keywords, function,
               [](const SettingRow& row) { return measuring(row) || row.group == SettingGroup::kReading; });
  reading = settings.recordings;
  return settings.measuring;
}

ImportOptions import_options_from_keywords(const py::kwargs& keywords, const std::string& function) {
  MovieSettings settings;
  set_keywords(settings, keywords, function, [](const SettingRow& row) { return row.group == SettingGroup::kReading; });
  return settings.recordings;
}

}  // namespace vovirido::python
