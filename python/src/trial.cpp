#include "trial.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "movie_calls.h"
#include "engine/api/movie_plotter.h"

namespace py = pybind11;

namespace vovirido::python {
namespace {

using Doubles = py::array_t<double, py::array::forcecast>;

std::string type_name(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// Durations (timedelta64, a pandas Timedelta column) in seconds by their unit, NaT as NaN;
// float64 conversion would keep their count of units (40 ms as 40).
py::array seconds_of(const py::array& durations) {
  return durations.attr("__truediv__")(py::module_::import("numpy").attr("timedelta64")(1, "s"));
}

// One column of the caller's: read in its own type when that is a plain number type in native
// byte order, so no converted copy is made; any other type is converted to float64 first.
// Complex numbers and dates are refused rather than cut to a part of themselves; durations
// are times only.
class Column {
 public:
  Column(py::handle values, const char* name) {
    py::array as_given = py::array::ensure(values);
    if (as_given) {
      const char kind = as_given.dtype().kind();
      const std::string type_text = py::str(as_given.dtype());
      const bool is_time = std::string_view(name) == "time";
      if (kind == 'c') {
        throw py::type_error(std::string(name) + " must be real numbers, not complex (" + type_text +
                             "): give its .real, .imag or abs()");
      }
      if (kind == 'M') {
        throw py::type_error(std::string(name) + " holds dates (" + type_text + "), not " +
                             (is_time ? "times: give the times since the first, time - time[0]" : "numbers"));
      }
      if (kind == 'm') {
        if (!is_time) throw py::type_error(std::string(name) + " holds durations (" + type_text + "), not numbers");
        as_given = seconds_of(as_given);
      }
      const py::dtype type = as_given.dtype();
      kind_ = type.kind();
      size_ = type.itemsize();
      if (type.attr("isnative").cast<bool>() && readable()) array_ = std::move(as_given);
    }
    if (!array_) {
      array_ = Doubles::ensure(values);
      kind_ = 'f';
      size_ = sizeof(double);
    }
    if (!array_) throw py::type_error(std::string(name) + " must be an array of numbers, not '" + type_name(values) + "'");
    if (array_.ndim() != 1) {
      throw MoviePlotterError(std::string(name) + " must be one-dimensional, got " + std::to_string(array_.ndim()) +
                              " dimensions.");
    }
  }

  py::ssize_t size() const { return array_.shape(0); }
  bool is_double() const { return kind_ == 'f' && size_ == 8; }
  py::detail::unchecked_reference<double, 1> doubles() const { return array_.unchecked<double, 1>(); }

  // Writes element i into points[i].*field for every i; needs no GIL.
  void write_to(TrialPoints& points, double Point::*field) const {
    switch (kind_) {
      case 'f': return size_ == 8 ? write_as<double>(points, field) : write_as<float>(points, field);
      case 'i':
        if (size_ == 8) return write_as<std::int64_t>(points, field);
        if (size_ == 4) return write_as<std::int32_t>(points, field);
        if (size_ == 2) return write_as<std::int16_t>(points, field);
        return write_as<std::int8_t>(points, field);
      case 'u':
        if (size_ == 8) return write_as<std::uint64_t>(points, field);
        if (size_ == 4) return write_as<std::uint32_t>(points, field);
        if (size_ == 2) return write_as<std::uint16_t>(points, field);
        return write_as<std::uint8_t>(points, field);
      default: return write_as<bool>(points, field);
    }
  }

 private:
  bool readable() const {
    if (kind_ == 'f') return size_ == 8 || size_ == 4;
    if (kind_ == 'i' || kind_ == 'u') return size_ == 8 || size_ == 4 || size_ == 2 || size_ == 1;
    return kind_ == 'b' && size_ == 1;
  }

  template <typename T>
  void write_as(TrialPoints& points, double Point::*field) const {
    const auto values = array_.unchecked<T, 1>();
    for (py::ssize_t i = 0; i < values.shape(0); ++i) points[static_cast<std::size_t>(i)].*field = static_cast<double>(values(i));
  }

  py::array array_{py::reinterpret_steal<py::array>(py::handle())};  // null until a usable array is found
  char kind_ = 0;
  py::ssize_t size_ = 0;
};

// Asks for transparent huge pages on a large buffer not yet written, as numpy does for its own
// arrays: where first touching memory in 4 KiB pages is slow (virtual machines, sandboxes),
// faulting in 32 MB page by page costs many times the copy itself. Only advice: a refusal
// changes nothing.
void advise_huge_pages(const void* start, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto first = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (first + bytes) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::string lengths_text(const std::vector<py::ssize_t>& lengths) {
  std::string text;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (i > 0) text += i + 1 == lengths.size() ? " and " : ", ";
    text += std::to_string(lengths[i]);
  }
  return text;
}

}  // namespace

Trial trial_from_arrays(py::handle x, py::handle y, py::handle pressure, py::handle time, py::handle pen_down) {
  const Column columns[] = {{x, "x"}, {y, "y"}, {pressure, "pressure"}, {time, "time"}};
  const py::ssize_t n = columns[0].size();
  if (columns[1].size() != n || columns[2].size() != n || columns[3].size() != n) {
    throw MoviePlotterError("x, y, pressure and time must have the same length, got " +
                            lengths_text({n, columns[1].size(), columns[2].size(), columns[3].size()}) + ".");
  }
  std::optional<py::array_t<bool, py::array::forcecast>> down;
  if (!pen_down.is_none()) {
    down = py::array_t<bool, py::array::forcecast>::ensure(pen_down);
    if (!*down) throw py::type_error("pen_down must be an array of truth values");
    if (down->ndim() != 1 || down->shape(0) != n) {
      throw MoviePlotterError("pen_down must be one-dimensional with the length of x (" + std::to_string(n) + ").");
    }
  }

  Trial trial;
  {
    // The arrays stay referenced by the columns, so their memory outlives the copy.
    py::gil_scoped_release release;
    TrialPoints& points = trial.points;
    points.reserve(static_cast<std::size_t>(n));
    advise_huge_pages(points.data(), points.capacity() * sizeof(Point));
    if (std::all_of(std::begin(columns), std::end(columns), [](const Column& c) { return c.is_double(); })) {
      // The usual case, float64 columns: one pass writes each point whole.
      const auto xv = columns[0].doubles(), yv = columns[1].doubles(), zv = columns[2].doubles(),
                 tv = columns[3].doubles();
      for (py::ssize_t i = 0; i < n; ++i) points.push_back({xv(i), yv(i), zv(i), tv(i)});
    } else {
      points.resize(static_cast<std::size_t>(n));
      double Point::*const fields[] = {&Point::x, &Point::y, &Point::z, &Point::t};
      for (int c = 0; c < 4; ++c) columns[c].write_to(points, fields[c]);
    }
    if (down) {
      const auto dv = down->unchecked<1>();
      std::size_t kept = 0;
      bool lifted = false;
      for (py::ssize_t i = 0; i < n; ++i) {
        const Point& point = points[static_cast<std::size_t>(i)];
        if (!dv(i)) {
          trial.in_air.in_air.push_back(point);
          lifted = true;
          continue;
        }
        if (lifted && kept > 0) trial.in_air.lifts.push_back(kept);
        lifted = false;
        points[kept++] = point;
      }
      points.resize(kept);
    }
  }
  return trial;
}

py::array point_field_view(const Trial& trial, double Point::*field, py::handle owner) {
  const Point* first = trial.points.data();
  const double* start = first ? &(first->*field) : nullptr;
  py::array view(py::dtype::of<double>(), {static_cast<py::ssize_t>(trial.points.size())},
                 {static_cast<py::ssize_t>(sizeof(Point))}, start, owner);
  view.attr("setflags")(py::arg("write") = false);
  return view;
}

void bind_trial(py::module_& module) {
  py::class_<Trial>(module, "Trial", R"doc(
One trial: the pen samples of one recording, as the movie engine draws them.

Trial(x, y, pressure, time, pen_down=None)

x, y, pressure and time are one-dimensional arrays (numpy arrays, lists, pandas
columns) of the same length, of any real or integer type; time is in seconds. They are
converted once to 64-bit floats. pen_down, when given, is an array of truth values:
samples where it is false are left out, like rows with on_paper 0 in a point file.
Samples with a pressure of 0 or less are kept but not drawn.

The columns read back as read-only numpy views (trial.x, trial.y, trial.pressure,
trial.time); len(trial) is the number of samples. In Jupyter a trial shows itself as its
finished picture.
)doc")
      .def(py::init(&trial_from_arrays), py::arg("x"), py::arg("y"), py::arg("pressure"), py::arg("time"),
           py::arg("pen_down") = py::none())
      .def_static(
          "from_dataframe",
          [](py::handle frame, py::handle x, py::handle y, py::handle pressure, py::handle time,
             py::handle pen_down) {
            auto column = [&](py::handle name) { return frame[name].attr("to_numpy")(); };
            return trial_from_arrays(column(x), column(y), column(pressure), column(time),
                                     pen_down.is_none() ? py::object(py::none()) : column(pen_down));
          },
          py::arg("frame"), py::arg("x") = "x", py::arg("y") = "y", py::arg("pressure") = "pressure",
          py::arg("time") = "time", py::arg("pen_down") = py::none(),
          R"doc(
A trial from the columns of a pandas DataFrame (or any mapping of column names to arrays).

The keyword arguments name the columns; pen_down names an optional column of truth values
(for example "on_paper"): rows where it is false are left out.
)doc")
      .def_property_readonly(
          "x", [](py::object self) { return point_field_view(self.cast<const Trial&>(), &Point::x, self); },
          "Pen positions along x, a read-only float64 view.")
      .def_property_readonly(
          "y", [](py::object self) { return point_field_view(self.cast<const Trial&>(), &Point::y, self); },
          "Pen positions along y (upwards), a read-only float64 view.")
      .def_property_readonly(
          "pressure", [](py::object self) { return point_field_view(self.cast<const Trial&>(), &Point::z, self); },
          "Pen pressures, a read-only float64 view.")
      .def_property_readonly(
          "time", [](py::object self) { return point_field_view(self.cast<const Trial&>(), &Point::t, self); },
          "Sample times in seconds, a read-only float64 view.")
      .def_property_readonly(
          "source",
          [](const Trial& trial) -> py::object {
            return trial.source.empty() ? py::object(py::none()) : py::object(py::str(trial.source));
          },
          "The point file the trial was read from, or None for a trial made from arrays.")
      .def("__len__", [](const Trial& trial) { return trial.points.size(); })
      .def("__repr__",
           [](const Trial& trial) {
             std::string text = "<vovirido.Trial of " + std::to_string(trial.points.size()) + " samples";
             if (!trial.source.empty()) text += " from '" + trial.source + "'";
             return text + ">";
           })
      .def("_repr_png_", [](const Trial& trial) { return py::bytes(trial_png(trial)); },
           "The finished picture as PNG bytes, for Jupyter.");
}

}  // namespace vovirido::python
