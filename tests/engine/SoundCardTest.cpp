// Opening the sound card through ALSA: a machine without one hears of it in
// the game's own words, not in the sound library's.

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/FileUtil.h"
#include "engine/audio/AudioDevice.h"
#include "support/EngineFixture.h"

using testing_support::TempDir;

namespace {

TEST(SoundCardTest, OpeningThroughAlsaWritesNothingToStandardError) {
  TempDir dir;
  const std::string errPath = dir.path() + "/stderr.txt";
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int file = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, STDERR_FILENO);
  std::string why;
  const bool opened = engine::AudioDevice::Open(&why);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(file);
  close(saved);
  if (opened) engine::AudioDevice::Close();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  std::string written;
  ASSERT_TRUE(engine::ReadWholeFile(errPath, written));
  EXPECT_EQ(written, "") << (opened ? "opened" : "not opened: " + why);
  if (!opened) {
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
