// Listener identity, the global bus and model listener tables.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "game/app/Delegate.h"
#include "game/app/DelegateDef.h"
#include "game/app/Message.h"
#include "game/app/ModelBase.h"
#include "game/app/SoundEvent.h"
#include "support/ScopedContext.h"

namespace {

using app::EventListener;
using app::Message;
using app::MsgType;

// Records which handler ran, in order, into a shared log.
struct Handler {
  std::string name;
  // Not owned. The vector has to outlive the handler, and handlers that share one vector show
  // their relative order in it.
  std::vector<std::string>* log;
  void On(const std::any&) { log->push_back(name); }
  // Has the same signature as On, so two listeners can share a target and differ in the method
  // alone. The suffix tells the two apart in the log.
  void Other(const std::any&) { log->push_back(name + "-other"); }
};

// A free function has no target to keep a count in, so the count is global and lives across tests.
// A test that reads it has to zero it first.
int g_freeCalls = 0;
void FreeHandler(const std::any&) { ++g_freeCalls; }
// Used just for comparison: a second function of the same type whose address differs from
// FreeHandler's.
void OtherFreeHandler(const std::any&) {}

// The same number in another enumeration must be a different key.
enum class OtherEvent { SAME_AS_FINAL = 4, SAME_AS_MUTE = 0 };

// Adds nothing, so the model tests exercise the listener table that ModelBase itself provides.
class TestModel : public app::ModelBase {};

class BusTest : public ::testing::Test {
 protected:
  // The bus of a session of its own: no listener of another test is on it.
  testing_support::ScopedContext context;
  std::vector<std::string> log;
  Handler a{"a", &log}, b{"b", &log}, c{"c", &log};
};

TEST(DelegateTest, IdentityIsTargetAndMethod) {
  std::vector<std::string> log;
  Handler h1{"1", &log}, h2{"2", &log};
  auto lambda = EventListener([](const std::any&) {});
  const EventListener lambdaCopy = lambda;

  struct Case {
    const char* what;
    EventListener x, y;
    bool equal;
  };
  const Case cases[] = {
      {"same object and method", {&h1, &Handler::On}, {&h1, &Handler::On}, true},
      {"same method, other object", {&h1, &Handler::On}, {&h2, &Handler::On}, false},
      {"same object, other method", {&h1, &Handler::On}, {&h1, &Handler::Other}, false},
      {"same free function", FreeHandler, &FreeHandler, true},
      {"other free function", FreeHandler, OtherFreeHandler, false},
      {"copies of one lambda", lambda, lambdaCopy, true},
      {"two wrappings of equal lambdas", [](const std::any&) {}, [](const std::any&) {}, false},
      {"both empty", nullptr, EventListener(), true},
      {"empty std::function is empty", std::function<void(const std::any&)>(), nullptr, true},
      {"method against free function", {&h1, &Handler::On}, FreeHandler, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;

  EventListener bound(&h2, &Handler::On);
  bound(std::any());
  EXPECT_EQ(log, std::vector<std::string>{"2"});
  // An empty delegate tells nobody, and answers the default.
  EXPECT_NO_THROW(EventListener()(std::any()));
  EXPECT_EQ(app::Delegate<int()>()(), 0);
}

// A delegate bound to a method of an engine object notices when that object is destroyed. A later
// call is then skipped: a void delegate does nothing, and one that returns int yields 0 instead of
// the 7 the method would give.
TEST(DelegateTest, MethodOfDestroyedEngineObjectIsSkipped) {
  struct Owner : engine::Object {
    int calls = 0;
    void Tick() { ++calls; }
    int Value() const { return 7; }
  };
  auto owner = std::make_unique<Owner>();
  app::Delegate<void()> tick(owner.get(), &Owner::Tick);
  // The const pointer covers the binding of a const method, next to the non-const one above.
  app::Delegate<int()> value(static_cast<const Owner*>(owner.get()), &Owner::Value);
  tick();
  EXPECT_EQ(owner->calls, 1);
  EXPECT_EQ(value(), 7);
  // The delegates do not own their target. This destroys the object while both are still bound to
  // it.
  owner.reset();
  EXPECT_FALSE(tick.IsTargetAlive());
  EXPECT_NO_THROW(tick());
  EXPECT_EQ(value(), 0);

  // A method of a plain base class of an engine object is watched as well.
  struct Counting {
    int hits = 0;
    void Hit() { ++hits; }
  };
  struct Mixed : engine::Object, Counting {};
  auto mixed = std::make_unique<Mixed>();
  // Hit belongs to Counting, which knows nothing of engine::Object, so the lifetime watch has to
  // come from the Mixed pointer passed here.
  app::Delegate<void()> hit(mixed.get(), &Counting::Hit);
  // Counting is the second base, so its address inside Mixed can differ from that of the whole
  // object. Both ways of binding must still count as the same target, or a listener added through
  // one pointer type could not be removed through the other.
  EXPECT_TRUE(hit == app::Delegate<void()>(static_cast<Counting*>(mixed.get()), &Counting::Hit));
  hit();
  EXPECT_EQ(mixed->hits, 1);
  mixed.reset();
  EXPECT_FALSE(hit.IsTargetAlive());
}

// Covers aliases that take arguments or return a value, in contrast to the listeners above, which
// take one std::any and return nothing.
TEST(DelegateTest, CallbackShapesCarryTheirArguments) {
  app::DelegateDef::calleeBytes2Bytes reverse = [](const app::Bytes& in) { return app::Bytes(in.rbegin(), in.rend()); };
  EXPECT_EQ(reverse({1, 2, 3}), (app::Bytes{3, 2, 1}));
  std::string seen;
  // Captures seen by reference, so the joined text can be checked after the call. Two bytes with
  // path "a/b" give "a/b:2".
  app::DelegateDef::calleeStrBytes2Void both = [&](const std::string& path, const app::Bytes& bytes) {
    seen = path + ":" + std::to_string(bytes.size());
  };
  both("a/b", {9, 9});
  EXPECT_EQ(seen, "a/b:2");
}

// Sending has to look the key up without inserting it. A lookup that creates missing entries would
// make HasKey true here.
TEST_F(BusTest, SendWithoutListenersCreatesNoKey) {
  Message::Send(MsgType::FRANK_FINAL);
  EXPECT_FALSE(Message::HasKey(MsgType::FRANK_FINAL));
}

// The bus keeps duplicates: two registrations of one listener mean two calls per send, and they
// need two removals.
TEST_F(BusTest, DuplicatesRunTwiceAndEachRemovalTakesOne) {
  Message::AddListener(MsgType::FRANK_FINAL, {&a, &Handler::On});
  Message::AddListener(MsgType::FRANK_FINAL, {&a, &Handler::On});
  Message::Send(MsgType::FRANK_FINAL);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));

  log.clear();
  Message::RemoveListener(MsgType::FRANK_FINAL, {&a, &Handler::On});
  Message::Send(MsgType::FRANK_FINAL);
  EXPECT_EQ(log, std::vector<std::string>{"a"});

  Message::RemoveListener(MsgType::FRANK_FINAL, {&a, &Handler::On});
  // The second removal empties the list, and the key disappears with its last listener.
  EXPECT_FALSE(Message::HasKey(MsgType::FRANK_FINAL));
  log.clear();
  Message::Send(MsgType::FRANK_FINAL);
  EXPECT_TRUE(log.empty());
  // Removing what is not there, or from an absent key, is ignored.
  Message::RemoveListener(MsgType::FRANK_FINAL, {&a, &Handler::On});
}

// With a, b, a registered, removing the first a would leave b, a. The log reads a, b, so the later
// registration is the one that goes.
TEST_F(BusTest, RemovalTakesTheLastOccurrence) {
  Message::AddListener(MsgType::LOBBY_MAIN_OPEN, {&a, &Handler::On});
  Message::AddListener(MsgType::LOBBY_MAIN_OPEN, {&b, &Handler::On});
  Message::AddListener(MsgType::LOBBY_MAIN_OPEN, {&a, &Handler::On});
  Message::RemoveListener(MsgType::LOBBY_MAIN_OPEN, {&a, &Handler::On});
  Message::Send(MsgType::LOBBY_MAIN_OPEN);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// The key consists of the enumeration type and the number. If the number alone counted, this send
// would run a as well as b.
TEST_F(BusTest, EnumerationsWithEqualNumbersAreDifferentKeys) {
  Message::AddListener(MsgType::FRANK_FINAL, {&a, &Handler::On});
  Message::AddListener(OtherEvent::SAME_AS_FINAL, {&b, &Handler::On});
  Message::Send(OtherEvent::SAME_AS_FINAL);
  EXPECT_EQ(log, std::vector<std::string>{"b"});
  // The key exists but holds b alone, so nothing matches. The registration of a under the other
  // enumeration has to survive, hence the count of 1.
  Message::RemoveListener(OtherEvent::SAME_AS_FINAL, {&a, &Handler::On});
  EXPECT_EQ(Message::ListenerCount(MsgType::FRANK_FINAL), 1u);
}

// Changes made during a send take effect from the next one. Here b still runs although it was
// removed before its turn, and late waits.
TEST_F(BusTest, DispatchRunsTheListenersPresentWhenItBegan) {
  int lateCalls = 0;
  EventListener late = [&](const std::any&) { ++lateCalls; };
  // The first listener removes the one after it and adds a new one.
  EventListener first = [&](const std::any&) {
    log.push_back("first");
    Message::RemoveListener(MsgType::FRANK_FINAL, {&b, &Handler::On});
    Message::AddListener(MsgType::FRANK_FINAL, late);
  };
  Message::AddListener(MsgType::FRANK_FINAL, first);
  Message::AddListener(MsgType::FRANK_FINAL, {&b, &Handler::On});

  Message::Send(MsgType::FRANK_FINAL);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "b"}));
  EXPECT_EQ(lateCalls, 0);

  log.clear();
  // Matches because it is the same wrapped object that was added. Left in place, first would log
  // again and register late a second time. Once it is gone, late is the sole listener and runs
  // once.
  Message::RemoveListener(MsgType::FRANK_FINAL, first);
  Message::Send(MsgType::FRANK_FINAL);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(lateCalls, 1);
}

