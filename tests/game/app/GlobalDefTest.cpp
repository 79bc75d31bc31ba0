// The remote picture root: build default, environment override, explicit override.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BuildConfig.h"
#include "game/app/GamePath.h"
#include "game/app/GlobalDef.h"
#include "game/app/Message.h"
#include "game/app/TimeManager.h"
#include "support/ScopedContext.h"

namespace {

using app::GamePath;
using testing_support::ScopedContext;

class GamePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv(GamePath::RMT_SERVER_ENV.c_str());
    NewSession();
  }
  void TearDown() override {
    _session.reset();
    ::unsetenv(GamePath::RMT_SERVER_ENV.c_str());
  }
  // A session of its own, as a new engine starts: the paths are read again on first use.
  void NewSession() {
    _session.reset();
    _session = std::make_unique<ScopedContext>();
  }
  std::unique_ptr<ScopedContext> _session;
};

TEST_F(GamePathTest, RemoteRootComesFromTheBuildDefaultUnlessOverridden) {
  std::string expected = VAVU_RMT_RES_ROOT_DEFAULT;
  while (!expected.empty() && expected.back() == '/') expected.pop_back();
  EXPECT_EQ(GamePath::RMT_RES_ROOT(), expected + "/rodido/Illustrate/");
  EXPECT_EQ(GamePath::API_ROOT_URL(), "undefine");
  EXPECT_EQ(GamePath::IMG_RES_ROOT_URL(), "");
  EXPECT_EQ(GamePath::NAME_MY_PICTURE_FILE(), "mjp");

  NewSession();
  ::setenv(GamePath::RMT_SERVER_ENV.c_str(), "http://127.0.0.1:8080/", 1);
  EXPECT_EQ(GamePath::RMT_RES_ROOT(), "http://127.0.0.1:8080/rodido/Illustrate/");
  // Fixed on first use: a later change of the environment is not seen.
  ::setenv(GamePath::RMT_SERVER_ENV.c_str(), "http://other.invalid", 1);
  EXPECT_EQ(GamePath::RMT_RES_ROOT(), "http://127.0.0.1:8080/rodido/Illustrate/");
  GamePath::SetRemoteServer("https://cdn.example.invalid");
  EXPECT_EQ(GamePath::RMT_RES_ROOT(), "https://cdn.example.invalid/rodido/Illustrate/");
}

TEST(GlobalDefTest, ANewSessionRestoresTheDefaults) {
  {
    ScopedContext first;
    app::GlobalDef::useAliyun() = true;
    app::GlobalDef::Picture4NtfyClick() = 12;
    app::GlobalDef::SIZE_STAND_TEX() = {1, 1};
  }
  ScopedContext second;
  EXPECT_FALSE(app::GlobalDef::useAliyun());
  EXPECT_EQ(app::GlobalDef::Picture4NtfyClick(), -1);
  EXPECT_EQ(app::GlobalDef::SIZE_STAND_TEX(), glm::ivec2(2000, 1440));
  EXPECT_EQ(app::GlobalDef::sizePadTex(), glm::ivec2(1647, 1440));
}

TEST(SessionStateTest, ANewSessionReturnsTheTablesToFirstUse) {
  {
    ScopedContext first;
    app::Message::AddListener(app::MsgType::FRANK_FINAL, [](const std::any&) {});
    app::TimeManager::Add(1.0f, [] {});
    app::GlobalDef::useAliyun() = true;
  }
  // The timer table is session state: a new session (as a new engine starts)
  // brings it back to first use.
  ScopedContext second;
  EXPECT_FALSE(app::Message::HasKey(app::MsgType::FRANK_FINAL));
  EXPECT_EQ(app::TimeManager::Count(), 0u);
  EXPECT_EQ(app::TimeManager::Add(1.0f, [] {}), 1u);
  EXPECT_FALSE(app::GlobalDef::useAliyun());
}

}  // namespace
