#include "engine/paint/frame_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/look/colour_scale.h"
#include "engine/look/look.h"

namespace vovirido {
namespace {

// The number of leading marks that appear by `time` (marks are in time order).
template <class Mark>
std::size_t appeared_by(const std::vector<Mark>& marks, double time) {
  return static_cast<std::size_t>(
      std::upper_bound(marks.begin(), marks.end(), time, [](double t, const Mark& m) { return t < m.t; }) -
      marks.begin());
}

std::string clock_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::max(0.0, seconds));
  return text;
}

}  // namespace

std::vector<AirMark> in_air_marks(const TrialPoints& points, const TrialView& view) {
  // Hover samples at their time; a jump line where nothing was recorded between two strokes,
  // appearing as the pen touches down.
  // A stretch out of the tablet's range is a jump line too, from the sample before.
  std::vector<AirMark> marks;
  std::size_t next_air = 0;
  const TrialPoints& air = view.in_air;
  const auto add_air = [&](std::size_t k) {
    const Point& a = air[k];
    if (k > 0 && k < view.in_air_out_of_range.size() && view.in_air_out_of_range[k]) {
      marks.push_back({air[k - 1].x, air[k - 1].y, a.x, a.y, true, a.t});
    }
    const std::uint8_t paleness = k < view.in_air_paleness.size() ? view.in_air_paleness[k] : 0;
    marks.push_back({a.x, a.y, a.x, a.y, false, a.t, paleness});
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool hovered_before = next_air < air.size() && air[next_air].t <= points[i].t;
    while (next_air < air.size() && air[next_air].t <= points[i].t) add_air(next_air++);
    const bool starts = i > 0 && i < view.stroke_starts.size() && view.stroke_starts[i];
    if (starts && !hovered_before) {
      const Point& from = points[i - 1];
      marks.push_back({from.x, from.y, points[i].x, points[i].y, true, points[i].t});
    }
  }
  for (; next_air < air.size(); ++next_air) add_air(next_air);
  return marks;
}

std::vector<PauseMark> pause_circles(const TrialPoints& points, const TrialView& view, double point_size,
                                     double pause_seconds) {
  // The circle's area grows with the pause: four dots' area at the threshold, twice that
  // for a pause twice as long.
  std::vector<PauseMark> marks;
  for (const Pause& pause : view.pauses) {
    const Point& p = points[pause.point];
    marks.push_back({p.x, p.y, pause_mark_radius(point_size, pause.seconds / pause_seconds), p.t});
  }
  return marks;
}

std::vector<CutTick> cut_ticks(const TrialPoints& points, const TrialView& view) {
  // The direction to the first sample a few dot sizes on (the stroke's first samples may
  // barely move); a stroke that never moves gets a level direction.
  constexpr std::size_t kLookAhead = 8;
  std::vector<CutTick> ticks;
  for (std::size_t cut : view.cuts) {
    if (cut >= points.size()) continue;
    const Point& at = points[cut];
    CutTick tick{.x = at.x, .y = at.y, .t = at.t};
    for (std::size_t k = cut + 1; k < points.size() && k <= cut + kLookAhead; ++k) {
      const double dx = points[k].x - at.x, dy = points[k].y - at.y;
      const double length = std::hypot(dx, dy);
      if (length > 0) {
        tick.dx = dx / length;
        tick.dy = dy / length;
      }
      if (length > 2) break;
    }
    ticks.push_back(tick);
  }
  return ticks;
}

FramePainter::FramePainter(const PlotGeometry& geometry, const SceneStyle& style, const PainterSettings& settings)
    : scene_(std::make_unique<Scene>(geometry, style)), style_(style), settings_(settings) {}

void FramePainter::set_strip(std::unique_ptr<StripPainter> strip) {
  strip_ = std::move(strip);
  scene_->set_picture_below(strip_.get());
}

void FramePainter::start_trial(int trial, const TrialPoints& points, std::span<const std::uint8_t> levels,
                               const TrialView* view, const std::string* title) {
  dots_ = {};
  shades_.clear();
  dot_copies_.clear();
  start_copies_.clear();
  trial_points_ = &points;
  levels_ = levels;
  view_ = view;
  trial_ = trial;
  if (title != nullptr) {
    scene_->set_title_text(*title);
    scene_->show_title();
  }
  air_marks_.clear();
  pause_marks_.clear();
  cut_ticks_.clear();
  duration_ = 0;
  if (!points.empty()) {
    const auto [first, last] =
        std::minmax_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.t < b.t; });
    duration_ = last->t - first->t;
  }
  if (view != nullptr) {
    if (style_.in_air) air_marks_ = in_air_marks(points, *view);
    if (style_.pauses && settings_.pause_seconds)
      pause_marks_ = pause_circles(points, *view, style_.point_size, *settings_.pause_seconds);
    if (style_.stroke_cuts) cut_ticks_ = cut_ticks(points, *view);
  }
  scene_->show_cut_ticks(std::span<const CutTick>(cut_ticks_.data(), 0));
  scene_->show_air_marks(std::span<const AirMark>(air_marks_.data(), 0));
  scene_->show_pause_marks(std::span<const PauseMark>(pause_marks_.data(), 0));
  scene_->set_pen_tip(std::nullopt);
  scene_->set_clock_text("");
}

