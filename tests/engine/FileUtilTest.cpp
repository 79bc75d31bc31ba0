// The file helpers under the stores: temporary names at the length limit,
// the mode of new files, and what is said about folders that cannot be used.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtil.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// Restores the process's umask when it goes.
struct UmaskGuard {
  explicit UmaskGuard(mode_t mask) : old(::umask(mask)) {}
  ~UmaskGuard() { ::umask(old); }
  mode_t old;
};

TEST(FileUtilTest, AnyNameThatFitsCanBeWrittenAtomically) {
  struct Case {
    const char* what;
    std::string name;
  };
  std::string han;
  for (int i = 0; i < 85; ++i) han += "\xE8\xBF\x9B";  // 255 bytes of three-byte characters
  const Case cases[] = {
      {"short", "a.json"},
      {"room for the temporary part just", std::string(244, 'n')},
      {"one byte past that", std::string(245, 'n')},
      {"the longest name there is", std::string(255, 'n')},
      {"the longest name in characters of several bytes", han},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/" + c.name;
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(path, "first", &error)) << c.what << ": " << error;
    ASSERT_TRUE(WriteFileAtomic(path, "second", &error)) << c.what << ": " << error;
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back)) << c.what;
    EXPECT_EQ(back, "second") << c.what;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{c.name}) << c.what << ": nothing else is left behind";
    // The shortened temporary name still ends in whole characters.
    const std::string prefix = TemporaryNamePrefix(path);
    const std::string tmpName = prefix.substr(prefix.find_last_of('/') + 1);
    EXPECT_LE(tmpName.size() + 6, 255u) << c.what;
    const size_t cut = tmpName.size() - std::string(".tmp-").size();
    ASSERT_EQ(c.name.compare(0, cut, tmpName, 0, cut), 0) << c.what;
    EXPECT_TRUE(cut == c.name.size() || (static_cast<unsigned char>(c.name[cut]) & 0xC0) != 0x80) << c.what;
  }
}

TEST(FileUtilTest, NewFilesTakeTheModeTheUmaskLeaves) {
  const struct { mode_t umask, mode; } cases[] = {{077, 0600}, {022, 0644}, {002, 0664}, {0, 0666}};
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/prefs.json";
    {
      UmaskGuard guard(c.umask);
      ASSERT_TRUE(WriteFileAtomic(path, "{}"));
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << "umask " << std::oct << c.umask;
  }
}

TEST(FileUtilTest, FoldersThatCannotBeUsedAreExplainedWithoutThrowing) {
  testing_support::TempDir dir;
  const std::string d = dir.path();
  std::filesystem::create_symlink("loop", d + "/loop");
  std::ofstream(d + "/plain-file") << "x";
  std::filesystem::create_directories(d + "/locked");
  std::filesystem::permissions(d + "/locked", std::filesystem::perms::none);
  struct Case {
    const char* what;
    std::string folder;
    const char* words;
    bool rootIgnores = false;  // permissions do not stop root
  };
  const Case cases[] = {
      {"a link in a loop on the way", d + "/loop/data", "is a link that leads round in a loop"},
      {"a name too long on the way", d + "/" + std::string(300, 'a') + "/data", "longer than the file system allows"},
      {"a file on the way", d + "/plain-file/data", "is a file, not a folder"},
      {"a parent that cannot be entered", d + "/locked/inner/data", "cannot be entered", true},
      {"a folder of the kernel's", "/proc/self", "proc file system, which takes no files"},
  };
  for (const Case& c : cases) {
    if (c.rootIgnores && ::geteuid() == 0) continue;
    std::string why;
    bool ok = true;
    EXPECT_NO_THROW(ok = CanCreateFilesIn(c.folder, &why)) << c.what;
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(why.find(c.words), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << c.what;
  }
  std::filesystem::permissions(d + "/locked", std::filesystem::perms::owner_all);
  std::string why;
  EXPECT_TRUE(CanCreateFilesIn(d + "/new/folder", &why)) << why;
  EXPECT_TRUE(Names(d + "/new/folder").empty()) << "the probe is removed";
}

TEST(FileUtilTest, BackupsRotateKeepingTheNewest) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/save.json";
  // A thousand backups of earlier damage, and a folder under a backup's name that is not ours.
  std::ofstream(path + ".corrupt") << "0";
  for (int i = 1; i < 1000; ++i)
    if (i != 5) std::ofstream(path + ".corrupt." + std::to_string(i)) << i;
  std::filesystem::create_directories(path + ".corrupt.5");
  std::string keptAs, error;
  ASSERT_TRUE(KeepBackup(path, "newest", keptAs, &error)) << error;
  EXPECT_EQ(keptAs, path + ".corrupt.1000");
  std::vector<std::string> left = Names(dir.path());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected{"save.json.corrupt.5"};
  for (int i = 1000 - kBackupsKept + 1; i <= 1000; ++i) expected.push_back("save.json.corrupt." + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  std::string back;
  ASSERT_TRUE(ReadWholeFile(keptAs, back));
  EXPECT_EQ(back, "newest");
}

TEST(FileUtilTest, ReadingStopsAtTheLimitBeforeReading) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/big";
  std::ofstream(path) << std::string(100, 'x');
  std::string out = "untouched";
  EXPECT_FALSE(ReadWholeFile(path, out, 99));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(out, "untouched");
  EXPECT_TRUE(ReadWholeFile(path, out, 100));
  EXPECT_EQ(out.size(), 100u);
}

}  // namespace
