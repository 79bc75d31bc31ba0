// WebRequest in a browser: the page's fetch (emscripten's fetch library)
// instead of libcurl. The browser runs the transfer and reports between frames;
// what it reports is only noted, and PumpAll (every frame) ends the requests, so
// completion callbacks run from the frame, as on the desktop. The browser
// verifies TLS peers itself and follows redirects; the limits' body cap and
// whole-transfer time-out apply here too.

#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "engine/WebRequestQueue.h"

namespace engine {

namespace {

// One transfer in the browser's hands; what its callbacks report.
struct Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::vector<std::string> headerText;  // kept alive while the browser may read them
  std::vector<const char*> headers;     // name, value, …, null
  size_t maxBody = 0;
  bool ended = false;
  bool overCap = false;
  unsigned short status = 0;
  double expected = 0;
  std::string body;
  std::string statusText;
};

void Ended(emscripten_fetch_t* fetch) {
  auto* t = static_cast<Transfer*>(fetch->userData);
  if (!t || t->ended) return;
  t->ended = true;
  t->status = fetch->status;
  t->statusText = fetch->statusText;
  if (fetch->numBytes > t->maxBody)
    t->overCap = true;
  else if (fetch->data && fetch->numBytes > 0)
    t->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
}

void Progress(emscripten_fetch_t* fetch) {
  auto* t = static_cast<Transfer*>(fetch->userData);
  if (!t) return;
  if (fetch->totalBytes > 0) t->expected = static_cast<double>(fetch->totalBytes);
  if (fetch->totalBytes > t->maxBody || fetch->dataOffset + fetch->numBytes > t->maxBody) t->overCap = true;
}

}  // namespace

struct WebRequestDriver : WebRequestQueue {
  static Transfer* TransferOf(WebRequest& r) { return static_cast<Transfer*>(r._easy); }
  static void Release(WebRequest& r) {
    if (Transfer* t = TransferOf(r)) {
      if (t->fetch) {
        t->fetch->userData = nullptr;
        emscripten_fetch_close(t->fetch);
      }
      delete t;
      r._easy = nullptr;
    }
    r._headerList = nullptr;  // the transfer keeps its headers itself
  }
  static void Pump(WebRequest& r);
};

void WebRequestDriverDeleter::operator()(WebRequestDriver* d) const {
  for (auto& r : d->active) WebRequestDriver::Release(*r);
  delete d;
}

WebRequestDriver& Engine::EnsureWebRequests() {
  if (!_webRequests) _webRequests.reset(new WebRequestDriver());
  return *_webRequests;
}

// The browser needs no process-wide set-up for its fetch.
void WebRequest::InitTransport() {}

namespace {
// The current engine's driver, or null before its first request (or with no engine).
WebRequestDriver* Driver() { return Engine::Exists() ? Engine::Current().webRequests() : nullptr; }
}  // namespace

WebRequestQueue* CurrentWebRequests() { return Driver(); }

// Not used by the browser's transport (the body arrives whole).
size_t WebRequestBody(char*, size_t, size_t, void*) { return 0; }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() { WebRequestDriver::Release(*this); }

void WebRequest::Send(std::function<void(WebRequest&)> done) {
  VAVU_CHECK_AT(Warning, !_sent, fmt::format("WebRequest: {} was already sent", _url));
  _sent = true;
  _onDone = std::move(done);
  if (!Engine::Exists()) {
    Finish("no engine to drive the transfer");
    return;
  }
  // Only web addresses: no other schemes from outside input.
  if (_url.rfind("http://", 0) != 0 && _url.rfind("https://", 0) != 0) {
    Finish("Unsupported protocol");
    return;
  }
  const WebRequestLimits& lim = limits();
  _maxBodyBytes = lim.maxBodyBytes;
  auto* t = new Transfer();
  _easy = t;
  t->maxBody = lim.maxBodyBytes;
  for (auto& [k, v] : _headers) {
    t->headerText.push_back(k);
    t->headerText.push_back(v);
  }
  for (auto& s : t->headerText) t->headers.push_back(s.c_str());
  t->headers.push_back(nullptr);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  const long seconds = _timeoutSeconds > 0 ? static_cast<long>(_timeoutSeconds) : lim.timeoutSeconds;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, seconds)) * 1000UL;
  attr.requestHeaders = t->headers.size() > 1 ? t->headers.data() : nullptr;
  attr.userData = t;
  attr.onsuccess = Ended;
  attr.onerror = Ended;
  attr.onprogress = Progress;
  t->fetch = emscripten_fetch(&attr, _url.c_str());
  if (!t->fetch) {
    Finish("cannot start a transfer");
    return;
  }
  Engine::Current().EnsureWebRequests().active.push_back(shared_from_this());
}

void WebRequest::Abort() {
  if (_done) return;
  Finish("aborted");
}

float WebRequest::downloadProgress() const {
  if (_done) return 1.0f;
  if (_expected <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(_body.size()) / _expected));
}

void WebRequest::Finish(std::string error) {
  _done = true;
  _error = std::move(error);
  WebRequestDriver::Release(*this);
  auto cb = std::move(_onDone);
  _onDone = nullptr;
  if (cb) cb(*this);
}

void WebRequestDriver::Pump(WebRequest& r) {
  Transfer* t = TransferOf(r);
  if (!t) return;
  r._expected = t->expected;
  if (t->overCap) {
    r._overCap = true;
    std::string().swap(t->body);
    r.Finish(fmt::format("body larger than {} bytes", r._maxBodyBytes));
    return;
  }
  if (!t->ended) return;
  r._responseCode = t->status;
  r._body = std::move(t->body);
  std::string error;
  if (t->status == 0)
    error = t->statusText.empty() ? "Couldn't connect to server" : t->statusText;
  else if (t->status >= 400)
    error = fmt::format("HTTP {}", t->status);
  r.Finish(std::move(error));
}

void WebRequest::PumpAll() {
  WebRequestDriver* driver = Driver();
  if (!driver || driver->active.empty()) return;
  WebRequestDriver& d = *driver;
  // A snapshot: a completion callback may send new requests.
  auto active = d.active;
  for (auto& r : active)
    if (!r->_done) WebRequestDriver::Pump(*r);
  std::erase_if(d.active, [](const std::shared_ptr<WebRequest>& r) { return r->_done; });
}

}  // namespace engine
