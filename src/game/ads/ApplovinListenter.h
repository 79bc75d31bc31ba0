#pragma once
// Receives the AppLovin plug-in's event messages, delivered to this object by
// name, and passes the event text to the listeners the adapter added.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/ads/ADExternalHandleDef.h"

namespace Ad {

class ApplovinListenter final : public engine::Behaviour {
 public:
  void AddAdListenter(const ADExternalHandleDef::calleeStr2Void& adListener);
  void onAppLovinEventReceived(const std::string& ev);

 private:
  std::vector<ADExternalHandleDef::calleeStr2Void> _calleeAdListener;
};

}  // namespace Ad
