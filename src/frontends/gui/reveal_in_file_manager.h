#pragma once
// Showing a file in the platform's file manager: which program to start with which
// arguments, and starting it without a shell.

#include <QString>
#include <QStringList>

#include <optional>

namespace vovirido {

enum class DesktopPlatform { macos, windows, other };

DesktopPlatform current_desktop_platform();

struct ProgramLaunch {
  QString program;  // looked up on the search path
  QStringList arguments;
  friend bool operator==(const ProgramLaunch&, const ProgramLaunch&) = default;
};

// open -R <path> on macOS, explorer /select, <path> on Windows, xdg-open <folder> elsewhere.
ProgramLaunch reveal_launch(DesktopPlatform platform, const QString& path);

// Starts the program directly (no shell) and returns at once, without waiting for it: a file
// manager that stays open must not freeze the window. Gives the launch failure's message
// when the program could not be started.
std::optional<QString> launch_detached(const ProgramLaunch& launch);

}  // namespace vovirido
