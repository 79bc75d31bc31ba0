#include "game/app/Message.h"

#include "engine/Context.h"

namespace app {

namespace {
// The session's listeners by key.
struct MessageState {
  ListenerTable table;
};
}  // namespace

ListenerTable& Message::table() { return engine::Context::Current().Get<MessageState>().table; }

}  // namespace app
