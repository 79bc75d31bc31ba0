#include "game/ads/ApplovinListenter.h"

namespace Ad {

void ApplovinListenter::AddAdListenter(const ADExternalHandleDef::calleeStr2Void& adListener) {
  if (adListener) _calleeAdListener.push_back(adListener);
}

void ApplovinListenter::onAppLovinEventReceived(const std::string& ev) {
  // A snapshot: a listener may add another while the event is passed on.
  std::vector<ADExternalHandleDef::calleeStr2Void> listeners = _calleeAdListener;
  for (auto& l : listeners) l(ev);
}

}  // namespace Ad
