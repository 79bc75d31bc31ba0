#pragma once
// The full-screen holder of the bottom banner placeholder (declared with the
// settlement window; nothing in this game opens it).

#include "game/screens/SettleWindow.h"
