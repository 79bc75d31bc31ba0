#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Engine.h"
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

}  // namespace