// Listeners run in order of registration, and an exception leaves Send at once. The first has
// stored the payload by then, and c, after the throwing one, is not reached. The any_cast needs
// the exact type, so the sender has to pass a bool and not an int.
TEST_F(BusTest, PayloadReachesListenersAndAFailureStopsTheDispatch) {
  bool available = false;
  Message::AddListener(MsgType::AD_VIDEO_STATE_CHANGE, [&](const std::any& p) { available = std::any_cast<bool>(p); });
  Message::AddListener(MsgType::AD_VIDEO_STATE_CHANGE, [](const std::any&) { throw std::runtime_error("boom"); });
  Message::AddListener(MsgType::AD_VIDEO_STATE_CHANGE, {&c, &Handler::On});
  EXPECT_THROW(Message::Send(MsgType::AD_VIDEO_STATE_CHANGE, true), std::runtime_error);
  EXPECT_TRUE(available);
  EXPECT_TRUE(log.empty());
}

// The function is wrapped anew for the removal and still matches, because free functions compare
// by address. Of the two sends, just the first is counted.
TEST_F(BusTest, FreeFunctionListener) {
  g_freeCalls = 0;
  Message::AddListener(MsgType::LOBBY_THIRD_INIT_COMPLETE, FreeHandler);
  Message::Send(MsgType::LOBBY_THIRD_INIT_COMPLETE);
  Message::RemoveListener(MsgType::LOBBY_THIRD_INIT_COMPLETE, FreeHandler);
  Message::Send(MsgType::LOBBY_THIRD_INIT_COMPLETE);
  EXPECT_EQ(g_freeCalls, 1);
}