void FramePainter::add_points(FrameList points) {
  const bool own_points = trial_points_ != nullptr && points.data() >= trial_points_->data() &&
                          points.data() + points.size() <= trial_points_->data() + trial_points_->size();
  // The trial's own points come with their levels; others (a test's, a tool's) are shaded
  // plainly by their pressure.
  const std::size_t offset = own_points ? static_cast<std::size_t>(points.data() - trial_points_->data()) : 0;
  if (own_points && offset + points.size() <= levels_.size()) {
    shades_.insert(shades_.end(), levels_.begin() + static_cast<std::ptrdiff_t>(offset),
                   levels_.begin() + static_cast<std::ptrdiff_t>(offset + points.size()));
  } else {
    for (const Point& p : points) shades_.push_back(pressure_shade(p.z, settings_.black_pressure));
  }
  // Frames in order show a growing run of the trial's own points: the view just grows.
  // Points from elsewhere (a frame asked for again or out of order) are kept as copies.
  if (dot_copies_.empty() && (dots_.empty() || dots_.data() + dots_.size() == points.data())) {
    dots_ = dots_.empty() ? points : std::span(dots_.data(), dots_.size() + points.size());
    return;
  }
  const auto starts_of = [this](std::span<const Point> run) {
    if (view_ == nullptr || trial_points_ == nullptr || run.empty()) return std::vector<std::uint8_t>(run.size(), 0);
    const auto first = static_cast<std::size_t>(run.data() - trial_points_->data());
    if (run.data() < trial_points_->data() || first + run.size() > view_->stroke_starts.size())
      return std::vector<std::uint8_t>(run.size(), 1);
    return std::vector<std::uint8_t>(view_->stroke_starts.begin() + static_cast<std::ptrdiff_t>(first),
                                     view_->stroke_starts.begin() + static_cast<std::ptrdiff_t>(first + run.size()));
  };
  if (dot_copies_.empty()) {
    dot_copies_.assign(dots_.begin(), dots_.end());
    start_copies_ = starts_of(dots_);
  }
  dot_copies_.insert(dot_copies_.end(), points.begin(), points.end());
  std::vector<std::uint8_t> added = starts_of(points);
  if (!added.empty()) added.front() = 1;  // never joined to a dot of another frame
  start_copies_.insert(start_copies_.end(), added.begin(), added.end());
  dots_ = dot_copies_;
}

void FramePainter::show_dots(bool only_grew) {
  std::span<const std::uint8_t> starts;
  if (!dot_copies_.empty()) {
    starts = start_copies_;
  } else if (view_ != nullptr && dots_.size() <= view_->stroke_starts.size()) {
    starts = std::span(view_->stroke_starts.data(), dots_.size());
  }
  if (only_grew) {
    scene_->extend_dots(dots_, shades_, starts);
  } else {
    scene_->show_dots(dots_, shades_, starts);
  }
}

void FramePainter::show_marks_until(double time) {
  scene_->show_air_marks(std::span<const AirMark>(air_marks_.data(), appeared_by(air_marks_, time)));
  scene_->show_pause_marks(std::span<const PauseMark>(pause_marks_.data(), appeared_by(pause_marks_, time)));
  scene_->show_cut_ticks(std::span<const CutTick>(cut_ticks_.data(), appeared_by(cut_ticks_, time)));
}

void FramePainter::show_drawing_time(double time, bool finished) {
  if (finished) time = duration_;
  if (strip_) strip_->show_time(time);
  show_marks_until(finished ? INFINITY : time);
  if (style_.clock && clock_shown_) scene_->set_clock_text(clock_text(time));
  if (!style_.pen_tip) return;
  std::optional<PenTip> tip;
  if (!dots_.empty()) {
    const Point& last = dots_.back();
    // In the air when the next sample to draw begins a stroke and its time has not come.
    const std::size_t next = dots_.size();
    const bool lifted = dot_copies_.empty() && view_ != nullptr && next < view_->stroke_starts.size() &&
                        view_->stroke_starts[next] && trial_points_ != nullptr && next < trial_points_->size() &&
                        time > last.t;
    tip = PenTip{last.x, last.y, !lifted};
    if (style_.in_air) {
      const std::size_t shown = appeared_by(air_marks_, time);
      for (std::size_t k = shown; k-- > 0;) {
        const AirMark& mark = air_marks_[k];
        if (mark.line) continue;
        if (mark.t > last.t) tip = PenTip{mark.x1, mark.y1, false};
        break;
      }
    }
  }
  scene_->set_pen_tip(tip);
}

void FramePainter::show_hold() {
  if (strip_) strip_->show_hold();
  show_marks_until(INFINITY);
  scene_->set_pen_tip(std::nullopt);
  if (style_.clock && clock_shown_) scene_->set_clock_text(clock_text(duration_));
}

void FramePainter::blank() {
  if (strip_) strip_->blank();
  scene_->clear_dots();
  scene_->set_backdrop({});
  scene_->hide_title();
  scene_->show_air_marks({});
  scene_->show_pause_marks({});
  scene_->show_cut_ticks({});
  scene_->set_pen_tip(std::nullopt);
  scene_->set_clock_text("");
}

}  // namespace vovirido
