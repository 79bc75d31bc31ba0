// The screen's clear part: what a display's covered edges take of a surface
// placed on it (a page's canvas under a notch), and the area the backend
// reports kept inside the screen.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/platform/SurfaceInsets.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

TEST(SafeAreaTest, CoveredEdgesBecomeTheSurfacesClearPart) {
  struct Case {
    const char* name;
    double displayW, displayH;
    EdgeInsets covered;
    SurfacePlace place;
    int pixelW, pixelH;
    Screen::SafeArea expected;  // from the bottom left
  };
  const Case cases[] = {
      // A phone in portrait: the canvas fills the viewport at 3 pixels a unit;
      // the notch covers 47 units at the top, the home bar 34 at the bottom.
      {"full viewport", 390, 844, {47, 0, 34, 0}, {0, 0, 390, 844}, 1170, 2532, {0, 102, 1170, 2532 - 141 - 102}},
      // The canvas letterboxed below the notch: nothing of it is covered.
      {"clear of the notch", 390, 844, {47, 0, 34, 0}, {0, 60, 390, 693}, 390, 693, {0, 0, 390, 693}},
      // Partly under the notch: only what reaches over the canvas counts.
      {"partly covered", 390, 844, {47, 0, 0, 0}, {0, 20, 390, 824}, 390, 824, {0, 0, 390, 824 - 27}},
      // A phone on its side: the notch on the left, the canvas centred.
      {"landscape", 844, 390, {0, 47, 21, 47}, {300, 0, 219, 390}, 219, 390, {0, 21, 219, 369}},
      {"landscape narrow margin", 844, 390, {0, 0, 0, 47}, {20, 0, 219, 390}, 438, 780, {54, 0, 438 - 54, 780}},
      // Fractional pixels go to the covered side.
      {"rounded outwards", 100, 100, {10.2, 0, 0, 0}, {0, 0, 100, 100}, 150, 150, {0, 0, 150, 150 - 16}},
      // Insets deeper than the surface leave an empty area, never a negative one.
      {"all covered", 100, 100, {80, 0, 80, 0}, {0, 0, 100, 100}, 100, 100, {0, 80, 100, 0}},
      // A surface not laid out yet is all clear.
      {"not laid out", 100, 100, {10, 10, 10, 10}, {0, 0, 0, 0}, 64, 64, {0, 0, 64, 64}},
  };
  for (const Case& c : cases) {
    const Screen::SafeArea got = SafeAreaOfSurface(c.displayW, c.displayH, c.covered, c.place, c.pixelW, c.pixelH);
    EXPECT_EQ(got, c.expected) << c.name << ": got (" << got.x << ", " << got.y << ") " << got.width << " x "
                               << got.height;
  }
}

class ScreenTest : public EngineTest {};

TEST_F(ScreenTest, ReportedSafeAreaStaysInsideTheScreen) {
  Screen::SetSize(400, 800, 96);
  EXPECT_EQ(Screen::safeArea(), (Screen::SafeArea{0, 0, 400, 800})) << "the whole screen until a backend reports one";
  Screen::SetSafeArea({0, 30, 400, 700});
  EXPECT_EQ(Screen::safeArea(), (Screen::SafeArea{0, 30, 400, 700}));
  // The screen shrinks before the backend reports again: the area is cut to it.
  Screen::SetSize(300, 600, 96);
  EXPECT_EQ(Screen::safeArea(), (Screen::SafeArea{0, 30, 300, 570}));
  Screen::SetSafeArea({-5, -5, 20, -10});
  EXPECT_EQ(Screen::safeArea(), (Screen::SafeArea{0, 0, 15, 0}));
  // A new engine starts with no reported area again.
  RestartEngine();
  EXPECT_EQ(Screen::safeArea(), (Screen::SafeArea{0, 0, Screen::width(), Screen::height()}));
}

}  // namespace
