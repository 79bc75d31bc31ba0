#pragma once
// What the console's information tabs show, as ready lines, read from the
// running process each time a page is drawn.

#include <string>
#include <vector>

#include "game/debug/LogData.h"

namespace debug {

// One information tab as the console draws it: the heading, the lines of its
// box, then the captions of its buttons, each in order.
struct InfoPage {
  std::string heading;
  std::vector<std::string> lines;
  std::vector<std::string> buttons;
};
// The page of an information tab; the Console tab has none (an empty page).
InfoPage PageOf(DebugType type);

// One row of the console's list: "[type] [time] " and the message's first
// line (the whole message shows in the box below when the row is selected).
std::string ConsoleRow(const LogData& log);

// What a figure the platform may not report reads as when it does not.
inline const char* const UNKNOWN_VALUE = "unknown";

// "图形质量：" + the level's name, marked " [最低]" on the first level (also when
// it is the only one) and " [最高]" on the last.
std::string QualityLabel(const std::vector<std::string>& names, int level);

// A byte count for people: "12.3 MB".
std::string FormatMegabytes(long long bytes);

std::vector<std::string> MemoryLines();
std::vector<std::string> SystemLines();
std::vector<std::string> ScreenLines();
std::vector<std::string> EnvironmentLines();

// Every non-Latin character the console's fixed texts use, for the GUI's fonts.
const std::string& PageGlyphs();

}  // namespace debug
