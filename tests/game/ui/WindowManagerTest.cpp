#include <filesystem>
#include <fstream>

#include "engine/Input.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/sound/SoundTool.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WindowExtend.h"
#include "game/ui/WindowManager.h"
#include "support/UIFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIWidgets.h"

using namespace ui;
using testing_support::UIGameTest;

namespace {

// A skin made in code, so these tests need no package art.
class PlainSkin : public toolkit::UIComponent {
 public:
  // The size is smaller than the root on purpose: centring then gives a non-zero offset, and there
  // is room outside the content to tap the modal layer.
  static PlainSkin* CreateInstance() {
    auto* s = toolkit::New<PlainSkin>();
    s->SetSize(400, 300);
    return s;
  }
};

// A skin from the package "Empty", which has no such item (or does not exist).
class PkgSkin : public toolkit::UIComponent {
 public:
  // The item is looked up when the window is built, so a window with this skin depends on the
  // package in a way PlainSkin windows do not.
  static PkgSkin* CreateInstance() { return toolkit::CreateInstanceOf<PkgSkin>("Empty", "Skin", "PkgSkin"); }
};

// Points at the running test's call list, because windows are created by the manager and cannot be
// handed the fixture. Null outside a test, so each writer checks it first.
std::vector<std::string>* g_calls = nullptr;

class TestWin : public WindowExtend {
 public:
  explicit TestWin(const WindowArgs&) {}

 protected:
  void OnShown() override {
    if (g_calls) g_calls->push_back("shown");
    WindowExtend::OnShown();
  }
};
class FadeWin : public WindowExtend {
 public:
  explicit FadeWin(const WindowArgs&) {
    fadeInType = FadeInType::UpIn;
    fadeOutType = FadeOutType::ScaleOut;
  }

 protected:
  void OnShown() override {
    if (g_calls) g_calls->push_back("shown");
    WindowExtend::OnShown();
  }
};
class ModalWin : public WindowExtend, public IWinPriority {
 public:
  explicit ModalWin(const WindowArgs&) {
    useModal = true;
    closeWhenClickModal = true;
    // No show animation exists for this value. It lets a test check that the window logs a warning
    // and still finishes opening.
    fadeInType = static_cast<FadeInType>(9);
  }
};
class MultiWin : public WindowExtend {
 public:
  explicit MultiWin(const WindowArgs&) {}
};
// Full-screen window that keeps each coverage notice it receives: true when it is uncovered, false
// when another full-screen window lies over it. The last entry is its current state.
class FullWin : public OcclusionFullWinExtend {
 public:
  explicit FullWin(const WindowArgs&) { fitType = FitScreen::FullScreen; }
  std::vector<bool> occlusion;

 protected:
  void OnUpdateOcclus(bool show) override { occlusion.push_back(show); }
};
// A second class with the same behaviour, so that LOBBY and SETTING have window types of their own
// and a cast tells them apart.
class FullWin2 : public OcclusionFullWinExtend {
 public:
  explicit FullWin2(const WindowArgs&) { fitType = FitScreen::FullScreen; }
  std::vector<bool> occlusion;

 protected:
  void OnUpdateOcclus(bool show) override { occlusion.push_back(show); }
};

// Left where it was built, with the warning for a fit type it does not handle.
class UnfittedWin : public WindowExtend {
 public:
  explicit UnfittedWin(const WindowArgs&) { fitType = FitScreen::None; }
};
// A full-screen window that leaves room for the bottom banner.
class AdaptWin : public OcclusionFullWinExtend {
 public:
  explicit AdaptWin(const WindowArgs&) {
    fitType = FitScreen::FullScreen;
    _ignoreAdapt = false;
  }
};
// Counts the calls that follow its standard fade-out.
class StandWin : public WindowExtend {
 public:
  explicit StandWin(const WindowArgs&) {}
  int fadedOut = 0;

