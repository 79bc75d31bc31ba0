// A screen whose content is of another class (a package of the wrong build)
// is refused with its line; nothing is thrown out of the window manager.

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/screens/FailWindow.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/PreloadBinder.h"
#include "game/screens/SettleWindow.h"
#include "game/ui/WindowManager.h"
#include "support/UIFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIRoot.h"

namespace {

using ui::WindowId;
using ui::WindowManager;

class StrangerSkin : public toolkit::UIComponent {
 public:
  static StrangerSkin* CreateInstance() {
    auto* s = toolkit::New<StrangerSkin>();
    s->SetSize(400, 300);
    return s;
  }
};

class WindowContentTest : public testing_support::UIGameTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = UIGameTest::Options();
    const std::string assets = _dir->path() + "/assets";
    std::filesystem::create_directories(assets + "/Resources/UI");
    std::filesystem::create_directories(assets + "/Scenes");
    std::ofstream(assets + "/Resources/UI/Empty.xml") << "<package id='emptypkg' name='Empty'/>";
    o.assetsDir = assets;
    return o;
  }
};

TEST_F(WindowContentTest, AScreenWithContentOfAnotherClassRefusesItAndStaysInert) {
  struct Case {
    WindowId id;
    ui::WindowType type;
    const char* line;
  };
  const Case cases[] = {
      {WindowId::MAIN, ui::WindowType::Of<screens::GamingWindow>("GamingWindow"),
       "GamingWindow::OnInit(): the content is not a UIGamingFrame"},
      {WindowId::SETTLE, ui::WindowType::Of<screens::SettleWindow>("SettleWindow"),
       "SettleWindow::OnInit(): the content is not a UISettleFrame"},
      {WindowId::DIFF_FAIL, ui::WindowType::Of<screens::FailWindow>("FailWindow"),
       "FailWindow::OnInit(): the content is not a UIFailFrame"},
  };
  toolkit::UIRoot::inst();
  for (const Case& c : cases) {
    WindowManager::Register(c.id, "Empty", ui::BinderType{"None", nullptr},
                            ui::SkinType::Of<StrangerSkin>("StrangerSkin"), c.type, false);
    _log->Clear();
    ASSERT_NO_THROW(WindowManager::Open(c.id)) << c.line;
    Step(90);  // past the settlement screen's delayed show
    EXPECT_TRUE(_log->Contains(c.line, engine::LogLevel::Error)) << c.line;
    EXPECT_EQ(_log->Count(engine::LogLevel::Error), 1) << c.line;
    EXPECT_TRUE(WindowManager::IsOpened(c.id)) << c.line;
  }
}

// The skin's own class check fails inside the window's build: the window is
// refused like one without a skin, and the id can be opened again.
using WindowSkinTest = testing_support::UIGameTest;

TEST_F(WindowSkinTest, ASkinItemOfAnotherClassRefusesTheWindow) {
  toolkit::UIRoot::inst();
  const ui::SkinType wrong{
      "UIGamingFrame", [] {
        return static_cast<toolkit::UIComponent*>(
            toolkit::CreateInstanceOf<UI::Preload::UIGamingFrame>("Preload", "SettleFrame", "UIGamingFrame"));
      }};
  WindowManager::Register(WindowId::MAIN, "Preload", UI::Preload::PreloadBinder::Type(), wrong,
                          ui::WindowType::Of<screens::GamingWindow>("GamingWindow"), false);
  ASSERT_NO_THROW(WindowManager::Open(WindowId::MAIN));
  for (int i = 0; i < 10 && !_log->Contains("@WindowExtend can't build window MAIN"); ++i) ASSERT_NO_THROW(Step());
  EXPECT_TRUE(
      _log->Contains("@WindowExtend can't build window MAIN: UIGamingFrame::CreateInstance(): item \"SettleFrame\" is "
                     "of another class",
                     engine::LogLevel::Warning));
  EXPECT_EQ(WindowManager::GetWindow(WindowId::MAIN), nullptr);
  EXPECT_FALSE(WindowManager::IsOpening(WindowId::MAIN));
}

}  // namespace
