#pragma once
// Analytics parameters as JSON: the one conversion used by the desktop sink
// and by the analytics cache, so both agree on what a parameter may hold.

#include <nlohmann/json_fwd.hpp>

#include "game/services/ThirdSdkTypes.h"

namespace ThirdSdk {

// Text, bool and every integer and floating type become their JSON value, an
// empty std::any becomes null. Any other type throws std::invalid_argument
// naming the parameter.
nlohmann::json ParamsToJson(const ObjectMap& params);
// The reverse, with the JSON package's number types: whole numbers come back
// as int64_t (uint64_t beyond its range), others as double; null becomes an
// empty std::any. Nested arrays and objects are kept as their JSON text.
ObjectMap ParamsFromJson(const nlohmann::json& object);

}  // namespace ThirdSdk
