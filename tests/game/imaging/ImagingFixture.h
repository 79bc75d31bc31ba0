#pragma once
// A headless engine with the image tools' kernels registered and a fresh UI root.

#include "engine/Texture.h"
#include "game/imaging/ImagingTypes.h"
#include "support/EngineFixture.h"
#include "toolkit/UIRoot.h"

class ImagingTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    imaging::RegisterImagingTypes();
  }
  // A picture whose every pixel differs: a gradient with a pattern.
  static std::shared_ptr<engine::Texture> Gradient(int w, int h) {
    auto tex = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        tex->SetPixel32(
            x, y,
            {static_cast<uint8_t>(x * 255 / std::max(1, w - 1)), static_cast<uint8_t>(y * 255 / std::max(1, h - 1)),
             static_cast<uint8_t>((x * 37 + y * 91) % 256), static_cast<uint8_t>(128 + (x + y) % 128)});
    return tex;
  }
};
