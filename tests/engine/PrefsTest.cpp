// The preference store: persistence across restarts, atomic writes, damaged
// and unwritable files.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Prefs.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using PrefsTest = EngineTest;

// Each test builds its other names on this path: the backups add ".corrupt" and the planted links
// add ".tmp" forms.
std::string StorePath() { return Application::persistentDataPath() + "/prefs.json"; }

// A change lives in memory until Step ends the frame and hands it to the writer thread, so the
// file check after Step needs the Flush in between.
TEST_F(PrefsTest, ValuesSurviveRestartAndAreWrittenAtFrameEnd) {
  Prefs::SetInt("LV", 7);
  Prefs::SetString("langue_code", "zh_CN");
  EXPECT_FALSE(FileExists(StorePath()));  // not before the frame ends
  Step();
  Prefs::Flush();  // the frame's write runs on the store's own thread
  EXPECT_TRUE(FileExists(StorePath()));
  // No Step follows these two changes, so only the save at shutdown can carry them into the next
  // run.
  Prefs::SetInt("LV", 8);
  Prefs::DeleteKey("langue_code");
  RestartEngine();  // shutting down saves what is pending
  EXPECT_EQ(Prefs::GetInt("LV"), 8);
  EXPECT_FALSE(Prefs::HasKey("langue_code"));
  // A deleted key must behave like one that was never set, so the caller's default comes back
  // instead of "zh_CN".
  EXPECT_EQ(Prefs::GetString("langue_code", "en_US"), "en_US");
  EXPECT_EQ(Prefs::GetInt("missing", -3), -3);
}

// Fifty frames queue fifty snapshots of one key. If an older one landed last, the reopened store
// would show a number below 50.
TEST_F(PrefsTest, BackgroundWritesLandInOrderAndASaveIsTheLastWord) {
  for (int i = 1; i <= 50; ++i) {
    Prefs::SetInt("LV", i);
    Step();  // each frame hands a snapshot to the writer thread
  }
  // Open reads the file, so the writer has to be finished first or an earlier snapshot could be
  // read back.
  Prefs::Flush();
  Prefs::Open(StorePath());
  EXPECT_EQ(Prefs::GetInt("LV"), 50);
  Prefs::SetInt("LV", 51);
  // The snapshot taken here holds 51. The 52 set next is in memory only, and Save must put it on
  // disk after the background write, not before.
  Prefs::SaveInBackground();
  Prefs::SetInt("LV", 52);
  Prefs::Save();  // waits for the one under way, then writes the newer values
  Prefs::Open(StorePath());
  EXPECT_EQ(Prefs::GetInt("LV"), 52);
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
}

// Keys a and b are always saved as a pair, so a file that mixes two saves shows up as a b that
// does not fit its a.
TEST_F(PrefsTest, KilledWriterLeavesTheLastCommittedValues) {
  const std::string file = _dir->path() + "/killed.json";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child never leaves this loop, so it cannot run on into the parent's checks; only the
  // signal ends it.
  if (child == 0) {
    // The writer: two keys that always change together, saved as fast as possible.
    Prefs::Open(file);
    for (int i = 1;; ++i) {
      Prefs::SetInt("a", i);
      // The length changes with every save, so leftovers of a longer file would be noticed. For i
      // = 4097 the remainder is 1 and b is "x4097"; for i = 4096 it is just "4096".
      Prefs::SetString("b", std::string(static_cast<size_t>(i % 4096), 'x') + std::to_string(i));
      Prefs::Save();
    }
  }
  // Let it commit a good number of times, then kill it wherever it is.
  for (int tries = 0; tries < 2000 && !FileExists(file); ++tries) usleep(1000);
  // The file appears with the first commit; the extra 50 ms lets many more saves run, so the kill
  // can fall at any point of one.
  usleep(50000);
  kill(child, SIGKILL);
  int status = 0;
  // Once the child is reaped it can no longer touch the file that the parent is about to open.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  Prefs::Open(file);
  const int a = Prefs::GetInt("a");
  EXPECT_GT(a, 0);
  // Rebuilds b from the a that was read, using the child's own formula, so any committed pair
  // passes whichever save was the last.
  EXPECT_EQ(Prefs::GetString("b"), std::string(static_cast<size_t>(a % 4096), 'x') + std::to_string(a));
  EXPECT_FALSE(FileExists(file + ".corrupt"));
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
}