 protected:
  void OnStandFadeOut(const std::any&) override { ++fadedOut; }
};

class WindowManagerTest : public UIGameTest {
 protected:
  void SetUp() override {
    UIGameTest::SetUp();
    // The windows' package is a tiny real one, so their sources load as in the game.
    toolkit::UIRoot::inst();
    auto bind = BinderType{"None", nullptr};
    WindowManager::Register(WindowId::MAIN, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<TestWin>("TestWin"), false);
    WindowManager::Register(WindowId::PAUSE, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<FadeWin>("FadeWin"), false);
    WindowManager::Register(WindowId::ASK, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<MultiWin>("MultiWin"), true);
    WindowManager::Register(WindowId::LOBBY, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<FullWin>("FullWin"), false);
    WindowManager::Register(WindowId::RATE_US, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<ModalWin>("ModalWin"), false);
    WindowManager::Register(WindowId::GAME_PLAY, "Empty", bind, SkinType::Of<PkgSkin>("PkgSkin"),
                            WindowType::Of<TestWin>("TestWin"), false);
    WindowManager::Register(WindowId::SETTING, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<FullWin2>("FullWin2"), false);
    WindowManager::Register(WindowId::DIFF_FAIL, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<UnfittedWin>("UnfittedWin"), false);
    WindowManager::Register(WindowId::BOXS_RWD, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<AdaptWin>("AdaptWin"), false);
    WindowManager::Register(WindowId::DIFF_SETTLE, "Empty", bind, SkinType::Of<PlainSkin>("PlainSkin"),
                            WindowType::Of<StandWin>("StandWin"), false);
    g_calls = &calls;
    WindowExtend::calleeWindowOpen() = app::DelegateDef::calleeVoid([this] { calls.push_back("open-hook"); });
  }
  void TearDown() override {
    g_calls = nullptr;
    UIGameTest::TearDown();
  }
  engine::EngineOptions Options() override {
    auto o = UIGameTest::Options();
    return o;
  }
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(WindowManagerTest, RegistrationRefusesDuplicatesAndUnknownIds) {
  // MAIN is already registered by SetUp. The second call must only warn and leave the first entry
  // in place, so the package name stays "Empty" and does not become "Other".
  WindowManager::Register(WindowId::MAIN, "Other", {}, {}, {}, false);
  EXPECT_TRUE(_log->Contains("@WindowManager registered MAIN", engine::LogLevel::Warning));
  EXPECT_EQ(WindowManager::GetWindowInfo(WindowId::MAIN)->packageName, "Empty");
  // SetUp does not register CONFIRM, so there is no entry to build from and Open only logs a
  // warning.
  WindowManager::Open(WindowId::CONFIRM, WindowArgs{"text", "title"});
  EXPECT_TRUE(_log->Contains("@WindowManager unregister CONFIRM", engine::LogLevel::Warning));
  // Lookup by C++ type works for FadeWin because PAUSE alone uses it. TestWin would be a poor
  // choice here, as MAIN and GAME_PLAY share it.
  EXPECT_EQ(WindowManager::GetWindowInfo(std::type_index(typeid(FadeWin)))->windowId, WindowId::PAUSE);
}

TEST_F(WindowManagerTest, AWindowOfAMissingPackageIsRefusedAndNothingWaits) {
  int opened = 0;
  WindowManager::Open(WindowId::GAME_PLAY, app::DelegateDef::calleeVoid([&] { ++opened; }));
  // The "Empty" package does not exist: its load still answers, and the window is refused.
  EXPECT_TRUE(_log->Contains("@UITool can't load UI package Empty", engine::LogLevel::Error));
  // Two messages are expected from one Open: the tool reports the failed load, then the window
  // reports that it cannot be built.
  EXPECT_TRUE(_log->Contains("@WindowExtend can't build window GAME_PLAY", engine::LogLevel::Warning));
  // The refusal must also clear the opening state. If it stayed set, each later Open of this id
  // would be turned away as already opening.
  EXPECT_FALSE(WindowManager::IsOpening(WindowId::GAME_PLAY));
  EXPECT_EQ(WindowManager::GetWindow(WindowId::GAME_PLAY), nullptr);
  EXPECT_EQ(opened, 0);
  // The id can be tried again (and is refused again the same way).
  WindowManager::Open(WindowId::GAME_PLAY);
  // The log is not cleared in between, so this covers both attempts.
  EXPECT_FALSE(_log->Contains("can't open opening window"));
}

TEST_F(WindowManagerTest, APackageArrivingForADisposedWindowTouchesNothing) {
  std::function<void(std::shared_ptr<engine::Bundle>, const std::string&)> arrive;
  // Switches loading to a callback that the test keeps and does not answer, so the package stays
  // pending until arrive is called by hand.
  UITool::Init4ABMode(
      [](const std::string&) { return true; },
      [&](const std::string&, std::function<void(std::shared_ptr<engine::Bundle>, const std::string&)> cb) {
        arrive = std::move(cb);
      });
  // Built and shown directly rather than through WindowManager::Open, so the test holds the
  // pointer and decides when the window dies.
  auto* win = toolkit::New<TestWin>(WindowArgs{});
  win->AttachInfo(*WindowManager::GetWindowInfo(WindowId::MAIN));
  toolkit::UIRoot::inst().ShowWindow(win);
  ASSERT_TRUE(arrive);  // the window waits for its package
  win->Dispose();
  // Dispose alone may leave the memory in place. Freeing it now means a callback that still used
  // the window would touch released memory.
  toolkit::FreeDisposedObjects();
  arrive(nullptr, "Empty");  // with the window and its sources freed
  // The late answer still has to end the loading state, even with nobody left to receive it.
  EXPECT_FALSE(UITool::IsLoading("Empty"));
  // Neither the open hook nor OnShown may run for a window that was disposed while waiting.
  EXPECT_TRUE(calls.empty());
}

namespace {
// A window package that exists, so windows can be built.
class WindowManagerPkgTest : public WindowManagerTest {
 protected:
  // Called while the engine is being created, after the temporary folder exists. The assets folder
  // moves into that temporary folder, so the windows see only the package written here.
  engine::EngineOptions Options() override {
    auto o = WindowManagerTest::Options();
    std::string assets = _dir->path() + "/assets";
    std::filesystem::create_directories(assets + "/Resources/UI");
    std::filesystem::create_directories(assets + "/Scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the engine starts. The package has a name but no items, which is enough for skins
    // made in code.
    std::ofstream(assets + "/Resources/UI/Empty.xml") << "<package id='emptypkg' name='Empty'/>";
    o.assetsDir = assets;
    return o;
  }
};
}  // namespace

TEST_F(WindowManagerPkgTest, OpeningStatesCallbacksAndRefusals) {
  int opened = 0;
  WindowManager::Open(WindowId::MAIN, app::DelegateDef::calleeVoid([&] {
                        ++opened;
                        calls.push_back("callback");
                      }));
  // No animation: the manager's callback and the open hook run before OnShown.
  EXPECT_EQ(calls, (std::vector<std::string>{"callback", "open-hook", "shown"}));
  EXPECT_TRUE(WindowManager::IsOpened(WindowId::MAIN));
  WindowExtend* w = WindowManager::GetWindow(WindowId::MAIN);
  ASSERT_NE(w, nullptr);
  // The uuid is 32 lower-case hexadecimal digits without dashes.
  EXPECT_EQ(w->uuid.size(), 32u);
  EXPECT_EQ(w->uuid.find_first_not_of("0123456789abcdef"), std::string::npos);

  // Opening an opened, showing window never calls the second caller back.
  WindowManager::Open(WindowId::MAIN, app::DelegateDef::calleeVoid([&] { ++opened; }));
  EXPECT_TRUE(_log->Contains("@WindowManager window has added into stage MAIN", engine::LogLevel::Warning));
  // Still 1: the refused Open must not run its callback.
  EXPECT_EQ(opened, 1);

  // Hidden with onlyHideWhenClose, the same instance shows again and calls back.
  std::string uuid = w->uuid;
  w->Close(true);
  EXPECT_FALSE(w->isShowing());
  // A window that is only hidden keeps its opened state, which is why IsOpened and isShowing
  // differ here.
  EXPECT_TRUE(WindowManager::IsOpened(WindowId::MAIN));
  WindowManager::Open(WindowId::MAIN, app::DelegateDef::calleeVoid([&] { ++opened; }));
  // The count goes from 1 to 2: the refused Open added nothing and the second show added one. The
  // equal uuid below proves that no new window was built.
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(WindowManager::GetWindow(WindowId::MAIN)->uuid, uuid);
  EXPECT_TRUE(w->isShowing());

  // Closing for good disposes it; a uuid without a live window closes nothing.
  w->Close();
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::MAIN));
  EXPECT_EQ(WindowManager::GetWindow(uuid), nullptr);
  WindowManager::Close(uuid);
  // One more frame runs after the close, so work left over for the disposed window would show up
  // here.
  Step();
}

TEST_F(WindowManagerPkgTest, AnimatedWindowsRefuseOpenAndCloseWhileInTransition) {
  WindowManager::Open(WindowId::PAUSE);
  WindowExtend* w = WindowManager::GetWindow(WindowId::PAUSE);
  ASSERT_NE(w, nullptr);
  // The show animation has started (the window counts as opened) but OnShown waits.
  EXPECT_TRUE(WindowManager::IsOpened(WindowId::PAUSE));
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "shown") == calls.end());
  // Input to the content is off during the animation and comes back once OnShown has run.
  EXPECT_FALSE(w->contentPane()->touchable());
  // 31 frames of 1/60 s make about 0.517 s, just past the 0.5 s fade.
  Step(31, 1.0f / 60);  // fadeInDuration 0.5 s
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "shown") != calls.end());
  EXPECT_TRUE(w->contentPane()->touchable());

  w->Close();
  // With a fade-out set, Close only starts the animation. Until it ends, the window still exists
  // and both Open and Close are turned away with a warning.
  EXPECT_TRUE(WindowManager::IsClosing(WindowId::PAUSE));
  WindowManager::Open(WindowId::PAUSE);
  EXPECT_TRUE(_log->Contains("@WindowManager can't open closing window PAUSE", engine::LogLevel::Warning));
  WindowManager::Close(WindowId::PAUSE);
  EXPECT_TRUE(_log->Contains("@WindowManager can't close closing window PAUSE", engine::LogLevel::Warning));
  // 20 frames of 1/60 s make about 0.333 s, past the 0.3 s fade; only then is the window gone.
  Step(20, 1.0f / 60);  // fadeOutDuration 0.3 s
  EXPECT_FALSE(WindowManager::IsClosing(WindowId::PAUSE));
  EXPECT_EQ(WindowManager::GetWindow(WindowId::PAUSE), nullptr);
}

