/*
 * Opens the platform's file manager on a file in two steps: one function picks the program and its
 * arguments, another starts it, so the choice can be checked without starting anything.
 */
#include "frontends/gui/reveal_in_file_manager.h"

#include <QFileInfo>
#include <QProcess>

namespace vovirido {

DesktopPlatform current_desktop_platform() {
#if defined(Q_OS_MACOS)
  return DesktopPlatform::macos;
#elif defined(Q_OS_WIN)
  return DesktopPlatform::windows;
#else
  return DesktopPlatform::other;
#endif
}

ProgramLaunch reveal_launch(DesktopPlatform platform, const QString& path) {
  switch (platform) {
    case DesktopPlatform::macos:
      return {"open", {"-R", path}};
    case DesktopPlatform::windows:
      // The switch and the path stay separate arguments, so quoting a path with spaces leaves the
      // switch outside the quotes.
      return {"explorer", {"/select,", path}};
    case DesktopPlatform::other:
      break;
  }
  // A bare file name has the current folder as its folder part.
  return {"xdg-open", {QFileInfo(path).path()}};
}

std::optional<QString> launch_detached(const ProgramLaunch& launch) {
  QProcess process;
  process.setProgram(launch.program);
  process.setArguments(launch.arguments);
  // An empty optional means success; a text is the reason for the failure.
  if (process.startDetached()) return std::nullopt;
  const QString reason = process.errorString();
  return reason.isEmpty() ? "cannot start " + launch.program : reason;
}

}  // namespace vovirido
