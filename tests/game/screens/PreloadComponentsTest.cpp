#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Prefs.h"
#include "engine/Texture.h"
#include "game/imaging/ImagingTypes.h"
#include "game/screens/PreloadBinder.h"
#include "game/screens/SplashSlider.h"
#include "game/screens/UIBannerPlaceHolder.h"
#include "game/screens/UIImageSlideCom.h"
#include "game/ui/UITool.h"
#include "game/ui/WindowExtend.h"
#include "support/UIFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIRoot.h"

using testing_support::UIGameTest;
using namespace UI::Preload;

namespace {
class PreloadPackageTest : public UIGameTest {
 protected:
  // The base fixture comes first because binding and loading work on the UI it sets up. Both must
  // be done before a test body runs, since the tests look items up by package name and expect a
  // class bound to each URL.
  void SetUp() override {
    UIGameTest::SetUp();
    PreloadBinder::BindAll();
    ui::UITool::LoadUIPack("Preload", false);
  }
};
}  // namespace

TEST_F(PreloadPackageTest, EveryItemBuildsAsItsClassWithItsMembers) {
  struct Item {
    const char* url;
    const char* name;
  };
  for (auto i : {Item{UIFullBannerRootFrame::URL, "FullBannerRootFrame"},
                 Item{UIBannerPlaceHolder::URL, "BannerPlaceHolder"}, Item{UIBtnRectBg::URL, "BtnRectBg"},
                 Item{UIPreloadFrame::URL, "PreloadFrame"}, Item{UIBtnCubeBg::URL, "BtnCubeBg"},
                 Item{UIBtnCircleBg::URL, "BtnCircleBg"}, Item{UIImageSlideCom::URL, "ImageSlideCom"},
                 Item{UIBtnPopBg::URL, "BtnPopBg"}, Item{UIColorfulBgCom::URL, "ColorfulBgCom"},
                 Item{UIPureStyleBgCom::URL, "PureStyleBgCom"}, Item{UIThemeSltItem::URL, "ThemeSltItem"},
                 Item{UIThemePickerCom::URL, "ThemePickerCom"}, Item{UISettleFrame::URL, "SettleFrame"},
                 Item{UINextBtn::URL, "NextBtn"}, Item{UIGamingFrame::URL, "GamingFrame"}}) {
    EXPECT_EQ(toolkit::Package::GetItemURL("Preload", i.name), i.url) << i.name;
    EXPECT_TRUE(toolkit::ObjectFactory::HasExtension(i.url)) << i.name;
    EXPECT_NE(toolkit::Package::CreateObjectFromURL(i.url), nullptr) << i.name;
  }
  auto* g = UIGamingFrame::CreateInstance();
  ASSERT_TRUE(g->ctrlState && g->lblLevel);
  EXPECT_EQ(g->ctrlState->pageCount(), 3);  // ready, racing, fell
  auto* s = UISettleFrame::CreateInstance();
  ASSERT_TRUE(s->btnNext && s->gpPosA && s->gpPosB && s->btnNext->lblNext);
  auto* p = UIPreloadFrame::CreateInstance();
  EXPECT_TRUE(p->gpTop && p->gpBottom && p->gpMiddle && p->lblTitle);
  auto* f = UIFullBannerRootFrame::CreateInstance();
  ASSERT_NE(f->comBannerHolder, nullptr);
  EXPECT_EQ(UIBannerPlaceHolder::inst(), f->comBannerHolder);
  auto* pure = UIPureStyleBgCom::CreateInstance();
  EXPECT_TRUE(pure->ctrlTheme && pure->ctrlItem && pure->imgBg && pure->imgBg->imgBg);
  auto* picker = UIThemePickerCom::CreateInstance();
  EXPECT_TRUE(picker->btnLast && picker->btnNext && picker->lstThemes);
  EXPECT_THROW(
      UIGamingFrame* wrong = toolkit::CreateInstanceOf<UIGamingFrame>("Preload", "SettleFrame", "UIGamingFrame");
      (void)wrong, toolkit::UICastError);
}

TEST_F(PreloadPackageTest, ThePanelsOfTheSettlementAndTheFailEndJustUnderTheirLastButton) {
  // The rimmed card shown, and how far its bottom lies under the button's.
  const auto gapUnder = [](const toolkit::UIComponent& frame, const toolkit::UIObject& last) {
    int cards = 0;
    float bottom = 0;
    for (const toolkit::UIObject* c : frame.children())
      if (const auto* g = dynamic_cast<const toolkit::UIGraph*>(c); g && g->visible() && g->lineSize > 0) {
        ++cards;
        bottom = g->y() + g->height();
      }
    EXPECT_EQ(cards, 1);
    return bottom - (last.y() + last.height());
  };
  auto* settle = UISettleFrame::CreateInstance();
  ASSERT_TRUE(settle->ctrlResult && settle->btnNext && settle->btnRetry);
  auto* fail = UIFailFrame::CreateInstance();
  ASSERT_NE(fail->btnRetry, nullptr);
  // A win shows the next button alone, a loss the retry under it too.
  settle->ctrlResult->SetSelectedIndex(0);
  EXPECT_FALSE(settle->btnRetry->visible());
  const float win = gapUnder(*settle, *settle->btnNext);
  settle->ctrlResult->SetSelectedIndex(1);
  EXPECT_TRUE(settle->btnRetry->visible());
  for (const float gap : {win, gapUnder(*settle, *settle->btnRetry), gapUnder(*fail, *fail->btnRetry)}) {
    EXPECT_GT(gap, 0.0f);
    EXPECT_LT(gap, 60.0f);
  }
}

