#pragma once
// A headless engine on a manual clock, with its own temporary data folder and
// the project's assets, fresh for every test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace testing_support {

// Collects log lines for checks on exact texts.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return _lines; }
  bool Contains(std::string_view fragment, engine::LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  int Count(engine::LogLevel level) const;
  void Clear() { _lines.clear(); }

 private:
  int _handle;
  std::vector<Line> _lines;
};

// A fresh temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs `frames` frames of `dt` seconds each.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  // Steps until `done` holds; false if it still does not after `maxFrames`.
  template <class F>
  bool StepUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Tears the engine down and starts a new one on the same data folder.
  void RestartEngine();
  virtual engine::EngineOptions Options();

  std::unique_ptr<TempDir> _dir;
  std::unique_ptr<engine::Engine> _engine;
  std::unique_ptr<LogCapture> _log;
};

// The assets folder of the source tree.
std::string AssetsDir();

}  // namespace testing_support
