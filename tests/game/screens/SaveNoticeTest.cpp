// The notice that progress cannot be saved: the whole game booted headless,
// the store's file made unwritable under it, as a full disk does.

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Prefs.h"
#include "game/localisation/GameText.h"
#include "game/persistence/PrefsManager.h"
#include "game/screens/SaveNotice.h"
#include "support/UIFixture.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIText.h"

namespace {

using SaveNoticeTest = testing_support::UIGameTest;

TEST_F(SaveNoticeTest, ThePlayerIsToldOnceWhenProgressCannotBeSaved) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  Step(3);
  engine::Prefs::Flush();
  ASSERT_TRUE(screens::SaveNotice::Exists());
  screens::SaveNotice& notice = screens::SaveNotice::inst();
  EXPECT_EQ(notice.strip(), nullptr) << "saving works: nothing to say";

  // A folder with content where the store goes makes every write fail, even as root.
  const std::string store = engine::Application::persistentDataPath() + "/prefs.json";
  std::filesystem::remove(store);
  std::filesystem::create_directories(store + "/x");
  engine::Prefs::SetInt("LV", 2);
  Step();
  engine::Prefs::Flush();
  Step();
  ASSERT_NE(notice.strip(), nullptr);
  auto* text = dynamic_cast<toolkit::UIText*>(notice.strip()->GetChild("txtNotice"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), localisation::GameText::TIPS_83());

  // It goes after a while, and the next failures of the session say nothing more.
  Step(static_cast<int>(screens::SaveNotice::kShowSeconds * 60) + 2);
  EXPECT_EQ(notice.strip(), nullptr);
  engine::Prefs::SetInt("LV", 3);
  Step();
  engine::Prefs::Flush();
  Step();
  EXPECT_TRUE(engine::Prefs::lastSaveFailed());
  EXPECT_EQ(notice.strip(), nullptr);
}

TEST_F(SaveNoticeTest, AFailedWriteOfTheTypedSaveFileShowsTheSameNotice) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  Step(3);
  screens::SaveNotice& notice = screens::SaveNotice::inst();
  // A file where the save file's folder must go.
  std::ofstream(engine::Application::persistentDataPath() + "/saves") << "in the way";
  auto& store = persistence::PrefsManager::inst();
  store.Initialize(true, "saves/typed.json");
  store.SetInt("coins", 3);
  Step();
  ASSERT_NE(notice.strip(), nullptr);
  EXPECT_EQ(store.GetInt("coins"), 3);
}

}  // namespace
