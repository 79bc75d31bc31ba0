#pragma once
// A small set of part templates, clips and joint infos written into a private
// assets folder, so body tests control every bone name and asset.

#include <filesystem>
#include <string>

#include "engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace body_testing {

class BodyRigTest : public testing_support::EngineTest {
 protected:
  engine::EngineOptions Options() override;
  void SetUp() override;
  void Write(const std::string& rel, const std::string& text);
  static std::string Part(const std::string& name, const std::string& syncer, const std::string& bones,
                          const std::string& base = "AnmMergePartBase");
  // A combiner root "Runner" with a VavuvirarudoCombiner (or the given type).
  engine::SceneObject* MakeCombinerRoot(const std::string& type = "VavuvirarudoCombiner");

  std::filesystem::path _assets;
};

}  // namespace body_testing
