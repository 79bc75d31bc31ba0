/*
 * Surrounds each test with a fresh engine, a temporary data folder and a log listener. Order
 * matters: the folder comes first because Options reads its path, and the listener comes last, so
 * lines logged during start-up are not captured. TearDown releases them in reverse.
 */
#include "support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "BuildConfig.h"
#include "game/boot/GameTypes.h"

namespace testing_support {

LogCapture::LogCapture() {
  _handle = engine::Log::AddListener([this](const std::string& text, const std::string&, engine::LogLevel level) {
    _lines.push_back({level, text});
  });
}
LogCapture::~LogCapture() { engine::Log::RemoveListener(_handle); }

bool LogCapture::Contains(std::string_view fragment, engine::LogLevel level) const {
  for (auto& l : _lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : _lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
int LogCapture::Count(engine::LogLevel level) const {
  int n = 0;
  for (auto& l : _lines) n += l.level == level;
  return n;
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path() / ("vavu-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(base);
  _path = base.string();
}
TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

std::string AssetsDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("VAVU_TEST_ASSETS"); env && *env) return env;
  return VAVU_SOURCE_ASSETS_DIR;
}

engine::EngineOptions EngineTest::Options() {
  engine::EngineOptions o;
  o.assetsDir = AssetsDir();
  o.dataDir = _dir->path();
  o.seed = 1234;
  o.logToStderr = std::getenv("VAVU_TEST_LOG") != nullptr;
  return o;
}

void EngineTest::SetUp() {
  // Class-level tables of the frame start fresh in every test.
  _dir = std::make_unique<TempDir>();
  // Options is virtual, so a derived fixture can change the settings or write files before the
  // engine starts.
  _engine = std::make_unique<engine::Engine>(Options());
  boot::RegisterGameTypes();
  _log = std::make_unique<LogCapture>();
}

void EngineTest::TearDown() {
  _log.reset();
  _engine.reset();
  _dir.reset();
}

void EngineTest::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) _engine->Step(dt);
}

void EngineTest::RestartEngine() {
  _log.reset();
  // Destroyed explicitly, since assigning alone would build the new engine while the old one still
  // lived. Log lines captured earlier are dropped.
  _engine.reset();
  _engine = std::make_unique<engine::Engine>(Options());
  boot::RegisterGameTypes();
  _log = std::make_unique<LogCapture>();
}

}  // namespace testing_support
