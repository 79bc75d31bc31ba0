// The executable's contract with whoever starts it: the summary line of a run
// with --frames, the one-line notice when a backend is missing, exit codes,
// and the refusals at start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildConfig.h"
#include "support/EngineFixture.h"

namespace {

// An exit code of -1 means that the game could not be started or did not exit normally.
struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs the game with `args` in a clean data folder; `env` goes before the command.
GameRun Game(const std::string& args, const std::string& env = "") {
  // A new folder for each call keeps saved progress from leaking between runs. It outlives the
  // child, because pclose waits for the game before this function returns.
  testing_support::TempDir dir;
  // The audio setting follows `env` on purpose: a prefix such as "env -u DISPLAY" takes it as one
  // more assignment, and with an empty prefix the shell does.
  const std::string cmd =
      env + " SDL_AUDIODRIVER=dummy " + VAVU_GAME_EXE + " --data-dir " + dir.path() + " " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  // The pipe is read to its end first. Waiting earlier could hang, with the game blocked on a full
  // pipe.
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CommandLineTest, AHeadlessRunEndsWithItsSummaryLine) {
  const GameRun r = Game("--headless --frames 30 --seed 5");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The last line: "level=1 frames=30 frame_ms=<mean with three decimals>".
  std::string last = r.output.substr(0, r.output.find_last_not_of('\n') + 1);
  // If there is just one line, the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is kept.
  last = last.substr(last.find_last_of('\n') + 1);
  const std::string head = "level=1 frames=30 frame_ms=";
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  ASSERT_EQ(last.rfind(head, 0), 0u) << r.output;
  const std::string ms = last.substr(head.size());
  const size_t dot = ms.find('.');
  ASSERT_NE(dot, std::string::npos) << last;
  // For "12.345" the dot is at 2 and the size is 6, so 6 - 2 - 1 = 3 decimals.
  EXPECT_EQ(ms.size() - dot - 1, 3u) << last;
  EXPECT_EQ(ms.find_first_not_of("0123456789."), std::string::npos) << last;
}

TEST(CommandLineTest, WithoutADisplayTheWindowRunSaysSoInOneLineAndDrawsOffscreen) {
  const GameRun r = Game("--frames 5", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("No display found: drawing offscreen for 5 frames"), std::string::npos) << r.output;
  // The space after the 5 keeps a count such as 50 from matching.
  EXPECT_NE(r.output.find("frames=5 "), std::string::npos) << r.output;
}

TEST(CommandLineTest, HelpSucceedsAndUnknownOptionsFail) {
  const GameRun help = Game("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  const GameRun bad = Game("--no-such-option");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_EQ(bad.output.find("level="), std::string::npos) << "a refused command line runs nothing";
}

// --version names the game and its version; the log level picks which lines
// reach standard error, --quiet leaves only errors, and the summary line on
// standard output stays whatever is chosen.
TEST(CommandLineTest, VersionAndLogLevels) {
  const GameRun version = Game("--version");
  EXPECT_EQ(version.exitCode, 0) << version.output;
  EXPECT_EQ(version.output, std::string("vavuvirarudo ") + VAVU_VERSION + "\n");

  struct Case {
    const char* args;
    bool debugLines, infoLines;
  };
  const Case cases[] = {{"--log-level debug", true, true},
                        {"--log-level INFO", false, true},
                        {"--log-level warning", false, false},
                        {"--quiet", false, false}};
  for (const Case& c : cases) {
    const GameRun r = Game(std::string("--headless --frames 30 --seed 5 ") + c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find("level=1 frames=30 "), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find("[Debug]") != std::string::npos, c.debugLines) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find("[Info]") != std::string::npos, c.infoLines) << c.args << "\n" << r.output;
  }
  // Without a display, --quiet also drops the notice about drawing offscreen.
  const GameRun quiet = Game("--frames 5 --quiet", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("No display found"), std::string::npos) << quiet.output;
}

struct Outcome {
  int code = -1;
  std::string err;
};

// Runs the game with `args`; `before` goes in front of the command (an env call, a setpriv).
Outcome RunExecutable(const std::string& args, const std::string& dir, const std::string& before = "") {
  const std::string errFile = dir + "/stderr.txt";
  const std::string command =
      before + " '" + std::string(VAVU_GAME_EXE) + "' " + args + " >/dev/null 2>'" + errFile + "'";
  const int status = std::system(command.c_str());
  Outcome o;
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  o.err = ss.str();
  return o;
}

// What would lose a run's progress or its picture is refused before the first
// frame, with a message; misuse exits 2.
TEST(CommandLineTest, RefusesAtStartWhatWouldFailAtTheEndAndMisuseExits2) {
  testing_support::TempDir dir;
  const std::string d = dir.path();
  std::ofstream(d + "/plain-file") << "x";
  std::filesystem::create_directories(d + "/folder");
  const std::string ok = "--headless --frames 1 --data-dir '" + d + "/data'";
  struct Case {
    const char* what;
    std::string args;
    int code;
    const char* message;  // on standard error
  };
  const Case cases[] = {
      {"unknown option", "--no-such-option", 2, "no-such-option"},
      {"negative frame count", "--headless --frames -3", 2, "not in range 0 to 10000000"},
      {"frame count past any run", "--headless --frames 99999999999", 2, "not in range 0 to 10000000"},
      {"unknown log level", "--headless --frames 1 --log-level loud", 2, "--log-level"},
      {"quiet with a log level", "--headless --frames 1 --quiet --log-level info", 2, "excludes"},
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
    if (c.message) {
      EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << "\n" << o.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(d + "/folder/prefs.json"));
}

// Folders that cannot hold saved data are refused in one line that says
// what is wrong, whether named or the default one, and never by a crash.
TEST(CommandLineTest, UnusableDataFoldersAreRefusedInOneLineThatSaysWhy) {
  testing_support::TempDir dir;
  const std::string d = dir.path();
  std::filesystem::create_symlink("loop", d + "/loop");
  const std::string run = "--headless --frames 1";
  struct Case {
    const char* what;
    std::string args;
    std::string before;
    const char* words;
  };
  std::vector<Case> cases = {
      {"a link in a loop on the way", run + " --data-dir '" + d + "/loop/data'", "", "leads round in a loop"},
      {"a name too long on the way", run + " --data-dir '" + d + "/" + std::string(300, 'n') + "/data'", "",
       "longer than the file system allows"},
      {"a folder of the kernel's", run + " --data-dir /proc/self", "", "proc file system, which takes no files"},
      {"the default folder under a loop", run, "env -u VAVU_DATA_DIR XDG_DATA_HOME='" + d + "/loop'",
       "leads round in a loop"},
  };
  // A parent that cannot be entered; root enters everything, so the game runs as nobody then.
  const std::string locked = d + "/locked";
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  const bool asRoot = ::geteuid() == 0;
  if (!asRoot || std::system("setpriv --version >/dev/null 2>&1") == 0) {
    std::filesystem::permissions(d, std::filesystem::perms::all);
    cases.push_back({"a parent that cannot be entered", run + " --data-dir '" + locked + "/inner/data'",
                     asRoot ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "", "cannot be entered"});
  }
  for (const Case& c : cases) {
    const Outcome o = RunExecutable(c.args, d, c.before);
    EXPECT_EQ(o.code, 1) << c.what << "\n" << o.err;
    EXPECT_NE(o.err.find("Cannot keep saved data in"), std::string::npos) << c.what << "\n" << o.err;
    EXPECT_NE(o.err.find(c.words), std::string::npos) << c.what << "\n" << o.err;
    EXPECT_EQ(o.err.find("filesystem"), std::string::npos) << c.what << "\n" << o.err;
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// SIGTERM and SIGINT end a run as its last frame would: the store is written
// (temporary files left by an earlier run that was killed are gone), the
// summary line is printed, and the status says which signal it was.
TEST(CommandLineTest, AStopSignalEndsTheRunThroughItsNormalEnd) {
  for (const int sig : {SIGTERM, SIGINT}) {
    testing_support::TempDir dir;
    const std::string data = dir.path() + "/data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/prefs.json.tmp-Kil1ed") << "{\"int\":";
    const std::string out = dir.path() + "/out.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(VAVU_GAME_EXE, VAVU_GAME_EXE, "--headless", "--autoplay", "--seed", "3", "--frames", "1000000",
            "--data-dir", data.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The store is written at the end of the first frames; the run is well under way then.
    for (int i = 0; i < 3000 && !std::filesystem::exists(data + "/prefs.json"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, sig);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string output = ReadText(out);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << output;
    const size_t at = output.find("level=");
    ASSERT_NE(at, std::string::npos) << output;
    // The level the line reports is the one stored.
    const int level = std::atoi(output.c_str() + at + 6);
    const std::string stored = ReadText(data + "/prefs.json");
    if (level > 1) {
      EXPECT_NE(stored.find("\"LV\":" + std::to_string(level)), std::string::npos) << stored;
    }
    for (const auto& e : std::filesystem::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

// A disk that takes no more bytes (here a file-size limit of zero, which
// fails writes as a full disk does): the run goes on, then says the progress
// could not be saved and ends with status 1.
TEST(CommandLineTest, ARunWhoseProgressCannotBeSavedFails) {
  testing_support::TempDir dir;
  const std::string cmd = std::string("sh -c \"trap '' XFSZ; ulimit -f 0; exec env SDL_AUDIODRIVER=dummy '") +
                          VAVU_GAME_EXE + "' --headless --frames 30 --data-dir '" + dir.path() + "/data'\" 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_NE(output.find("Prefs: cannot write"), std::string::npos) << output;
  EXPECT_NE(output.find("The progress of this run could not be saved"), std::string::npos) << output;
  EXPECT_NE(output.find("level=1 frames=30"), std::string::npos) << output;
}

}  // namespace
