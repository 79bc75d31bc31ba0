#include "engine/Application.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BuildConfig.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace engine {

namespace {
struct AppState {
  std::string assets;
  std::string streaming;
  std::string data;
  std::string cache;
  std::string state;
  int targetFrameRate = 60;
  bool runInBackground = false;
};
// The folders and frame rate of the running engine (in its context).
AppState& app() { return Context::Current().Get<AppState>(); }

struct ScreenState {
  int width = 720;
  int height = 1280;
  float dpi = 160.0f;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  int sleepTimeout = -2;  // system default
  bool fullScreen = false;
  bool hasSafeArea = false;
  Screen::SafeArea safeArea;
};
// The screen's size, density, orientation, sleep and safe area as the backend
// last reported them (in the engine's context).
ScreenState& screen() { return Context::Current().Get<ScreenState>(); }

// A folder under XDG_<kind>_HOME, else under ~/<fallback>; "" when neither is set.
std::string XdgFolder(const char* variable, const char* fallback) {
  if (const char* xdg = std::getenv(variable); xdg && *xdg && xdg[0] == '/')
    return std::string(xdg) + "/" + VAVU_DATA_NAME;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/" + fallback + "/" + VAVU_DATA_NAME;
  return "";
}

// The first variable that is set and not empty wins. VAVU_DATA_DIR is used as it stands, while the
// other two get a subfolder: HOME=/home/u alone gives /home/u/.local/share/vavuvirarudo. The last
// resort is relative to the working directory.
std::string DefaultDataDir() {
  if (const char* env = std::getenv("VAVU_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vavuvirarudo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vavuvirarudo";
  return "./vavuvirarudo-data";
}

bool LooksLikeAssets(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder + "/Resources", ec);
}

// The folder holding the running executable, or "" when it cannot be told.
std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  if (path.empty() || folder.empty()) return false;
  std::error_code ec;
  const auto p = std::filesystem::weakly_canonical(path, ec);
  const auto f = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return fi == f.end();
}

}  // namespace

std::vector<std::string> Application::AssetsCandidates() {
  std::vector<std::string> out;
  const std::filesystem::path exeDir = ExecutableFolder();
#ifdef VAVU_SOURCE_ASSETS_DIR
  // A program of the build tree runs on the source tree's assets, whatever
  // is installed on the machine.
  if (IsInside(exeDir, VAVU_BUILD_DIR)) out.emplace_back(VAVU_SOURCE_ASSETS_DIR);
#endif
  // Installed: <prefix>/bin/game next to <prefix>/share/<name>/assets.
  if (!exeDir.empty()) out.push_back((exeDir.parent_path() / VAVU_INSTALL_ASSETS_DIR).lexically_normal().string());
  std::string dirs;
  if (const char* xdg = std::getenv("XDG_DATA_DIRS"); xdg && *xdg)
    dirs = xdg;
  else
    dirs = "/usr/local/share:/usr/share";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    // Relative entries are ignored, as the lookup rules for data folders say.
    if (!dir.empty() && dir.front() == '/')
      out.push_back((std::filesystem::path(dir) / VAVU_DATA_NAME / "assets").lexically_normal().string());
    start = end + 1;
  }
#ifdef VAVU_SOURCE_ASSETS_DIR
  out.emplace_back(VAVU_SOURCE_ASSETS_DIR);
#endif
  return out;
}

namespace {

std::string DefaultAssetsDir() {
  if (const char* env = std::getenv("VAVU_ASSETS_DIR"); env && *env) return env;
  for (const std::string& dir : Application::AssetsCandidates())
    if (LooksLikeAssets(dir)) return dir;
  return "assets";
}

// Returns what follows the first colon of the first line starting with prefix, without leading
// blanks, so "model name : X" gives "X". A file that can't be opened gives "", the same as no
// match.
std::string ReadFirstMatch(const char* file, const std::string& prefix) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) {
      const size_t colon = line.find(':');
      std::string v = colon == std::string::npos ? line : line.substr(colon + 1);
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.erase(0, 1);
      return v;
    }
  return "";
}

