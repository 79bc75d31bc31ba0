// A program whose engine outlives main() and ends through exit() must end
// cleanly whichever libraries it used: their global state is set up at start
// and never made or torn down again on the way out.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

class EngineAtExitTest : public testing::TestWithParam<const char*> {};

TEST_P(EngineAtExitTest, EndsWithStatusZero) {
  const std::string command = std::string("'") + VAVU_ENGINE_AT_EXIT_EXE + "' " + GetParam();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Libraries, EngineAtExitTest, testing::Values("decrypt", "request", "both"));

}  // namespace
