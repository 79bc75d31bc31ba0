#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Bundle.h"
#include "engine/Resources.h"
#include "game/ui/MyUBBParser.h"
#include "game/ui/ScreenAdaptUtil.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/UITool.h"
#include "support/UIFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIText.h"

using namespace ui;
using testing_support::UIGameTest;

TEST_F(UIGameTest, PackageLoadsCallEveryWaiterOnceAndKeepPersistentOnes) {
  std::vector<int> order;
  app::DelegateDef::calleeVoid a([&] { order.push_back(1); });
  app::DelegateDef::calleeVoid b([&] { order.push_back(2); });
  // A bundle-mode load stays in flight until the bundle arrives.
  std::function<void(std::shared_ptr<engine::Bundle>, const std::string&)> deliver;
  // The first function picks bundle mode by package name. The second only keeps the completion
  // function, so the test decides when the load ends.
  UITool::Init4ABMode([](const std::string& n) { return n == "Preload"; },
                      [&](const std::string&, auto done) { deliver = done; });
  UITool::LoadUIPack("Preload", a, false, "");
  UITool::LoadUIPack("Preload", b, false, "");
  UITool::LoadUIPack("Preload", a, false, "");  // the same callback is not added twice
  EXPECT_TRUE(order.empty());
  std::string xml;
  ASSERT_TRUE(engine::Resources::ReadFile("UI/Preload", {".xml"}, xml));
  // The bundle is packed in memory from the package's real description. Its arrival calls the
  // waiters in the order they asked: a, then b.
  deliver(engine::Bundle::LoadFromMemory(engine::Bundle::Pack({{"Preload_pkg", xml}}), "preload"), "Preload");
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // Only b is called now, which shows that the earlier waiters were dropped once served.
  UITool::LoadUIPack("Preload", b, true, "");  // loaded: called back at once
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));

  UITool::Init4ABMode(nullptr, nullptr);
  UITool::LoadUIPack("Extra", true);  // missing: reported by name, nobody left waiting
  EXPECT_TRUE(_log->Contains("@UITool can't load UI package Extra", engine::LogLevel::Error));
  EXPECT_FALSE(UITool::IsLoading("Extra"));
  UITool::RemoveAllPackage();
  // Preload outlives the removal, although the only call that passed true for it came after it was
  // loaded.
  EXPECT_EQ(UITool::PackAdded(), (std::vector<std::string>{"Preload"}));
}

// Whatever way a bundle-mode load fails, it is reported with the package
// named and every waiter hears back once: nothing stays "loading" for ever.
TEST_F(UIGameTest, BundleModeFailuresReleaseEveryWaiter) {
  std::string dir = engine::Application::streamingAssetsPath() + "/UI";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/damaged", std::ios::binary) << "not a pack file at all";
  auto viaProxy = [](const std::string& n, auto done) { UIABandleProxy::inst().LoadBandle(n, done); };
  struct Case {
    const char* what;
    const char* package;
    UITool::LoadBandleFn loader;
  };
  const Case cases[] = {
      {"bundle mode without a bundle loader", "Preload", nullptr},
      {"a bundle file that is missing", "Missing", viaProxy},
      {"a bundle file that is no pack file", "Damaged", viaProxy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UITool::Init4ABMode([](const std::string&) { return true; }, c.loader);
    std::vector<int> heard;
    UITool::LoadUIPack(c.package, app::DelegateDef::calleeVoid([&] { heard.push_back(1); }), true, "");
    UITool::LoadUIPack(c.package, app::DelegateDef::calleeVoid([&] { heard.push_back(2); }), true, "");
    Step(3);  // a bundle is built in a later frame
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_FALSE(UITool::IsLoading(c.package));
    EXPECT_TRUE(_log->Contains(std::string("@UITool can't load UI package ") + c.package, engine::LogLevel::Error));
    EXPECT_TRUE(UITool::PackAdded().empty());
  }
  std::filesystem::remove(dir + "/damaged");
}

TEST_F(UIGameTest, BundleLoaderReadsAPathOnceForEveryWaiter) {
  std::string dir = engine::Application::streamingAssetsPath() + "/UI";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/vavutest";
  // The temporary stream is destroyed at the end of this statement, so the file is complete and
  // closed before the loader opens it.
  std::ofstream(path, std::ios::binary) << engine::Bundle::Pack({{"x", "y"}});
  std::vector<std::shared_ptr<engine::Bundle>> got;
  auto cb = app::DelegateDef::calleeStrAB2Void(
      [&](const std::string&, std::shared_ptr<engine::Bundle> b) { got.push_back(b); });
  AsyncABLoader::Load("UI/vavutest", cb, false);
  // Unlike LoadUIPack, this loader keeps the same callback twice, so got ends up with two entries.
  // Both hold the same bundle pointer, the sign of a single read.
  AsyncABLoader::Load("UI/vavutest", cb, false);
  EXPECT_TRUE(AsyncABLoader::IsLoading("UI/vavutest"));
  Step(2);
  std::filesystem::remove(path);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0] && got[0] == got[1]);
  EXPECT_FALSE(AsyncABLoader::IsLoading("UI/vavutest"));
  EXPECT_EQ(UIABandleProxy::inst().AbName2PackName("preload"), "Preload");
}

