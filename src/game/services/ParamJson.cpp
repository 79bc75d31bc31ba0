/*
 * Converts analytics parameters between std::any values and JSON. On the way out, ToJson tries a
 * value against a fixed list of types through Put, and ParamsToJson gathers the results in one
 * object; on the way back, ParamsFromJson picks a C++ type from the kind of JSON value. A round
 * trip does not always keep the type: an int32_t returns as int64_t and a float as double.
 */
#include "game/services/ParamJson.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ThirdSdk {

namespace {

// any_cast matches the exact type and never converts, so each accepted type needs its own call. A
// mismatch leaves out untouched.
template <class T>
bool Put(const std::any& value, nlohmann::json& out) {
  if (const T* v = std::any_cast<T>(&value)) {
    out = *v;
    return true;
  }
  return false;
}

bool ToJson(const std::any& value, nlohmann::json& out) {
  if (!value.has_value()) {
    out = nullptr;
    return true;
  }
  // A string literal put into std::any is held as const char*, not std::string. A null pointer is
  // refused, since no string can be built from it.
  if (const char* const* c = std::any_cast<const char*>(&value)) {
    if (*c == nullptr) return false;
    out = std::string(*c);
    return true;
  }
  // The chain stops at the first match. int64_t is an alias of either long or long long, depending
  // on the platform, so both are listed as well.
  return Put<std::string>(value, out) || Put<bool>(value, out) || Put<int32_t>(value, out) ||
         Put<int64_t>(value, out) || Put<double>(value, out) || Put<float>(value, out) || Put<uint32_t>(value, out) ||
         Put<uint64_t>(value, out) || Put<int16_t>(value, out) || Put<uint16_t>(value, out) ||
         Put<int8_t>(value, out) || Put<uint8_t>(value, out) || Put<long long>(value, out) ||
         Put<unsigned long long>(value, out) || Put<long>(value, out) || Put<unsigned long>(value, out);
}

}  // namespace

nlohmann::json ParamsToJson(const ObjectMap& params) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [name, value] : params) {
    nlohmann::json v;
    if (!ToJson(value, v)) throw std::invalid_argument("unsupported value type for parameter \"" + name + "\"");
    object[name] = std::move(v);
  }
  return object;
}

ObjectMap ParamsFromJson(const nlohmann::json& object) {
  ObjectMap params;
  if (!object.is_object()) return params;
  // The library parses whole numbers without a minus sign as unsigned, so 5 takes the unsigned
  // branch and still comes back as int64_t, while 9223372036854775808, one past INT64_MAX, stays
  // uint64_t.
  for (const auto& [name, v] : object.items()) {
    if (v.is_null())
      params[name] = std::any{};
    else if (v.is_string())
      params[name] = v.get<std::string>();
    else if (v.is_boolean())
      params[name] = v.get<bool>();
    else if (v.is_number_integer() && !v.is_number_unsigned())
      params[name] = v.get<int64_t>();
    else if (v.is_number_unsigned())
      params[name] = v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX) ? std::any(v.get<int64_t>())
                                                                           : std::any(v.get<uint64_t>());
    else if (v.is_number_float())
      params[name] = v.get<double>();
    else
      params[name] = v.dump();
  }
  return params;
}

}  // namespace ThirdSdk
