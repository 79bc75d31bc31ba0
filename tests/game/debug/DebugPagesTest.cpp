// What each tab of the console shows, line by line: the labels in their
// order, with the values the platform gives, and "unknown" for figures the
// driver does not report.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GraphicsDevice.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/debug/DebugPages.h"
#include "game/debug/Debugger.h"
#include "support/EngineFixture.h"

using debug::DebugType;
using debug::PageOf;
using engine::GraphicsDevice;
using engine::SystemInfo;

namespace {

class DebugPagesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _name = SystemInfo::graphicsDeviceName();
    _version = SystemInfo::graphicsDeviceVersion();
    _vendor = SystemInfo::graphicsDeviceVendor();
  }
  void TearDown() override {
    SystemInfo::SetGraphicsDevice(_name, _version, _vendor);
    EngineTest::TearDown();
  }
  std::string _name, _version, _vendor;
};

// A label and the whole line expected after it ("" where any value will do).
struct Line {
  std::string label;
  std::string value;
};

void ExpectLines(const std::vector<std::string>& lines, const std::vector<Line>& expected) {
  ASSERT_GE(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].label);
    ASSERT_EQ(lines[i].rfind(expected[i].label, 0), 0u) << lines[i];
    if (!expected[i].value.empty())
      EXPECT_EQ(lines[i], expected[i].label + expected[i].value);
    else
      EXPECT_GT(lines[i].size(), expected[i].label.size()) << "a value follows";
  }
}

TEST_F(DebugPagesTest, EveryPageShowsItsLabelsInOrderWithThePlatformsValues) {
  SystemInfo::SetGraphicsDevice("Test Renderer 9", "OpenGL ES 3.2 Test", "Test Vendor Inc.");
  GraphicsDevice::SetDetails({"OpenGLES3", 2048, 0x1f06, 0x10de});
  engine::Screen::SetSize(720, 1280, 326);
  const std::vector<std::string>& levels = engine::Quality::names();
  engine::Quality::SetQualityLevel(0);

  struct Page {
    DebugType type;
    std::string heading;
    std::vector<Line> lines;
    std::vector<std::string> buttons;
  };
  const Page pages[] = {
      {DebugType::Memory, "Memory Information", {}, {"卸载未使用的资源", "使用GC垃圾回收"}},
      {DebugType::System,
       "System Information",
       {{"操作系统：", SystemInfo::operatingSystem()},
        {"系统内存：", std::to_string(SystemInfo::systemMemorySize()) + "MB"},
        {"处理器：", SystemInfo::processorType()},
        {"处理器数量：", std::to_string(SystemInfo::processorCount())},
        {"显卡：", "Test Renderer 9"},
        {"显卡类型：", "OpenGLES3"},
        {"显存：", "2048MB"},
        {"显卡标识：", "0x1f06"},
        {"显卡供应商：", "Test Vendor Inc."},
        {"显卡供应商标识码：", "0x10de"},
        {"设备模式：", SystemInfo::deviceModel()},
        {"设备名称：", SystemInfo::deviceName()},
        {"设备类型：", "Desktop"},
        {"设备标识：", SystemInfo::deviceUniqueIdentifier()}},
       {}},
      {DebugType::Screen, "Screen Information", {{"DPI：", "326"}, {"分辨率：", "720 x 1280"}}, {"全屏"}},
      {DebugType::Quality,
       "Quality Information",
       {{"图形质量：", levels.front() + " [最低]"}},
       {"降低一级图形质量", "提升一级图形质量"}},
      {DebugType::Environment,
       "Environment Information",
       {{"项目名称：", engine::Application::productName()},
        {"项目版本：", engine::Application::version()},
        {"引擎版本：", engine::Application::engineVersion()},
        {"公司名称：", engine::Application::companyName()}},
       {"退出程序"}},
  };
  for (const Page& expected : pages) {
    SCOPED_TRACE(expected.heading);
    const debug::InfoPage page = PageOf(expected.type);
    EXPECT_EQ(page.heading, expected.heading);
    ExpectLines(page.lines, expected.lines);
    EXPECT_EQ(page.buttons, expected.buttons);
  }
  // The last level is marked as the highest.
  engine::Quality::SetQualityLevel(static_cast<int>(levels.size()) - 1);
  ExpectLines(PageOf(DebugType::Quality).lines, {{"图形质量：", levels.back() + " [最高]"}});
  EXPECT_TRUE(PageOf(DebugType::Console).lines.empty());
}

TEST_F(DebugPagesTest, FiguresTheDriverDoesNotReportReadUnknown) {
  SystemInfo::SetGraphicsDevice("", "", "");
  GraphicsDevice::SetDetails({});
  const auto lines = PageOf(DebugType::System).lines;
  ExpectLines({lines.begin() + 4, lines.end()}, {{"显卡：", "unknown"},
                                                 {"显卡类型：", "Null"},
                                                 {"显存：", "unknown"},
                                                 {"显卡标识：", "unknown"},
                                                 {"显卡供应商：", "unknown"},
                                                 {"显卡供应商标识码：", "unknown"}});
}

TEST_F(DebugPagesTest, TheConsoleListsKindTimeAndTheFirstLineOfEachMessage) {
  debug::Debugger::processAllowsDebugging() = true;
  auto* console = engine::SceneObject::Create("Debugger")->AddComponent<debug::Debugger>();
  Step();
  engine::Log::Warning("low on patience\nsecond line");
  engine::Log::Info("plain");
  std::vector<std::string> rows;
  for (int32_t index : console->VisibleLogs()) rows.push_back(debug::ConsoleRow(console->logInformations()[index]));
  ASSERT_GE(rows.size(), 2u);
  const auto& logs = console->logInformations();
  EXPECT_EQ(rows[rows.size() - 2], "[Warning] [" + logs[logs.size() - 2].time + "] low on patience");
  EXPECT_EQ(rows.back(), "[Info] [" + logs.back().time + "] plain");
  EXPECT_EQ(logs.back().time.size(), 8u);  // HH:mm:ss
}

}  // namespace