TEST_F(WindowManagerPkgTest, OpeningTwiceBeforeTheFirstShowIsRefused) {
  // A package still loading keeps the first window "opening".
  UITool::Init4ABMode([](const std::string&) { return true; }, [](const std::string&, auto) {});
  WindowManager::Open(WindowId::MAIN);
  // The first window exists but has not been shown, so the second call is refused instead of
  // creating another one.
  WindowManager::Open(WindowId::MAIN);
  EXPECT_TRUE(_log->Contains("@WindowManager can't open opening window MAIN", engine::LogLevel::Warning));
  WindowExtend* w = WindowManager::GetWindow(WindowId::MAIN);
  ASSERT_NE(w, nullptr);
  // Closing is refused in this state too, so a window waiting for its package cannot be closed
  // through Close.
  w->Close();
  EXPECT_TRUE(_log->Contains("@WindowManager can't close opening window MAIN", engine::LogLevel::Warning));
}

TEST_F(WindowManagerPkgTest, MultiOpenWindowsKeepNoStateAndCloseTogether) {
  WindowManager::Open(WindowId::ASK);
  WindowManager::Open(WindowId::ASK);
  EXPECT_EQ(WindowManager::GetWindows(WindowId::ASK).size(), 2u);
  // With two windows under one id, a single opened or closing state would be ambiguous, so
  // IsOpened stays false even while both are on stage.
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::ASK));
  // Hiding only is not allowed for them: they are disposed anyway.
  WindowManager::GetWindow(WindowId::ASK)->Close(true);
  EXPECT_TRUE(_log->Contains("@WindowExtend multi open window must be dispose when close!", engine::LogLevel::Error));
  // One of the two is already gone; closing by id removes whatever is left.
  WindowManager::Close(WindowId::ASK);
  EXPECT_TRUE(WindowManager::GetWindows(WindowId::ASK).empty());
  EXPECT_FALSE(WindowManager::HasWindowInStage());
}

