#pragma once
// The movie engine: trials in, one MP4 movie out. MoviePlotter is the facade over units that
// each work alone: loading (trial_file_loading.h), normalisation (normalisation.h), the
// timeline (timeline.h), the scene (scene.h) and the video writer (video_writer.h).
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

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "plotter/mplotter/movie_segment.h"
#include "plotter/mplotter/frame_picture.h"
#include "plotter/mplotter/movie_settings.h"
#include "plotter/mplotter/normalisation.h"
#include "plotter/mplotter/point.h"
#include "plotter/mplotter/research_view.h"
#include "plotter/mplotter/rgb_image.h"
#include "plotter/mplotter/timeline.h"
#include "plotter/mplotter/trial_file_loading.h"
#include "readers/recorded_trial.h"

namespace vovirido {

class Scene;
struct ReplayPage;
class FramePainter;

// Canvas size in inches and the plot-area rectangle as fractions of the canvas, measured
// from its bottom-left corner.
struct CanvasLayout {
  double canvas_width = 0;
  double canvas_height = 0;
  double left = 0;
  double bottom = 0;
  double width = 0;
  double height = 0;
};

// Every failure of the engine carries one of these (or a platform error) with its message.
class MoviePlotterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A point file without the needed columns or without any point. Its message names no file:
// loading adds which trial and file it was.
class UnusablePointFileError : public MoviePlotterError {
 public:
  using MoviePlotterError::MoviePlotterError;
};

class MoviePlotter {
 public:
  // Loads the point files, validates the settings and normalises every trial. Point lists
  // are moved in: pass them with std::move to spare a copy.
  // Throws MoviePlotterError (or a CSV/number error) with a message; on failure no engine exists.
  // stop_requested, when given, is asked before each point file is loaded; true throws
  // PlotStopRequested (stop_request.h).
  MoviePlotter(std::vector<DatasetSource> data, std::string out_fn, MovieSettings settings = {},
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
  const std::vector<Dataset>& datasets() const { return datasets_; }
  // Points per trial as loaded (after the point-file filters), before normalisation.
  const std::vector<std::size_t>& points_loaded() const { return points_loaded_; }
  // Per trial: how it was read.
  const std::vector<TrialReading>& trial_readings() const { return trial_readings_; }
  // Per trial: the recording with its in-air samples, for trials read from a device format.
  const std::vector<std::optional<RecordedTrial>>& recordings() const { return recordings_; }
  // What loading noticed without failing (times that look like milliseconds), in trial order.
  const std::vector<std::string>& load_warnings() const { return load_warnings_; }
  std::pair<double, double> plot_area_size_pixels() const { return plot_area_size_pixels_; }
  // With the research view: per trial what it shows besides the ink, and the ink's colour scale.
  const std::vector<TrialView>& trial_views() const { return trial_views_; }
  const std::optional<ColourScale>& colour_scale() const { return colour_scale_; }
  const std::vector<MovieSegment>& plt_segments() const { return timeline_.segments(); }
  // The timeline last laid out (by lay_out_timeline or a run).
  const Timeline& timeline() const { return timeline_; }
  double plt_total_duration() const { return plt_total_duration_; }
  // Number of the timeline's last frame (F - 1); needs a laid-out timeline.
  long long plt_total_n_frames() const;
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
  // Construction (loading)
  std::vector<Dataset> _load_data(const std::vector<DatasetSource>& data,
                                  const std::function<bool()>& stop_requested = {});
  // Moves the point lists in.
  std::vector<Dataset> _load_data(std::vector<DatasetSource>&& data,
                                  const std::function<bool()>& stop_requested = {});
  Dataset _load_points_from_csv(const std::string& csv_path, std::size_t* pen_up_rows = nullptr);
  // A trial file in any format: a point file as above, or a device recording.
  Dataset _load_trial_file(const std::string& path);

  // Normalisation (normalisation.h)
  void _align_and_rescale_dataset_points();
  double single_ds_scale_factor(double w, double h) const;
  // The research view of every normalised trial and the colour scale, from the loaded split.
  void _prepare_research_view(std::vector<SplitTrial> split);

  // Timeline
  double _init_data_to_plot();
  std::vector<FrameList> _dataset_to_segment(const Dataset& dataset) const;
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
  // Keeps the documented names (plt_fig_, plt_dots_, ...) in step with the painter.
  void _sync_painter_names();
  void _drop_painter();

  // --- Fields
  std::string filename_;
  MovieSettings settings_;
  std::vector<Dataset> datasets_;
  // Where each dataset came from, for messages: the file path, or empty for a point list.
  std::vector<std::string> dataset_sources_;
  std::vector<std::size_t> points_loaded_;
  std::vector<TrialReading> trial_readings_;
  std::vector<std::optional<RecordedTrial>> recordings_;
  std::vector<TrialSamplesInAir> samples_in_air_;  // with the research view, until normalised
  std::vector<TrialPlacement> placements_;         // how normalisation placed each trial
  std::vector<TrialView> trial_views_;             // with the research view
  std::optional<ColourScale> colour_scale_;
  std::vector<std::string> load_warnings_;
  std::pair<double, double> plot_area_size_pixels_{0, 0};
  int last_progress_percent_ = -1;  // the whole percentage the bar shows; -1 before a run
  Timeline timeline_;
  // The timeline's segments, under their documented name.
  const std::vector<MovieSegment>& plt_segments_ = timeline_.segments();

  // Run state
  double plt_total_duration_ = 0;
  // The frame of the draw segment last drawn, counted from its first frame; absent: none yet.
  std::optional<long long> last_ind_in_segment_;
  std::unique_ptr<FramePainter> plt_painter_;
  // Forwarding names, kept in step with the painter after every change.
  Scene* plt_fig_ = nullptr;
  std::span<const Point> plt_dots_;
  std::span<const std::uint8_t> plt_dot_shades_;
  // The trial whose dots plt_dots_ holds: absent until a trial starts in this run.
  std::optional<int> plt_current_trial_;
  std::string encoder_used_;  // by the last run
  std::string provenance_;
  int encoder_threads_ = 0;
};

}  // namespace vovirido
