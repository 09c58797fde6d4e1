#pragma once
// The movie engine: trials in, one MP4 movie out. MoviePlotter is a thin facade over units that
// each work alone: the prepared trials (prepared_trials.h: reading, normalisation, colour
// levels, research view), the timeline (timeline.h), the picture's layout and style
// (picture_style.h), the painter and its scene (frame_painter.h, scene.h) and the video writer
// (video_writer.h). The figures, the replay page, the plan and the dialog's picture use the
// same units without the facade.
//
// Names of the interface, kept as documented:
//   dataset / ds      one trial's points (x, y, pressure z, time t), normalised at construction
//   plt_segments_     the timeline's segments (Timeline, timeline.h): draw, hold and blank
//                     stretches with their first frame
//   plt_painter_      the frame painter (FramePainter): owns the scene and the dots on screen
//   plt_fig_          the painter's scene (Scene): canvas, layers and title, drawn with Cairo
//   plt_dots_         the dots on screen: a run of the trial's own points (the painter's)
//   plt_dot_shades_   one 0-255 shade per dot on screen (0 background, 255 ink; the painter's)
//   _paint_frame      brings the scene to a frame and gives its picture in place (the run)
//   _generate_frame   the same, as a copied RGB image (tests, tools)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/engine_errors.h"
#include "engine/paint/frame_picture.h"
#include "engine/api/movie_plan.h"
#include "engine/timeline/movie_segment.h"
#include "settings/movie_settings.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/prepare/research_view.h"
#include "engine/paint/rgb_image.h"
#include "engine/timeline/timeline.h"
#include "readers/trial_file_loading.h"
#include "readers/point.h"
#include "readers/recorded_trial.h"

namespace vovirido {

class Scene;
struct ReplayPage;
class FramePainter;

// One field of every prepared trial, read as a list indexed like the trials.
template <class T>
class TrialFieldList {
 public:
  using value_type = T;
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    const_iterator(const PreparedTrial* trial, T PreparedTrial::*field) : trial_(trial), field_(field) {}
    reference operator*() const { return trial_->*field_; }
    pointer operator->() const { return &(trial_->*field_); }
    const_iterator& operator++() { ++trial_; return *this; }
    const_iterator operator++(int) { const_iterator before = *this; ++trial_; return before; }
    difference_type operator-(const const_iterator& other) const { return trial_ - other.trial_; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.trial_ == b.trial_; }

   private:
    const PreparedTrial* trial_ = nullptr;
    T PreparedTrial::*field_ = nullptr;
  };
  using iterator = const_iterator;

  TrialFieldList(std::span<const PreparedTrial> trials, T PreparedTrial::*field) : trials_(trials), field_(field) {}
  std::size_t size() const { return trials_.size(); }
  bool empty() const { return trials_.empty(); }
  const T& operator[](std::size_t i) const { return trials_[i].*field_; }
  const T& at(std::size_t i) const {
    if (i >= trials_.size()) throw std::out_of_range("There is no trial #" + std::to_string(i) + ".");
    return trials_[i].*field_;
  }
  const_iterator begin() const { return {trials_.data(), field_}; }
  const_iterator end() const { return {trials_.data() + trials_.size(), field_}; }
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }
  friend bool operator==(const TrialFieldList& list, const std::vector<T>& values) {
    return std::equal(list.begin(), list.end(), values.begin(), values.end());
  }
  friend bool operator==(const TrialFieldList& a, const TrialFieldList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::span<const PreparedTrial> trials_;
  T PreparedTrial::*field_;
};

// The painter's scene under its documented name, read from the painter each time; null without
// a painter.
class PainterSceneName {
 public:
  explicit PainterSceneName(const std::unique_ptr<FramePainter>& painter) : painter_(painter) {}
  Scene* get() const;
  Scene* operator->() const { return get(); }
  Scene& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const PainterSceneName& name, std::nullptr_t) { return name.get() == nullptr; }

 private:
  const std::unique_ptr<FramePainter>& painter_;
};

