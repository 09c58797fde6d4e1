#pragma once
// The engine's messages as the dialog shows them: the settings they name by the engine's
// names ('color_by', "(color_by, colormap, legend)") are named by the dialog's labels ("Colour
// by"), which are what the user sees. The commands keep the engine's words.

#include <QString>

#include <string>

namespace vovirido {

// The values the "Maximal pressure value" field takes.
inline constexpr int kLowestMaximalPressure = 1;
inline constexpr int kHighestMaximalPressure = 100;

// The dialog's label of an engine setting: the settings table's dialog label, or the
// parameter's label for the nine settings of the parameters; empty for a setting the dialog
// does not show.
QString dialog_label_of(const std::string& setting);

// `message` with every setting it names by its engine name named by its dialog label: a name
// in single quotes, a list of names in parentheses, and a name before a quoted value. A
// pressure the engine suggests for --black-pressure is suggested as the field's value when the
// field takes it, else as the pressure scale from the trials.
QString in_dialog_words(const QString& message);

}  // namespace vovirido
