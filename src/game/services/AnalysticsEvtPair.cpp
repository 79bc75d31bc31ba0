/*
 * Converts an analytics event to JSON text and back, so that it can wait in the cache. Writing and
 * reading must agree on the two keys.
 */
#include "game/services/AnalysticsEvtPair.h"

#include <nlohmann/json.hpp>

#include "game/services/ParamJson.h"

namespace services {

std::string AnalysticsEvtPair::GenEvtPairString(const std::string& name, const ThirdSdk::ObjectMap* dictParams) {
  nlohmann::json pair = {{"nameEvt", name}};
  pair["dictParams"] = dictParams ? ThirdSdk::ParamsToJson(*dictParams) : nlohmann::json(nullptr);
  return pair.dump();
}

std::optional<AnalysticsEvtPair> AnalysticsEvtPair::GenEvtPairObj(const std::string& strJson) {
  // Exceptions are off, so broken text gives a discarded value that fails the object test below.
  nlohmann::json pair = nlohmann::json::parse(strJson, nullptr, false);
  if (!pair.is_object() || !pair.contains("nameEvt") || !pair["nameEvt"].is_string()) return std::nullopt;
  AnalysticsEvtPair result;
  result.nameEvt = pair["nameEvt"].get<std::string>();
  auto params = pair.find("dictParams");
  // A null leaves the parameters unset, while an empty object gives a set but empty map.
  if (params != pair.end() && params->is_object()) result.dictParams = ThirdSdk::ParamsFromJson(*params);
  return result;
}

}  // namespace services
