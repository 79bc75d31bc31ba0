#pragma once
// The callback shapes through which the ad layer reaches the game, the
// services facade and analytics. Each may be empty, which means nobody is
// told; callers test before calling.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/Delegate.h"

namespace engine {
class Camera;
}

namespace Ad {

class ADUnitBase;
class INativeWrapper;
class IFBNativeBannerHolder;

struct ADExternalHandleDef {
  // event, source, unit, reason, load seconds, game, fcnt, ftotal, scene, group, ad type, paid type, paid value
  using calleeCollectAD =
      app::Delegate<void(const std::string&, const std::string&, const std::string&, const std::string&, double,
                         int64_t, int64_t, int64_t, const std::string&, const std::string&, int32_t, int32_t, double)>;
  // Runs the action on the main thread later; callable from any thread.
  using calleeMainThread = std::function<void(std::function<void()>)>;
  using calleeInt2Void = app::Delegate<void(int32_t)>;
  using calleeBool2Void = app::Delegate<void(bool)>;
  using calleeBytes2Void = app::Delegate<void(const std::vector<uint8_t>&)>;
  using calleeStr2Void = app::Delegate<void(const std::string&)>;
  using calleeVoid2Void = app::Delegate<void()>;
  using calleeString2Int = app::Delegate<int32_t(const std::string&)>;
  using calleeVoid2Bool = app::Delegate<bool()>;
  using calleeVoid2Int = app::Delegate<int32_t()>;
  using calleeFetchMainCamera = app::Delegate<engine::Camera*()>;
  using calleePipelineInovke = std::function<void(std::function<void()>)>;
  using calleeUnitBack = app::Delegate<void(ADUnitBase*)>;
  using calleeFetchNative2Show = app::Delegate<void(std::shared_ptr<INativeWrapper>)>;
  using calleeFetchFBBannerHolder = app::Delegate<IFBNativeBannerHolder*()>;
};

}  // namespace Ad
