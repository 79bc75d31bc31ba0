#pragma once
// A real HTTP server on 127.0.0.1 (an ephemeral port) for the remote-files
// tests: fixed answers by path, slow and failing answers, chunked bodies with
// no declared length, and a gateway address that checks the signature
// headers the way the gateway does, from the request it received.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace remote_test {

class TestServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    int delayMs = 0;
    bool chunked = false;
  };
  struct Seen {
    std::string path;
    std::map<std::string, std::string> headers;
  };

  TestServer();
  ~TestServer();
  void Serve(const std::string& path, Route route);
  // Answers 200 "signed" when the request carries the key and a valid
  // signature made with the secret, and 401 otherwise.
  void ServeGateway(const std::string& path, std::string appKey, std::string appSecret);
  std::string Url(const std::string& path) const;
  std::string base() const { return "http://127.0.0.1:" + std::to_string(_port); }
  // Requests in arrival order.
  std::vector<Seen> Requests();
  int Count(const std::string& path);

 private:
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::map<std::string, Route> _routes;
  std::map<std::string, std::pair<std::string, std::string>> _gateways;
  std::vector<Seen> _seen;
};

}  // namespace remote_test
