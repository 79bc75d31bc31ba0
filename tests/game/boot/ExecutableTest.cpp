// The executable's refusals at start: what would lose a run's progress or its
// picture is refused before the first frame, and misuse exits 2.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/EngineFixture.h"

namespace {

struct Outcome {
  int code = -1;
  std::string err;
};

// The shell runs the quoted program with its normal output dropped and its standard error kept in
// a file under dir, which the next run overwrites. The arguments reach the shell as they are, so
// callers must put quotes around paths. An ordinary exit yields its own code. Death by a signal
// yields 128 plus the signal number, for example 139 for signal 11, which can never match the 0, 1
// or 2 expected in the table.
Outcome RunExecutable(const std::string& args, const std::string& dir) {
  const std::string errFile = dir + "/stderr.txt";
  const std::string command = std::string("'") + VAVU_EXECUTABLE + "' " + args + " >/dev/null 2>'" + errFile + "'";
  const int status = std::system(command.c_str());
  Outcome o;
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  o.err = ss.str();
  return o;
}

TEST(ExecutableTest, RefusesAtStartWhatWouldFailAtTheEnd) {
  testing_support::TempDir dir;
  const std::string d = dir.path();
  std::ofstream(d + "/plain-file") << "x";
  std::filesystem::create_directories(d + "/folder");
  // A command line that is valid by itself, so in the cases built on it the added screenshot
  // option is the only thing left to refuse.
  const std::string ok = "--headless --frames 1 --data-dir '" + d + "/data'";
  struct Case {
    const char* what;
    std::string args;
    int code;
    const char* message;  // on standard error
  };
  // Code 2 stands for a command line that is wrong in itself, code 1 for a well-formed one whose
  // path cannot be used.
  const Case cases[] = {
      {"unknown option", "--no-such-option", 2, "no-such-option"},
      {"negative frame count", "--headless --frames -3", 2, "--frames"},
      {"screenshot without frames", "--headless --screenshot '" + d + "/a.png'", 2, "--frames"},
      {"empty screenshot name", ok + " --screenshot ''", 2, "the file name is empty"},
      {"screenshot on a folder", ok + " --screenshot '" + d + "/folder'", 1, "it is a directory"},
      {"screenshot in a missing folder", ok + " --screenshot '" + d + "/nowhere/a.png'", 1, "does not exist"},
      {"data folder that is a file", "--headless --frames 1 --data-dir '" + d + "/plain-file'", 1,
       "Cannot keep saved data"},
      {"data folder that cannot be made", "--headless --frames 1 --data-dir /proc/vavu-no-such-folder", 1,
       "Cannot keep saved data"},
      {"help", "--help", 0, nullptr},
  };
  for (const Case& c : cases) {
    const Outcome o = RunExecutable(c.args, d);
    EXPECT_EQ(o.code, c.code) << c.what << "\n" << o.err;
    // The help case has no message, and searching a string for a null pointer is undefined.
    if (c.message) {
      EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << "\n" << o.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(d + "/folder/prefs.json"));
}

}  // namespace