TEST_F(WindowManagerPkgTest, FullScreenWindowsLearnCoverageAndScreenNamesAreReportedOnChange) {
  std::vector<std::string> reported;
  UIStacker::calleeReportScreen() = [&](const std::string& n, const std::string&) { reported.push_back(n); };
  WindowExtend::calleeWindowOpen() = app::DelegateDef::calleeVoid(&UIStacker::OnWindowOpen);
  WindowExtend::calleeWindowClose() = app::DelegateDef::calleeVoid(&UIStacker::OnWindowClose);
  WindowManager::Open(WindowId::LOBBY);
  WindowManager::Open(WindowId::SETTING);
  auto* lower = dynamic_cast<FullWin*>(WindowManager::GetWindow(WindowId::LOBBY));
  auto* upper = dynamic_cast<FullWin2*>(WindowManager::GetWindow(WindowId::SETTING));
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(upper->size(), toolkit::UIRoot::inst().size());
  UIStacker::OcclusionFullWinUpdate(false);
  EXPECT_EQ(lower->occlusion.back(), false);
  EXPECT_EQ(upper->occlusion.back(), true);
  // Closing the top one uncovers the one below at once, before the top one is hidden.
  size_t before = lower->occlusion.size();
  upper->Close();
  ASSERT_GT(lower->occlusion.size(), before);
  EXPECT_EQ(lower->occlusion[before], true);
  EXPECT_EQ(reported, (std::vector<std::string>{"WIN_LOBBY", "WIN_SETTING", "WIN_LOBBY"}));
  EXPECT_TRUE(_log->Contains("CurrentScene : [WIN_LOBBY]"));
  UIStacker::UpdateActiveState();  // no change: nothing reported
  EXPECT_EQ(reported.size(), 3u);
  UIStacker::UpdateUIState(UI_STATE::GAME);
  EXPECT_TRUE(_log->Contains("_curState: GAME"));
  EXPECT_TRUE(UIStacker::InGameUI());
}

