// The window's place kept in the data folder: read back with care (a broken
// file never shrinks or loses the window), fitted to the desktop it opens on,
// and restored by the window backend.

#include <SDL2/SDL.h>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/platform/SdlBackend.h"
#include "engine/platform/WindowPlacement.h"
#include "support/EngineFixture.h"
#include "support/NeedsDriver.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using WindowPlacementTest = EngineTest;

TEST_F(WindowPlacementTest, StoredPlaceRoundTripsAndBrokenFilesAreRefused) {
  const std::string path = WindowPlacement::DefaultPath();
  EXPECT_EQ(path, Application::persistentDataPath() + "/window.json");
  EXPECT_FALSE(WindowPlacement::Load(path));  // first run
  WindowPlacement p{-30, 40, 500, 900, true};
  ASSERT_TRUE(p.Save(path));
  auto back = WindowPlacement::Load(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, -30);
  EXPECT_EQ(back->h, 900);
  EXPECT_TRUE(back->fullScreen);

  for (const char* text :
       {"not json", "[]", R"({"x":0,"y":0,"width":500})", R"({"x":0,"y":0,"width":20,"height":900})",
        R"({"x":0,"y":0,"width":"5","height":900})", R"({"x":1e12,"y":0,"width":500,"height":900})"}) {
    ASSERT_TRUE(WriteFileAtomic(path, text));
    EXPECT_FALSE(WindowPlacement::Load(path)) << text;
  }
}

TEST_F(WindowPlacementTest, FittingKeepsTheWindowOnTheDesktop) {
  struct Case {
    WindowPlacement in;
    WindowPlacement out;
  };
  const WindowPlacement::Area usable{0, 30, 1920, 1050};
  const Case cases[] = {
      {{100, 100, 600, 900}, {100, 100, 600, 900}},      // fits: untouched
      {{100, 100, 600, 2000}, {100, 100, 600, 1050}},    // too tall: capped
      {{3000, 100, 600, 900}, {660, 105, 600, 900}},     // on a screen that has gone: centred
      {{-700, -950, 600, 900}, {660, 105, 600, 900}},    // wholly above and left
      {{1800, 1000, 600, 900}, {1800, 1000, 600, 900}},  // partly in sight: left where it is
  };
  for (const Case& c : cases) {
    const WindowPlacement f = c.in.FittedInto(usable);
    EXPECT_EQ((std::vector<int>{f.x, f.y, f.w, f.h}), (std::vector<int>{c.out.x, c.out.y, c.out.w, c.out.h}))
        << c.in.x << "," << c.in.y;
  }
}

TEST_F(WindowPlacementTest, TheWindowOpensAtTheSizeItWasLeftAtUnlessOneIsAskedFor) {
  // A window on SDL's offscreen video driver: no display needed.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  const std::string path = WindowPlacement::DefaultPath();
  ASSERT_TRUE((WindowPlacement{10, 20, 270, 480, false}.Save(path)));
  BackendOptions o;
  o.kind = BackendKind::Window;
  o.width = 180;
  o.height = 320;
  o.audio = false;
  std::string why;
  auto b = SdlBackend::Create(o, false, &why);
  if (!b) SKIP_OR_FAIL_WITHOUT_DRIVER("No SDL video here (" << why << ")");
  EXPECT_EQ(Screen::width(), 270);
  EXPECT_EQ(Screen::height(), 480);
  b.reset();
  // Leaving writes the place back.
  auto kept = WindowPlacement::Load(path);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->w, 270);
  EXPECT_EQ(kept->h, 480);

  o.sizeGiven = true;  // --width/--height win
  b = SdlBackend::Create(o, false, &why);
  ASSERT_TRUE(b) << why;
  EXPECT_EQ(Screen::width(), 180);
  EXPECT_EQ(Screen::height(), 320);
}

}  // namespace