// Models differ from the global bus here: adding a listener that is already present does not
// duplicate it. After a, b, a the order is b, a, and each runs once.
TEST_F(BusTest, ModelRegistersAListenerOnceAndReAddingMovesItToTheEnd) {
  TestModel model;
  model.AddListener(app::SoundEvent::MUTE_UPDATE, {&a, &Handler::On});
  model.AddListener(app::SoundEvent::MUTE_UPDATE, {&b, &Handler::On});
  model.AddListener(app::SoundEvent::MUTE_UPDATE, {&a, &Handler::On});
  model.SendEvent(app::SoundEvent::MUTE_UPDATE);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

  // Another enumeration's zero is another key.
  log.clear();
  model.SendEvent(OtherEvent::SAME_AS_MUTE);
  EXPECT_TRUE(log.empty());

  // One removal per listener is enough, although a was added twice.
  model.RemoveListener(app::SoundEvent::MUTE_UPDATE, {&a, &Handler::On});
  model.RemoveListener(app::SoundEvent::MUTE_UPDATE, {&b, &Handler::On});
  EXPECT_FALSE(model.HasListeners(app::SoundEvent::MUTE_UPDATE));
}

// Dispose clears the keys of both enumerations in one call. The model can still be asked to send
// afterwards, and the events reach nobody.
TEST_F(BusTest, ModelDisposeDropsEveryListener) {
  TestModel model;
  model.AddListener(app::SoundEvent::MUTE_UPDATE, {&a, &Handler::On});
  model.AddListener(OtherEvent::SAME_AS_FINAL, {&b, &Handler::On});
  model.Dispose();
  model.SendEvent(app::SoundEvent::MUTE_UPDATE);
  model.SendEvent(OtherEvent::SAME_AS_FINAL);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(model.HasListeners(OtherEvent::SAME_AS_FINAL));
}

}  // namespace