TEST_F(WindowManagerPkgTest, FitTypeNoneIsReportedAndTheBackKeyClosesTheTopWindow) {
  WindowManager::Open(WindowId::DIFF_FAIL);
  auto* unfitted = WindowManager::GetWindow(WindowId::DIFF_FAIL);
  ASSERT_NE(unfitted, nullptr);
  EXPECT_TRUE(_log->Contains("@WindowExtend unhandle fitType None", engine::LogLevel::Warning));
  EXPECT_EQ(unfitted->xy(), engine::Vector2(0, 0));  // left where it was
  EXPECT_TRUE(unfitted->isShowing());

  WindowManager::Open(WindowId::MAIN);
  auto* w = WindowManager::GetWindow(WindowId::MAIN);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->x(), std::floor((720 - 400) * 0.5f));  // centred
  w->closeWhenEscape = true;
  engine::Input::PushKey(engine::KeyCode::Escape, true);
  Step();
  EXPECT_EQ(WindowManager::GetWindow(WindowId::MAIN), nullptr);
}

TEST_F(WindowManagerPkgTest, ModalLayerCoversTheRootAndATapOnItCloses) {
  WindowManager::Open(WindowId::RATE_US);
  auto* w = WindowManager::GetWindow(WindowId::RATE_US);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(_log->Contains("@WindowExtend->DoShowAnimation un handele FadeInType:9", engine::LogLevel::Warning));
  // 40 frames make about 0.667 s, longer than the 0.5 s show time.
  Step(40, 1.0f / 60);  // the (unknown) animation's timer still ends the show
  ASSERT_NE(w->modalLayer(), nullptr);
  EXPECT_EQ(w->modalLayer()->name, "ModalLayer");
  // Index 0 puts the layer behind the content, so the content receives taps inside it and the
  // layer receives the rest.
  EXPECT_EQ(w->GetChildIndex(w->modalLayer()), 0);
  EXPECT_EQ(w->modalLayer()->size(), toolkit::UIRoot::inst().size());
  EXPECT_FLOAT_EQ(w->modalLayer()->fillColor.a, 0.4f);
  // A tap inside the content does nothing; a tap on the layer outside it closes the window.
  auto& root = toolkit::UIRoot::inst();
  // Content 400 wide, centred on 720, covers x from 160 to 560. The tap at x 360 lands on it and
  // the later one at x 20 misses it. Each tap needs both a press and a release.
  root.ProcessPointer(toolkit::PointerPhase::Down, {360, 640});
  root.ProcessPointer(toolkit::PointerPhase::Up, {360, 640});
  EXPECT_NE(WindowManager::GetWindow(WindowId::RATE_US), nullptr);
  root.ProcessPointer(toolkit::PointerPhase::Down, {20, 20});
  root.ProcessPointer(toolkit::PointerPhase::Up, {20, 20});
  EXPECT_EQ(WindowManager::GetWindow(WindowId::RATE_US), nullptr);
}