TEST_F(UIGameTest, TheGamesParserBreaksLinesWithBr) {
  toolkit::UBBParser::SetInstance(std::make_unique<MyUBBParser>());
  // The opening tag becomes the break and the closing tag adds nothing, so one pair gives one line
  // break.
  EXPECT_EQ(toolkit::UBBParser::inst().Parse("a[br][/br]b[b]c[/b]"), "a<br>b<b>c</b>");
  auto* t = toolkit::New<toolkit::UIText>();
  t->ubbEnabled = true;
  t->SetText("Vavuvirarudo[br][/br][size=40]Mix & Run[/size]");
  EXPECT_EQ(t->LineTexts(), (std::vector<std::string>{"Vavuvirarudo", "Mix & Run"}));
}

namespace {
// Counts the platform calls that reach it; the Huawei query counts first and then throws, like a
// platform class that cannot be found.
class CountingNative : public ScreenAdaptNative {
 public:
  int calls = 0;
  bool hasNotchInScreenAtOppo(const void*) override {
    ++calls;
    return true;
  }
  int getNotchSizeAtHuawei(const void*) override {
    ++calls;
    throw std::runtime_error("no class");
  }
};
}  // namespace

TEST_F(UIGameTest, ScreenMakersAndCutoutQueries) {
  using M = ScreenAdaptUtil::ManufacturerType;
  struct Case {
    const char* model;
    M maker;
  };
  // The maker's name may stand anywhere in the model text: the hybrid entry gives OPPO although it
  // begins with another word.
  for (auto c : {Case{"n/a", M::NONE}, Case{"Xiaomi OPPO hybrid", M::OPPO}, Case{"samsung SM-G", M::SAMSUNG},
                 Case{"HUAWEI P30", M::HUAWEI}, Case{"Pixel 7", M::NONE}, Case{"vivo X50", M::VIVO}})
    EXPECT_EQ(ScreenAdaptUtil::ManufacturerOf(c.model), c.maker) << c.model;
  auto native = std::make_unique<CountingNative>();
  // The plain pointer is taken before the move empties native. ScreenAdaptUtil owns the object
  // from then on, and n is good only while it stays installed.
  CountingNative* n = native.get();
  ScreenAdaptUtil::SetNative(std::move(native));
  // The desktop's model is no known maker: no cut-out and no platform call.
  EXPECT_FALSE(ScreenAdaptUtil::HasCutoutInScreen());
  EXPECT_EQ(ScreenAdaptUtil::CutoutSize(), 0);
  EXPECT_EQ(n->calls, 0);
  EXPECT_EQ(ScreenAdaptUtil::StandDpi, 160);
}
