#include "game/services/NetworkUtil.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/Context.h"
#include "game/localisation/GameText.h"
#include "game/ui/WinTool.h"

namespace services {

namespace {
NetworkUtilState& S() { return engine::Context::Current().Get<NetworkUtilState>(); }
}  // namespace

std::function<NetworkReachability()>& NetworkUtil::calleeReachability() { return S().reachability; }

bool NetworkUtil::IsAvaiableCache() { return S().isAvaiableCache; }

NetworkReachability NetworkUtil::ProbeInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, and reading its family would then
    // dereference null.
    if (a->ifa_addr == nullptr) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = a->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  // The loop ends through its condition and not by a return, so the list is freed whether or not a
  // match was found.
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability NetworkUtil::InternetReachability() {
  if (const auto& probe = S().reachability) return probe();
  return ProbeInterfaces();
}

bool NetworkUtil::IsNetworkAvaiable(bool tipsOnFail) {
  if (InternetReachability() != NetworkReachability::NotReachable) return true;
  if (tipsOnFail) ui::WinTool::ShowConfirm(localisation::GameText::TIPS_22(), "");
  return false;
}

void NetworkUtil::UpdateCache() { S().isAvaiableCache = InternetReachability() != NetworkReachability::NotReachable; }

}  // namespace services
