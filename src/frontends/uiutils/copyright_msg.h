#pragma once
// Credit footer shared by the front ends: "copyright © <year> <names>" and a link to the
// project's home page, centred in a row appended to a box layout.

#include <QString>
#include <QStringList>

class QBoxLayout;

namespace vovirido {

// Fixed when the application is built.
inline constexpr int kCopyrightYear = 2026;
inline constexpr char kCopyrightHolder[] = "Vovirido developers";
inline constexpr char kProjectUrl[] = "https://github.com/vovirido/vovirido";

// One name is shown as given.
void add_copyright_msg(QBoxLayout* layout, int year, const QString& names);
// A list is shown as "to " followed by the names joined with ", " ("to " alone when empty).
void add_copyright_msg(QBoxLayout* layout, int year, const QStringList& names);

}  // namespace vovirido