namespace {
// A skin with a window frame holding a close button and a notch strip.
class FramedSkin : public toolkit::UIComponent {
 public:
  // Builds by hand the tree a package would supply. The window finds its parts by name, so
  // "frame", "btnClose" and "imgBangs" must match what it looks up.
  static FramedSkin* CreateInstance() {
    auto* s = toolkit::New<FramedSkin>();
    s->SetSize(720, 1280);
    auto* frame = toolkit::New<toolkit::UIComponent>();
    frame->name = "frame";
    frame->SetSize(720, 1280);
    auto* close = toolkit::New<toolkit::UIButton>();
    // Called by hand because this button does not come from a package, where building it would do
    // this.
    close->ConstructFromResource();
    close->name = "btnClose";
    close->SetSize(100, 100);
    frame->AddChild(close);
    auto* bangs = toolkit::New<toolkit::UIImage>();
    bangs->name = "imgBangs";
    bangs->SetSize(720, 44);
    frame->AddChild(bangs);
    s->AddChild(frame);
    return s;
  }
};
// Turns on the sounds, which this window plays from the clips shared by all WindowExtend windows.
class FramedWin : public WindowExtend {
 public:
  explicit FramedWin(const WindowArgs&) {
    fitType = FitScreen::FullScreen;
    playAudio = true;
  }
};
// Half a second of a constant low level in two channels. At a rate of 48000, for example, that is
// 24000 frames, or 48000 floats.
std::shared_ptr<engine::AudioClip> Beep(const char* name) {
  std::vector<float> s(static_cast<size_t>(engine::AudioClip::kSampleRate / 2) * 2, 0.1f);
  return engine::AudioClip::FromSamples(std::move(s), name);
}
}  // namespace

TEST_F(WindowManagerPkgTest, TheFrameCloseButtonClosesAndWindowsSoundAsTheyOpenAndClose) {
  WindowManager::Register(WindowId::FLASH_TIP, "Empty", BinderType{"None", nullptr},
                          SkinType::Of<FramedSkin>("FramedSkin"), WindowType::Of<FramedWin>("FramedWin"), false);
  WindowExtend::openAudio() = Beep("open");
  WindowExtend::closeAudio() = Beep("close");
  auto& sfx = *sound::SoundTool::inst().sfxSource();
  WindowManager::Open(WindowId::FLASH_TIP);
  auto* w = WindowManager::GetWindow(WindowId::FLASH_TIP);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(sfx.isPlaying());  // the open sound
  ASSERT_NE(w->frame(), nullptr);
  EXPECT_EQ(w->frame()->GetChild("imgBangs")->height(), 0);  // no notch on this device
  sfx.Stop();

  auto& root = toolkit::UIRoot::inst();
  root.ProcessPointer(toolkit::PointerPhase::Down, {50, 50});
  root.ProcessPointer(toolkit::PointerPhase::Up, {50, 50});
  EXPECT_EQ(WindowManager::GetWindow(WindowId::FLASH_TIP), nullptr);
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::FLASH_TIP));
  EXPECT_TRUE(sfx.isPlaying());  // the close sound
}

