#include "settings_keywords.h"

#include <string_view>
#include <utility>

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

std::pair<double, double> number_pair(py::handle value, const std::string& name) {
  if (!py::isinstance<py::str>(value) && py::isinstance<py::sequence>(value)) {
    const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
    if (items.size() == 2) return {number(items[0], name), number(items[1], name)};
  }
  throw py::type_error("Setting '" + name + "' takes a (width, height) pair of numbers");
}

std::string text(py::handle value, const std::string& name) {
  if (!py::isinstance<py::str>(value))
    throw py::type_error("Setting '" + name + "' takes a text, not '" + type_name(value) + "'");
  return value.cast<std::string>();
}

// Sets one of the reader's options; false when `name` is none of them.
bool set_import_option(ImportOptions& options, const std::string& name, py::handle value) {
  if (name == "format") {
    const std::string format = text(value, name);
    if (!is_format_name(format)) throw py::value_error("Unknown format '" + format + "'");
    options.format = format;
  } else if (name == "time_unit") {
    options.time_unit = parse_time_unit(text(value, name));
    if (!options.time_unit) throw py::value_error("time_unit must be 's', 'ms' or 'us'");
  } else if (name == "swap_xy") {
    options.swap_xy = truth(value, name);
  } else if (name == "flip_y") {
    options.flip_y = truth(value, name);
  } else if (name == "sample_rate") {
    options.sample_rate = number(value, name);
    if (!(*options.sample_rate > 0)) throw py::value_error("sample_rate must be greater than 0");
  } else if (name == "columns") {
    std::string mapping;
    if (py::isinstance<py::dict>(value)) {
      for (const auto& [column, header] : value.cast<py::dict>())
        mapping += (mapping.empty() ? "" : ",") + py::str(column).cast<std::string>() + "=" + text(header, name);
    } else {
      mapping = text(value, name);
    }
    options.columns = parse_column_mapping(mapping);  // std::invalid_argument becomes ValueError
  } else if (name == "delimiter") {
    options.delimiter = parse_delimiter(text(value, name));
  } else if (name == "pen_down") {
    options.pen_down.clear();
    if (py::isinstance<py::str>(value)) {
      options.pen_down.push_back(value.cast<std::string>());
    } else {
      for (py::handle item : py::iter(value)) options.pen_down.push_back(text(item, name));
    }
  } else if (name == "rotate") {
    const double degrees = number(value, name);
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) {
      throw py::value_error("rotate must be 0, 90, 180 or 270");
    }
    options.rotate = static_cast<int>(degrees);
  } else if (name == "segment_name") {
    options.segment_name = text(value, name);
  } else if (name == "unipen_segment") {
    const double number_of_segment = number(value, name);
    if (!(number_of_segment >= 1) || number_of_segment != static_cast<double>(static_cast<long long>(number_of_segment))) {
      throw py::value_error("unipen_segment must be a whole number from 1");
    }
    options.segment_number = static_cast<std::size_t>(number_of_segment);
  } else {
    return false;
  }
  return true;
}

// Sets one setting of the research view; false when `name` is none of them.
bool set_research_option(MovieSettings& settings, const std::string& name, py::handle value) {
  const std::pair<std::string_view, bool MovieSettings::*> flags[] = {
      {"in_air", &MovieSettings::in_air}, {"pen_tip", &MovieSettings::pen_tip}, {"lines", &MovieSettings::lines},
      {"legend", &MovieSettings::legend}, {"clock", &MovieSettings::clock}};
  for (const auto& [setting, member] : flags) {
    if (name == setting) {
      settings.*member = truth(value, name);
      return true;
    }
  }
  if (name == "in_air_color") {
    settings.in_air_color = text(value, name);
  } else if (name == "pauses") {
    settings.pauses_ms = value.is_none() ? std::nullopt : std::optional<double>(number(value, name));
  } else if (name == "color_by") {
    const std::optional<ColorBy> by = color_by_named(text(value, name));
    if (!by) throw py::value_error("color_by must be 'pressure', 'speed' or 'time'");
    settings.color_by = *by;
  } else if (name == "colormap") {
    const std::optional<Colormap> map = colormap_named(text(value, name));
    if (!map) throw py::value_error("colormap must be 'grey', 'viridis', 'cividis' or 'magma'");
    settings.colormap = *map;
  } else if (name == "color_range") {
    if (value.is_none()) {
      settings.color_range.reset();
    } else if (!py::isinstance<py::str>(value) && py::isinstance<py::sequence>(value) &&
               py::len(value) == 2) {
      const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
      settings.color_range = {{number(items[0], name), number(items[1], name)}};
    } else {
      throw py::type_error("Setting 'color_range' takes a (min, max) pair of numbers");
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

MovieSettings settings_from_keywords(const py::kwargs& keywords, const std::string& function) {
  MovieSettings settings;
  const std::pair<std::string_view, double MovieSettings::*> numbers[] = {
      {"title_fontsize", &MovieSettings::title_fontsize},
      {"speedup_factor", &MovieSettings::speedup_factor},
      {"end_of_dataset_delay", &MovieSettings::end_of_dataset_delay},
      {"inter_dataset_delay", &MovieSettings::inter_dataset_delay},
      {"fps", &MovieSettings::fps},
      {"scale", &MovieSettings::scale},
      {"inner_margin", &MovieSettings::inner_margin},
      {"h_margin", &MovieSettings::h_margin},
      {"v_margin", &MovieSettings::v_margin},
      {"point_size", &MovieSettings::point_size},
      {"black_pressure", &MovieSettings::black_pressure},
  };
  for (const auto& [key, value] : keywords) {
    const std::string name = py::str(key);
    if (name == "invert") {
      settings.invert = truth(value, name);
      continue;
    }
    if (name == "same_scale") {
      settings.same_scale = truth(value, name);
      continue;
    }
    if (set_import_option(settings.recordings, name, value)) continue;
    if (set_research_option(settings, name, value)) continue;
    if (name == "plot_area_max_size") {
      settings.plot_area_max_size = number_pair(value, name);
      continue;
    }
    bool known = false;
    for (const auto& [setting, member] : numbers) {
      if (name == setting) {
        settings.*member = number(value, name);
        known = true;
        break;
      }
    }
    if (!known) unexpected_keyword(function, name);
  }
  return settings;
}

ImportOptions import_options_from_keywords(const py::kwargs& keywords, const std::string& function) {
  ImportOptions options;
  for (const auto& [key, value] : keywords) {
    const std::string name = py::str(key);
    if (!set_import_option(options, name, value)) unexpected_keyword(function, name);
  }
  return options;
}

}  // namespace vovirido::python
