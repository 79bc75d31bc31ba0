#include "game/debug/DebugPages.h"

#include <fmt/format.h>

#include <cstdlib>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GraphicsDevice.h"
#include "engine/MemoryInfo.h"
#include "engine/audio/AudioDevice.h"

namespace debug {

std::string QualityLabel(const std::vector<std::string>& names, int level) {
  // A level outside the list adds no name. With three names, level 2 equals 3 - 1 and gets the
  // highest mark, while level 5 leaves just the prefix.
  const int count = static_cast<int>(names.size());
  std::string text = "图形质量：";
  if (level >= 0 && level < count) text += names[static_cast<size_t>(level)];
  // A single level is both first and last; it counts as the lowest.
  if (level == 0)
    text += " [最低]";
  else if (level == count - 1)
    text += " [最高]";
  return text;
}

std::string FormatMegabytes(long long bytes) {
  // Divides by 1024 twice, so 1572864 bytes read as "1.5 MB".
  return fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

std::vector<std::string> MemoryLines() {
  using engine::MemoryInfo;
  return {
      "进程内存：" + FormatMegabytes(MemoryInfo::residentBytes()),
      "峰值内存：" + FormatMegabytes(MemoryInfo::peakResidentBytes()),
      "纹理内存：" + FormatMegabytes(MemoryInfo::textureBytes()),
      "网格内存：" + FormatMegabytes(MemoryInfo::meshBytes()),
  };
}

namespace {
// A PCI id as the system writes it ("0x10de").
std::string PciId(int32_t id) { return id < 0 ? std::string(UNKNOWN_VALUE) : fmt::format("0x{:04x}", id); }
std::string OrUnknown(const std::string& text) { return text.empty() ? std::string(UNKNOWN_VALUE) : text; }
}  // namespace

std::vector<std::string> SystemLines() {
  using engine::SystemInfo;
  const engine::GraphicsDeviceDetails& gpu = engine::GraphicsDevice::details();
  const std::string memory = gpu.memoryMB < 0 ? std::string(UNKNOWN_VALUE) : fmt::format("{}MB", gpu.memoryMB);
  return {
      "操作系统：" + SystemInfo::operatingSystem(),
      fmt::format("系统内存：{}MB", SystemInfo::systemMemorySize()),
      "处理器：" + SystemInfo::processorType(),
      fmt::format("处理器数量：{}", SystemInfo::processorCount()),
      "显卡：" + OrUnknown(SystemInfo::graphicsDeviceName()),
      "显卡类型：" + gpu.type,
      "显存：" + memory,
      "显卡标识：" + PciId(gpu.deviceId),
      "显卡供应商：" + OrUnknown(SystemInfo::graphicsDeviceVendor()),
      "显卡供应商标识码：" + PciId(gpu.vendorId),
      "设备模式：" + SystemInfo::deviceModel(),
      "设备名称：" + SystemInfo::deviceName(),
      "设备类型：" + engine::GraphicsDevice::deviceType(),
      "设备标识：" + SystemInfo::deviceUniqueIdentifier(),
      // Beyond the fixed labels: the interface's own version text.
      "显卡版本：" + OrUnknown(SystemInfo::graphicsDeviceVersion()),
  };
}

std::vector<std::string> ScreenLines() {
  using engine::Screen;
  const Screen::SafeArea safe = Screen::safeArea();
  return {
      fmt::format("DPI：{:g}", Screen::dpi()),
      fmt::format("分辨率：{} x {}", Screen::width(), Screen::height()),
      fmt::format("安全区域：({}, {}) {} x {}", safe.x, safe.y, safe.width, safe.height),
  };
}

std::vector<std::string> EnvironmentLines() {
  using engine::Application;
  // Follows the POSIX order of precedence and treats an empty variable as unset: with LC_ALL
  // empty, LC_MESSAGES absent and LANG "zh_CN.UTF-8", the line shows the LANG value. If none is
  // set, "C" is shown, the standard default locale.
  std::string locale;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      locale = v;
      break;
    }
  // Engine::Current is reached only when an engine exists, so the page can be built without one;
  // the backend then reads "none".
  const engine::Platform* platform = engine::Engine::Exists() ? engine::Engine::Current().platform() : nullptr;
  return {
      "项目名称：" + Application::productName(),
      "项目版本：" + Application::version(),
      "引擎版本：" + Application::engineVersion(),
      "公司名称：" + Application::companyName(),
      "数据目录：" + Application::persistentDataPath(),
      "资源目录：" + Application::assetsPath(),
      "区域设置：" + (locale.empty() ? std::string("C") : locale),
      "画面后端：" + std::string(platform ? platform->Name() : "none"),
      "声音后端：" + engine::AudioDevice::DriverName(),
  };
}

std::string ConsoleRow(const LogData& log) {
  return fmt::format("[{}] [{}] {}", log.type, log.time, log.message.substr(0, log.message.find('\n')));
}

InfoPage PageOf(DebugType type) {
  switch (type) {
    case DebugType::Console:
      break;
    case DebugType::Memory:
      return {"Memory Information", MemoryLines(), {"卸载未使用的资源", "使用GC垃圾回收"}};
    case DebugType::System:
      return {"System Information", SystemLines(), {}};
    case DebugType::Screen:
      return {"Screen Information", ScreenLines(), {"全屏"}};
    case DebugType::Quality:
      return {"Quality Information",
              {QualityLabel(engine::Quality::names(), engine::Quality::GetQualityLevel())},
              {"降低一级图形质量", "提升一级图形质量"}};
    case DebugType::Environment:
      return {"Environment Information", EnvironmentLines(), {"退出程序"}};
  }
  return {};
}

// Debugger::OnStart hands this string to the GUI, so a label that brings in a new character needs
// it added here. Repeated characters come from joining whole words. The static string makes the
// returned reference valid for later use.
const std::string& PageGlyphs() {
  static const std::string glyphs =
      "卸载未使用的资源使用GC垃圾回收操作系统：系统内存处理器数量显卡类型显存标识供应商码设备模式名称"
      "分辨率全屏图形质量最低最高降低一级提升项目版本引擎公司退出程序进程峰值纹理网格安全区域数据目录"
      "设置画面后端声音［］";
  return glyphs;
}

}  // namespace debug
