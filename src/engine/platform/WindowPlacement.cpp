#include "engine/platform/WindowPlacement.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kMinSize = 64;
}

std::string WindowPlacement::DefaultPath() {
  return Application::MovedFromDataFolder(Application::statePath(), fileName);
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::string& path) {
  std::string text;
  if (!FileExists(path) || !ReadWholeFile(path, text)) return std::nullopt;
  nlohmann::json j;
  if (!ParseJsonText(text, path, j) || !j.is_object()) return std::nullopt;
  WindowPlacement p;
  auto readInt = [&j](const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto v = it->get<long long>();
    // Checked while still a long long, so the narrowing to int cannot change the value.
    if (v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
  };
  if (!readInt("x", p.x) || !readInt("y", p.y) || !readInt("width", p.w) || !readInt("height", p.h)) {
    Log::Warning(fmt::format("\"{}\" lacks the window's place or size: the window opens at its default", path));
    return std::nullopt;
  }
  if (p.w < kMinSize || p.h < kMinSize) return std::nullopt;
  // Optional, unlike the four numbers: a missing or non-boolean flag leaves the default.
  if (auto it = j.find("fullScreen"); it != j.end() && it->is_boolean()) p.fullScreen = it->get<bool>();
  return p;
}

bool WindowPlacement::Save(const std::string& path) const {
  const nlohmann::json j = {{"x", x}, {"y", y}, {"width", w}, {"height", h}, {"fullScreen", fullScreen}};
  std::string error;
  if (WriteFileAtomic(path, j.dump(1), &error)) return true;
  Log::Warning(fmt::format("The window's place could not be kept in \"{}\": {}", path, error));
  return false;
}

WindowPlacement WindowPlacement::FittedInto(const Area& usable) const {
  WindowPlacement p = *this;
  if (usable.w <= 0 || usable.h <= 0) return p;
  p.w = std::min(p.w, usable.w);
  p.h = std::min(p.h, usable.h);
  // Only a window wholly off the area moves; one partly visible stays put. With a 1920x1080 area
  // at 0,0, a 720x1280 window at x 2500 is first cut to 720x1080, then centred at 600,0.
  const bool outside =
      p.x >= usable.x + usable.w || p.y >= usable.y + usable.h || p.x + p.w <= usable.x || p.y + p.h <= usable.y;
  if (outside) {
    p.x = usable.x + (usable.w - p.w) / 2;
    p.y = usable.y + (usable.h - p.h) / 2;
  }
  return p;
}

}  // namespace engine
