#include "ToolkitFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIController.h"
#include "toolkit/UIText.h"
#include "toolkit/UITransition.h"
#include "toolkit/UIWidgets.h"

using namespace toolkit;

TEST_F(ToolkitTest, PackageBuildsItemsWithUrlsControllersGearsAndRelations) {
  ASSERT_NE(Package::AddPackage("UI/Test"), nullptr);
  EXPECT_EQ(Package::AddPackage("UI/Test"), Package::GetByName("Test"));  // added once
  EXPECT_EQ(Package::GetItemURL("Test", "Panel"), "ui://tpkg0001c001");

  auto* panel = dynamic_cast<UIComponent*>(Package::CreateObjectFromURL("ui://tpkg0001c001"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name, "Panel");
  EXPECT_EQ(panel->numChildren(), 5);
  auto* hint = panel->GetChildAs<UIText>("lblHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->visible());
  panel->GetController("ctrlState")->SetSelectedIndex(1);
  EXPECT_FALSE(hint->visible());                           // the gear hides it on page 1
  panel->GetController("ctrlState")->SetSelectedIndex(7);  // out of range: ignored
  EXPECT_EQ(panel->GetController("ctrlState")->selectedIndex(), 1);

  auto* btn = panel->GetChildAs<UIButton>("btnGo");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->title(), "Go");
  panel->SetSize(600, 500);
  EXPECT_EQ(panel->GetChild("gpBg")->size(), engine::Vector2(600, 500));  // size relation

  // A package item that contains itself stops with an error instead of recursing for ever.
  UIObject* nested = Package::CreateObject("Test", "Nested");
  EXPECT_NE(nested, nullptr);
  EXPECT_TRUE(_log->Contains("@Package item nesting too deep", engine::LogLevel::Error));
}

namespace {
class PanelSkin : public UIComponent {
 public:
  UIText* lblTitle = nullptr;
  UIButton* btnGo = nullptr;
  void ConstructFromResource() override {
    lblTitle = BindMember<UIText>(*this, "lblTitle", "PanelSkin");
    btnGo = BindMember<UIButton>(*this, "btnGo", "PanelSkin");
  }
};
class WrongSkin : public UIComponent {
 public:
  void ConstructFromResource() override { BindMember<UIButton>(*this, "lblTitle", "WrongSkin"); }
};
}  // namespace

TEST_F(ToolkitTest, FactoryExtensionsBindMembersAndRefuseWrongClasses) {
  Package::AddPackage("UI/Test");
  ObjectFactory::SetPackageItemExtension("ui://tpkg0001c001", [] { return New<PanelSkin>(); });
  auto* skin = CreateInstanceOf<PanelSkin>("Test", "Panel", "PanelSkin");
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(skin->lblTitle, nullptr);
  EXPECT_EQ(skin->lblTitle->text(), "Hello");
  EXPECT_NE(skin->btnGo, nullptr);

  EXPECT_THROW(CreateInstanceOf<UIButton>("Test", "Panel", "UIButtonSkin"), UICastError);
  ObjectFactory::SetPackageItemExtension("ui://tpkg0001c001", [] { return New<WrongSkin>(); });
  EXPECT_THROW(Package::CreateObject("Test", "Panel"), UICastError);
}

TEST_F(ToolkitTest, MissingOrBrokenPackagesAreReportedByName) {
  EXPECT_EQ(Package::AddPackage("UI/Nope"), nullptr);
  EXPECT_TRUE(_log->Contains("@Package can't find package UI/Nope", engine::LogLevel::Error));
  Write("Resources/UI/Broken.xml", "<package id='x'><component id='a'");
  EXPECT_EQ(Package::AddPackage("UI/Broken"), nullptr);
  EXPECT_TRUE(_log->Contains("@Package can't parse package UI/Broken", engine::LogLevel::Error));
  EXPECT_TRUE(Package::PackageNames().empty());
}

TEST_F(ToolkitTest, StringSourceTranslatesTextsBuiltAfterIt) {
  Package::AddPackage("UI/Test");
  auto* before = dynamic_cast<UIComponent*>(Package::CreateObject("Test", "Panel"));
  ASSERT_TRUE(Package::SetStringsSource(
      R"(<resources><string name="c001-n2">Bonjour</string><string name="b001-n2">Allez</string></resources>)"));
  auto* after = dynamic_cast<UIComponent*>(Package::CreateObject("Test", "Panel"));
  EXPECT_EQ(before->GetChildAs<UIText>("lblTitle")->text(), "Hello");
  EXPECT_EQ(after->GetChildAs<UIText>("lblTitle")->text(), "Bonjour");
  EXPECT_EQ(after->GetChildAs<UIButton>("btnGo")->title(), "Allez");
  EXPECT_EQ(after->GetChildAs<UIText>("lblTitle")->sourceText, "Hello");

  EXPECT_FALSE(Package::SetStringsSource("<resources><string"));  // kept as it was
  auto* again = dynamic_cast<UIComponent*>(Package::CreateObject("Test", "Panel"));
  EXPECT_EQ(again->GetChildAs<UIText>("lblTitle")->text(), "Bonjour");
}

TEST_F(ToolkitTest, TransitionPlaysItsTimelineAndReportsCompletion) {
  Package::AddPackage("UI/Test");
  auto* panel = dynamic_cast<UIComponent*>(Package::CreateObject("Test", "Panel"));
  root().AddChild(panel);
  int done = 0;
  panel->GetTransition("tlFade")->Play([&] { ++done; });
  Step(15, 1.0f / 60);  // a quarter second
  EXPECT_NEAR(panel->GetChild("lblTitle")->alpha(), 0.5f, 0.05f);
  Step(30, 1.0f / 60);
  EXPECT_FLOAT_EQ(panel->GetChild("lblTitle")->alpha(), 1.0f);
  EXPECT_EQ(done, 1);
}