struct GraphicsState {
  std::string name = "None (headless)";
  std::string version = "";
  std::string vendor = "";
};
// The drawing device's name, version and vendor (in the engine's context).
GraphicsState& gfx() { return Context::Current().Get<GraphicsState>(); }

struct QualityState {
  std::vector<std::string> names{"Low", "Medium", "High"};
  // Index into names, so the default is "High".
  int level = 2;
  int vsync = 1;
};
// The quality levels, the chosen one and the vsync count (in the engine's context).
QualityState& quality() { return Context::Current().Get<QualityState>(); }
}  // namespace

void Application::Configure(const std::string& assetsDir, const std::string& dataDir) {
  auto& a = app();
  a.assets = assetsDir.empty() ? DefaultAssetsDir() : assetsDir;
  a.streaming = a.assets + "/StreamingAssets";
  Log::Debug("Assets from \"" + a.assets + "\"");
  // A data folder given by the caller holds everything, as a self-contained
  // place (tests, portable runs); by default the cache and the state have
  // their own folders, as desktops expect.
  const bool chosen = !dataDir.empty() || (std::getenv("VAVU_DATA_DIR") && *std::getenv("VAVU_DATA_DIR"));
  a.data = dataDir.empty() ? DefaultDataDir() : dataDir;
  a.cache = chosen ? a.data : XdgFolder("XDG_CACHE_HOME", ".cache");
  a.state = chosen ? a.data : XdgFolder("XDG_STATE_HOME", ".local/state");
  if (a.cache.empty()) a.cache = a.data;
  if (a.state.empty()) a.state = a.data;
  EnsureDirectory(a.data);
  a.targetFrameRate = 60;
}

const std::string& Application::persistentDataPath() { return app().data; }
const std::string& Application::cachePath() { return app().cache; }
const std::string& Application::statePath() { return app().state; }

