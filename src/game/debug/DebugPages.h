#pragma once
// What the console's information tabs show, as ready lines, read from the
// running process each time a page is drawn.

#include <string>
#include <vector>

namespace debug {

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
