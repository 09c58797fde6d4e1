#include "frontends/uiutils/screen_size.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace vovirido {
namespace {

// The process's command line, so that Qt options such as -platform are honoured.
std::vector<std::string> process_arguments() {
  std::vector<std::string> arguments;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
  std::string::size_type from = 0;
  while (from < text.size()) {
    const auto end = text.find('\0', from);
    arguments.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  if (arguments.empty()) arguments.push_back("vovirido");
  return arguments;
}

ScreenSize primary_screen_size(bool only_available_area) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    throw std::runtime_error("The screen size needs a graphical Qt application, but a console-only one is running");
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) throw std::runtime_error("No screen is available");
  const QSize size = only_available_area ? screen->availableGeometry().size() : screen->size();
  return {size.width(), size.height()};
}

}  // namespace

ScreenSize screen_size(bool only_available_area) {
  if (QCoreApplication::instance() != nullptr) return primary_screen_size(only_available_area);

  // Qt keeps pointers to argc and argv for the application's lifetime: both outlive it here.
  std::vector<std::string> arguments = process_arguments();
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(arguments.size());
  const QGuiApplication application(argc, argv.data());
  return primary_screen_size(only_available_area);
}

}  // namespace vovirido
