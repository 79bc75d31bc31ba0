// A real window on a virtual display (Xvfb, started here when it is
// installed): going full screen draws at the size the window really has.

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/platform/SdlBackend.h"
#include "support/EngineFixture.h"

extern char** environ;

using namespace engine;
using testing_support::EngineTest;
using testing_support::TempDir;

namespace {

// An X server of its own for the test, on the first free display, with no
// window manager: nothing grants a window's request to go full screen.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (!FileExists("/usr/bin/Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp",      nullptr};
    if (posix_spawn(&_pid, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) _pid = 0;
    close(fds[1]);
    std::string number;
    char c = 0;
    while (_pid && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    if (const char* old = std::getenv("DISPLAY")) _oldDisplay = old;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    _ready = true;
  }
  ~VirtualDisplay() {
    if (_ready) {
      if (_oldDisplay.empty())
        unsetenv("DISPLAY");
      else
        setenv("DISPLAY", _oldDisplay.c_str(), 1);
    }
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ready() const { return _ready; }

 private:
  pid_t _pid = 0;
  bool _ready = false;
  std::string _oldDisplay;
};

using SdlWindowTest = EngineTest;

TEST_F(SdlWindowTest, FullScreenDrawsAtTheSizeTheWindowReallyHas) {
  VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "No virtual display (xvfb) to open a window on";
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  TempDir dir;
  BackendOptions o;
  o.width = 360;
  o.height = 640;
  o.sizeGiven = true;
  o.audio = false;
  o.renderThread = false;
  o.placementFile = dir.path() + "/window.json";
  std::string why;
  auto backend = SdlBackend::Create(o, false, &why);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!backend) GTEST_SKIP() << "No window on the virtual display: " << why;
  for (bool full : {true, false, true}) {
    Screen::SetFullScreen(full);
    for (int i = 0; i < 5; ++i) {
      backend->PollEvents();
      Step();
      SDL_Delay(10);
    }
    // SDL reports the display's size at once; no window manager resizes the
    // window here, so the picture keeps fitting the window as it is.
    EXPECT_EQ(Screen::width(), 360) << full;
    EXPECT_EQ(Screen::height(), 640) << full;
  }
  Screen::SetFullScreen(false);
  backend.reset();
}

}  // namespace
