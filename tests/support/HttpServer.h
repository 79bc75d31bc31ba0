#pragma once
// A tiny HTTP server on 127.0.0.1 for download tests: answers each request
// from a table of paths, and remembers the requests it saw.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
  };
  HttpServer();
  ~HttpServer();
  void Serve(const std::string& path, Response response);
  std::string Url(const std::string& path) const;
  // Raw request heads ("GET /x HTTP/1.1\r\nHeader: v\r\n...") in arrival order.
  std::vector<std::string> Requests();

 private:
  void Loop();
  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::mutex _mutex;
  std::map<std::string, Response> _routes;
  std::vector<std::string> _requests;
  std::thread _thread;
};

}  // namespace testing_support
