#pragma once
// The sound card behind the mixer: SDL's audio output. Without a device the
// mixer runs silently on the frame clock (the null device).

#include <string>

namespace engine {

class AudioDevice {
 public:
  // Opens the default output; false with the reason in `why` (the caller
  // says what the game does instead).
  static bool Open(std::string* why = nullptr);
  static void Close();
  static bool isOpen();
  // SDL's name of the driver in use ("pulseaudio", "dummy"…); "null" without a device.
  static std::string DriverName();
  // Holds the output while the application is paused.
  static void SetPaused(bool paused);
};

}  // namespace engine
