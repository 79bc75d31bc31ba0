// What start-up hands the lower subsystems that read files: the colour-lookup
// filter opens its bundle through the remote files, so a copy saved in the
// persistent folder serves when none is packed.

#include <gtest/gtest.h>

#include "engine/Bundle.h"
#include "engine/FileUtil.h"
#include "engine/Texture.h"
#include "game/imaging/LUtFilter.h"
#include "game/remote/RodidoAssetUtil.h"
#include "support/UIFixture.h"

namespace {

using imaging::LUT_TYPE;
using imaging::LUtFilter;
using remote::RodidoAssetUtil;

using LoaderWiringTest = testing_support::UIGameTest;

// A bundle with one look whose every texel is `colour`.
std::string OneLookBundle(engine::Color32 colour) {
  engine::Texture lut(256, 128, colour);
  std::string png;
  EXPECT_TRUE(lut.EncodePng(png));
  return engine::Bundle::Pack({{LUtFilter::LUtNames[static_cast<size_t>(LUT_TYPE::PALADIN)], png}});
}

void Save(const std::string& relativePath, const std::string& bytes) {
  const std::string path = RodidoAssetUtil::Combine(RodidoAssetUtil::PersistentRoot(), relativePath);
  std::string error;
  ASSERT_TRUE(engine::EnsureDirectory(path.substr(0, path.find_last_of('/')), &error)) << error;
  ASSERT_TRUE(engine::WriteFileAtomic(path, bytes, &error)) << error;
}

TEST_F(LoaderWiringTest, TheLookupBundleIsFoundInThePersistentFolderWhenNoneIsPacked) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  ASSERT_TRUE(LUtFilter::calleeLoadLocalBundle()) << "start-up wires the bundle loader";

  const engine::Color32 saved{10, 200, 30, 255};
  Save(LUtFilter::LUT_BUNDLE_PATH, OneLookBundle(saved));
  testing_support::TempDir nothingPacked;
  RodidoAssetUtil::streamingRootOverride() = nothingPacked.path();
  bool ready = false;
  LUtFilter::AsyncInitResource([&](bool ok) { ready = ok; });
  ASSERT_TRUE(ready);
  auto lut = LUtFilter::FetchLUtTexture(LUT_TYPE::PALADIN);
  ASSERT_NE(lut, nullptr);
  EXPECT_EQ(lut->GetPixel32(100, 50), saved);
  // The bundle holds only that look.
  EXPECT_EQ(LUtFilter::FetchLUtTexture(LUT_TYPE::ZEKE), nullptr);
}

TEST_F(LoaderWiringTest, APackedLookupBundleWinsOverASavedOne) {
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  Save(LUtFilter::LUT_BUNDLE_PATH, OneLookBundle({10, 200, 30, 255}));
  bool ready = false;
  LUtFilter::AsyncInitResource([&](bool ok) { ready = ok; });
  ASSERT_TRUE(ready);
  // The packed bundle has every look.
  EXPECT_NE(LUtFilter::FetchLUtTexture(LUT_TYPE::ZEKE), nullptr);
}

}  // namespace
