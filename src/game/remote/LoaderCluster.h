#pragma once
// The game's single download queue. Callers name an address and a callback;
// callbacks waiting for one address share one transfer, at most two transfers
// run at a time on reused workers, and every callback of an address hears the
// result: the bytes (and, for the text-and-bytes kind, the text), or empty
// bytes and "" when the transfer failed. Waiting steps run on the host
// behaviour given to Init, inside the frame loop, so every callback runs on
// the main thread.

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "game/app/Delegate.h"
#include "game/app/DelegateDef.h"

namespace remote {

class ClusterLoader;

class LoaderCluster {
 public:
  using StrMap = std::map<std::string, std::string>;
  // The extra request headers of an address (the gateway signature). An
  // empty map refuses the address: nothing is sent and its callbacks hear a
  // failure, as they do when no supplier is set.
  using calleeUrl2Headers = app::Delegate<StrMap(const std::string&)>;
  // Whether an address needs the extra headers.
  using calleeRequireHeaders = app::Delegate<bool(const std::string&)>;

  static inline const size_t MAX_LODER_CNT = 2;

  static LoaderCluster& inst();
  // Either hook may be empty. Addresses queued before Init start now.
  static void Init(engine::Behaviour& ticker, calleeUrl2Headers supplier, calleeRequireHeaders decision);

  // Byte requests wait behind every address already queued.
  void Load(const std::string& url, const app::DelegateDef::calleeBytes2Void& callee);
  // Text-and-bytes requests go to the front of the queue.
  void Load(const std::string& url, const app::DelegateDef::calleeStrBytes2Void& callee);
  bool IsLoading(const std::string& url) const;
  // A running transfer is not stopped; it ends and tells nobody it no longer has.
  void Cancel(const std::string& url, const app::DelegateDef::calleeBytes2Void& callee);
  void Cancel(const std::string& url, const app::DelegateDef::calleeStrBytes2Void& callee);
  // The progress of the first running transfer, 0 when none runs.
  float CurProgress() const;

  // Called by a worker whose transfer has ended.
  void OnLoad(ClusterLoader& loader);

  // What the workers read when they start a transfer.
  static engine::Behaviour* ticker();
  static const calleeUrl2Headers& headerSupplier();
  static const calleeRequireHeaders& headerDecision();

  const std::vector<std::string>& pendingUrls() const { return _lstPenddingUrl; }
  size_t loadingCount() const { return _lstLoader.size(); }
  size_t idleCount() const { return _lstLoaderIdle.size(); }

 private:
  using Callee = std::variant<app::DelegateDef::calleeBytes2Void, app::DelegateDef::calleeStrBytes2Void>;
  void Register(const std::string& url, Callee callee);
  void Unregister(const std::string& url, const Callee& callee);
  void Process();

  std::map<std::string, std::vector<Callee>> _dictCallee;
  std::vector<std::unique_ptr<ClusterLoader>> _lstLoader;
  std::vector<std::unique_ptr<ClusterLoader>> _lstLoaderIdle;
  std::vector<std::string> _lstPenddingUrl;
};

}  // namespace remote
