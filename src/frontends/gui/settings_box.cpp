#include "frontends/gui/settings_box.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>
#include <string>

namespace vovirido {

SettingsBox::SettingsBox(const QString& title, const std::vector<Section>& sections,
                         const std::function<QWidget*(QWidget*, const QString&)>& with_help)
    : QGroupBox(title) {
  auto* form = new QFormLayout(this);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(6);
  // The column is narrow: a row whose label and field do not fit side by side puts its field
  // under its label rather than widening the column.
  // Each label above its field: the column beside the parameters is too narrow for the longest
  // labels and choices side by side, and a field squeezed beside them would be cut.
  form->setRowWrapPolicy(QFormLayout::WrapAllRows);
  for (const Section& section : sections) {
    if (!section.heading.isEmpty()) form->addRow(new QLabel(QStringLiteral("<b>") + section.heading + "</b>"));
    for (const SettingRow& row : settings_table()) {
      if (row.dialog_section != section.section) continue;
      SettingWidgets setting = bind_setting(row);
      // A check box carries its label.
      const bool labelled = setting.parts.size() == 1 && setting.field->inherits("QCheckBox");
      form->addRow(labelled ? QString() : dialog_text(row.dialog_label),
                   with_help(setting.field, dialog_text(row.dialog_help)));
      bound_.push_back(std::move(setting));
    }
  }
  choose_file = [](QWidget* parent, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
  };
  for (const SettingWidgets& setting : bound_) {
    for (QWidget* part : setting.parts) {
      on_change(part, this, [this] { emit changed(); });
      on_change(part, this, [this] { update_enabled(); });
    }
    if (QPushButton* chooser = setting.chooser) {
      auto* line = qobject_cast<QLineEdit*>(setting.parts.front());
      const QString filter = dialog_text(setting.row->dialog_file_filter);
      connect(chooser, &QPushButton::clicked, this, [this, line, filter] {
        const QString chosen = choose_file(this, filter);
        if (!chosen.isEmpty()) line->setText(chosen);
      });
    }
  }
  update_enabled();
}

const SettingWidgets& SettingsBox::bound(std::string_view setting) const {
  for (const SettingWidgets& bound : bound_) {
    if (bound.row->name == setting) return bound;
  }
  throw std::out_of_range("The box shows no setting '" + std::string(setting) + "'");
}

QWidget* SettingsBox::part(std::string_view setting, std::size_t n) const { return bound(setting).parts.at(n); }

QPushButton* SettingsBox::chooser(std::string_view setting) const { return bound(setting).chooser; }

bool SettingsBox::greyed(const SettingWidgets& setting) const {
  const std::string_view needed = setting.row->dialog_greyed_without;
  return !needed.empty() && widget_is_off(part(needed));
}

void SettingsBox::update_enabled() {
  for (const SettingWidgets& setting : bound_) {
    if (setting.row->dialog_greyed_without.empty()) continue;  // its widgets may grey their own parts
    const bool enabled = !greyed(setting);
    for (QWidget* part : setting.parts) part->setEnabled(enabled);
  }
}

void SettingsBox::read(MovieSettings& settings) const {
  for (const SettingWidgets& setting : bound_) {
    if (!(setting.row->dialog_unread_when_greyed && greyed(setting))) setting.read(settings);
  }
}

std::vector<std::pair<QString, QWidget*>> SettingsBox::remembered_fields() const {
  std::vector<std::pair<QString, QWidget*>> fields;
  for (const SettingWidgets& setting : bound_) {
    const QStringList keys = remembered_keys(*setting.row, setting.parts.size());
    for (std::size_t n = 0; n < setting.parts.size(); ++n) fields.emplace_back(keys.value(static_cast<int>(n)), setting.parts[n]);
  }
  return fields;
}

}  // namespace vovirido