// Each case writes damaged bytes, opens the store and checks three things: the log names the
// backup, the backup holds the original bytes, and the readable keys survive while the damaged
// ones are gone.
TEST_F(PrefsTest, DamagedStoreLosesOnlyTheDamagedKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;  // "LV" and "langue_code" when readable
    const char* lost = "";          // words of the log line that name what was lost
  };
  // The byte C3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and cannot continue it. A
  // raw string would not turn these escapes into bytes.
  const std::string invalidUtf8 = "{\"string\":{\"a\":\"\xC3\x28\",\"langue_code\":\"zh\"},\"int\":{\"LV\":3}}";
  const Case cases[] = {
      {"cut off mid-write", R"({"int": {"LV": 3, "sfx_mute": 1)", {"LV"}},
      {"trailing garbage", R"({"int":{"LV":3},"string":{"langue_code":"zh"}}xx)", {"LV", "langue_code"}},
      {"a text where a number goes",
       R"({"int":{"LV":3,"x":"7"},"string":{"langue_code":"zh"}})",
       {"LV", "langue_code"}},
      {"a number where a text goes", R"({"int":{"LV":3},"string":{"langue_code":"zh","y":2}})", {"LV", "langue_code"}},
      {"too big for 32 bits",
       R"({"int":{"LV":3,"x":4294967296},"string":{"langue_code":"zh"}})",
       {"LV", "langue_code"}},
      {"a fraction", R"({"int":{"LV":3,"x":1.5},"string":{"langue_code":"zh"}})", {"LV", "langue_code"}},
      {"past the range of a double",
       R"({"string":{"langue_code":"zh"},"int":{"LV":3,"x":1e400}})",
       {"LV", "langue_code"}},
      // A syntax fault mid-file: the scan picks the pairs up again at the next key.
      {"a stray byte after a value",
       R"({"int":{"x":1 2,"LV":3},"string":{"langue_code":"zh"}})",
       {"LV", "langue_code"},
       "int value 'x' is damaged and lost"},
      {"a value missing", R"({"int":{"x":,"LV":3},"string":{"langue_code":"zh"}})", {"LV", "langue_code"}, "'x'"},
      {"a text that lost its closing quote",
       R"({"string":{"a":"abc,"langue_code":"zh"},"int":{"LV":3}})",
       {"LV", "langue_code"},
       "string value 'a' is damaged and lost"},
      {"garbage where a key was",
       R"({"int":{@#!:9,"LV":3},"string":{"langue_code":"zh"}})",
       {"LV", "langue_code"},
       "unreadable text from byte 8"},
      {"past the range of a double, before the other keys",
       R"({"int":{"x":1e400,"LV":3},"string":{"langue_code":"zh"}})",
       {"LV", "langue_code"},
       "'x'"},
      {"the end of a section lost",
       R"({"int":{"LV":3,"x":9#"string":{"langue_code":"zh"}})",
       {"LV", "langue_code"},
       "'x'"},
      {"a wrong kind after a syntax fault",
       R"({"int":{"LV":3,,"y":"7"},"string":{"langue_code":"zh","a":[1]}})",
       {"LV", "langue_code"},
       "'a' is not a text"},
      {"a section that is no record", R"({"int":[1],"string":{"langue_code":"zh"}})", {"langue_code"}},
      {"bytes that are not UTF-8", invalidUtf8, {"LV", "langue_code"}},
      {"not a record", "[1,2]", {}},
      {"empty file", "", {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Backups of earlier cases stay in place, so each case takes the next free name: ".corrupt"
    // for the first, ".corrupt.1" for the second, and so on.
    const std::string backup = n == 0 ? StorePath() + ".corrupt" : StorePath() + ".corrupt." + std::to_string(n);
    ++n;
    ASSERT_TRUE(WriteFileAtomic(StorePath(), c.bytes));
    // Cleared so that the matches below can only come from this case's Open.
    _log->Clear();
    Prefs::Open(StorePath());
    EXPECT_TRUE(_log->Contains("Prefs: the store", LogLevel::Error)) << c.what;
    // The words after the path pin down the whole name; ".corrupt" alone would also match a line
    // about ".corrupt.1".
    EXPECT_TRUE(_log->Contains(backup + " and the", LogLevel::Error)) << c.what;
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(backup, kept)) << c.what;
    EXPECT_EQ(kept, c.bytes) << c.what;
    auto has = [&](const char* k) { return std::find(c.kept.begin(), c.kept.end(), k) != c.kept.end(); };
    // The default of -1 tells a lost LV from the stored 3.
    EXPECT_EQ(Prefs::GetInt("LV", -1), has("LV") ? 3 : -1) << c.what;
    EXPECT_EQ(Prefs::GetString("langue_code"), has("langue_code") ? "zh" : "") << c.what;
    EXPECT_FALSE(Prefs::HasKey("x") || Prefs::HasKey("y") || Prefs::HasKey("a")) << c.what;
    EXPECT_TRUE(_log->Contains(c.lost, LogLevel::Error)) << c.what;
  }
  // The damaged original is replaced at the next save, by what was kept.
  Prefs::SetInt("sfx_mute", 1);
  // Saving over the damaged file and reopening it without an error shows that the new file is well
  // formed.
  Prefs::Save();
  _log->Clear();
  Prefs::Open(StorePath());
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
  EXPECT_EQ(Prefs::GetInt("sfx_mute"), 1);
}

