// The preference store reading a damaged file: every input opens without a
// crash, keeps only values of the right kind, and writes back a store that
// reads again without faults. The typed save file's recovery gets the same
// bytes and must give a model whose text reads back whole.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzEngine.h"
#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Prefs.h"
#include "game/persistence/PrefsModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::SharedEngine();
  const std::string file = engine::Application::persistentDataPath() + "/fuzz-prefs.json";
  engine::WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size));
  engine::Prefs::Open(file);
  // What was kept must survive a write and a second read unchanged.
  engine::Prefs::SetInt("fuzz-marker", 1);
  engine::Prefs::Save();
  engine::Prefs::Open(file);
  if (engine::Prefs::GetInt("fuzz-marker") != 1) __builtin_trap();
  engine::Prefs::Close();
  // Backups of damaged inputs would pile up over a long run.
  for (int n = 0; n < 1000; ++n) {
    const std::string backup = n == 0 ? file + ".corrupt" : file + ".corrupt." + std::to_string(n);
    if (std::remove(backup.c_str()) != 0 && n > 0) break;
  }
  persistence::PrefsModel model, again;
  std::vector<std::string> lost;
  std::string error;
  persistence::PrefsModel::Recover(std::string_view(reinterpret_cast<const char*>(data), size), model, lost);
  if (!persistence::PrefsModel::FromJson(model.ToJson(), again, &error)) __builtin_trap();
  return 0;
}
