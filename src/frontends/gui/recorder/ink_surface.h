#pragma once
// The picture the recording window shows: its fixed parts (instruction, stimulus, the writing
// area's frame) drawn once per trial, and the ink drawn onto it one segment at a time, so a new
// sample repaints only the few pixels it inks.

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

#include "frontends/recording/pen_sample.h"

namespace vovirido {

class InkSurface {
 public:
  // A blank picture of `size` logical pixels at `pixel_ratio` device pixels each.
  void reset(QSize size, qreal pixel_ratio);
  // Draws the trial's fixed parts over a white page: the instruction above the writing area,
  // the stimulus below it (scaled down to fit a third of the height), and the writing area's
  // frame unless `framed` is false (a page of text only).
  void draw_page(const QString& instruction, const QImage& stimulus, bool framed = true);
  // Inks from the previous sample on the surface to this one (a dot when a stroke starts);
  // gives the rectangle to repaint, none for a sample in the air. The sample's y counts
  // upwards from the picture's bottom edge.
  std::optional<QRect> add(const recording::PenSample& sample);
  // Forgets the previous sample, so the next one starts a stroke.
  void lift() { previous_.reset(); }

  const QImage& image() const { return image_; }
  // Where the writing area is, between the instruction and the stimulus.
  QRect writing_area() const { return writing_area_; }

 private:
  QImage image_;
  QRect writing_area_;
  std::optional<recording::PenSample> previous_;
};

}  // namespace vovirido