TEST_F(PrefsTest, DamagedStoreWithoutABackupIsLeftAlone) {
  // A store name with no room for ".corrupt" within the file system's limit
  // of 255 bytes a name: no backup can be made, even as root.
  const std::string file = _dir->path() + "/" + std::string(250, 'p');
  const std::string damaged = R"({"int":{"LV":4,"x":"?"}})";
  ASSERT_TRUE(WriteFileAtomic(file, damaged));
  Prefs::Open(file);
  EXPECT_TRUE(_log->Contains("no backup could be made", LogLevel::Error));
  EXPECT_EQ(Prefs::GetInt("LV"), 4);
  Prefs::SetInt("LV", 5);
  Prefs::Save();
  EXPECT_TRUE(_log->Contains("is not written", LogLevel::Error));
  EXPECT_TRUE(Prefs::lastSaveFailed());
  Prefs::SetInt("LV", 6);
  Prefs::Save();
  EXPECT_EQ(_log->Count(LogLevel::Error), 2) << "the refusal is said once";
  std::string now;
  ASSERT_TRUE(ReadWholeFile(file, now));
  EXPECT_EQ(now, damaged);
}

TEST_F(PrefsTest, UnusualFileTypesAreReportedNotRead) {
  struct Case {
    const char* what;
    // Puts the odd file at the path it is given. It returns void, which ASSERT_EQ needs in the
    // FIFO case.
    std::function<void(const std::string&)> make;
    const char* words;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
      {"dangling link", [](const std::string& p) { std::filesystem::create_symlink("/nonexistent/prefs", p); },
       "is a link to nothing"},
      {"directory", [](const std::string& p) { std::filesystem::create_directories(p + "/x"); }, "is a directory"},
      {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "is a link to a device"},
  };
  for (const Case& c : cases) {
    const std::string file = _dir->path() + "/odd.json";
    // All cases share one path. This removes a link itself and not its target, and does nothing
    // when the path is still free.
    std::filesystem::remove_all(file);
    c.make(file);
    _log->Clear();
    Prefs::Open(file);  // would block on the FIFO or read the device without end
    EXPECT_TRUE(_log->Contains(c.words, LogLevel::Error)) << c.what;
    EXPECT_FALSE(Prefs::HasKey("LV")) << c.what;
  }
}

TEST_F(PrefsTest, PlantedLinkOnATemporaryNameIsNotFollowed) {
  const std::string outside = _dir->path() + "/outside.txt";
  // The temporary stream closes at the end of this statement, so the text is on file before any
  // link points to it.
  std::ofstream(outside) << "untouched";
  // Writing through any of these links would change outside.txt, which is how a followed link
  // would be noticed.
  for (const char* name : {".tmp", ".tmp-000000", ".tmp-XXXXXX"})
    std::filesystem::create_symlink(outside, StorePath() + name);
  Prefs::SetInt("LV", 9);
  Step();
  std::string text;
  ASSERT_TRUE(ReadWholeFile(outside, text));
  EXPECT_EQ(text, "untouched");
  RestartEngine();
  EXPECT_EQ(Prefs::GetInt("LV"), 9);
  // symlink_status looks at the entry itself, so a store that had become a link would not pass as
  // a regular file.
  EXPECT_EQ(std::filesystem::symlink_status(StorePath()).type(), std::filesystem::file_type::regular);
}

TEST_F(PrefsTest, FailedWriteKeepsValuesAndRetriesAtNextChange) {
  // A directory with content where the store must go makes every write fail, even as root.
  std::filesystem::create_directories(StorePath() + "/x");
  Prefs::SetInt("LV", 5);
  Step();
  Prefs::Flush();
  EXPECT_TRUE(_log->Contains("Prefs: cannot write", LogLevel::Error));
  EXPECT_TRUE(Prefs::lastSaveFailed());
  EXPECT_EQ(Prefs::GetInt("LV"), 5);
  EXPECT_FALSE(Prefs::dirty());
  std::filesystem::remove_all(StorePath());
  Step();
  Prefs::Flush();
  EXPECT_FALSE(FileExists(StorePath()));  // nothing changed, nothing written
  Prefs::SetInt("sfx_mute", 1);
  Step();
  Prefs::Flush();
  EXPECT_FALSE(Prefs::lastSaveFailed()) << "the write landed";
  RestartEngine();
  EXPECT_EQ(Prefs::GetInt("LV"), 5);
  EXPECT_EQ(Prefs::GetInt("sfx_mute"), 1);
}

