#pragma once
// What both request transports keep per engine (curl's in
// engine/WebRequest.cpp, the browser's fetch in engine/web/FetchRequest.cpp):
// the requests in flight, in the order they were sent. Internal to the
// transports; each one's driver derives from it.

#include <memory>
#include <vector>

namespace engine {

class WebRequest;

struct WebRequestQueue {
  std::vector<std::shared_ptr<WebRequest>> active;
};

// The running engine's requests, or null before its first request or with no
// engine. Each transport defines it over its own driver.
WebRequestQueue* CurrentWebRequests();

}  // namespace engine
