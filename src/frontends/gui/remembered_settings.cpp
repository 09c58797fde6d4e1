/*
 * Carries the values of a set of widgets, along with folder and filter texts, from one run to the
 * next through a QSettings store. The widgets' values at construction become the defaults, so the
 * object has to be built before load() changes them. save() writes back what load() reads.
 * value_of() and set_value() must handle the same widget types, so a new type needs a branch in
 * both.
 */
#include "frontends/gui/remembered_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QVariant>

namespace vovirido {
namespace {

QVariant value_of(const QWidget* field) {
  if (auto* spin = qobject_cast<const QSpinBox*>(field)) return spin->value();
  if (auto* spin = qobject_cast<const QDoubleSpinBox*>(field)) return spin->value();
  // Stored by its text, not its index, so a choice survives a reordering of the entries.
  if (auto* combo = qobject_cast<const QComboBox*>(field)) return combo->currentText();
  if (auto* editor = qobject_cast<const QLineEdit*>(field)) return editor->text();
  if (auto* check = qobject_cast<const QCheckBox*>(field)) return check->isChecked();
  return {};
}

// A value of the wrong type, or a combo entry that no longer exists, leaves the field as it is.
void set_value(QWidget* field, const QVariant& value) {
  bool ok = false;
  if (auto* spin = qobject_cast<QSpinBox*>(field)) {
    if (const int number = value.toInt(&ok); ok) spin->setValue(number);
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(field)) {
    if (const double number = value.toDouble(&ok); ok) spin->setValue(number);
  } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
    if (const int index = combo->findText(value.toString()); index >= 0) combo->setCurrentIndex(index);
  } else if (auto* editor = qobject_cast<QLineEdit*>(field)) {
    editor->setText(value.toString());
  } else if (auto* check = qobject_cast<QCheckBox*>(field)) {
    check->setChecked(value.toBool());
  }
}

// The slash makes these groups in the store, which keeps their keys apart from the fields' own.
const QString kFolderGroup = QStringLiteral("folders/");
const QString kFilterGroup = QStringLiteral("filters/");
const QString kWindowSize = QStringLiteral("window/size");

}  // namespace

std::unique_ptr<QSettings> open_user_settings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vovirido"),
                                     QStringLiteral("vovirido-gui"));
}

RememberedSettings::RememberedSettings(std::vector<std::pair<QString, QWidget*>> fields)
    : fields_(std::move(fields)) {
  // Runs parallel to fields_: restore_defaults() pairs the two by index.
  for (const auto& [key, field] : fields_) defaults_.push_back(value_of(field));
}

std::optional<QSize> RememberedSettings::load(const QSettings& store) {
  for (const auto& [key, field] : fields_) {
    // A key not yet stored leaves the widget at its present value.
    if (store.contains(key)) set_value(field, store.value(key));
  }
  for (const QString& key : store.allKeys()) {
    // Only the part after the prefix is the map's key: "folders/input" is kept as "input".
    if (key.startsWith(kFolderGroup)) folders_[key.mid(kFolderGroup.size())] = store.value(key).toString();
    if (key.startsWith(kFilterGroup)) filters_[key.mid(kFilterGroup.size())] = store.value(key).toString();
  }
  // A missing or unreadable size becomes an invalid QSize, which is returned as no size.
  const QSize size = store.value(kWindowSize).toSize();
  return size.isValid() ? std::optional<QSize>(size) : std::nullopt;
}

void RememberedSettings::save(QSettings& store, QSize window_size) const {
  for (const auto& [key, field] : fields_) store.setValue(key, value_of(field));
  for (auto folder = folders_.cbegin(); folder != folders_.cend(); ++folder)
    store.setValue(kFolderGroup + folder.key(), folder.value());
  for (auto filter = filters_.cbegin(); filter != filters_.cend(); ++filter)
    store.setValue(kFilterGroup + filter.key(), filter.value());
  store.setValue(kWindowSize, window_size);
  // Writes the values out now, without waiting for the store to be destroyed.
  store.sync();
}

// The remembered folders and filters stay as they are.
void RememberedSettings::restore_defaults() const {
  for (std::size_t i = 0; i < fields_.size(); ++i) set_value(fields_[i].second, defaults_[i]);
}

}  // namespace vovirido
