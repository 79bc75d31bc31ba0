// The debug console: what it collects and counts, the frame-rate button's
// colour, filters, commands, keys and what it draws with the GUI on or off.

#include <imgui.h>

#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/render/Gui.h"
#include "game/debug/Debugger.h"
#include "support/EngineFixture.h"

using namespace engine;
using debug::Debugger;

namespace {

const Color kWhite = Color::White();
const Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class DebuggerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Time::SetRealtimeSource([this] { return _now; });
    Debugger::processAllowsDebugging() = true;
  }
  Debugger* MakeConsole(bool allow = true) {
    auto* d = SceneObject::Create("Debugger")->AddComponent<Debugger>();
    d->AllowDebugging = allow;
    Step();  // its start step
    return d;
  }
  double _now = 0.0;
};

TEST_F(DebuggerTest, CollectsEngineLinesByKindAndColoursTheButtonUntilCleared) {
  Debugger* d = MakeConsole();
  struct Case {
    LogLevel level;
    const char* type;
    Color colourAfter;
  };
  // In order: fatal lines alone leave the button white, a warning makes it
  // yellow, an error red, and later warnings do not take the red away.
  const Case cases[] = {
      {LogLevel::Info, "Info", kWhite},        {LogLevel::Assert, "Fatal", kWhite},
      {LogLevel::Warning, "Warning", kYellow}, {LogLevel::Exception, "Error", kRed},
      {LogLevel::Warning, "Warning", kRed},    {LogLevel::Error, "Error", kRed},
  };
  for (const Case& c : cases) {
    Log::Write(c.level, std::string("line ") + c.type, "at Frame()");
    ASSERT_FALSE(d->logInformations().empty());
    const debug::LogData& last = d->logInformations().back();
    EXPECT_EQ(last.type, c.type);
    EXPECT_EQ(last.message, std::string("line ") + c.type);
    EXPECT_EQ(last.stackTrace, "at Frame()");
    ASSERT_EQ(last.time.size(), 8u);
    EXPECT_EQ(last.time[2], ':');
    EXPECT_EQ(last.time[5], ':');
    EXPECT_TRUE(Same(d->fpsColor(), c.colourAfter)) << c.type;
  }
  EXPECT_EQ(d->logInformations().size(), 6u);
  EXPECT_EQ(d->infoLogCount(), 1);
  EXPECT_EQ(d->fatalLogCount(), 1);
  EXPECT_EQ(d->warningLogCount(), 2);
  EXPECT_EQ(d->errorLogCount(), 2);

  d->SelectLog(3);
  EXPECT_EQ(d->currentLogIndex(), 3);
  d->ClearLogs();
  EXPECT_TRUE(d->logInformations().empty());
  EXPECT_EQ(d->infoLogCount() + d->warningLogCount() + d->errorLogCount() + d->fatalLogCount(), 0);
  EXPECT_EQ(d->currentLogIndex(), -1);
  EXPECT_TRUE(Same(d->fpsColor(), kWhite));

  // Once destroyed it no longer listens.
  SceneObject* owner = &d->sceneObject();
  engine::Destroy(owner);
  Step();
  Log::Error("after the console went");  // must not reach a destroyed console
}

