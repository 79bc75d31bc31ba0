/*
 * Holds the bus's single listener table in engine class state and empties it on request.
 */
#include "game/app/Message.h"

#include "engine/ClassState.h"

namespace app {

ListenerTable& Message::table() {
  static engine::ClassField<ListenerTable> s_table;
  return s_table.get();
}

void Message::Reset() { table().Clear(); }

}  // namespace app
