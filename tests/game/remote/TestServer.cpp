/*
 * Answers GET requests on a background thread from tables the test fills, and logs each request
 * before answering it. One mutex guards the tables and the log; the handler copies what it needs
 * under the lock and answers after releasing it, so a slow route does not block Serve or Count.
 * Gateway paths are looked up before plain routes. The constructor returns once the listener runs;
 * the destructor stops it, then joins the thread.
 */
#include "TestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <stdexcept>

namespace remote_test {

namespace {
std::string Header(const httplib::Request& req, const std::string& name) {
  return req.has_header(name.c_str()) ? req.get_header_value(name.c_str()) : "";
}

// The gateway's own check, written from its documentation: the string to
// sign is rebuilt from what arrived, not taken from the client.
bool SignatureHolds(const httplib::Request& req, const std::string& key, const std::string& secret) {
  if (Header(req, "X-Ca-Key") != key || Header(req, "X-Ca-SignatureMethod") != "HmacSHA256") return false;
  std::string toSign = "GET\n";
  // A missing header still adds its empty line.
  for (const char* h : {"Accept", "Content-MD5", "Content-Type", "Date"}) toSign += Header(req, h) + "\n";
  // Sorted by name, with the first value kept for a repeated name. For /p?b=2&a= the signed text
  // ends in /p?a&b=2, as an empty value loses its equals sign.
  std::map<std::string, std::string> sorted;
  for (const auto& [name, value] : req.params) sorted.emplace(name, value);
  std::string query;
  for (const auto& [name, value] : sorted)
    query += (query.empty() ? "" : "&") + name + (value.empty() ? "" : "=" + value);
  toSign += req.path + (query.empty() ? "" : "?" + query);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macSize = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(toSign.data()), toSign.size(), mac, &macSize);
  // The 32-byte MAC encodes to 44 characters plus a NUL, which 64 bytes hold. The returned length
  // leaves the NUL out, so resize trims to 44.
  std::string expected(64, '\0');
  expected.resize(
      static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), mac, macSize)));
  return Header(req, "X-Ca-Signature") == expected;
}
}  // namespace

TestServer::TestServer() : _server(std::make_unique<httplib::Server>()) {
  _server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Route route{404, "not found"};
    std::pair<std::string, std::string> gateway;
    bool isGateway = false;
    {
      std::lock_guard lock(_mutex);
      Seen seen{req.path, {}};
      for (const auto& [name, value] : req.headers) seen.headers[name] = value;
      _seen.push_back(std::move(seen));
      if (auto g = _gateways.find(req.path); g != _gateways.end()) {
        gateway = g->second;
        isGateway = true;
      } else if (auto it = _routes.find(req.path); it != _routes.end()) {
        route = it->second;
      }
    }
    if (isGateway) {
      const bool ok = SignatureHolds(req, gateway.first, gateway.second);
      res.status = ok ? 200 : 401;
      res.set_content(ok ? "signed" : "bad signature", "text/plain");
      return;
    }
    if (route.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(route.delayMs));
    res.status = route.status;
    if (route.chunked) {
      // The provider runs after this handler has returned, so it shares ownership of the body
      // instead of referring to the local route.
      auto body = std::make_shared<std::string>(route.body);
      res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
        if (offset < body->size()) {
          // A body of 10000 bytes goes out as 4096, 4096 and 1808; the next call, at offset 10000,
          // ends it.
          const size_t n = std::min<size_t>(4096, body->size() - offset);
          sink.write(body->data() + offset, n);
        } else {
          sink.done();
        }
        return true;
      });
    } else {
      res.set_content(route.body, "application/octet-stream");
    }
  });
  // One request per connection, so stopping never waits for an idle keep-alive.
  _server->set_keep_alive_max_count(1);
  // Binding before the thread starts makes the port known to base() and lets a failure throw while
  // there is no thread to join.
  _port = _server->bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("TestServer: cannot listen on 127.0.0.1");
  _thread = std::thread([this] { _server->listen_after_bind(); });
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  _server->stop();
  _thread.join();
}

void TestServer::Serve(const std::string& path, Route route) {
  std::lock_guard lock(_mutex);
  _routes[path] = std::move(route);
}

void TestServer::ServeGateway(const std::string& path, std::string appKey, std::string appSecret) {
  std::lock_guard lock(_mutex);
  _gateways[path] = {std::move(appKey), std::move(appSecret)};
}

std::string TestServer::Url(const std::string& path) const { return base() + path; }

std::vector<TestServer::Seen> TestServer::Requests() {
  std::lock_guard lock(_mutex);
  return _seen;
}

int TestServer::Count(const std::string& path) {
  std::lock_guard lock(_mutex);
  int n = 0;
  for (const auto& s : _seen) n += s.path == path;
  return n;
}

}  // namespace remote_test
