#include "game/remote/ClusterLoader.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "game/remote/LoaderCluster.h"

namespace remote {

namespace {
// bytes() and text() return references, so their empty results need objects that outlive the call.
const app::Bytes kNoBytes;
const std::string kNoText;
}  // namespace

// The registered callback captures this and must be gone before the object is.
ClusterLoader::~ClusterLoader() { StopWaitStep(); }

void ClusterLoader::Load(const std::string& url) {
  StopWaitStep();
  if (_loader) {
    _loader->Abort();
    _loader.reset();
  }
  app::Bytes().swap(_bytes);
  _strUrl = url;
  _loadFail = false;
  _refused = false;
  const auto& decision = LoaderCluster::headerDecision();
  if (decision && decision(url)) {
    // An address that needs headers goes out with them or not at all: sent
    // bare (or signed with nothing) it could only be turned away, after the
    // address had already travelled.
    const auto& supplier = LoaderCluster::headerSupplier();
    LoaderCluster::StrMap headers;
    if (supplier)
      headers = supplier(url);
    else
      engine::Log::Error("@LoaderCluster " + url + " needs request headers but no header supplier is set");
    if (headers.empty()) {
      engine::Log::Warning("@LoaderCluster " + url + " is not sent: it has no request headers");
      _refused = true;
    } else {
      _loader = engine::WebRequest::Get(url);
      for (const auto& [name, value] : headers) _loader->SetRequestHeader(name, value);
    }
  } else {
    _loader = engine::WebRequest::Get(url);
  }
  if (_loader) _loader->Send();
  // A refused address still ends through the waiting step, so its callbacks
  // hear the failure on a later frame like any other, never inside Load.
  _curWaitStep = engine::Engine::Current().AddPhaseCallback(engine::FramePhase::BeforeUpdate, [this] { WaitStep(); });
}

void ClusterLoader::WaitStep() {
  // The waiting step belongs to the host: without it nothing is observed.
  if (!LoaderCluster::ticker()) return;
  if (_refused) {
    StopWaitStep();
    _loadFail = true;
    LoaderCluster::inst().OnLoad(*this);
    return;
  }
  if (!_loader || !_loader->isDone()) return;
  StopWaitStep();
  _loadFail = !_loader->error().empty();
  if (!_loadFail) {
    const std::string& body = _loader->bytes();
    _bytes.assign(body.begin(), body.end());
  }
  LoaderCluster::inst().OnLoad(*this);
}

void ClusterLoader::StopWaitStep() {
  if (_curWaitStep < 0) return;
  // A loader may outlive the engine; then only the id is reset.
  if (engine::Engine::Exists()) engine::Engine::Current().RemovePhaseCallback(_curWaitStep);
  _curWaitStep = -1;
}

const app::Bytes& ClusterLoader::bytes() const {
  return _loader && _loader->isDone() && !_loadFail ? _bytes : kNoBytes;
}

const std::string& ClusterLoader::text() const {
  return _loader && _loader->isDone() && !_loadFail ? _loader->text() : kNoText;
}

float ClusterLoader::Progress() const { return _loader ? _loader->downloadProgress() : 0.0f; }

}  // namespace remote