TEST_F(PreloadPackageTest, BannerPlaceholderKeepsRoomOnceAndGivesItBack) {
  int loads = 0;
  BannerAdHooks::isAvailable() = [](const std::string&) { return false; };
  BannerAdHooks::load() = [&](const std::string& scene) {
    EXPECT_EQ(scene, "scn_banner");
    ++loads;
  };
  auto* holder = UIBannerPlaceHolder::CreateInstance();
  holder->ShowBanner();
  holder->ShowBanner();
  EXPECT_EQ(loads, 2);  // each call asks the ad layer
  EXPECT_TRUE(holder->isShowUp());
  EXPECT_EQ(holder->height(), 70);
  EXPECT_FLOAT_EQ(ui::OcclusionFullWinExtend::FixBottomHeight(), 70);
  holder->HideBanner();
  EXPECT_EQ(holder->height(), 0);
  EXPECT_FLOAT_EQ(ui::OcclusionFullWinExtend::FixBottomHeight(), 0);
  holder->Dispose();
  EXPECT_EQ(UIBannerPlaceHolder::inst(), nullptr);
}

TEST_F(PreloadPackageTest, SlideImageFitsTheRootAndAlternatesPanAndZoom) {
  auto* slide = UIImageSlideCom::CreateInstance();
  toolkit::UIRoot::inst().AddChild(slide);
  EXPECT_FLOAT_EQ(UIImageSlideCom::AdaptSize().y, toolkit::UIRoot::inst().height());
  EXPECT_EQ(slide->imgSlide->size(), UIImageSlideCom::AdaptSize());
  // The slide pictures are blurred through the image tools' filter.
  ASSERT_NE(slide->filterShadow(), nullptr);
  EXPECT_FLOAT_EQ(slide->filterShadow()->blurSize(), 0.08f);
  imaging::RegisterImagingTypes();
  auto sharp = std::make_shared<engine::Texture>(40, 20, engine::Color32{0, 0, 0, 255});
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) sharp->SetPixel32(x, y, {255, 255, 255, 255});
  // The picture arrives from the saved slide pictures, as after a download.
  std::string png;
  ASSERT_TRUE(sharp->EncodePng(png));
  ASSERT_TRUE(engine::EnsureDirectory(engine::Application::persistentDataPath() + "/Brief"));
  ASSERT_TRUE(engine::WriteFileAtomic(engine::Application::persistentDataPath() + "/Brief/b.png", png));
  slide->ShowIdle("b.png");
  for (int i = 0; i < 10 && !slide->imgSlide->texture(); ++i) Step();
  const auto shown = slide->imgSlide->texture();
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(shown->GetPixel32(18, 10).r, 20);  // the edge is softened
  EXPECT_EQ(sharp->GetPixel32(18, 10).r, 0);   // the fetched picture is left as it was
  slide->FadeIn("a.png", false, true);         // zoom first
  EXPECT_FLOAT_EQ(slide->imgSlide->scaleX(), 1.3f);
  Step(10 * 60 + 2, 1.0f / 60);
  EXPECT_FLOAT_EQ(slide->imgSlide->scaleX(), 1.0f);  // then the pan began
  slide->Dispose();
  Step();
}

TEST_F(UIGameTest, SlideListRecordsReadyPicturesInSlideOrder) {
  auto& s = screens::SplashSlider::inst();
  screens::PictureSlideData data;
  ASSERT_TRUE(
      data.FromJson(R"({"data":[{"file":"b.png","sort":1},{"file":"a.png","sort":5},{"file":"../x","sort":0}]})"));
  s.UpdateSlideData(data);  // nothing cached and no downloader: nothing stored yet
  // Higher sort values come first: 5, 1, 0. The refused name keeps its place in the list and is
  // only reported by a warning.
  EXPECT_EQ(s.rmtFiles(), (std::vector<std::string>{"a.png", "b.png", "../x"}));
  EXPECT_TRUE(_log->Contains("@SplashSlider refused slide file ../x", engine::LogLevel::Warning));
  s.OnFileLoad("a.png");
  EXPECT_EQ(engine::Prefs::GetString("slide_pictures"), "a.png");
  s.OnFileLoad("b.png");  // position 1, one name stored
  EXPECT_EQ(engine::Prefs::GetString("slide_pictures"), "a.png,b.png");
  s.OnFileLoad("a.png");  // already contained
  EXPECT_EQ(engine::Prefs::GetString("slide_pictures"), "a.png,b.png");
  // A download reported by full path, with no bytes and for a picture already stored, must not add
  // a second entry.
  s.OnDownLoaded("/data/Illustrate/b.png", app::Bytes{});
  EXPECT_EQ(engine::Prefs::GetString("slide_pictures"), "a.png,b.png");
  // The data field must hold a list; a number makes parsing return false.
  EXPECT_FALSE(data.FromJson("{\"data\": 3}"));
}

TEST_F(UIGameTest, SlidePicturesFinishingOutOfOrderAreAllRecordedInSlideOrder) {
  auto& s = screens::SplashSlider::inst();
  screens::PictureSlideData data;
  ASSERT_TRUE(
      data.FromJson(R"({"data":[{"file":"c.png","sort":9},{"file":"a.png","sort":5},{"file":"b.png","sort":1}]})"));
  s.UpdateSlideData(data);
  // By sort value the order is c (9), a (5), b (1). When a.png comes last it has to go between two
  // names already stored, so appending or using its list position blindly would give the wrong
  // order.
  s.OnFileLoad("c.png");
  s.OnFileLoad("b.png");  // the third picture's download ends before the second's
  s.OnFileLoad("a.png");
  EXPECT_EQ(engine::Prefs::GetString("slide_pictures"), "c.png,a.png,b.png");
}
