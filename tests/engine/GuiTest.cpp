// The immediate GUI pass: with it on, OnGui hooks build ImGui windows whose
// draw lists reach Draw2D as clipped triangle lists on the GUI's font atlas.

#include <imgui.h>

#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/render/Gui.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

struct Console : Behaviour {
  bool clicked = false;
  int guiCalls = 0;
  void OnGui() override {
    if (!Gui::enabled()) return;
    ++guiCalls;
    ImGui::SetNextWindowPos(ImVec2(20, 30));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("Console");
    ImGui::Text("frame %d", guiCalls);
    ImGui::SetCursorScreenPos(ImVec2(40, 100));
    clicked |= ImGui::Button("Run", ImVec2(100, 40));
    ImGui::End();
  }
};

using GuiTest = EngineTest;

TEST_F(GuiTest, WindowsBecomeClippedTriangleListsAndButtonsTakeTheMouse) {
  auto* console = SceneObject::Create("Console")->AddComponent<Console>();
  Step(2);
  EXPECT_TRUE(Draw2D::commands().empty());  // off by default

  Gui::SetEnabled(true);
  Step();
  ASSERT_FALSE(Draw2D::commands().empty());
  ASSERT_NE(Draw2D::guiFontAtlas(), nullptr);
  EXPECT_GT(Draw2D::guiFontAtlas()->width(), 0);
  for (const auto& c : Draw2D::commands()) {
    EXPECT_EQ(c.kind, Draw2DKind::Triangles);
    EXPECT_EQ(c.image, Draw2DImage::GuiFontAtlas);
    EXPECT_GE(c.clip.x, 0.0f);
    EXPECT_LE(c.clip.xMax(), Draw2D::designSize().x);
  }
  for (const auto& v : Draw2D::vertices()) {
    EXPECT_GE(v.position.x, 19.0f);
    EXPECT_LE(v.position.x, 321.0f);
  }

  // A click on the button, in screen pixels (origin bottom left) as the backend gives them.
  const Vector2 onButton = Draw2D::ScreenFromDesign({90, 120});
  Input::PushMousePosition(onButton);
  Step();
  Input::PushMouseButton(0, true);
  Step();
  EXPECT_TRUE(Gui::wantsPointer());
  Input::PushMouseButton(0, false);
  Step(2);
  EXPECT_TRUE(console->clicked);

  Gui::SetEnabled(false);
  Step();
  EXPECT_TRUE(Draw2D::commands().empty());
}

}  // namespace
