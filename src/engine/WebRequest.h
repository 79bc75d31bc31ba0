#pragma once
// HTTP GET requests driven from the main loop (libcurl's multi interface), so
// no callback ever runs on another thread. A request is started with Send();
// its state is read each frame, or a completion callback is given. Every
// transfer is bounded by the limits below, and TLS peers are always verified.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Context.h"

namespace engine {

// Bounds of every transfer, so an address from outside can neither hang a
// download forever nor fill the memory. Read when a request is sent.
struct WebRequestLimits {
  long connectTimeoutSeconds = 15;
  // The whole transfer, unless a request sets its own.
  long timeoutSeconds = 60;
  // A transfer slower than 1 KB/s for this long is ended.
  long stallSeconds = 20;
  // The largest body one request may receive.
  size_t maxBodyBytes = size_t{64} << 20;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  ~WebRequest();

  void SetRequestHeader(const std::string& name, const std::string& value) { _headers[name] = value; }
  // Replaces the limits' whole-transfer time-out for this request (0 = the limits' value).
  void SetTimeoutSeconds(int seconds) { _timeoutSeconds = seconds; }
  // Starts the transfer; `done` (optional) is called on the main thread when it ends.
  void Send(std::function<void(WebRequest&)> done = nullptr);
  void Abort();

  const std::string& url() const { return _url; }
  bool isDone() const { return _done; }
  // Empty on success; otherwise a transport error or "HTTP <code>".
  const std::string& error() const { return _error; }
  long responseCode() const { return _responseCode; }
  const std::string& bytes() const { return _body; }
  const std::string& text() const { return _body; }
  // 0..1 when the size is known, else 0 until done.
  float downloadProgress() const;
  const std::map<std::string, std::string>& requestHeaders() const { return _headers; }

  // The running engine's limits (in its context); a change reaches the
  // requests sent after it.
  static WebRequestLimits& limits() { return Context::Current().Get<WebRequestLimits>(); }

  // Advances every transfer in flight (the engine calls it every frame).
  static void PumpAll();
  static int inFlight();
  // Ends every transfer in flight with "aborted"; nothing to do before the first request.
  static void AbortAll();

  // The transport's process-wide set-up: once, before any thread of ours
  // starts (the first engine calls it). It is never undone from a destructor,
  // which may run during exit after the libraries below have cleaned up.
  static void InitTransport();

 private:
  explicit WebRequest(std::string url) : _url(std::move(url)) {}
  friend struct WebRequestDriver;
  friend size_t WebRequestBody(char* data, size_t size, size_t count, void* user);
  void Finish(std::string error);

  std::string _url;
  std::map<std::string, std::string> _headers;
  int _timeoutSeconds = 0;
  size_t _maxBodyBytes = 0;
  bool _overCap = false;
  std::function<void(WebRequest&)> _onDone;
  void* _easy = nullptr;
  void* _headerList = nullptr;
  std::string _body;
  std::string _error;
  long _responseCode = 0;
  double _expected = 0;
  bool _done = false;
  bool _sent = false;
};

}  // namespace engine
