#pragma once
// Runner tests: a headless engine whose real-time clock follows the manual
// clock, with the runner subsystem's process-wide lists cleared, and helpers
// to build small templates from text.

#include <memory>
#include <string>

#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "support/EngineFixture.h"

namespace runner_test {

class RunnerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the template text at the scene root (and keeps the template alive).
  engine::SceneObject* Build(const std::string& json, const std::string& name = "inline");
  std::shared_ptr<engine::Template> Parse(const std::string& json, const std::string& name = "inline");
  // The window layer as start-up prepares it (windows registered, the "Preload"
  // UI package loaded), without the boot scene's preload screen.
  void PrepareWindows();

 private:
  std::vector<std::shared_ptr<engine::Template>> _templates;
};

}  // namespace runner_test
