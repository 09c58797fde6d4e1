#pragma once
// Overlaid trials in one plot area: each trial's painter inks in its own colour of the palette,
// the layers are laid over each other like inks on paper and a legend of the trials' titles
// sits in the plot area's top left corner. The movie's frames lay the layers over pixel by
// pixel; the finished picture here does the same on an image, so a PNG figure at 72 dpi is the
// movie's hold frame, and on PDF lays them over with the matching blend operator (an SVG gets
// Cairo's image of them: SVG 1.1 has no blend modes).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/paint/frame_painter.h"
#include "settings/movie_settings.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/scene.h"

namespace vovirido {

// The trials moved so that each one's first drawn sample lies on the first trial's (for
// --overlay-align start), their in-air samples with them; then all centred together in the
// plot area and, where they would reach into its inner margin, made smaller by one factor.
PreparedTrials aligned_at_first_samples(const PreparedTrials& trials, double inner_margin);

// The trials as overlaid: moved for --overlay-align start, else none (the trials as prepared).
std::optional<PreparedTrials> overlay_placed_trials(const PreparedTrials& trials, const MovieSettings& settings);

// The settings each layer is painted with: without titles, which the legend shows.
MovieSettings overlay_layer_settings(MovieSettings settings);

// The colour of the group's `k`th trial's in-air marks when no other was asked for: "#RRGGBB",
// a paler tint of its ink towards the background (black with `invert`).
std::string overlay_in_air_colour(std::size_t k, bool invert);

// The painter of the group's `k`th layer (from 0), inking in its colour, its in-air marks in
// their tint of it. Only one layer of a group shows the clock (FramePainter::show_clock),
// where every layer would put its own: overlay_clock_layer's.
std::unique_ptr<FramePainter> make_overlay_painter(const PreparedTrials& trials, const MovieSettings& layer_settings,
                                                   std::size_t k);

// The layer of the group (trials by number, in layer order) whose trial lasts longest, the
// first of equals: its clock runs until the group's last trial ends.
std::size_t overlay_clock_layer(const PreparedTrials& trials, std::span<const int> group);

// One row of RGB24 pixels (0x00RRGGBB) of a layer laid over the row beneath, in place: inks
// multiply on a light background and add up to the lighter on a dark one; a pixel the same in
// both stays as it is.
void lay_over_row(std::uint32_t* beneath, const std::uint32_t* layer, int width, bool dark);

// The name of trial `trial` in an overlay's legend: its title, else its file's name, else
// "Trial N" (from 1). A title another trial has too tells the trials apart no more: the
// file's name takes its place (its path as given where two files share the name).
std::string legend_name(const PreparedTrials& trials, const MovieSettings& settings, int trial);

// One line of an overlay's legend in movie pixels: a square swatch of its trial's colour,
// its top left corner at (swatch_left, swatch_top), and the name from (text_left, baseline).
struct OverlayLegendLine {
  Rgb colour{};
  std::string name;
  double swatch_left = 0, swatch_top = 0, swatch_size = 0;
  double text_left = 0, baseline = 0;
};
struct OverlayLegendLayout {
  double font_size = 0;
  std::vector<OverlayLegendLine> lines;
};

// The legend of the overlaid trials named `names`, in order, right of the plot area of
// `scene` (a layer), from its top.
OverlayLegendLayout overlay_legend_layout(const Scene& scene, double font_size, std::span<const std::string> names);

// That legend painted in the target's user space in movie pixels.
void paint_overlay_legend(cairo_t* cr, const Scene& scene, double font_size, std::span<const std::string> names);

// The finished picture of a group of overlaid trials, as the movie's hold shows it.
class OverlaidPicture {
 public:
  // `trials` and `settings` must outlive the picture unchanged.
  OverlaidPicture(const PreparedTrials& trials, const MovieSettings& settings);
  ~OverlaidPicture();

  // Shows the trials `group` (from 0) finished, one layer each.
  void show_group(std::span<const int> group);
  // The first layer's scene: the picture's size and background.
  const Scene& first_scene() const;
  // Paints the picture in the target's user space, one unit per movie pixel. On an image the
  // layers are laid over pixel by pixel, as in the movie; elsewhere with Cairo's multiply (or,
  // inverted, lighten) operator.
  void paint(cairo_t* cr) const;

 private:
  void paint_on_image(cairo_t* cr) const;
  void paint_on_vector(cairo_t* cr) const;

  std::optional<PreparedTrials> moved_;
  const PreparedTrials& trials_;
  const MovieSettings& settings_;
  MovieSettings layer_settings_;
  std::vector<std::unique_ptr<FramePainter>> layers_;
  std::vector<int> group_;
};

}  // namespace vovirido
