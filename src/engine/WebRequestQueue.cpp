#include "engine/WebRequestQueue.h"

#include "engine/WebRequest.h"

namespace engine {

int WebRequest::inFlight() {
  const WebRequestQueue* q = CurrentWebRequests();
  return q ? static_cast<int>(q->active.size()) : 0;
}

void WebRequest::AbortAll() {
  WebRequestQueue* q = CurrentWebRequests();
  if (!q) return;
  // A snapshot: an abort's callback may send new requests.
  auto active = q->active;
  for (auto& r : active) r->Abort();
  q->active.clear();
}

}  // namespace engine
