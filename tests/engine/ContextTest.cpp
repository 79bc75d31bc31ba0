#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string>* g_events = nullptr;

struct First {
  int value = 7;
  ~First() { g_events->push_back("First"); }
};
struct Second {
  std::string text = "fresh";
  // A state that reaches another on its way out finds it alive.
  ~Second() { g_events->push_back("Second sees " + std::to_string(engine::Context::Current().Get<First>().value)); }
};

TEST(ContextTest, StatesAreMadeOnFirstUseAndGoNewestFirstWithTheEngine) {
  std::vector<std::string> events;
  g_events = &events;
  testing_support::TempDir data;
  engine::EngineOptions options;
  options.dataDir = data.path();
  options.logToStderr = false;
  {
    engine::Engine engine(options);
    auto& ctx = engine::Context::Current();
    EXPECT_EQ(ctx.Find<First>(), nullptr);
    ctx.Get<First>().value = 9;
    ctx.Get<Second>().text = "changed";
    EXPECT_EQ(&ctx.Get<First>(), ctx.Find<First>());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"Second sees 9", "First"}));
  EXPECT_FALSE(engine::Context::Exists());

  // The next engine starts clean.
  events.clear();
  {
    engine::Engine engine(options);
    EXPECT_EQ(engine::Context::Current().Get<Second>().text, "fresh");
    EXPECT_EQ(engine::Context::Current().Get<First>().value, 7);
  }
  g_events = nullptr;
}

// The log is the process's and outlives engines, but what an engine added to
// it goes with that engine; so do its voices in the process's mixer.
TEST(ContextTest, AnEnginesListenersAndVoicesGoWithItAndTheLogStays) {
  testing_support::TempDir data;
  engine::EngineOptions options;
  options.dataDir = data.path();
  options.logToStderr = false;
  std::vector<std::string> before, during;
  const int early = engine::Log::AddListener(
      [&](const std::string& text, const std::string&, engine::LogLevel) { before.push_back(text); });
  {
    engine::Engine engine(options);
    engine::Log::AddListener(
        [&](const std::string& text, const std::string&, engine::LogLevel) { during.push_back(text); });
    const auto clip = engine::AudioClip::FromSamples(std::vector<float>(2000, 0.1f), "tone");
    engine::AudioMixer::Play({clip, nullptr, 1.0f, 1.0f, true, false});
    EXPECT_EQ(engine::AudioMixer::voiceCount(), 1);
    engine::Log::Info("while it runs");
  }
  EXPECT_EQ(engine::AudioMixer::voiceCount(), 0);
  engine::Log::Info("after it");
  // The engine's own lines may come between: only these two are looked for.
  const auto has = [](const std::vector<std::string>& lines, const char* text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  EXPECT_TRUE(has(during, "while it runs"));
  EXPECT_FALSE(has(during, "after it"));
  EXPECT_TRUE(has(before, "while it runs"));
  EXPECT_TRUE(has(before, "after it"));
  // With no engine, real time still runs.
  EXPECT_GE(engine::Time::realtimeSinceStartup(), 0.0);
  engine::Log::RemoveListener(early);
}

}  // namespace