std::string Application::MovedFromDataFolder(const std::string& folder, const std::string& name) {
  const std::filesystem::path to = std::filesystem::path(folder) / name;
  const std::filesystem::path from = std::filesystem::path(app().data) / name;
  std::error_code ec;
  if (folder == app().data || !std::filesystem::exists(from, ec) || std::filesystem::exists(to, ec)) return to.string();
  std::string why;
  if (!EnsureDirectory(to.parent_path().string(), &why)) {
    Log::Warning("Cannot move \"" + from.string() + "\" to \"" + to.string() + "\": " + why);
    return from.string();
  }
  std::filesystem::rename(from, to, ec);
  if (ec) {
    // Another file system: copied, then the old one removed.
    std::error_code copyEc;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, copyEc);
    if (copyEc) {
      std::filesystem::remove_all(to, ec);
      Log::Warning("Cannot move \"" + from.string() + "\" to \"" + to.string() + "\": " + copyEc.message());
      return from.string();
    }
    std::filesystem::remove_all(from, ec);
  }
  Log::Info("Moved \"" + from.string() + "\" to \"" + to.string() + "\"");
  return to.string();
}
const std::string& Application::streamingAssetsPath() { return app().streaming; }
const std::string& Application::assetsPath() { return app().assets; }
std::string Application::version() { return VAVU_VERSION; }
std::string Application::engineVersion() { return VAVU_VERSION; }
int Application::targetFrameRate() { return app().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { app().targetFrameRate = fps; }
bool Application::runInBackground() { return app().runInBackground; }
void Application::SetRunInBackground(bool on) { app().runInBackground = on; }
void Application::Quit() {
  if (Engine::Exists()) Engine::Current().Quit();
}

int Screen::width() { return screen().width; }
int Screen::height() { return screen().height; }
float Screen::dpi() { return screen().dpi; }
ScreenOrientation Screen::orientation() { return screen().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { screen().orientation = o; }
int Screen::sleepTimeout() { return screen().sleepTimeout; }
void Screen::SetSleepTimeout(int t) { screen().sleepTimeout = t; }
Screen::SafeArea Screen::safeArea() {
  const ScreenState& s = screen();
  if (!s.hasSafeArea) return {0, 0, s.width, s.height};
  // Kept inside the screen: a size reported after the area may be smaller.
  const int x0 = std::clamp(s.safeArea.x, 0, s.width), y0 = std::clamp(s.safeArea.y, 0, s.height);
  const int x1 = std::clamp(s.safeArea.x + std::max(0, s.safeArea.width), x0, s.width);
  const int y1 = std::clamp(s.safeArea.y + std::max(0, s.safeArea.height), y0, s.height);
  return {x0, y0, x1 - x0, y1 - y0};
}
void Screen::SetSafeArea(const SafeArea& area) {
  screen().safeArea = area;
  screen().hasSafeArea = true;
}
bool Screen::fullScreen() { return screen().fullScreen; }
void Screen::SetFullScreen(bool on) { screen().fullScreen = on; }
void Screen::SetSize(int w, int h, float d) {
  screen().width = w;
  screen().height = h;
  screen().dpi = d;
}

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  std::string pretty = ReadFirstMatch("/etc/os-release", "PRETTY_NAME=");
  if (pretty.empty()) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("PRETTY_NAME=", 0) == 0) pretty = line.substr(12);
  }
  if (!pretty.empty() && pretty.front() == '"') pretty = pretty.substr(1, pretty.size() - 2);
  return std::string(u.sysname) + " " + u.release + (pretty.empty() ? "" : " (" + pretty + ")");
}
std::string SystemInfo::processorType() {
  std::string model = ReadFirstMatch("/proc/cpuinfo", "model name");
  // Some processors, many ARM ones among them, list no model name; the machine architecture, such
  // as "aarch64", stands in.
  if (model.empty()) {
    utsname u{};
    if (uname(&u) == 0) model = u.machine;
  }
  return model;
}
int SystemInfo::processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  // The standard library may answer 0 when the count is unknown; callers get at least 1.
  return n ? static_cast<int>(n) : 1;
}
int SystemInfo::systemMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page <= 0) return 0;
  // Widened before multiplying, because the byte count can exceed a 32-bit long. For example,
  // 2097152 pages of 4096 bytes give 8192 MiB.
  return static_cast<int>(static_cast<long long>(pages) * page / (1024 * 1024));
}
std::string SystemInfo::deviceModel() {
  std::string product;
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  std::getline(in, product);
  return product.empty() ? "PC" : product;
}
std::string SystemInfo::deviceName() {
  char host[256] = {};
  // The buffer starts zeroed and its last byte is never offered to gethostname, so even a
  // truncated name ends in a terminator.
  return gethostname(host, sizeof host - 1) == 0 ? host : "localhost";
}
std::string SystemInfo::deviceUniqueIdentifier() {
  std::string id;
  std::ifstream in("/etc/machine-id");
  std::getline(in, id);
  // A missing or empty file gives "unknown", so several machines can share that value.
  return id.empty() ? "unknown" : id;
}
std::string SystemInfo::graphicsDeviceName() { return gfx().name; }
std::string SystemInfo::graphicsDeviceVersion() { return gfx().version; }
std::string SystemInfo::graphicsDeviceVendor() { return gfx().vendor; }
void SystemInfo::SetGraphicsDevice(std::string name, std::string version, std::string vendor) {
  gfx().name = std::move(name);
  gfx().version = std::move(version);
  gfx().vendor = std::move(vendor);
}

const std::vector<std::string>& Quality::names() { return quality().names; }
int Quality::GetQualityLevel() { return quality().level; }
void Quality::SetQualityLevel(int level) {
  // A level outside the list is ignored rather than clamped: with three names, 3 or -1 leaves the
  // current level in place.
  if (level >= 0 && level < static_cast<int>(quality().names.size())) quality().level = level;
}
int Quality::vSyncCount() { return quality().vsync; }
void Quality::SetVSyncCount(int count) { quality().vsync = count < 0 ? 0 : count; }

}  // namespace engine
