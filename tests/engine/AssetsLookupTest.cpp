// Where a program finds its assets when none is given, and which log lines
// reach standard error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "BuildConfig.h"
#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/platform/WindowPlacement.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (_old)
      ::setenv(_name.c_str(), _old->c_str(), 1);
    else
      ::unsetenv(_name.c_str());
  }

 private:
  std::string _name;
  std::optional<std::string> _old;
};

TEST(AssetsLookupTest, BuildTreeFirstThenPrefixThenDataDirsInOrder) {
  struct Case {
    const char* dataDirs;
    std::vector<std::string> fromDataDirs;
  };
  const Case cases[] = {
      // Relative entries are skipped; trailing slashes do not double.
      {"/opt/a:relative/b:/opt/c/", {"/opt/a/vavuvirarudo/assets", "/opt/c/vavuvirarudo/assets"}},
      // Unset or empty: the standard pair.
      {nullptr, {"/usr/local/share/vavuvirarudo/assets", "/usr/share/vavuvirarudo/assets"}},
      {"", {"/usr/local/share/vavuvirarudo/assets", "/usr/share/vavuvirarudo/assets"}},
  };
  for (const Case& c : cases) {
    ScopedEnv env("XDG_DATA_DIRS", c.dataDirs);
    const std::vector<std::string> got = Application::AssetsCandidates();
    // This test runs from the build tree, so the source tree comes first and
    // last; then the folder beside the executable's prefix.
    ASSERT_EQ(got.size(), c.fromDataDirs.size() + 3) << (c.dataDirs ? c.dataDirs : "(unset)");
    EXPECT_EQ(got.front(), VAVU_SOURCE_ASSETS_DIR);
    EXPECT_EQ(got.back(), VAVU_SOURCE_ASSETS_DIR);
    EXPECT_NE(got[1].find("/share/vavuvirarudo/assets"), std::string::npos) << got[1];
    for (size_t i = 0; i < c.fromDataDirs.size(); ++i) EXPECT_EQ(got[i + 2], c.fromDataDirs[i]);
  }
}

// By default the window's place lives in XDG_STATE_HOME and downloads in
// XDG_CACHE_HOME; a place left in the data folder by an older version moves
// there once, and an existing new one is never overwritten. A data folder
// given by the caller keeps everything.
// The folders are the running engine's: each configuration below replaces
// what the fixture's engine was made with.
class FolderTest : public testing_support::EngineTest {};

TEST_F(FolderTest, StateAndCacheFoldersAndTheOneTimeMove) {
  const std::string assets = Application::assetsPath();
  testing_support::TempDir dir;
  const std::string d = dir.path();
  {
    ScopedEnv noData("VAVU_DATA_DIR", nullptr), dataHome("XDG_DATA_HOME", (d + "/data").c_str()),
        cacheHome("XDG_CACHE_HOME", (d + "/cache").c_str()), stateHome("XDG_STATE_HOME", (d + "/state").c_str());
    Application::Configure(assets, "");
    EXPECT_EQ(Application::persistentDataPath(), d + "/data/vavuvirarudo");
    EXPECT_EQ(Application::cachePath(), d + "/cache/vavuvirarudo");
    EXPECT_EQ(Application::statePath(), d + "/state/vavuvirarudo");
    ASSERT_TRUE(WriteFileAtomic(d + "/data/vavuvirarudo/window.json", "old"));
    EXPECT_EQ(WindowPlacement::DefaultPath(), d + "/state/vavuvirarudo/window.json");
    std::string text;
    EXPECT_TRUE(ReadWholeFile(d + "/state/vavuvirarudo/window.json", text));
    EXPECT_EQ(text, "old");
    EXPECT_FALSE(FileExists(d + "/data/vavuvirarudo/window.json"));
    ASSERT_TRUE(WriteFileAtomic(d + "/data/vavuvirarudo/window.json", "stale"));
    EXPECT_EQ(WindowPlacement::DefaultPath(), d + "/state/vavuvirarudo/window.json");
    EXPECT_TRUE(ReadWholeFile(d + "/state/vavuvirarudo/window.json", text));
    EXPECT_EQ(text, "old");
    // Folders move whole.
    ASSERT_TRUE(EnsureDirectory(d + "/data/vavuvirarudo/RRFC"));
    ASSERT_TRUE(WriteFileAtomic(d + "/data/vavuvirarudo/RRFC/a.bmp", "cached"));
    EXPECT_EQ(Application::MovedFromDataFolder(Application::cachePath(), "RRFC"), d + "/cache/vavuvirarudo/RRFC");
    EXPECT_TRUE(FileExists(d + "/cache/vavuvirarudo/RRFC/a.bmp"));

    Application::Configure(assets, d + "/chosen");
    EXPECT_EQ(Application::cachePath(), d + "/chosen");
    EXPECT_EQ(Application::statePath(), d + "/chosen");
    EXPECT_EQ(WindowPlacement::DefaultPath(), d + "/chosen/window.json");
  }
}

TEST(AssetsLookupTest, StderrShowsLinesFromTheChosenLevelUp) {
  const LogLevel before = Log::stderrLevel();
  const bool wasOn = Log::toStderr();
  Log::SetStderr(true);  // an engine made earlier in this process may have turned it off
  struct Case {
    const char* name;
    std::vector<bool> shown;  // debug, info, warning, error
  };
  const Case cases[] = {{"error", {false, false, false, true}},
                        {"Warning", {false, false, true, true}},
                        {"info", {false, true, true, true}},
                        {"DEBUG", {true, true, true, true}}};
  for (const Case& c : cases) {
    LogLevel level;
    ASSERT_TRUE(ParseLogLevel(c.name, level)) << c.name;
    Log::SetStderrLevel(level);
    testing::internal::CaptureStderr();
    Log::Debug("d-line");
    Log::Info("i-line");
    Log::Warning("w-line");
    Log::Error("e-line");
    const std::string out = testing::internal::GetCapturedStderr();
    const char* lines[] = {"d-line", "i-line", "w-line", "e-line"};
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(out.find(lines[i]) != std::string::npos, c.shown[i]) << c.name << " " << lines[i];
  }
  LogLevel level = LogLevel::Info;
  EXPECT_FALSE(ParseLogLevel("loud", level));
  EXPECT_FALSE(ParseLogLevel("", level));
  EXPECT_EQ(level, LogLevel::Info);
  Log::SetStderrLevel(before);
  Log::SetStderr(wasOn);
}

}  // namespace