// A full-screen window is "closing" only while a close the manager accepted
// runs: a refused close, or one that only hid it before it was shown again,
// leaves it in the cover updates.
TEST_F(WindowManagerPkgTest, AFullScreenWindowIsClosingOnlyWhileAnAcceptedCloseRuns) {
  std::function<void(std::shared_ptr<engine::Bundle>, const std::string&)> arrive;
  UITool::Init4ABMode([](const std::string& n) { return n == "Empty"; },
                      [&](const std::string&, auto done) { arrive = std::move(done); });
  WindowManager::Open(WindowId::LOBBY);
  auto* w = dynamic_cast<FullWin*>(WindowManager::GetWindow(WindowId::LOBBY));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(arrive);
  w->Close();  // still opening: refused
  EXPECT_TRUE(_log->Contains("@WindowManager can't close opening window LOBBY", engine::LogLevel::Warning));
  EXPECT_FALSE(w->IsOnClosing());
  arrive(nullptr, "Empty");  // the skin is made in code, so the window builds anyway
  ASSERT_TRUE(w->isShowing());
  UIStacker::OcclusionFullWinUpdate(false);
  ASSERT_FALSE(w->occlusion.empty());
  EXPECT_TRUE(w->occlusion.back());

  // Hidden only, then shown again: no longer closing.
  w->Close(true);
  EXPECT_TRUE(w->IsOnClosing());
  WindowManager::Open(WindowId::LOBBY);
  ASSERT_TRUE(w->isShowing());
  EXPECT_FALSE(w->IsOnClosing());
  w->occlusion.clear();
  UIStacker::OcclusionFullWinUpdate(false);
  EXPECT_EQ(w->occlusion, (std::vector<bool>{true}));
}

