#include "game/remote/LoaderCluster.h"

#include <algorithm>
#include <exception>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/remote/ClusterLoader.h"

namespace remote {

namespace {
// The session's download queue, made on first use, and what Init handed it: the
// host behaviour whose frames run the waiting steps and the two header hooks.
struct LoaderClusterState {
  std::shared_ptr<LoaderCluster> inst;
  engine::Ref<engine::Behaviour> loaderTicker;
  LoaderCluster::calleeUrl2Headers url2Headers;
  LoaderCluster::calleeRequireHeaders requireHeaders;
};
LoaderClusterState& S() { return engine::Context::Current().Get<LoaderClusterState>(); }
}  // namespace

engine::Behaviour* LoaderCluster::ticker() { return S().loaderTicker.Get(); }
const LoaderCluster::calleeUrl2Headers& LoaderCluster::headerSupplier() { return S().url2Headers; }
const LoaderCluster::calleeRequireHeaders& LoaderCluster::headerDecision() { return S().requireHeaders; }

LoaderCluster& LoaderCluster::inst() {
  std::shared_ptr<LoaderCluster>& cluster = S().inst;
  if (!cluster) cluster = std::make_shared<LoaderCluster>();
  return *cluster;
}

void LoaderCluster::Init(engine::Behaviour& ticker, calleeUrl2Headers supplier, calleeRequireHeaders decision) {
  LoaderClusterState& s = S();
  s.loaderTicker = engine::Ref<engine::Behaviour>(ticker);
  s.url2Headers = std::move(supplier);
  s.requireHeaders = std::move(decision);
  // Requests made before start-up handed over the host have waited for it.
  LoaderCluster& cluster = inst();
  while (cluster._lstLoader.size() < MAX_LODER_CNT && !cluster._lstPenddingUrl.empty()) cluster.Process();
}

void LoaderCluster::Load(const std::string& url, const app::DelegateDef::calleeBytes2Void& callee) {
  if (std::find(_lstPenddingUrl.begin(), _lstPenddingUrl.end(), url) == _lstPenddingUrl.end())
    _lstPenddingUrl.push_back(url);
  Register(url, callee);
  Process();
}

void LoaderCluster::Load(const std::string& url, const app::DelegateDef::calleeStrBytes2Void& callee) {
  if (std::find(_lstPenddingUrl.begin(), _lstPenddingUrl.end(), url) == _lstPenddingUrl.end())
    _lstPenddingUrl.insert(_lstPenddingUrl.begin(), url);
  Register(url, callee);
  Process();
}

bool LoaderCluster::IsLoading(const std::string& url) const {
  return std::any_of(_lstLoader.begin(), _lstLoader.end(), [&](const auto& l) { return l->url() == url; });
}

void LoaderCluster::Cancel(const std::string& url, const app::DelegateDef::calleeBytes2Void& callee) {
  Unregister(url, callee);
}

void LoaderCluster::Cancel(const std::string& url, const app::DelegateDef::calleeStrBytes2Void& callee) {
  Unregister(url, callee);
}

float LoaderCluster::CurProgress() const { return _lstLoader.empty() ? 0.0f : _lstLoader.front()->Progress(); }

void LoaderCluster::Register(const std::string& url, Callee callee) {
  std::vector<Callee>& list = _dictCallee[url];
  if (std::find(list.begin(), list.end(), callee) == list.end()) list.push_back(std::move(callee));
}

void LoaderCluster::Unregister(const std::string& url, const Callee& callee) {
  auto it = _dictCallee.find(url);
  if (it == _dictCallee.end()) return;
  std::erase(it->second, callee);
  if (!it->second.empty()) return;
  _dictCallee.erase(it);
  std::erase(_lstPenddingUrl, url);
}

void LoaderCluster::Process() {
  if (_lstPenddingUrl.empty() || _lstLoader.size() >= MAX_LODER_CNT) return;
  // Until start-up hands over the host, addresses wait in the queue.
  if (!ticker()) return;
  std::unique_ptr<ClusterLoader> loader;
  if (!_lstLoaderIdle.empty()) {
    loader = std::move(_lstLoaderIdle.front());
    _lstLoaderIdle.erase(_lstLoaderIdle.begin());
  } else {
    loader = std::make_unique<ClusterLoader>();
  }
  ClusterLoader& worker = *loader;
  _lstLoader.push_back(std::move(loader));
  const std::string url = _lstPenddingUrl.front();
  _lstPenddingUrl.erase(_lstPenddingUrl.begin());
  worker.Load(url);
}

void LoaderCluster::OnLoad(ClusterLoader& loader) {
  // The list is taken out before anyone is told, so a callback that asks for
  // the same address again waits for the next transfer instead of being
  // dropped with this one's list.
  std::vector<Callee> callees;
  if (auto it = _dictCallee.find(loader.url()); it != _dictCallee.end()) {
    callees = std::move(it->second);
    _dictCallee.erase(it);
  }
  // Each callback hears the form it asked for, even if the two kinds wait
  // for one address.
  for (const Callee& callee : callees) {
    try {
      if (const auto* both = std::get_if<app::DelegateDef::calleeStrBytes2Void>(&callee)) {
        if (*both) (*both)(loader.text(), loader.bytes());
      } else if (const auto& bytesOnly = std::get<app::DelegateDef::calleeBytes2Void>(callee)) {
        bytesOnly(loader.bytes());
      }
    } catch (const std::exception& ex) {
      // One faulty callback neither silences the others nor stalls the queue.
      engine::Log::Exception("@LoaderCluster callback for " + loader.url() + " failed: " + ex.what());
    }
  }
  auto it = std::find_if(_lstLoader.begin(), _lstLoader.end(), [&](const auto& l) { return l.get() == &loader; });
  if (it != _lstLoader.end()) {
    _lstLoaderIdle.push_back(std::move(*it));
    _lstLoader.erase(it);
  }
  Process();
}

}  // namespace remote
