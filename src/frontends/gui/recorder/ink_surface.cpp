/*
 * Keeps the recording window's picture in one image and inks it sample by sample. reset() must
 * come first, as it creates the image the other methods paint on; draw_page() then wipes it,
 * paints the fixed parts and derives the writing area from the room they leave. add() joins each
 * sample to previous_, which is cleared by a new page, a lift or a sample in the air. Coordinates
 * are logical pixels throughout, mapped to device pixels by the image's ratio.
 */
#include "frontends/gui/recorder/ink_surface.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace vovirido {
namespace {

constexpr double kInkWidth = 2.5;  // logical pixels at full pressure
constexpr int kMargin = 24;
constexpr int kNotesRoom = 40;  // below the writing area: the window's notes and keys

// Darker and wider with pressure, never invisible.
QPen ink_pen(int pressure) {
  // At no pressure the line is grey 160 and 1 pixel wide, at half pressure grey 80 and 1.75 wide,
  // at full pressure black and 2.5 wide.
  const double share = std::clamp(pressure / double(recording::kFullPressure), 0.0, 1.0);
  const int grey = static_cast<int>(std::lround(160 * (1 - share)));
  QPen pen(QColor(grey, grey, grey), std::max(1.0, kInkWidth * (0.4 + 0.6 * share)));
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

}  // namespace

void InkSurface::reset(QSize size, qreal pixel_ratio) {
  // A size of 800 × 600 at ratio 2 gives 1600 × 1200 device pixels; draw_page() and add() divide
  // by the ratio to get back.
  image_ = QImage(size * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(pixel_ratio);
  image_.fill(Qt::white);
  writing_area_ = QRect(QPoint(0, 0), size);
  previous_.reset();
}

void InkSurface::draw_page(const QString& instruction, const QImage& stimulus, bool framed) {
  image_.fill(Qt::white);
  previous_.reset();
  const QSize size = (QSizeF(image_.size()) / image_.devicePixelRatio()).toSize();
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  int top = kMargin, bottom = size.height() - kNotesRoom;
  if (!instruction.isEmpty()) {
    QFont font = painter.font();
    font.setPointSizeF(std::max(14.0, size.height() / 40.0));
    painter.setFont(font);
    const QRect room(kMargin, top, size.width() - 2 * kMargin, size.height() / 5);
    const QRect used = painter.boundingRect(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, instruction);
    painter.setPen(Qt::black);
    painter.drawText(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, instruction);
    // A short instruction leaves its unused room to the writing area; an overlong one takes no
    // more than its fifth of the height.
    top = std::min(room.bottom(), used.bottom()) + kMargin;
  }
  if (!stimulus.isNull()) {
    const QSize fitted = stimulus.size().scaled(QSize(size.width() - 2 * kMargin, size.height() / 3), Qt::KeepAspectRatio);
    // scaled() also enlarges, so a stimulus smaller than the fitted size keeps its own.
    const QSize shown = stimulus.width() <= fitted.width() && stimulus.height() <= fitted.height() ? stimulus.size() : fitted;
    const QRect place(QPoint((size.width() - shown.width()) / 2, bottom - shown.height()), shown);
    painter.drawImage(place, stimulus);
    bottom = place.top() - kMargin;
  }
  // The lower edge is never above the upper one, even when the fixed parts leave no room.
  writing_area_ = QRect(QPoint(kMargin, top), QPoint(size.width() - kMargin, std::max(top, bottom)));
  if (!framed) return;
  painter.setPen(QPen(QColor(200, 200, 200), 1));
  painter.drawRect(writing_area_);
}

std::optional<QRect> InkSurface::add(const recording::PenSample& sample) {
  if (!sample.on_paper || sample.pressure <= 0) {
    previous_.reset();
    return std::nullopt;
  }
  const double height = image_.height() / image_.devicePixelRatio();
  // At a height of 600, a sample with y 100 lands on row 500.
  const QPointF here(sample.x, height - sample.y);
  const QPointF from = previous_ ? QPointF(previous_->x, height - previous_->y) : here;
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPen pen = ink_pen(sample.pressure);
  painter.setPen(pen);
  if (from == here) {
    painter.drawPoint(here);
  } else {
    painter.drawLine(from, here);
  }
  previous_ = sample;
  // Covers the stroke's half width, its round cap and the smoothed edge: 4.5 pixels on each side
  // at full pressure.
  const double reach = pen.widthF() + 2;
  return QRectF(from, here).normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect();
}

}  // namespace vovirido