TEST_F(PrefsTest, AStoreTooLargeIsRefusedByItsSizeAndLeftAsItIs) {
  const struct {
    const char* what;
    off_t size;
  } cases[] = {{"one byte over", static_cast<off_t>(Prefs::kMaxFileBytes) + 1}, {"two gigabytes", off_t{2} << 30}};
  for (const auto& c : cases) {
    // Sparse: all zeros, so the file is damaged too, and nothing of it is read.
    std::ofstream(StorePath()).close();
    ASSERT_EQ(::truncate(StorePath().c_str(), c.size), 0) << c.what;
    _log->Clear();
    Prefs::Open(StorePath());
    EXPECT_EQ(_log->Count(LogLevel::Error), 1) << c.what;
    EXPECT_TRUE(_log->Contains(StorePath() + " is " + std::to_string(c.size) + " bytes, more than", LogLevel::Error))
        << c.what;
    ASSERT_FALSE(FileExists(StorePath() + ".corrupt")) << c.what << ": no backup of it";
    Prefs::SetInt("LV", 3);
    Prefs::Save();
    EXPECT_TRUE(Prefs::lastSaveFailed()) << c.what;
    EXPECT_EQ(std::filesystem::file_size(StorePath()), static_cast<uintmax_t>(c.size)) << c.what;
  }
  // A store at the limit is read as usual.
  std::string atLimit = R"({"int":{"LV":7},"string":{"s":")";
  atLimit += std::string(Prefs::kMaxFileBytes - atLimit.size() - 3, 'x') + "\"}}";
  ASSERT_EQ(atLimit.size(), Prefs::kMaxFileBytes);
  ASSERT_TRUE(WriteFileAtomic(StorePath(), atLimit));
  _log->Clear();
  Prefs::Open(StorePath());
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
  EXPECT_EQ(Prefs::GetInt("LV"), 7);
}

TEST_F(PrefsTest, OldBackupsNeverStopTheStoreFromSaving) {
  std::ofstream(StorePath() + ".corrupt") << "old";
  for (int i = 1; i < 1000; ++i) std::ofstream(StorePath() + ".corrupt." + std::to_string(i)) << "old";
  const std::string damaged = R"({"int":{"LV":4,"x":"?"}})";
  ASSERT_TRUE(WriteFileAtomic(StorePath(), damaged));
  Prefs::Open(StorePath());
  EXPECT_TRUE(_log->Contains("it was kept as " + StorePath() + ".corrupt.1000", LogLevel::Error));
  Prefs::SetInt("LV", 5);
  Step();
  RestartEngine();
  EXPECT_EQ(Prefs::GetInt("LV"), 5);
  EXPECT_FALSE(Prefs::lastSaveFailed());
  int backups = 0;
  for (const auto& e : std::filesystem::directory_iterator(_dir->path()))
    backups += e.path().filename().string().rfind("prefs.json.corrupt", 0) == 0;
  EXPECT_EQ(backups, kBackupsKept);
  EXPECT_TRUE(FileExists(StorePath() + ".corrupt.1000"));
  EXPECT_FALSE(FileExists(StorePath() + ".corrupt.990"));
}

TEST_F(PrefsTest, TemporaryFilesOfInterruptedWritesAreRemovedAtOpen) {
  const std::string d = _dir->path();
  const std::string outside = d + "/outside.txt";
  std::ofstream(outside) << "untouched";
  for (const char* name : {"prefs.json.tmp-Ab12Cd", "prefs.json.tmp-zzzzzz"}) std::ofstream(d + "/" + name) << "{";
  // Not the store's: another file's, a name of another shape, a link.
  const std::vector<std::string> kept{"other.json.tmp-Ab12Cd", "prefs.json.tmp-short", "prefs.json.tmp-Ab12Cd7",
                                      "prefs.json.tmp-Ab.2Cd"};
  for (const std::string& name : kept) std::ofstream(d + "/" + name) << "{";
  std::filesystem::create_symlink(outside, d + "/prefs.json.tmp-LnkLnk");
  // A store whose temporary names are shortened to fit.
  const std::string longStore = d + "/" + std::string(250, 'q');
  const std::string longTmp = TemporaryNamePrefix(longStore) + "Xy12Zw";
  std::ofstream(longTmp) << "{";
  Prefs::Open(StorePath());  // as the engine does at start
  EXPECT_FALSE(FileExists(d + "/prefs.json.tmp-Ab12Cd"));
  EXPECT_FALSE(FileExists(d + "/prefs.json.tmp-zzzzzz"));
  for (const std::string& name : kept) EXPECT_TRUE(FileExists(d + "/" + name)) << name;
  EXPECT_TRUE(std::filesystem::is_symlink(d + "/prefs.json.tmp-LnkLnk"));
  EXPECT_TRUE(_log->Contains("removed 2 temporary file(s)", LogLevel::Info));
  Prefs::Open(longStore);
  EXPECT_FALSE(FileExists(longTmp));
}

}  // namespace