// A list of the painter's (its dots, their shades) under its documented name, read from the
// painter each time; empty without a painter.
template <class T>
class PainterListName {
 public:
  explicit PainterListName(const std::unique_ptr<FramePainter>& painter) : painter_(painter) {}
  std::span<const T> get() const;
  operator std::span<const T>() const { return get(); }
  auto begin() const { return get().begin(); }
  auto end() const { return get().end(); }
  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  const T& operator[](std::size_t i) const { return get()[i]; }
  const T& back() const { return get().back(); }

 private:
  const std::unique_ptr<FramePainter>& painter_;
};
template <>
std::span<const Point> PainterListName<Point>::get() const;
template <>
std::span<const std::uint8_t> PainterListName<std::uint8_t>::get() const;

class MoviePlotter {
 public:
  // Loads the point files, validates the settings and normalises every trial. Point lists
  // are moved in: pass them with std::move to spare a copy.
  // Throws MoviePlotterError (or a CSV/number error) with a message; on failure no engine exists.
  // stop_requested, when given, is asked before each point file is loaded; true throws
  // PlotStopRequested (stop_request.h).
  MoviePlotter(std::vector<TrialSource> data, std::string out_fn, MovieSettings settings = {},
               const std::function<bool()>& stop_requested = {});
  virtual ~MoviePlotter();
  MoviePlotter(const MoviePlotter&) = delete;
  MoviePlotter& operator=(const MoviePlotter&) = delete;

  // Makes the movie at filename(), or the replay page when its extension is .html. May be
  // called again; each call writes the file anew.
  void plot();

  // The replay page's content: the timeline laid out as a run would, every trial's dots in
  // image pixels of the frame, the picture's style and the record of how it was made.
  ReplayPage replay_page();

  // The finished picture of trial `trial` (from 0) as the movie's hold shows it: its title
  // and every dot. The scene is the engine's own and stays valid until the next call or run.
  const Scene& finished_trial_scene(int trial);

  // How the movie was made, stored as its comment; by default a record of the library, the
  // settings and the trial files (provenance.h).
  void set_provenance(std::string text) { provenance_ = std::move(text); }
  // Threads the encoder may use; 0 (the default): as many as it finds useful. One, when
  // several movies are made at once, keeps them from fighting over the cores.
  void set_encoder_threads(int threads) { encoder_threads_ = threads; }

  // Progress hooks, the engine's only replaceable operations. The base versions draw a text
  // bar on standard output.
  virtual void init_progress_bar();
  virtual void update_progress_bar(double progress);

  const std::string& filename() const { return filename_; }
  const MovieSettings& settings() const { return settings_; }
  // The trials as loaded, normalised and prepared; every list below reads them.
  const PreparedTrials& prepared_trials() const { return trials_; }
  TrialFieldList<TrialPoints> datasets() const { return {trials_.trials, &PreparedTrial::samples}; }
  // Points per trial as loaded (after the point-file filters), before normalisation.
  TrialFieldList<std::size_t> points_loaded() const { return {trials_.trials, &PreparedTrial::points_loaded}; }
  // Per trial: how it was read.
  TrialFieldList<TrialReading> trial_readings() const { return {trials_.trials, &PreparedTrial::reading}; }
  // Per trial: the recording with its in-air samples, for trials read from a device format.
  TrialFieldList<std::optional<RecordedTrial>> recordings() const {
    return {trials_.trials, &PreparedTrial::recording};
  }
  // What loading noticed without failing (times that look like milliseconds), in trial order.
  const std::vector<std::string>& load_warnings() const { return trials_.load_warnings; }
  std::pair<double, double> plot_area_size_pixels() const { return trials_.plot_area_size_pixels; }
  // With the research view: per trial what it shows besides the ink, and the ink's colour scale.
  // Empty without the research view.
  TrialFieldList<TrialView> trial_views() const {
    return {settings_.research_view() ? std::span<const PreparedTrial>(trials_.trials) : std::span<const PreparedTrial>(),
            &PreparedTrial::view};
  }
  const std::optional<ColourScale>& colour_scale() const { return trials_.colour_scale; }
  const std::vector<MovieSegment>& plt_segments() const { return timeline_.segments(); }
  // The timeline last laid out (by lay_out_timeline or a run).
  const Timeline& timeline() const { return timeline_; }
  double plt_total_duration() const { return plt_total_duration_; }
  // Number of the timeline's last frame (F - 1); needs a laid-out timeline.
  long long plt_total_n_frames() const { return timeline_.last_frame(); }
  // After a run: a warning for the front end to show when the movie was not encoded with
  // libx264, naming the encoder used.
  std::optional<std::string> encoder_warning() const;

