#pragma once
// The cached form of one analytics event: its name and its parameters, kept as
// JSON text ({"nameEvt":..., "dictParams":{...} or null}) so that later reuse
// of the shared parameter map cannot change an event already cached.

#include <optional>
#include <string>

#include "game/services/ThirdSdkTypes.h"

namespace services {

class AnalysticsEvtPair {
 public:
  std::string nameEvt;
  // None when the event had no parameters.
  std::optional<ThirdSdk::ObjectMap> dictParams;

  // Throws std::invalid_argument for a parameter the services cannot carry.
  static std::string GenEvtPairString(const std::string& name, const ThirdSdk::ObjectMap* dictParams);
  // Numbers come back with the JSON package's types (int64_t, double). None
  // for text that is not an event pair.
  static std::optional<AnalysticsEvtPair> GenEvtPairObj(const std::string& strJson);
};

}  // namespace services
