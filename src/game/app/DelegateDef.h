#pragma once
// The callback shapes shared by the asynchronous loaders and bridges of the
// frame. Every one may be empty, and callers test for that before calling.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/Delegate.h"

namespace engine {
class Texture;
class Bundle;
}  // namespace engine

namespace app {

using Bytes = std::vector<uint8_t>;

struct DelegateDef {
  using calleeVoid = Delegate<void()>;
  using calleeStr2Void = Delegate<void(const std::string&)>;
  // The flag tells whether the operation succeeded.
  using calleeBool2Void = Delegate<void(bool)>;
  using calleeBytes2Void = Delegate<void(const Bytes&)>;
  using calleeTex2Void = Delegate<void(std::shared_ptr<engine::Texture>)>;
  using calleeAB2Void = Delegate<void(std::shared_ptr<engine::Bundle>)>;
  // A path and the bytes loaded from it.
  using calleeStrBytes2Void = Delegate<void(const std::string&, const Bytes&)>;
  using calleeStrAB2Void = Delegate<void(const std::string&, std::shared_ptr<engine::Bundle>)>;
  // A transform applied to loaded bytes, such as decryption.
  using calleeBytes2Bytes = Delegate<Bytes(const Bytes&)>;
};

}  // namespace app
