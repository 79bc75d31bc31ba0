#pragma once
// One worker of the loader cluster: fetches one address at a time with the
// engine's web requests and reports to the cluster when the transfer ends.
// Its finished transfer, bytes included, is kept until it starts the next.

#include <memory>
#include <string>

#include "game/app/DelegateDef.h"

namespace engine {
class WebRequest;
}

namespace remote {

class ClusterLoader {
 public:
  ClusterLoader() = default;
  ~ClusterLoader();
  ClusterLoader(const ClusterLoader&) = delete;
  ClusterLoader& operator=(const ClusterLoader&) = delete;

  void Load(const std::string& url);

  const std::string& url() const { return _strUrl; }
  bool isInProgress() const { return _curWaitStep >= 0; }
  // The received body when the transfer is done and did not fail; otherwise empty.
  const app::Bytes& bytes() const;
  // The body as text when done and not failed; otherwise "".
  const std::string& text() const;
  // 0..1; 0 when there is no transfer.
  float Progress() const;

 private:
  void WaitStep();
  void StopWaitStep();

  std::string _strUrl;
  std::shared_ptr<engine::WebRequest> _loader;
  app::Bytes _bytes;
  bool _loadFail = false;
  // The address needed request headers and got none, so nothing was sent.
  bool _refused = false;
  // The engine's handle of the waiting step, -1 when none runs.
  int _curWaitStep = -1;
};

}  // namespace remote
