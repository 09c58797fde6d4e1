#include "frontends/gui/research_view_box.h"

#include <QComboBox>
#include <QLineEdit>

#include <stdexcept>

namespace vovirido {
namespace {

// The Compare row's choice that plays the trials side by side (overlay's dialog_choices).
constexpr int kSideBySide = 1;

}  // namespace

ResearchViewBox::ResearchViewBox(const std::function<QWidget*(QWidget*, const QString&)>& with_help)
    : SettingsBox(QStringLiteral("Research view"),
                  {{DialogSection::kResearchSection, {}},
                   {DialogSection::kSegmentsSection, QStringLiteral("Segments")},
                   {DialogSection::kTemplateSection, QStringLiteral("Template and background")},
                   {DialogSection::kComparingSection, QStringLiteral("Comparing trials")},
                   {DialogSection::kStripSection, QStringLiteral("Kinematics strip")}},
                  with_help) {
  // Side by side needs a grid: choosing it offers two cells in a row.
  auto* compare = widget<QComboBox>("overlay");
  auto* cells = widget<QLineEdit>("side_by_side");
  connect(compare, qOverload<int>(&QComboBox::currentIndexChanged), this, [cells](int choice) {
    if (choice == kSideBySide && cells->text().trimmed().isEmpty()) cells->setText(QStringLiteral("2"));
  });
}

void ResearchViewBox::read(MovieSettings& settings) const {
  SettingsBox::read(settings);
  if (widget<QComboBox>("overlay")->currentIndex() == kSideBySide && settings.side_by_side.empty())
    throw std::invalid_argument("Side by side needs its cells as COLS or COLSxROWS");
}

}  // namespace vovirido
