/*
 * Answers HTTP requests on the loopback interface from a background thread, one connection at a
 * time. The test thread fills the routes and reads the recorded requests while that thread serves,
 * so both tables are guarded by one mutex.
 */
#include "support/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

HttpServer::HttpServer() {
  _listen = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname reads it back for Url.
  addr.sin_port = 0;
  if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 16) != 0)
    throw std::runtime_error("HttpServer: cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  _port = ntohs(addr.sin_port);
  // Started last, because the loop uses the listening socket at once.
  _thread = std::thread([this] { Loop(); });
}

HttpServer::~HttpServer() {
  // The loop wakes at least every 50 ms when idle, so the join is short, though a client that
  // stalls can hold it for 2 s. The socket is closed only after the thread has ended.
  _stop = true;
  _thread.join();
  ::close(_listen);
}

void HttpServer::Serve(const std::string& path, Response response) {
  std::lock_guard lock(_mutex);
  _routes[path] = std::move(response);
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> HttpServer::Requests() {
  std::lock_guard lock(_mutex);
  return _requests;
}

void HttpServer::Loop() {
  while (!_stop) {
    pollfd p{_listen, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int c = ::accept(_listen, nullptr, nullptr);
    if (c < 0) continue;
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd pc{c, POLLIN, 0};
      if (::poll(&pc, 1, 2000) <= 0) break;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving a path of length 2, "/a".
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1);
    Response r{404, "not found"};
    {
      std::lock_guard lock(_mutex);
      _requests.push_back(head);
      // The response is copied under the lock, so sending does not block Serve.
      if (auto it = _routes.find(path); it != _routes.end()) r = it->second;
    }
    const std::string out = "HTTP/1.1 " + std::to_string(r.status) +
                            " X\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" +
                            r.body;
    size_t sent = 0;
    while (sent < out.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
      // connection into an error instead of a signal that ends the process.
      const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::close(c);
  }
}

}  // namespace testing_support
