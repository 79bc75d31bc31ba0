#include "game/debug/Debugger.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <ctime>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/MemoryInfo.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/render/Gui.h"
#include "game/debug/DebugPages.h"

namespace debug {

namespace {
DebuggerState& S() { return engine::Context::Current().Get<DebuggerState>(); }

constexpr float kTextFieldFont = 30.0f;
constexpr float kLabelFont = 50.0f;
constexpr float kButtonFont = 30.0f;
constexpr float kScrollbarWidth = 60.0f;
constexpr float kBtnH = static_cast<float>(Debugger::BTN_H);

const engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

ImVec4 Im(const engine::Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  // localtime_r writes into this local buffer, so no shared static time is involved. The text
  // needs nine bytes with its terminator, well within the array.
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Matches the type words CollectLog writes; a new word there falls through to white here.
engine::Color KindColour(const std::string& type) {
  if (type == "Fatal" || type == "Error") return kRed;
  if (type == "Warning") return kYellow;
  return engine::Color::White();
}

// A button of the given height, its text in `colour`.
bool ColouredButton(const std::string& label, const engine::Color& colour, ImVec2 size) {
  ImGui::PushStyleColor(ImGuiCol_Text, Im(colour));
  const bool pressed = ImGui::Button(label.c_str(), size);
  ImGui::PopStyleColor();
  return pressed;
}

// Continues the row when the next item of that width still fits, so the tab
// row wraps on a narrow window instead of running off it.
void SameLineIfFits(float nextWidth) {
  // Call it right after one item and before the next, since it measures from the last item's right
  // edge. With that edge at 300, a spacing of 8 and the content ending at 400, a width of 90 ends
  // at 398 and stays on the row, while 100 would end at 408 and wraps.
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  const float x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
  if (x + nextWidth <= right) ImGui::SameLine();
}

float ButtonWidth(const std::string& label) {
  // Mirrors the width ImGui gives a button whose size is 0: the text plus padding on both sides.
  // The text is measured in the current font.
  return ImGui::CalcTextSize(label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

}  // namespace

bool& Debugger::processAllowsDebugging() { return S().processAllowsDebugging; }
bool& Debugger::openAtStart() { return S().openAtStart; }

// --- log collection ------------------------------------------------------------

void Debugger::CollectLog(const std::string& message, const std::string& stackTrace, engine::LogLevel level) {
  LogData data;
  data.time = LocalTimeNow();
  data.message = message;
  data.stackTrace = stackTrace;
  switch (level) {
    case engine::LogLevel::Error:
    case engine::LogLevel::Exception:
      data.type = "Error";
      ++_errorLogCount;
      break;
    case engine::LogLevel::Assert:
      data.type = "Fatal";
      ++_fatalLogCount;
      break;
    case engine::LogLevel::Warning:
      data.type = "Warning";
      ++_warningLogCount;
      break;
    case engine::LogLevel::Info:
    case engine::LogLevel::Debug:
      data.type = "Info";
      ++_infoLogCount;
      break;
  }
  _logInformations.push_back(std::move(data));
  if (_logInformations.size() > kMaxLogCount) {
    _logInformations.pop_front();
    // The selection follows its entry, and goes with it.
    if (_currentLogIndex >= 0) --_currentLogIndex;
  }
  _scrollToNewest = true;
  if (_warningLogCount > 0) _fpsColor = kYellow;
  if (_errorLogCount > 0) _fpsColor = kRed;
}

void Debugger::ClearLogs() {
  _logInformations.clear();
  // The counters have to go together with the colour, because CollectLog derives the colour from
  // them and would turn it back at the next line.
  _infoLogCount = _warningLogCount = _errorLogCount = _fatalLogCount = 0;
  _currentLogIndex = -1;
  _fpsColor = engine::Color::White();
}

void Debugger::SelectLog(int32_t index) {
  // An index outside the store clears the selection instead of being kept.
  _currentLogIndex = index >= 0 && index < static_cast<int32_t>(_logInformations.size()) ? index : -1;
}

void Debugger::SetShown(const std::string& type, bool shown) {
  if (type == "Info") _showInfoLog = shown;
  if (type == "Warning") _showWarningLog = shown;
  if (type == "Error") _showErrorLog = shown;
  if (type == "Fatal") _showFatalLog = shown;
}

bool Debugger::IsShown(const std::string& type) const {
  if (type == "Info") return _showInfoLog;
  if (type == "Warning") return _showWarningLog;
  if (type == "Error") return _showErrorLog;
  if (type == "Fatal") return _showFatalLog;
  return false;
}

// Gives positions in the store, oldest first, not copies. They hold only until the next CollectLog
// or ClearLogs, so the list is built again for each drawing pass.
std::vector<int32_t> Debugger::VisibleLogs() const {
  std::vector<int32_t> shown;
  for (size_t i = 0; i < _logInformations.size(); ++i)
    if (IsShown(_logInformations[i].type)) shown.push_back(static_cast<int32_t>(i));
  return shown;
}

// --- frame counting --------------------------------------------------------------

void Debugger::MeasureFrame(double now) {
  ++_frameNumber;
  // The count is averaged over the real span, which is at least a second, so the division is never
  // by zero. For example, 72 frames in 1.2 seconds give 60; a fraction is cut off.
  const double elapsed = now - _lastShowFPSTime;
  if (elapsed >= 1.0) {
    _fps = static_cast<int32_t>(_frameNumber / elapsed);
    _frameNumber = 0;
    _lastShowFPSTime = now;
  }
}

// --- lifecycle, commands and keys ----------------------------------------------------

void Debugger::ReadSettings(engine::Settings& settings) { settings.Read("AllowDebugging", AllowDebugging); }

void Debugger::OnStart() {
  AllowDebugging = AllowDebugging && processAllowsDebugging();
  if (!AllowDebugging) return;
  engine::Ref<Debugger> self(this);
  _logListener =
      engine::Log::AddListener([self](const std::string& text, const std::string& stack, engine::LogLevel level) {
        if (self) self->CollectLog(text, stack, level);
      });
  _listening = true;
  _keyCallback = engine::Engine::Current().AddPhaseCallback(
      engine::FramePhase::BeforeUpdate,
      [self] {
        if (self) self->HandleKeys();
      },
      -1000);
  if (!engine::Gui::enabled()) {
    engine::Gui::SetEnabled(true);
    _enabledGui = true;
  }
  engine::Gui::AddGlyphs(PageGlyphs());
  _lastShowFPSTime = engine::Time::realtimeSinceStartup();
  if (openAtStart()) Expand();
}

void Debugger::OnDestroy() {
  // Each step is guarded because OnStart may have returned early, and the engine itself may
  // already be gone at shutdown.
  if (_listening) engine::Log::RemoveListener(_logListener);
  _listening = false;
  if (_keyCallback && engine::Engine::Exists()) engine::Engine::Current().RemovePhaseCallback(_keyCallback);
  _keyCallback = 0;
  // Gives up a claim that the last HandleKeys may have left in force.
  engine::Input::ClaimKeyboard(false);
  if (_enabledGui) engine::Gui::SetEnabled(false);
  _enabledGui = false;
}

void Debugger::OnUpdate() {
  if (AllowDebugging) MeasureFrame(engine::Time::realtimeSinceStartup());
}

void Debugger::HandleKeys() {
  // While the console's text field types, its letters are not the game's controls.
  engine::Input::ClaimKeyboard(AllowDebugging && _expansion && engine::Gui::wantsKeyboard());
  // Tested only after the claim above is refreshed, so turning AllowDebugging off also hands the
  // keyboard back to the game.
  if (!AllowDebugging) return;
  // The back quote works in both states, but Escape is taken only while the console is open;
  // otherwise it is left for the game.
  if (engine::Input::GetKeyDown(engine::KeyCode::BackQuote)) {
    _expansion ? Shrink() : Expand();
    engine::Input::UseKey(engine::KeyCode::BackQuote);
  } else if (_expansion && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    Shrink();
    engine::Input::UseKey(engine::KeyCode::Escape);
  }
}

void Debugger::Expand() {
  _expansion = true;
  const engine::Vector2 screen = engine::Draw2D::designSize();
  _windowRect = engine::Rect(0, 0, screen.x, screen.y);
}

void Debugger::Shrink() {
  _expansion = false;
  // Keeps the top-left corner. The size fits DrawSmall's button of 160 x 60 plus the padding of 20
  // on each side that Draw sets: 200 x 100. Change these numbers together.
  _windowRect = engine::Rect(_windowRect.x, _windowRect.y, 200, 100);
}

void Debugger::SubmitInstruction() {
  // The callback's result is not used, and the box is emptied whether or not the command ran.
  // Without a callback the notice goes to the engine log, from where the listener brings it into
  // the Console tab.
  if (gmInstructionHandleCallback)
    gmInstructionHandleCallback(_currGmInstruction);
  else
    engine::Log::Info(kNoCallbackMessage);
  _currGmInstruction.clear();
}

// --- drawing ----------------------------------------------------------------------

void Debugger::ApplySkin() {
  engine::GuiSkin& skin = engine::Gui::skin();
  skin.textFieldFontSize = kTextFieldFont;
  skin.labelFontSize = kLabelFont;
  skin.buttonFontSize = kButtonFont;
  skin.toggleFontSize = kButtonFont;
  skin.scrollbarWidth = kScrollbarWidth;
}

void Debugger::OnGui() {
  // Applied before the checks, so these sizes reach the shared GUI skin even while the console is
  // not allowed to draw.
  ApplySkin();
  if (!AllowDebugging || !engine::Gui::frameOpen()) return;
  Draw();
}

void Debugger::Draw() {
  const engine::GuiSkin& skin = engine::Gui::skin();
  ImFont* buttonFont = engine::Gui::FontOfSize(skin.buttonFontSize);
  // A font may be missing for the size asked. The same test guards the pop at the end, which keeps
  // ImGui's font stack balanced.
  if (buttonFont) ImGui::PushFont(buttonFont);
  ImGui::SetNextWindowPos(ImVec2(_windowRect.x, _windowRect.y));
  ImGui::SetNextWindowSize(ImVec2(_windowRect.width, _windowRect.height));
  // Only the frame-rate buttons move or size the window, so nothing in it drags.
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings |
                                 (_expansion ? 0 : ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
  // Expand and Shrink run from inside the drawing code, while the window still has its old size;
  // comparing with this value reveals such a switch.
  const bool wasExpanded = _expansion;
  // Begin picks up the padding, so it is popped straight after, in both branches, and the contents
  // use the normal style.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, _expansion ? ImVec2(8, 8) : ImVec2(20, 20));
  if (ImGui::Begin("DEBUGGER###0", nullptr, flags)) {
    ImGui::PopStyleVar();
    if (_expansion)
      DrawExpanded();
    else
      DrawSmall();
    // What the window became this pass, unless a frame-rate button has just
    // set the rectangle for the next one.
    if (_expansion == wasExpanded) {
      const ImVec2 pos = ImGui::GetWindowPos();
      const ImVec2 size = ImGui::GetWindowSize();
      _windowRect = engine::Rect(pos.x, pos.y, size.x, size.y);
    }
  } else {
    ImGui::PopStyleVar();
  }
  // ImGui requires End after each Begin, even when Begin returned false.
  ImGui::End();
  if (buttonFont) ImGui::PopFont();
}

void Debugger::DrawSmall() {
  if (ColouredButton(fmt::format("FPS:{}", _fps), _fpsColor, ImVec2(160, 60))) Expand();
}

void Debugger::DrawExpanded() {
  const engine::GuiSkin& skin = engine::Gui::skin();
  const float width = ImGui::GetContentRegionAvail().x;

  // Command row: the box is middle-left aligned at the button height.
  ImFont* fieldFont = engine::Gui::FontOfSize(skin.textFieldFontSize);
  if (fieldFont) ImGui::PushFont(fieldFont);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, std::max(0.0f, (kBtnH - ImGui::GetFontSize()) * 0.5f)));
  // The box leaves 100 for the button, or what its label needs at this font.
  const float confirmW = std::max(100.0f, ButtonWidth("Confirm"));
  ImGui::SetNextItemWidth(std::max(100.0f, width - confirmW) - ImGui::GetStyle().ItemSpacing.x);
  const bool entered =
      ImGui::InputText(("##" + TF_GM_INDTRUCTION).c_str(), &_currGmInstruction, ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::PopStyleVar();
  if (fieldFont) ImGui::PopFont();
  ImGui::SameLine();
  const bool confirmed = ImGui::Button("Confirm", ImVec2(ImGui::GetContentRegionAvail().x, kBtnH));
  if (entered || confirmed) {
    SubmitInstruction();
    // Keep typing: the box takes the keyboard again after Return.
    if (entered) ImGui::SetKeyboardFocusHere(-1);
  }

  // Tab row.
  if (ColouredButton(fmt::format("FPS:{}", _fps), _fpsColor, ImVec2(0, kBtnH))) Shrink();
  static const std::pair<DebugType, const char*> kTabs[] = {
      {DebugType::Console, "Console"}, {DebugType::Memory, "Memory"},   {DebugType::System, "System"},
      {DebugType::Screen, "Screen"},   {DebugType::Quality, "Quality"}, {DebugType::Environment, "Environment"}};
  for (const auto& [type, name] : kTabs) {
    SameLineIfFits(ButtonWidth(name));
    if (ColouredButton(name, _debugType == type ? engine::Color::White() : kGrey, ImVec2(0, kBtnH))) _debugType = type;
  }

  switch (_debugType) {
    case DebugType::Console:
      DrawConsoleTab();
      break;
    case DebugType::Memory:
    case DebugType::System:
    case DebugType::Screen:
    case DebugType::Quality:
    case DebugType::Environment:
      DrawInfoTab(_debugType);
      break;
  }
}

void Debugger::DrawConsoleTab() {
  if (ImGui::Button("Clear", ImVec2(0, ImGui::GetFrameHeight()))) ClearLogs();
  const std::pair<const char*, int32_t> kinds[] = {
      {"Info", _infoLogCount}, {"Warning", _warningLogCount}, {"Error", _errorLogCount}, {"Fatal", _fatalLogCount}};
  for (const auto& [type, count] : kinds) {
    const std::string label = fmt::format("{} [{}]", type, count);
    SameLineIfFits(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
                   ImGui::CalcTextSize(label.c_str()).x);
    bool shown = IsShown(type);
    ImGui::PushStyleColor(ImGuiCol_Text, Im(shown ? engine::Color::White() : kGrey));
    if (ImGui::Checkbox(label.c_str(), &shown)) SetShown(type, shown);
    ImGui::PopStyleColor();
  }

  // The list fills 76 % of the screen, less what the detail box below needs
  // to stay on screen.
  const float screenH = engine::Draw2D::designSize().y;
  const float detailH = kBtnH;
  const float room = ImGui::GetContentRegionAvail().y - detailH - ImGui::GetStyle().ItemSpacing.y;
  const float listH = std::max(kBtnH, std::min(screenH * 0.76f, room));
  ImGui::BeginChild("logView", ImVec2(0, listH), true, ImGuiWindowFlags_HorizontalScrollbar);
  const std::vector<int32_t> visible = VisibleLogs();
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(visible.size()));
  while (clipper.Step())
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
      const int32_t index = visible[static_cast<size_t>(row)];
      const LogData& log = _logInformations[static_cast<size_t>(index)];
      ImGui::PushID(index);
      ImGui::PushStyleColor(ImGuiCol_Text, Im(KindColour(log.type)));
      if (ImGui::Selectable(ConsoleRow(log).c_str(), index == _currentLogIndex)) _currentLogIndex = index;
      ImGui::PopStyleColor();
      ImGui::PopID();
    }
  // Follow the newest line while the list is scrolled to its end.
  if (_scrollToNewest && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - ImGui::GetTextLineHeightWithSpacing() * 2)
    ImGui::SetScrollHereY(1.0f);
  _scrollToNewest = false;
  ImGui::EndChild();

  ImGui::BeginChild("currentLogView", ImVec2(0, detailH), true);
  if (_currentLogIndex >= 0 && _currentLogIndex < static_cast<int32_t>(_logInformations.size())) {
    const LogData& log = _logInformations[static_cast<size_t>(_currentLogIndex)];
    ImGui::TextWrapped("%s", (log.message + "\r\n\r\n" + log.stackTrace).c_str());
  }
  ImGui::EndChild();
}

void Debugger::DrawLines(const char* heading, const std::vector<std::string>& lines) {
  ImFont* labelFont = engine::Gui::FontOfSize(engine::Gui::skin().labelFontSize);
  if (labelFont) ImGui::PushFont(labelFont);
  ImGui::TextUnformatted(heading);
  if (labelFont) ImGui::PopFont();
  // The box takes what is left of the window up to 700: 500 left gives 500, 900 gives 700. The
  // font is pushed again inside the child and popped before EndChild, so each window leaves the
  // stack as it found it.
  ImGui::BeginChild("systemView", ImVec2(0, std::min(ImGui::GetContentRegionAvail().y, 700.0f)), true);
  if (labelFont) ImGui::PushFont(labelFont);
  for (const std::string& line : lines) ImGui::TextWrapped("%s", line.c_str());
  if (labelFont) ImGui::PopFont();
  ImGui::EndChild();
}

void Debugger::DrawInfoTab(DebugType type) {
  const InfoPage page = PageOf(type);
  DrawLines(page.heading.c_str(), page.lines);
  // The buttons of a page, in its order; each one's action is that of its caption.
  for (size_t i = 0; i < page.buttons.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (!ImGui::Button(page.buttons[i].c_str(), ImVec2(0, kBtnH))) continue;
    switch (type) {
      case DebugType::Memory:
        if (i == 0)
          engine::Log::Info(fmt::format("Unloaded {} unused assets", engine::Resources::UnloadUnused()));
        else
          engine::MemoryInfo::ReleaseFreeMemory();
        break;
      case DebugType::Screen:
        engine::Screen::SetFullScreen(!engine::Screen::fullScreen());
        break;
      case DebugType::Quality:
        engine::Quality::SetQualityLevel(engine::Quality::GetQualityLevel() + (i == 0 ? -1 : 1));
        break;
      case DebugType::Environment:
        engine::Application::Quit();
        break;
      case DebugType::Console:
      case DebugType::System:
        break;
    }
  }
}

}  // namespace debug
