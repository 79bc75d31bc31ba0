#pragma once
// The boot scene's loader: registers the windows, installs the game's markup
// parser and queues the loading of the preload UI package, then pumps the
// main-thread pipeline every frame for the whole run (it lives on the
// surviving boot object).

#include <functional>
#include <string>

#include "engine/ClassState.h"
#include "engine/Component.h"

namespace boot {

class PreloadInit final : public engine::Behaviour {
 public:
  void InitLoader();
  void LoadUIPack();
  void OnUIPreladComplete();

  // How the loader cluster is initialised: (host of its asynchronous work,
  // signing-headers callback, needs-headers callback), the callbacks empty
  // when requests are not signed. The remote-pictures layer installs it.
  using UrlHeadersFn = std::function<std::string(const std::string& url)>;
  using UrlNeedsHeadersFn = std::function<bool(const std::string& url)>;
  static inline engine::ClassField<std::function<void(engine::Behaviour& host, UrlHeadersFn, UrlNeedsHeadersFn)>>
      calleeInitLoaderCluster;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
};

}  // namespace boot
