// Templates and scene objects built from arbitrary text, including nested
// templates of the shipped content: no crash, no hang, no endless growth.

#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "game/boot/GameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    fuzzing::SharedEngine();
    boot::RegisterGameTypes();
    return true;
  }();
  (void)registered;
  auto& eng = fuzzing::SharedEngine();
  auto tpl = engine::Template::FromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (!tpl) return 0;
  if (engine::SceneObject* obj = engine::Instantiate(tpl)) eng.DestroyImmediate(obj);
  return 0;
}
