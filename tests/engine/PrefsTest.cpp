// The preference store: persistence across restarts, atomic writes, damaged
// and unwritable files.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Prefs.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using PrefsTest = EngineTest;

std::string StorePath() { return Application::persistentDataPath() + "/prefs.json"; }

TEST_F(PrefsTest, ValuesSurviveRestartAndAreWrittenAtFrameEnd) {
  Prefs::SetInt("LV", 7);
  Prefs::SetString("langue_code", "zh_CN");
  EXPECT_FALSE(FileExists(StorePath()));  // not before the frame ends
  Step();
  Prefs::Flush();  // the frame's write runs on the store's own thread
  EXPECT_TRUE(FileExists(StorePath()));
  Prefs::SetInt("LV", 8);
  Prefs::DeleteKey("langue_code");
  RestartEngine();  // shutting down saves what is pending
  EXPECT_EQ(Prefs::GetInt("LV"), 8);
  EXPECT_FALSE(Prefs::HasKey("langue_code"));
  EXPECT_EQ(Prefs::GetString("langue_code", "en_US"), "en_US");
  EXPECT_EQ(Prefs::GetInt("missing", -3), -3);
}

TEST_F(PrefsTest, BackgroundWritesLandInOrderAndASaveIsTheLastWord) {
  for (int i = 1; i <= 50; ++i) {
    Prefs::SetInt("LV", i);
    Step();  // each frame hands a snapshot to the writer thread
  }
  Prefs::Flush();
  Prefs::Open(StorePath());
  EXPECT_EQ(Prefs::GetInt("LV"), 50);
  Prefs::SetInt("LV", 51);
  Prefs::SaveInBackground();
  Prefs::SetInt("LV", 52);
  Prefs::Save();  // waits for the one under way, then writes the newer values
  Prefs::Open(StorePath());
  EXPECT_EQ(Prefs::GetInt("LV"), 52);
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, KilledWriterLeavesTheLastCommittedValues) {
  const std::string file = _dir->path() + "/killed.json";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer: two keys that always change together, saved as fast as possible.
    Prefs::Open(file);
    for (int i = 1;; ++i) {
      Prefs::SetInt("a", i);
      Prefs::SetString("b", std::string(static_cast<size_t>(i % 4096), 'x') + std::to_string(i));
      Prefs::Save();
    }
  }
  // Let it commit a good number of times, then kill it wherever it is.
  for (int tries = 0; tries < 2000 && !FileExists(file); ++tries) usleep(1000);
  usleep(50000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  Prefs::Open(file);
  const int a = Prefs::GetInt("a");
  EXPECT_GT(a, 0);
  EXPECT_EQ(Prefs::GetString("b"), std::string(static_cast<size_t>(a % 4096), 'x') + std::to_string(a));
  EXPECT_FALSE(FileExists(file + ".corrupt"));
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, DamagedStoreIsKeptAsCorruptAndStartsEmpty) {
  Prefs::SetInt("LV", 3);
  Step();
  _engine.reset();
  std::ofstream(StorePath(), std::ios::trunc) << "{\"int\": {\"LV\": 3";  // cut off mid-write by something else
  RestartEngine();
  EXPECT_FALSE(Prefs::HasKey("LV"));
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(StorePath() + ".corrupt", kept));
  EXPECT_EQ(kept, "{\"int\": {\"LV\": 3");
  // The Error line was written before the capture of the new engine began; the
  // next open of the same damaged file reports again.
  Prefs::Open(StorePath());
  EXPECT_TRUE(_log->Contains("Prefs: the store", LogLevel::Error));
  EXPECT_TRUE(_log->Contains("prefs.json.corrupt", LogLevel::Error));
}

TEST_F(PrefsTest, FailedWriteKeepsValuesAndRetriesAtNextChange) {
  // A directory where the temporary file must go makes every write fail, even as root.
  std::filesystem::create_directories(StorePath() + ".tmp");
  Prefs::SetInt("LV", 5);
  Step();
  Prefs::Flush();
  EXPECT_TRUE(_log->Contains("Prefs: cannot write", LogLevel::Error));
  EXPECT_EQ(Prefs::GetInt("LV"), 5);
  EXPECT_FALSE(Prefs::dirty());
  std::filesystem::remove_all(StorePath() + ".tmp");
  Step();
  Prefs::Flush();
  EXPECT_FALSE(FileExists(StorePath()));  // nothing changed, nothing written
  Prefs::SetInt("sfx_mute", 1);
  Step();
  RestartEngine();
  EXPECT_EQ(Prefs::GetInt("LV"), 5);
  EXPECT_EQ(Prefs::GetInt("sfx_mute"), 1);
}

}  // namespace
