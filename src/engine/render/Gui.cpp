#include "engine/render/Gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Context.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/Font.h"
#include "engine/Input.h"
#include "engine/Texture.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Whether the tool windows are on and a frame of them is open, the library's
// context, typed text, the font atlas and its sizes, the frame's triangles and
// the skin.
struct GuiState {
  bool enabled = false;
  bool frameOpen = false;
  ImGuiContext* context = nullptr;
  std::string typed;
  std::shared_ptr<Texture> fontAtlas;
  std::vector<Draw2DVertex> vertices;
  std::vector<uint32_t> indices;
  GuiSkin skin;
  // Sizes asked for, and the fonts built for them (same order) at the last atlas build.
  std::vector<float> fontSizes;
  std::vector<ImFont*> fonts;
  bool fontsDirty = true;
  std::string glyphs;  // extra characters, UTF-8
};

// The tool windows' state is the running engine's (in its context); the
// library's own context goes with it.
struct GuiOfEngine {
  GuiState g;
  GuiOfEngine() = default;
  GuiOfEngine(const GuiOfEngine&) = delete;
  GuiOfEngine& operator=(const GuiOfEngine&) = delete;
  ~GuiOfEngine() {
    if (g.context) ImGui::DestroyContext(g.context);
  }
};
GuiState& G() { return Context::Current().Get<GuiOfEngine>().g; }

// The atlas holds every asked size, each from the fonts of the engine's font
// map that carry the needed characters (Latin first, other scripts merged in).
void BuildFonts() {
  GuiState& g = G();
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  g.fonts.clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(g.glyphs.c_str());
  // Read while the atlas is built below, which happens before this returns.
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  std::vector<std::pair<std::string, int>> faces;
  auto addFace = [&](char32_t cp) {
    const Font* f = Fonts::FontFor(cp, TextStyle{});
    if (!f) return;
    std::pair<std::string, int> face{f->path(), f->faceIndex()};
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(std::move(face));
  };
  addFace(U'A');
  for (char32_t cp : Fonts::DecodeUtf8(g.glyphs)) addFace(cp);
  for (float size : g.fontSizes) {
    ImFont* font = nullptr;
    for (size_t i = 0; i < faces.size(); ++i) {
      ImFontConfig config;
      config.FontNo = faces[i].second;
      config.MergeMode = font != nullptr;
      config.OversampleH = 1;
      config.PixelSnapH = true;
      ImFont* f = io.Fonts->AddFontFromFileTTF(faces[i].first.c_str(), size, &config, ranges.Data);
      if (!font) font = f;
    }
    if (!font) {
      // No font files at all: the GUI's own small font, drawn larger.
      ImFontConfig config;
      config.SizePixels = size;
      font = io.Fonts->AddFontDefault(&config);
    }
    g.fonts.push_back(font);
  }
  if (g.fontSizes.empty()) io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  g.fontAtlas = std::make_shared<Texture>(w, h);
  auto& px = g.fontAtlas->MutablePixels();
  for (int i = 0; i < w * h; ++i)
    px[static_cast<size_t>(i)] = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
  g.fontAtlas->wrapMode = WrapMode::Clamp;
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(g.fontAtlas.get()));
  // The font files are large (CJK collections); the rasterised atlas is all a frame needs.
  io.Fonts->ClearInputData();
  Draw2D::SetGuiFontAtlas(g.fontAtlas);
  g.fontsDirty = false;
}

