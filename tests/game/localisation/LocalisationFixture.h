#pragma once
// A headless engine with a fresh language model, a clean locale and no UI
// texts or default font. Tests that need their own translation files use
// OwnAssetsTest, whose resources folder starts empty.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/Resources.h"
#include "game/localisation/LangueModel.h"
#include "game/localisation/LangueTool.h"
#include "support/EngineFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIConfig.h"

namespace localisation_test {

// Sets locale variables for one test and puts the old values back afterwards.
class LocaleEnv {
 public:
  static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  LocaleEnv() {
    for (const char* v : kVars) {
      const char* value = std::getenv(v);
      _saved[v] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    Clear();
  }
  ~LocaleEnv() {
    for (auto& [name, value] : _saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void Clear() {
    for (const char* v : kVars) ::unsetenv(v);
  }
  void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

 private:
  std::map<std::string, std::optional<std::string>> _saved;
};

class LocalisationTest : public testing_support::EngineTest {
 protected:
  // The language model and the country source start fresh with each engine
  // (RestartEngine gives a test a second start).
  //
  // Starts the language model with the session locale LANG=`locale` and lets its files arrive.
  void InitWithLocale(const std::string& locale) {
    _env.Set("LANG", locale);
    localisation::LangueModel::inst().Init();
    Step(2);
  }

  LocaleEnv _env;
};

class OwnAssetsTest : public LocalisationTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = LocalisationTest::Options();
    std::filesystem::create_directories(_assets.path() + "/Resources/Langue");
    o.assetsDir = _assets.path();
    return o;
  }
  // Writes "Resources/Langue/<name>.xml" of this test's resources.
  void WriteLangue(const std::string& name, const std::string& text) {
    std::ofstream(_assets.path() + "/Resources/Langue/" + name + ".xml", std::ios::binary) << text;
    engine::Resources::UnloadAll();
  }

  testing_support::TempDir _assets;
};

}  // namespace localisation_test
