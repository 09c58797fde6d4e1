#pragma once
// The frame painter: owns the scene every frame is drawn on and what it shows of the current
// trial, in layers of a fixed order (in-air marks, ink, pause markers, overlays). The dots on
// screen are a view of the trial's own points with one shade per dot; the research layers are
// views of lists made once per trial. Each frame only adds to them, so the scene paints the
// additions onto its kept picture, and the picture is the same as one painted from scratch.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/paint/kinematics_strip.h"
#include "engine/timeline/movie_segment.h"
#include "engine/prepare/research_view.h"
#include "engine/paint/scene.h"
#include "readers/point.h"

namespace vovirido {

struct PainterSettings {
  double black_pressure = 100;         // pressure of the full ink shade (plain shading)
  std::optional<double> pause_seconds;  // pauses longer than this are marked
};

// The in-air layer of a trial (hover dots and jump lines, in time order) and its pause circles,
// as the painter shows them; the replay page takes the same lists.
std::vector<AirMark> in_air_marks(const TrialPoints& points, const TrialView& view);
std::vector<PauseMark> pause_circles(const TrialPoints& points, const TrialView& view, double point_size,
                                     double pause_seconds);

// A tick at each cut between strokes (view.cuts), across the new stroke's first direction.
std::vector<CutTick> cut_ticks(const TrialPoints& points, const TrialView& view);

class FramePainter {
 public:
  FramePainter(const PlotGeometry& geometry, const SceneStyle& style, const PainterSettings& settings);

  Scene& scene() { return *scene_; }
  const Scene& scene() const { return *scene_; }
  // The dots on screen and their shades (0-255).
  std::span<const Point> dots() const { return dots_; }
  std::span<const std::uint8_t> shades() const { return shades_; }
  std::optional<int> current_trial() const { return trial_; }
  // The kinematics strip under the canvas, which the painter keeps in step with the trial's
  // time; null: none.
  void set_strip(std::unique_ptr<StripPainter> strip);
  StripPainter* strip() { return strip_.get(); }

  // Clears the screen for trial `trial` and shows its title (none: no title). `points` are the
  // trial's samples, `levels` the colour level of each, and `view` its research view (none:
  // the plain picture); all stay alive and unchanged while the trial is shown.
  void start_trial(int trial, const TrialPoints& points, std::span<const std::uint8_t> levels, const TrialView* view,
                   const std::string* title);
  // Adds dots after those on screen: a run of the trial's points (a view that grows) or others
  // (kept as copies).
  void add_points(FrameList points);
  // Hands the dots to the scene; `only_grew`: the scene shows all but the dots just added.
  void show_dots(bool only_grew);
  // The research layers and overlays at trial time `time` of the drawing; `finished`: the
  // trial's last drawing frame (everything shown).
  void show_drawing_time(double time, bool finished);
  // The hold: the finished picture, without the pen tip, its clock at the trial's duration.
  void show_hold();
  void blank();
  // Whether the clock (with the style's clock) is shown; on unless told: of overlaid layers,
  // one shows it.
  void show_clock(bool shown) { clock_shown_ = shown; }

 private:
  void show_marks_until(double time);

  std::unique_ptr<Scene> scene_;
  SceneStyle style_;
  PainterSettings settings_;
  const TrialPoints* trial_points_ = nullptr;
  std::span<const std::uint8_t> levels_;  // one per point of the trial
  const TrialView* view_ = nullptr;
  std::optional<int> trial_;
  double duration_ = 0;
  bool clock_shown_ = true;
  std::span<const Point> dots_;         // a run of the trial's points, or dot_copies_
  std::vector<std::uint8_t> shades_;    // one per dot
  std::vector<Point> dot_copies_;       // the dots, when frames came out of order
  std::vector<std::uint8_t> start_copies_;  // their stroke starts
  std::vector<AirMark> air_marks_;      // the trial's in-air layer, in time order
  std::vector<PauseMark> pause_marks_;  // its pause circles, in time order
  std::vector<CutTick> cut_ticks_;      // its cuts between strokes, in time order
  std::unique_ptr<StripPainter> strip_;
};

}  // namespace vovirido