void EnsureContext() {
  GuiState& g = G();
  if (g.context) return;
  g.context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file next to the game
  io.LogFilename = nullptr;
  // Keys the GUI's text fields use, by the engine's key codes.
  io.KeyMap[ImGuiKey_Tab] = static_cast<int>(KeyCode::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(KeyCode::LeftArrow);
  io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(KeyCode::RightArrow);
  io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(KeyCode::UpArrow);
  io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(KeyCode::DownArrow);
  io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(KeyCode::Backspace);
  io.KeyMap[ImGuiKey_Enter] = static_cast<int>(KeyCode::Return);
  io.KeyMap[ImGuiKey_Escape] = static_cast<int>(KeyCode::Escape);
  io.KeyMap[ImGuiKey_Space] = static_cast<int>(KeyCode::Space);
}

void BeginFrame() {
  GuiState& g = G();
  if (!g.enabled) return;
  EnsureContext();
  if (g.fontsDirty) BuildFonts();
  ImGuiIO& io = ImGui::GetIO();
  ImGui::GetStyle().ScrollbarSize = g.skin.scrollbarWidth;
  const Vector2 design = Draw2D::designSize();
  io.DisplaySize = ImVec2(design.x, design.y);
  io.DeltaTime = Time::unscaledDeltaTime() > 0 ? Time::unscaledDeltaTime() : 1.0f / 60.0f;
  const Vector2 mouse = Draw2D::DesignFromScreen(Input::mousePosition());
  io.MousePos = ImVec2(mouse.x, mouse.y);
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
  for (int k = 0; k < static_cast<int>(KeyCode::Count) && k < 512; ++k)
    io.KeysDown[k] = Input::GetKey(static_cast<KeyCode>(k));
  if (!g.typed.empty()) {
    io.AddInputCharactersUTF8(g.typed.c_str());
    g.typed.clear();
  }
  ImGui::NewFrame();
  g.frameOpen = true;
}

// Hands the frame's draw lists to Draw2D, one triangle list per command
// inside its clip rectangle.
void EndFrame() {
  GuiState& g = G();
  if (!g.frameOpen) return;
  g.frameOpen = false;
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      g.vertices.clear();
      g.indices.clear();
      // Only the vertices this command uses, so the indices stay small.
      uint32_t lo = UINT32_MAX, hi = 0;
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const uint32_t v = cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      for (uint32_t v = lo; v <= hi; ++v) {
        const ImDrawVert& iv = list->VtxBuffer[static_cast<int>(v)];
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(iv.col);
        g.vertices.push_back({{iv.pos.x, iv.pos.y}, {iv.uv.x, iv.uv.y}, Color(c.x, c.y, c.z, c.w)});
      }
      for (unsigned i = 0; i < cmd.ElemCount; ++i)
        g.indices.push_back(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] - lo);
      Draw2D::PushClip(
          {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z - cmd.ClipRect.x, cmd.ClipRect.w - cmd.ClipRect.y});
      Draw2D::Triangles(g.vertices, g.indices, Draw2DImage::GuiFontAtlas);
      Draw2D::PopClip();
    }
  }
}

}  // namespace

GuiSkin& Gui::skin() { return G().skin; }

ImFont* Gui::FontOfSize(float size) {
  GuiState& g = G();
  if (std::find(g.fontSizes.begin(), g.fontSizes.end(), size) == g.fontSizes.end()) {
    g.fontSizes.push_back(size);
    g.fontsDirty = true;
  }
  if (!g.context) return nullptr;
  ImFont* best = nullptr;
  float bestGap = 0.0f;
  for (size_t i = 0; i < g.fonts.size() && i < g.fontSizes.size(); ++i) {
    const float gap = std::fabs(g.fontSizes[i] - size);
    if (!best || gap < bestGap) {
      best = g.fonts[i];
      bestGap = gap;
    }
  }
  return best ? best : ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
}

void Gui::AddGlyphs(std::string_view utf8) {
  GuiState& g = G();
  bool added = false;
  for (char32_t cp : Fonts::DecodeUtf8(utf8)) {
    if (cp < 0x100) continue;
    if (Fonts::DecodeUtf8(g.glyphs).find(cp) != std::u32string::npos) continue;
    // Re-encode the one character (the font map decodes, the GUI reads UTF-8).
    char buf[5] = {};
    ImTextCharToUtf8(buf, static_cast<unsigned>(cp));
    g.glyphs += buf;
    added = true;
  }
  if (added) g.fontsDirty = true;
}

void Gui::SetEnabled(bool on) { G().enabled = on; }
bool Gui::enabled() { return G().enabled; }
bool Gui::frameOpen() { return G().frameOpen; }
bool Gui::wantsPointer() { return G().context && ImGui::GetIO().WantCaptureMouse; }
bool Gui::wantsKeyboard() { return G().context && ImGui::GetIO().WantCaptureKeyboard; }
void Gui::QueueText(std::string_view utf8) {
  if (G().enabled) G().typed.append(utf8);
}

void Gui::Install() {
  Shutdown();
  if (!Engine::Exists()) return;
  // Opened after the late updates so OnGui hooks can draw; closed last in
  // rendering, so tool windows lie over the game's UI.
  Engine::Current().AddPhaseCallback(FramePhase::AfterLateUpdate, BeginFrame, 1000);
  Engine::Current().AddPhaseCallback(FramePhase::Render, EndFrame, 10000);
}

void Gui::Shutdown() {
  GuiState& g = G();
  if (g.context) ImGui::DestroyContext(g.context);
  g = GuiState{};
  Draw2D::SetGuiFontAtlas(nullptr);
}

}  // namespace engine
