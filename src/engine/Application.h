#pragma once
// Facts about the application, the screen, the machine and the quality levels,
// with honest desktop values.

#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxDesktop, Android, WindowsDesktop, OSXDesktop };
enum class ScreenOrientation { Portrait, LandscapeLeft, AutoRotation };

class Application {
 public:
  static const std::string& persistentDataPath();
  // Files that can be made again (downloads): $XDG_CACHE_HOME/<name>, and
  // the window's place: $XDG_STATE_HOME/<name>. Both are the data folder
  // when one was given (--data-dir, VAVU_DATA_DIR).
  static const std::string& cachePath();
  static const std::string& statePath();
  // `folder`/`name`, after moving a file or folder of that name left in the
  // data folder by older versions there (once: an existing target wins). The
  // old path is returned when it cannot be moved.
  static std::string MovedFromDataFolder(const std::string& folder, const std::string& name);
  static const std::string& streamingAssetsPath();
  static const std::string& assetsPath();  // the folder holding Resources/, Scenes/, StreamingAssets/
  // Where the assets are looked for when none is given, first match first
  // (VAVU_ASSETS_DIR wins over all): the source tree for a program of the build
  // tree, <prefix>/share/<name>/assets beside the executable's bin/, each
  // entry of XDG_DATA_DIRS, then the source tree.
  static std::vector<std::string> AssetsCandidates();
  static std::string productName() { return "Vavuvirarudo Run"; }
  static std::string identifier() { return "com.vavuvirarudo.run"; }
  static std::string version();
  static std::string companyName() { return "Vavuvirarudo"; }
  static std::string engineVersion();  // the version of this engine, for tools
  static RuntimePlatform platform() { return RuntimePlatform::LinuxDesktop; }
  static bool isMobilePlatform() { return false; }
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool runInBackground();
  static void SetRunInBackground(bool on);
  static void Quit();

  static void Configure(const std::string& assetsDir, const std::string& dataDir);
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
  // The part of the screen clear of notches and rounded corners, in pixels
  // from the bottom left: the whole screen unless the backend reported one
  // (the desktop does not), and always within the screen.
  struct SafeArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SafeArea&) const = default;
  };
  static SafeArea safeArea();
  // Set by a backend whose display covers parts of the surface.
  static void SetSafeArea(const SafeArea& area);
  // Whether the window covers the whole display; the window backend applies it.
  static bool fullScreen();
  static void SetFullScreen(bool on);
  static int sleepTimeout();  // -1 = never sleep
  static void SetSleepTimeout(int t);
  // Set by the backend when the drawable surface changes size.
  static void SetSize(int width, int height, float dpi);
};

class SystemInfo {
 public:
  static std::string operatingSystem();
  static std::string processorType();
  static int processorCount();
  static int systemMemorySize();  // MiB
  static std::string deviceModel();
  static std::string deviceName();
  static std::string deviceUniqueIdentifier();
  static std::string graphicsDeviceName();
  static std::string graphicsDeviceVersion();
  static std::string graphicsDeviceVendor();
  // By the GL backend, from the context's renderer, version and vendor strings.
  static void SetGraphicsDevice(std::string name, std::string version, std::string vendor = "");
};

class Quality {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  static void SetQualityLevel(int level);
  static int vSyncCount();
  static void SetVSyncCount(int count);
};

}  // namespace engine
