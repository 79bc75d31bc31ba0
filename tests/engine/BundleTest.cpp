// Pack files round-trip, damaged ones are refused, asynchronous creation waits a frame.

#include "engine/Bundle.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using BundleTest = EngineTest;

TEST_F(BundleTest, PackedFilesReadBackAndDamagedPacksAreRefused) {
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end.
  const std::string bytes = Bundle::Pack({{"preload_fui.bytes", std::string("\0\1binary", 8)}, {"a.txt", "hello"}});
  auto b = Bundle::LoadFromMemory(bytes, "ui/preload");
  ASSERT_TRUE(b);
  // Names come back sorted, not in the order they were packed.
  EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"a.txt", "preload_fui.bytes"}));
  std::string got;
  ASSERT_TRUE(b->ReadBytes("preload_fui.bytes", got));
  EXPECT_EQ(got, std::string("\0\1binary", 8));
  EXPECT_EQ(b->LoadText("a.txt")->text(), "hello");
  EXPECT_FALSE(b->Contains("b.txt"));

  // Bytes that are no pack at all, a good pack cut short, and a start with nothing after it. Each
  // must log exactly one error.
  for (const std::string& bad : {std::string("nope"), bytes.substr(0, 20), std::string("VPK1\x05\0\0\0", 8)})
    EXPECT_EQ(Bundle::LoadFromMemory(bad, "bad"), nullptr);
  EXPECT_EQ(_log->Count(LogLevel::Error), 3);
}

TEST_F(BundleTest, AsyncCreationCompletesNextFrame) {
  std::shared_ptr<Bundle> got;
  // The callback writes to got by reference, so got must outlive the Step that runs it.
  Bundle::LoadFromMemoryAsync(Bundle::Pack({{"x", "1"}}), "b", [&](std::shared_ptr<Bundle> b) { got = b; });
  EXPECT_FALSE(got);
  Step();
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->Contains("x"));
}

}  // namespace