  // Lays out the timeline as a run would, without a canvas or a file; gives the total duration.
  double lay_out_timeline() { return _init_data_to_plot(); }
  CanvasLayout canvas_layout() const { return _compute_canvas_size(); }
  // The finished picture of one trial as the movie holds it: all its dots, and its title when
  // the movie has titles. Needs no timeline and writes no file.
  RgbImage finished_picture(std::size_t trial);

  // --- Steps of construction and of the run; protected so tests and subclasses reach them.
 protected:
  // Loading: one point file, read as the engine reads trial files of the points format.
  TrialPoints _load_points_from_csv(const std::string& csv_path, std::size_t* pen_up_rows = nullptr);

  // Normalisation (normalisation.h)
  double single_ds_scale_factor(double w, double h) const;

  // Timeline
  double _init_data_to_plot();
  std::vector<FrameList> _dataset_to_segment(const TrialPoints& dataset) const;
  long long sec_to_nframes(double sec) const;
  const MovieSegment& _find_segment_for_frame(long long frame_num) const;

  std::string _provenance_text() const;

  // Canvas and scene
  CanvasLayout _compute_canvas_size() const;
  void _setup_figure();

  // Frame generation. A run paints each frame in place; _generate_frame gives a copy.
  RgbImage _generate_frame(double t);
  FramePicture _paint_frame(double t);
  // Brings the canvas to the frame at time t; gives the frame number.
  long long _update_figure_for_frame(double t);
  void _report_frame_progress(long long frame_num);
  void _plot_point(const MovieSegment& segment, long long frame_num);
  void _start_plotting_new_dataset(int ds_ind);
  void _add_points(FrameList points);
  void _set_blank_frame();
  // A trial without draw frames starts at its hold instead: its title and all its points.
  void _start_trial_without_frames(int ds_ind);

  // --- Fields
  std::string filename_;
  MovieSettings settings_;
  PreparedTrials trials_;
  int last_progress_percent_ = -1;  // the whole percentage the bar shows; -1 before a run
  Timeline timeline_;
  // The timeline's segments, under their documented name.
  const std::vector<MovieSegment>& plt_segments_ = timeline_.segments();

  // Run state
  double plt_total_duration_ = 0;  // set by the run; tests and tools set it with their own layout
  // The frame of the draw segment last drawn, counted from its first frame; absent: none yet.
  std::optional<long long> last_ind_in_segment_;
  std::unique_ptr<FramePainter> plt_painter_;
  // The painter's state under its documented names, read from the painter.
  PainterSceneName plt_fig_{plt_painter_};
  PainterListName<Point> plt_dots_{plt_painter_};
  PainterListName<std::uint8_t> plt_dot_shades_{plt_painter_};
  std::string encoder_used_;  // by the last run
  std::string provenance_;
  int encoder_threads_ = 0;
};

// The plan of the engine's movie (movie_plan.h) for its own trials and output.
nlohmann::ordered_json make_movie_plan(MoviePlotter& plotter, const std::vector<std::string>& sources,
                                       const std::optional<std::vector<std::string>>& titles,
                                       const std::vector<std::string>& warnings);

}  // namespace vovirido
