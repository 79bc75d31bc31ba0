#include "game/app/Message.h"

namespace app {

ListenerTable& Message::table() {
  static ListenerTable s_table;
  return s_table;
}

void Message::Reset() { table().Clear(); }

}  // namespace app
