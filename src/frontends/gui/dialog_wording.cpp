/*
 * Puts the dialog's labels in place of engine setting names in a message. The text goes through
 * regular-expression passes in a fixed order: names in single quotes, lists in parentheses,
 * --black-pressure wording, and names before a double-quoted value. Each pass works on the text
 * the one before it left, and replace_each() does the substitution for them all. Labels come from
 * dialog_label_of(), where an empty string means that the dialog has none; the passes hand that
 * emptiness on, and the matched words then stay as they are.
 */
#include "frontends/gui/dialog_wording.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "settings/settings_table.h"

namespace vovirido {
namespace {

// The parameters' rows are built by the dialog itself, not from the table: their labels as
// select_files_dialog.cpp shows them.
constexpr std::array<std::pair<std::string_view, const char*>, 9> kParameterLabels{{
    {"invert", "Background color"},
    {"point_size", "Dot size"},
    {"black_pressure", "Maximal pressure value"},
    {"title_fontsize", "Title font size"},
    {"speedup_factor", "Speedup factor"},
    {"end_of_dataset_delay", "End-of-trial delay (seconds)"},
    {"inter_dataset_delay", "Inter-trial delay (seconds)"},
    {"fps", "Frames per second"},
    {"plot_area_max_size", "Video max. size (inches)"},
}};

QString quoted(const QString& label) { return QLatin1Char('"') + label + QLatin1Char('"'); }

// Replaces each match of `pattern` whose first group `relabel` accepts (a non-empty result).
QString replace_each(const QString& text, const QRegularExpression& pattern,
                     const std::function<QString(const QRegularExpressionMatch&)>& relabel) {
  // `done` marks the end of the last replaced match. The text between it and the next replacement
  // is copied as it stands.
  QString result;
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString replacement = relabel(match);
    // `done` stays put for a rejected match, so its text is copied along with what follows it.
    if (replacement.isEmpty()) continue;
    result += text.mid(done, match.capturedStart() - done) + replacement;
    done = match.capturedEnd();
  }
  return result + text.mid(done);
}

QString label_of(const QString& name) { return dialog_label_of(name.toStdString()); }

// "--black-pressure 0.6 draws it in full": the field takes whole numbers from 1 to 100 only.
QString suggested_pressure_in_dialog_words(const QString& text) {
  static const QRegularExpression kSuggestion(QStringLiteral("--black-pressure (\\S+) draws it in full"));
  // The lookahead asks for a value after the option but keeps it out of the match, so the value
  // survives the replacement.
  static const QRegularExpression kMention(QStringLiteral("--black-pressure (?=\\S)"));
  QString result = replace_each(text, kSuggestion, [](const QRegularExpressionMatch& match) {
    // toInt() clears `whole` for "0.6", which therefore becomes the pressure scale wording; "60"
    // is whole and in range, and is kept as the field's value.
    bool whole = false;
    const int value = match.captured(1).toInt(&whole);
    if (whole && value >= kLowestMaximalPressure && value <= kHighestMaximalPressure)
      return quoted(QStringLiteral("Maximal pressure value")) + QLatin1Char(' ') + match.captured(1) +
             QStringLiteral(" draws it in full");
    return quoted(QStringLiteral("Pressure scale")) + QLatin1Char(' ') + quoted(QStringLiteral("from the trials")) +
           QStringLiteral(" draws it in full");
  });
  // This must follow the suggestion pass: it removes the option's name, which kSuggestion needs in
  // order to match.
  return replace_each(result, kMention, [](const QRegularExpressionMatch&) {
    return quoted(QStringLiteral("Maximal pressure value")) + QLatin1Char(' ');
  });
}

}  // namespace

QString dialog_label_of(const std::string& setting) {
  for (const auto& [name, label] : kParameterLabels) {
    if (name == setting) return QString::fromUtf8(label);
  }
  // A row outside the dialog's sections, or one without a label, counts as not found even when its
  // name matches.
  for (const SettingRow& row : settings_table()) {
    if (row.name == setting && row.dialog_section != DialogSection::kNoSection && !row.dialog_label.empty())
      return QString::fromUtf8(row.dialog_label.data(), static_cast<int>(row.dialog_label.size()));
  }
  return {};
}

QString in_dialog_words(const QString& message) {
  static const QRegularExpression kQuotedName(QStringLiteral("'([a-z_]+)'"));
  // The pattern needs at least two names, so "(color_by)" is left alone while "(color_by, legend)"
  // is looked up.
  static const QRegularExpression kListOfNames(QStringLiteral("\\(([a-z_]+(?:, [a-z_]+)+)\\)"));
  static const QRegularExpression kNameBeforeValue(QStringLiteral("\\b([a-z_]+)(?= \")"));
  QString text = replace_each(message, kQuotedName, [](const QRegularExpressionMatch& match) {
    const QString label = label_of(match.captured(1));
    return label.isEmpty() ? QString() : quoted(label);
  });
  // Only a list of names alone: "(found: a, b)" and lists of other words stay.
  text = replace_each(text, kListOfNames, [](const QRegularExpressionMatch& match) {
    QStringList labels;
    for (const QString& name : match.captured(1).split(QStringLiteral(", "))) {
      const QString label = label_of(name);
      // One name without a label rejects the whole list, so no list comes out half in engine names
      // and half in labels.
      if (label.isEmpty()) return QString();
      labels << quoted(label);
    }
    return QLatin1Char('(') + labels.join(QStringLiteral(", ")) + QLatin1Char(')');
  });
  text = suggested_pressure_in_dialog_words(text);
  return replace_each(text, kNameBeforeValue, [](const QRegularExpressionMatch& match) {
    // Engine names hold an underscore; a plain word before a quoted value is English.
    const QString name = match.captured(1);
    // The underscore test also holds back parameters written as one word: fps before a quoted
    // value keeps its name here, though it has a label.
    const QString label = name.contains(QLatin1Char('_')) ? label_of(name) : QString();
    return label.isEmpty() ? QString() : quoted(label);
  });
}

}  // namespace vovirido