TEST_F(DebuggerTest, FiltersHideKindsFromTheList) {
  Debugger* d = MakeConsole();
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Assert, LogLevel::Info})
    d->CollectLog("m", "", level);
  EXPECT_EQ(d->VisibleLogs(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  d->SetShown("Info", false);
  d->SetShown("Error", false);
  EXPECT_EQ(d->VisibleLogs(), (std::vector<int32_t>{1, 3}));
  d->SetShown("Info", true);
  EXPECT_EQ(d->VisibleLogs(), (std::vector<int32_t>{0, 1, 3, 4}));
}

TEST_F(DebuggerTest, TheListKeepsTheNewestLinesAndTheSelectionFollowsItsEntry) {
  Debugger* d = MakeConsole();
  for (size_t i = 0; i < Debugger::kMaxLogCount; ++i) d->CollectLog("line " + std::to_string(i), "", LogLevel::Info);
  d->SelectLog(1);
  d->CollectLog("one more", "", LogLevel::Info);
  ASSERT_EQ(d->logInformations().size(), Debugger::kMaxLogCount);
  EXPECT_EQ(d->logInformations().front().message, "line 1");
  EXPECT_EQ(d->logInformations().back().message, "one more");
  EXPECT_EQ(d->currentLogIndex(), 0);  // still "line 1"
  d->CollectLog("and another", "", LogLevel::Info);
  EXPECT_EQ(d->currentLogIndex(), -1);  // its entry went
  EXPECT_EQ(d->infoLogCount(), static_cast<int32_t>(Debugger::kMaxLogCount) + 2);
}

TEST_F(DebuggerTest, CommandsGoToTheHookOrLogTheFixedMessageAndTheBoxEmpties) {
  Debugger* d = MakeConsole();
  d->SetCommandText("level 3");
  d->SubmitInstruction();
  EXPECT_TRUE(_log->Contains("No gm instruction callback was registered!", LogLevel::Info));
  EXPECT_EQ(d->commandText(), "");
  EXPECT_EQ(d->logInformations().back().message, "No gm instruction callback was registered!");

  std::vector<std::string> received;
  d->gmInstructionHandleCallback = [&](const std::string& text) {
    received.push_back(text);
    return false;  // the answer is not used
  };
  _log->Clear();
  d->SetCommandText("slowmo 0.5");
  d->SubmitInstruction();
  EXPECT_EQ(received, std::vector<std::string>{"slowmo 0.5"});
  EXPECT_EQ(d->commandText(), "");
  EXPECT_FALSE(_log->Contains("No gm instruction callback"));
}

TEST_F(DebuggerTest, FrameRateIsFramesOverElapsedRealTimeRoundedDown) {
  Debugger* d = MakeConsole();
  _now = 10.0;
  d->MeasureFrame(10.0);   // closes the interval begun at start-up
  EXPECT_EQ(d->fps(), 0);  // 2 frames in 10 s
  for (int i = 1; i <= 24; ++i) d->MeasureFrame(10.0 + i * 0.04);
  EXPECT_EQ(d->fps(), 0);  // 0.96 s: still measuring
  d->MeasureFrame(11.5);   // 25 frames in 1.5 s
  EXPECT_EQ(d->fps(), 16);
  for (int i = 0; i < 6; ++i) d->MeasureFrame(11.5 + (i + 1) * (1.1 / 6));
  EXPECT_EQ(d->fps(), 5);  // 6 frames in 1.1 s: 5.45 rounds toward zero
}

// Watches the back key the way the game's own back handling does.
struct BackProbe : Behaviour {
  int seen = 0;
  void OnUpdate() override { seen += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0; }
};

TEST_F(DebuggerTest, BackquoteTogglesAndTheBackKeyClosesBeforeTheGameSeesIt) {
  Debugger* d = MakeConsole();
  auto* probe = SceneObject::Create("Game")->AddComponent<BackProbe>();
  Step();
  auto press = [&](KeyCode k) {
    Input::PushKey(k, true);
    Step();
    Input::PushKey(k, false);
    Step();
  };
  press(KeyCode::BackQuote);
  EXPECT_TRUE(d->expansion());
  EXPECT_EQ(d->windowRect(), Rect(0, 0, Draw2D::designSize().x, Draw2D::designSize().y));
  press(KeyCode::Escape);
  EXPECT_FALSE(d->expansion());
  EXPECT_EQ(probe->seen, 0);
  EXPECT_EQ(d->windowRect().width, 200);
  EXPECT_EQ(d->windowRect().height, 100);
  // A closed console leaves the back key to the game.
  press(KeyCode::Escape);
  EXPECT_EQ(probe->seen, 1);
  press(KeyCode::BackQuote);
  press(KeyCode::BackQuote);
  EXPECT_FALSE(d->expansion());
}

TEST_F(DebuggerTest, SwitchedOffItCollectsAndDrawsNothingButStillSetsTheSkin) {
  for (bool sceneSetting : {false, true}) {
    SCOPED_TRACE(sceneSetting ? "process does not allow it" : "scene setting off");
    RestartEngine();
    Time::SetRealtimeSource([this] { return _now; });
    Debugger::processAllowsDebugging() = !sceneSetting;
    Gui::SetEnabled(true);  // someone else's GUI is on, so a pass runs
    Debugger* d = MakeConsole(sceneSetting);
    EXPECT_FALSE(d->AllowDebugging);
    Log::Warning("not for the console");
    Step(3);
    EXPECT_TRUE(d->logInformations().empty());
    EXPECT_EQ(d->warningLogCount(), 0);
    EXPECT_EQ(d->fps(), 0);
    EXPECT_TRUE(Draw2D::commands().empty());  // no window
    EXPECT_EQ(Gui::skin().textFieldFontSize, 30.0f);
    EXPECT_EQ(Gui::skin().labelFontSize, 50.0f);
    EXPECT_EQ(Gui::skin().buttonFontSize, 30.0f);
    EXPECT_EQ(Gui::skin().toggleFontSize, 30.0f);
    EXPECT_EQ(Gui::skin().scrollbarWidth, 60.0f);
    EXPECT_EQ(ImGui::GetStyle().ScrollbarSize, 60.0f);
    // Backquote does nothing either.
    Input::PushKey(KeyCode::BackQuote, true);
    Step();
    EXPECT_FALSE(d->expansion());
  }
}

TEST_F(DebuggerTest, TheFrameRateButtonExpandsAndEveryTabDraws) {
  Debugger* d = MakeConsole();
  Step(2);  // the fonts are built before the next frame
  ASSERT_FALSE(Draw2D::commands().empty());
  // Click the small button (it sits inside the 200 x 100 window at the top left).
  const Vector2 onButton = Draw2D::ScreenFromDesign({100, 50});
  Input::PushMousePosition(onButton);
  Step();
  Input::PushMouseButton(0, true);
  Step();
  Input::PushMouseButton(0, false);
  Step(2);
  ASSERT_TRUE(d->expansion());
  EXPECT_EQ(d->windowRect().width, Draw2D::designSize().x);
  Log::Error("a line to list\nwith a second line");
  d->SelectLog(0);
  for (auto tab : {debug::DebugType::Console, debug::DebugType::Memory, debug::DebugType::System,
                   debug::DebugType::Screen, debug::DebugType::Quality, debug::DebugType::Environment}) {
    d->OpenTab(tab);
    Step();
    EXPECT_FALSE(Draw2D::commands().empty());
    float maxY = 0;
    for (const auto& v : Draw2D::vertices()) maxY = std::max(maxY, v.position.y);
    EXPECT_GT(maxY, 300.0f) << static_cast<int>(tab);  // the page fills the screen, not the small frame
  }
  EXPECT_EQ(d->windowRect().width, Draw2D::designSize().x);  // drawing kept the full-screen rectangle
}

}  // namespace