// The standard scale fades: in to full size and opacity, out to nothing with
// one follow-up call 0.4 s later (a second fade-out replaces the first's, a
// hide cancels it).
TEST_F(WindowManagerPkgTest, StandardScaleFadesScaleThePaneAndFollowUpOnce) {
  WindowManager::Open(WindowId::DIFF_SETTLE);
  auto* w = dynamic_cast<StandWin*>(WindowManager::GetWindow(WindowId::DIFF_SETTLE));
  ASSERT_NE(w, nullptr);
  toolkit::UIComponent* pane = w->contentPane();
  ASSERT_NE(pane, nullptr);
  pane->SetScale(0.2f, 0.2f);
  w->StandScaleFadeIn();
  Step(6, 1.0f / 60);  // 0.1 s: the opacity is on its way
  EXPECT_GT(pane->alpha(), 0.0f);
  EXPECT_LT(pane->alpha(), 1.0f);
  Step(15, 1.0f / 60);  // past 0.33 s
  EXPECT_FLOAT_EQ(pane->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(pane->scaleX(), 1.0f);
  EXPECT_FLOAT_EQ(pane->scaleY(), 1.0f);

  w->StandScaleFadeOut();
  Step(12, 1.0f / 60);  // 0.2 s, then a second fade-out
  w->StandScaleFadeOut();
  Step(21, 1.0f / 60);  // 0.55 s after the first: its follow-up was replaced
  EXPECT_EQ(w->fadedOut, 0);
  EXPECT_FLOAT_EQ(pane->scaleX(), 0.0f);
  Step(6, 1.0f / 60);
  EXPECT_EQ(w->fadedOut, 1);
  Step(30, 1.0f / 60);
  EXPECT_EQ(w->fadedOut, 1);

  w->StandScaleFadeOut();
  w->Close(true);  // the hide cancels the pending follow-up
  Step(30, 1.0f / 60);
  EXPECT_EQ(w->fadedOut, 1);

  // Switched to the standard animation, a window takes its durations: shown after 0.46 s.
  w->UseStandScaleFadeAnm();
  WindowManager::Open(WindowId::DIFF_SETTLE);
  EXPECT_EQ(w->fadeInType, FadeInType::ScaleIn);
  EXPECT_FALSE(pane->touchable());
  Step(27, 1.0f / 60);  // 0.45 s
  EXPECT_FALSE(pane->touchable());
  Step(2, 1.0f / 60);
  EXPECT_TRUE(pane->touchable());
  EXPECT_FLOAT_EQ(pane->scaleX(), 1.0f);
}

// Closing everything but one id: every other instance goes, hidden ones
// included, the kept id's instances stay, and one in transition is refused
// without stopping the others.
TEST_F(WindowManagerPkgTest, CloseAllWindowWithoutKeepsOnlyTheNamedId) {
  WindowManager::Open(WindowId::ASK);
  WindowManager::Open(WindowId::ASK);
  WindowManager::Open(WindowId::MAIN);
  WindowManager::Open(WindowId::LOBBY);
  WindowManager::GetWindow(WindowId::LOBBY)->Close(true);  // hidden, kept for a later open
  WindowManager::Open(WindowId::PAUSE);                    // animated: still opening its content
  Step(31, 1.0f / 60);
  WindowManager::GetWindow(WindowId::PAUSE)->Close();  // closing: refuses another close
  WindowManager::CloseAllWindowWithout(WindowId::ASK);
  EXPECT_TRUE(_log->Contains("@WindowManager can't close closing window PAUSE", engine::LogLevel::Warning));
  EXPECT_EQ(WindowManager::GetWindows(WindowId::ASK).size(), 2u);
  EXPECT_EQ(WindowManager::GetWindow(WindowId::MAIN), nullptr);
  EXPECT_EQ(WindowManager::GetWindow(WindowId::LOBBY), nullptr);
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::MAIN));
  EXPECT_FALSE(WindowManager::IsOpened(WindowId::LOBBY));
  Step(20, 1.0f / 60);
  EXPECT_EQ(WindowManager::GetWindow(WindowId::PAUSE), nullptr);
  for (auto& uuid : WindowManager::GetWindows(WindowId::ASK)) EXPECT_TRUE(WindowManager::GetWindow(uuid)->isShowing());
}

// The banner's height reaches every adapting full-screen window on the stage,
// and only those: the others keep the root's size.
TEST_F(WindowManagerPkgTest, AdaptingWindowsMakeRoomForTheBanner) {
  WindowManager::Open(WindowId::LOBBY);
  WindowManager::Open(WindowId::BOXS_RWD);
  WindowExtend* fixed = WindowManager::GetWindow(WindowId::LOBBY);
  WindowExtend* adapting = WindowManager::GetWindow(WindowId::BOXS_RWD);
  ASSERT_TRUE(fixed && adapting);
  auto& root = toolkit::UIRoot::inst();
  EXPECT_EQ(adapting->size(), root.size());
  OcclusionFullWinExtend::FixBottomHeight() = 70;
  UIStacker::AdaptWinValidateSize();
  EXPECT_EQ(adapting->size(), engine::Vector2(root.width(), root.height() - 70));
  EXPECT_EQ(adapting->contentPane()->size(), adapting->size());
  EXPECT_EQ(fixed->size(), root.size());
  OcclusionFullWinExtend::FixBottomHeight() = 0;
  UIStacker::AdaptWinValidateSize();
  EXPECT_EQ(adapting->size(), root.size());
}

// Only a window carrying a higher priority on the stage holds another back:
// an equal one does not, and ids without a priority may always open.
TEST_F(WindowManagerPkgTest, CanWinOpenLooksAtPrioritiesOnTheStage) {
  UIStacker::InitWinPriority();
  EXPECT_TRUE(UIStacker::CanWinOpen(WindowId::RATE_US));
  WindowManager::Open(WindowId::RATE_US);  // carries the mark, priority 75
  WindowManager::Open(WindowId::MAIN);
  EXPECT_TRUE(UIStacker::CanWinOpen(WindowId::RATE_US));
  EXPECT_TRUE(UIStacker::CanWinOpen(WindowId::MAIN));
}
