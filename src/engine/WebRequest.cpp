#include "engine/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequestQueue.h"

namespace engine {

struct WebRequestDriver : WebRequestQueue {
  CURLM* multi = nullptr;

  WebRequestDriver() : multi(curl_multi_init()) {}
  ~WebRequestDriver() {
    for (auto& r : active) Release(*r);
    active.clear();
    if (multi) curl_multi_cleanup(multi);
  }
  void Release(WebRequest& r) { Release(multi, r); }
  // Frees a request's handles; `multi` is null once its driver is gone.
  static void Release(CURLM* multi, WebRequest& r) {
    if (r._easy) {
      if (multi) curl_multi_remove_handle(multi, static_cast<CURL*>(r._easy));
      curl_easy_cleanup(static_cast<CURL*>(r._easy));
      r._easy = nullptr;
    }
    if (r._headerList) {
      curl_slist_free_all(static_cast<curl_slist*>(r._headerList));
      r._headerList = nullptr;
    }
  }
};

void WebRequestDriverDeleter::operator()(WebRequestDriver* d) const { delete d; }

WebRequestDriver& Engine::EnsureWebRequests() {
  if (!_webRequests) {
    WebRequest::InitTransport();
    _webRequests.reset(new WebRequestDriver());
  }
  return *_webRequests;
}

namespace {
// The current engine's driver, or null before its first request (or with no engine).
WebRequestDriver* Driver() { return Engine::Exists() ? Engine::Current().webRequests() : nullptr; }
}  // namespace

WebRequestQueue* CurrentWebRequests() { return Driver(); }

void WebRequest::InitTransport() {
  // curl's own set-up is not safe to run twice at once, so it runs exactly once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WebRequestBody(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<WebRequest*>(user);
  const size_t n = size * count;
  // Refusing the bytes ends the transfer; the body read so far is dropped at once.
  if (r->_body.size() + n > r->_maxBodyBytes) {
    r->_overCap = true;
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(r->_body);
    return 0;
  }
  r->_body.append(data, n);
  return n;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
  if (!_easy && !_headerList) return;
  WebRequestDriver* d = Driver();
  WebRequestDriver::Release(d ? d->multi : nullptr, *this);
}

void WebRequest::Send(std::function<void(WebRequest&)> done) {
  VAVU_CHECK_AT(Warning, !_sent, fmt::format("WebRequest: {} was already sent", _url));
  _sent = true;
  _onDone = std::move(done);
  if (!Engine::Exists()) {
    Finish("no engine to drive the transfer");
    return;
  }
  WebRequestDriver& d = Engine::Current().EnsureWebRequests();
  CURL* easy = curl_easy_init();
  if (!easy) {
    Finish("cannot start a transfer");
    return;
  }
  _easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  // Only web addresses: no file:// or other schemes from outside input.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Peers and host names are always verified; there is no switch to turn it off.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const WebRequestLimits& lim = limits();
  _maxBodyBytes = lim.maxBodyBytes;
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, lim.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT,
                   _timeoutSeconds > 0 ? static_cast<long>(_timeoutSeconds) : lim.timeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1024L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lim.stallSeconds);
  // A declared length over the cap is refused before any byte is read.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_slist* list = nullptr;
  for (auto& [k, v] : _headers) list = curl_slist_append(list, (k + ": " + v).c_str());
  _headerList = list;
  if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  curl_multi_add_handle(d.multi, easy);
  d.active.push_back(shared_from_this());
}

// The callback still runs, with the error "aborted". The request counts as in flight until the
// next PumpAll() removes it.
void WebRequest::Abort() {
  if (_done) return;
  Finish("aborted");
}

float WebRequest::downloadProgress() const {
  if (_done) return 1.0f;
  if (_expected <= 0) return 0.0f;
  // 256 bytes of an expected 1024 give 0.25.
  return std::min(1.0f, static_cast<float>(static_cast<double>(_body.size()) / _expected));
}

void WebRequest::Finish(std::string error) {
  _done = true;
  _error = std::move(error);
  if (_easy || _headerList) {
    if (WebRequestDriver* d = Driver()) d->Release(*this);
  }
  auto cb = std::move(_onDone);
  _onDone = nullptr;
  if (cb) cb(*this);
}

void WebRequest::PumpAll() {
  WebRequestDriver* driver = Driver();
  if (!driver || driver->active.empty()) return;
  WebRequestDriver& d = *driver;
  int running = 0;
  curl_multi_perform(d.multi, &running);
  for (auto& r : d.active) {
    if (r->_easy) {
      curl_off_t len = -1;
      if (curl_easy_getinfo(static_cast<CURL*>(r->_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len) == CURLE_OK &&
          len > 0)
        r->_expected = static_cast<double>(len);
    }
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(d.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    WebRequest* r = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
    if (!r) continue;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r->_responseCode);
    std::string error;
    if (r->_overCap || msg->data.result == CURLE_FILESIZE_EXCEEDED) {
      error = fmt::format("body larger than {} bytes", r->_maxBodyBytes);
      std::string().swap(r->_body);
    } else if (msg->data.result != CURLE_OK)
      error = curl_easy_strerror(msg->data.result);
    else if (r->_responseCode >= 400)
      error = fmt::format("HTTP {}", r->_responseCode);
    // Keep the request alive through its own callback.
    std::shared_ptr<WebRequest> keep;
    for (auto& a : d.active)
      if (a.get() == r) keep = a;
    r->Finish(std::move(error));
  }
  std::erase_if(d.active, [](const std::shared_ptr<WebRequest>& r) { return r->_done; });
}

}  // namespace engine
