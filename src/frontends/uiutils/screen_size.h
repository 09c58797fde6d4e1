#pragma once
// Size of the primary screen, for front ends that fit their windows to it.

namespace vovirido {

struct ScreenSize {
  int width;   // Qt's device-independent pixels
  int height;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The primary screen's available area (less task bars, docks and menu bars), or with
// only_available_area false its full size. Without a Qt application object, one is created
// from the process's command-line arguments for the duration of the call; that must happen on
// the process's main thread. Throws std::runtime_error when only a non-graphical Qt
// application exists or when there is no screen.
ScreenSize screen_size(bool only_available_area = true);

}  // namespace vovirido
