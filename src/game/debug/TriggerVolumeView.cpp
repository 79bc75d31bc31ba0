/*
 * On a GUI pass, projects the eight bounds corners of each trigger collider through the main
 * camera and joins them with lines on ImGui's background list, beneath the GUI windows.
 */
#include "game/debug/TriggerVolumeView.h"

#include <imgui.h>

#include <array>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/render/Gui.h"

namespace debug {

void TriggerVolumeView::OnGui() {
  const engine::Camera* camera = engine::Camera::main();
  if (!engine::Gui::frameOpen() || !camera) return;
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const engine::Vector2 surface = engine::Draw2D::surfaceSize();
  const ImU32 colour = IM_COL32(0, 255, 120, 220);
  for (const engine::Collider* c : engine::Engine::Current().physics().colliders()) {
    if (!c->isTrigger) continue;
    const engine::Vector3 lo = c->boundsMin(), hi = c->boundsMax();
    std::array<ImVec2, 8> p;
    bool behind = false;
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i pick high or low x, y and z: corner 5 (binary 101) is hi.x, lo.y,
      // hi.z. The edge loop relies on this numbering and draws an edge once, from the end whose
      // bit is clear, so 1 and 5 are joined from 1.
      const engine::Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
      const engine::Vector3 s = camera->WorldToScreenPoint(corner, surface);
      behind = behind || s.z <= 0;
      const engine::Vector2 d = engine::Draw2D::DesignFromScreen({s.x, s.y});
      p[static_cast<size_t>(i)] = ImVec2(d.x, d.y);
    }
    if (behind) continue;  // a box through the camera projects into nonsense
    // The twelve edges: corners that differ in exactly one axis bit.
    for (int a = 0; a < 8; ++a)
      for (int bit : {1, 2, 4})
        if (!(a & bit)) draw->AddLine(p[static_cast<size_t>(a)], p[static_cast<size_t>(a | bit)], colour, 2.0f);
  }
}

}  // namespace debug
