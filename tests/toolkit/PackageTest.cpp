/*
 * Builds UI objects from XML packages and checks the result, from urls and controllers to
 * translations, transitions and error reports. Packages come from the test assets, from files
 * written by a test, or from strings put together in code. Most tests add a package, create an
 * item from it and inspect the object tree. Broken input must end in a log line or an exception,
 * not in a crash or an endless build.
 */
#include "ToolkitFixture.h"
#include "toolkit/Package.h"
#include "toolkit/UIController.h"
#include "toolkit/UIText.h"
#include "toolkit/UITransition.h"
#include "toolkit/UITween.h"
#include "toolkit/UIWidgets.h"
#include "tween/Ease.h"

using namespace toolkit;

TEST_F(ToolkitTest, PackageBuildsItemsWithUrlsControllersGearsAndRelations) {
  ASSERT_NE(Package::AddPackage("UI/Test"), nullptr);
  EXPECT_EQ(Package::AddPackage("UI/Test"), Package::GetByName("Test"));  // added once
  // The url joins the package id tpkg0001 and the item id c001, so it does not change when the
  // item is renamed.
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
  // Resizing the panel must carry its background along without a separate call.
  panel->SetSize(600, 500);
  EXPECT_EQ(panel->GetChild("gpBg")->size(), engine::Vector2(600, 500));  // size relation

  // A package item that contains itself stops with an error instead of recursing for ever.
  UIObject* nested = Package::CreateObject("Test", "Nested");
  // The outer object is still returned; only the inner copy of itself is left out.
  EXPECT_NE(nested, nullptr);
  EXPECT_TRUE(_log->Contains("@Package item Nested includes itself", engine::LogLevel::Error));
}

// Packages that would make building endless, exponential or deeply recursive
// are refused or cut short with an error, and the build ends.
TEST_F(ToolkitTest, PackagesThatBuildThemselvesAreBounded) {
  // Produces a component holding depth groups, one inside the other. At 100000 levels, a reader
  // that recursed without a limit would run out of stack.
  auto nest = [](int depth) {
    std::string xml = "<package id='deep0001'><component id='c1' name='Deep'>";
    for (int i = 0; i < depth; ++i) xml += "<g>";
    for (int i = 0; i < depth; ++i) xml += "</g>";
    return xml + "</component></package>";
  };
  // Ten items of the next one on each of six levels: a million objects unless cut short.
  std::string fan = "<package id='fan00001'>";
  for (int level = 0; level < 6; ++level) {
    fan += "<component id='f" + std::to_string(level) + "' name='Fan" + std::to_string(level) + "'>";
    // Each level refers to the next by number, so level 5 refers to f6, the plain leaf added after
    // the loop.
    for (int k = 0; k < 10; ++k)
      fan += "<item id='i" + std::to_string(k) + "' src='f" + std::to_string(level + 1) + "'/>";
    fan += "</component>";
  }
  fan += "<component id='f6' name='Fan6'><graph id='g'/></component></package>";
  struct Case {
    const char* what;
    std::string xml;
    const char* item;  // built when the package loads; nullptr when it must be refused
    const char* error;
  };
  // The cases cover two outcomes: a package refused at load, and one that loads but whose build is
  // cut short or whose value is corrected. In the last case 1e30 does not fit an int, and with
  // pages a and b it must end as index 1.
  const Case cases[] = {
      {"nested far too deep", nest(100000), nullptr, "elements nest more than 32 deep"},
      {"two items that include each other",
       "<package id='pair0001'><component id='a' name='A'><item id='x' src='b'/></component>"
       "<component id='b' name='B'><item id='y' src='a'/><item id='z' src='a'/></component></package>",
       "A", "@Package item A includes itself"},
      {"fan-out", fan, "Fan0", "passes 20000 objects"},
      {"huge selected page",
       "<package id='sel00001'><component id='s' name='Sel'><controller name='c' pages='a,b' "
       "selected='1e30'/></component></package>",
       "Sel", nullptr},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so an error from an earlier one cannot satisfy the check.
    _log->Clear();
    Package* pkg = Package::AddPackageFromBytes(c.xml, std::string("UI/") + c.what);
    if (!c.item) {
      EXPECT_EQ(pkg, nullptr) << c.what;
    } else {
      ASSERT_NE(pkg, nullptr) << c.what;
      UIObject* built = Package::CreateObject(pkg->name(), c.item);
      // Hitting a limit still yields an object, so callers get a partial tree rather than null.
      EXPECT_NE(built, nullptr) << c.what;
      // Only the component with the huge selected page has a controller named "c"; the other cases
      // pass over this check.
      if (auto* comp = dynamic_cast<UIComponent*>(built); comp && comp->GetController("c")) {
        EXPECT_EQ(comp->GetController("c")->selectedIndex(), 1) << c.what;  // clamped to the last page
      }
    }
    if (c.error) {
      EXPECT_TRUE(_log->Contains(c.error, engine::LogLevel::Error)) << c.what;
    }
  }
}

namespace {
class PanelSkin : public UIComponent {
 public:
  UIText* lblTitle = nullptr;
  UIButton* btnGo = nullptr;
  // Runs once the children exist, so they can be found by name and stored with their real types.
  void ConstructFromResource() override {
    lblTitle = BindMember<UIText>(*this, "lblTitle", "PanelSkin");
    btnGo = BindMember<UIButton>(*this, "btnGo", "PanelSkin");
  }
};
class WrongSkin : public UIComponent {
 public:
  // lblTitle is a text, so asking for a button under that name has to throw.
  void ConstructFromResource() override { BindMember<UIButton>(*this, "lblTitle", "WrongSkin"); }
};
}  // namespace

TEST_F(ToolkitTest, FactoryExtensionsBindMembersAndRefuseWrongClasses) {
  Package::AddPackage("UI/Test");
  // From here on, building this url creates a PanelSkin instead of a plain component.
  ObjectFactory::SetPackageItemExtension("ui://tpkg0001c001", [] { return New<PanelSkin>(); });
  auto* skin = CreateInstanceOf<PanelSkin>("Test", "Panel", "PanelSkin");
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(skin->lblTitle, nullptr);
  EXPECT_EQ(skin->lblTitle->text(), "Hello");
  EXPECT_NE(skin->btnGo, nullptr);

  // The item is built as a PanelSkin, which is not a UIButton, so the cast fails with an exception
  // rather than a null pointer.
  EXPECT_THROW(CreateInstanceOf<UIButton>("Test", "Panel", "UIButtonSkin"), UICastError);
  // Registering the same url again replaces the earlier factory. This time the exception comes
  // from inside the build, when the member is bound.
  ObjectFactory::SetPackageItemExtension("ui://tpkg0001c001", [] { return New<WrongSkin>(); });
  EXPECT_THROW(Package::CreateObject("Test", "Panel"), UICastError);
}

TEST_F(ToolkitTest, MissingOrBrokenPackagesAreReportedByName) {
  EXPECT_EQ(Package::AddPackage("UI/Nope"), nullptr);
  EXPECT_TRUE(_log->Contains("@Package can't find package UI/Nope", engine::LogLevel::Error));
  // Cut off in the middle of a tag, so the file is found but cannot be parsed, which gives a
  // different message from a file that does not exist.
  Write("Resources/UI/Broken.xml", "<package id='x'><component id='a'");
  EXPECT_EQ(Package::AddPackage("UI/Broken"), nullptr);
  EXPECT_TRUE(_log->Contains("@Package can't parse package UI/Broken", engine::LogLevel::Error));
  // Neither failure may leave a half-registered package behind.
  EXPECT_TRUE(Package::PackageNames().empty());
}

TEST_F(ToolkitTest, StringSourceTranslatesTextsBuiltAfterIt) {
  Package::AddPackage("UI/Test");
  auto* before = dynamic_cast<UIComponent*>(Package::CreateObject("Test", "Panel"));
  // Keys are the component's item id, a dash and the child's id: c001-n2 is the label in the
  // panel, b001-n2 the title inside the button's own component.
  ASSERT_TRUE(Package::SetStringsSource(
      R"(<resources><string name="c001-n2">Bonjour</string><string name="b001-n2">Allez</string></resources>)"));
  auto* after = dynamic_cast<UIComponent*>(Package::CreateObject("Test", "Panel"));
  // Translation happens while an object is built, so the panel made earlier keeps its text. The
  // new one keeps the untranslated text in sourceText.
  EXPECT_EQ(before->GetChildAs<UIText>("lblTitle")->text(), "Hello");
  EXPECT_EQ(after->GetChildAs<UIText>("lblTitle")->text(), "Bonjour");
  EXPECT_EQ(after->GetChildAs<UIButton>("btnGo")->title(), "Allez");
  EXPECT_EQ(after->GetChildAs<UIText>("lblTitle")->sourceText, "Hello");

  // The text does not parse, so the call returns false and the previous table stays in use, as the
  // next panel shows.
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
  // 15 frames are 0.25 s, when the label should be about half visible. The 30 frames after that
  // bring the total to 0.75 s, by which time it is fully visible and the callback has run exactly
  // once.
  Step(15, 1.0f / 60);  // a quarter second
  EXPECT_NEAR(panel->GetChild("lblTitle")->alpha(), 0.5f, 0.05f);
  Step(30, 1.0f / 60);
  EXPECT_FLOAT_EQ(panel->GetChild("lblTitle")->alpha(), 1.0f);
  EXPECT_EQ(done, 1);
}

TEST_F(ToolkitTest, TransitionEasesAreTheTweenPackagesCurvesAndUnknownNamesAreReported) {
  // One transition item per spelling of every curve of the table, one with no
  // ease and one with a name outside the table.
  std::vector<tween::Ease> expected;
  std::string items;
  // Appends the XML item and its expected curve together, so the two lists keep the same indices.
  auto add = [&](const std::string& attr, tween::Ease e) {
    items += "<item target=\"n1\" action=\"alpha\" duration=\"1\" start=\"0\" end=\"1\"" + attr + "/>\n";
    expected.push_back(e);
  };
  const auto& names = tween::EaseNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string n(names[i]);
    add(" ease=\"" + n + "\"", static_cast<tween::Ease>(i));
    // "InOut" has to be tried first, since such names also start with "In": InOutSine would
    // otherwise become OutSineIn instead of SineInOut. The break leaves one swapped spelling per
    // name, and a name with none of these prefixes gets no second item.
    for (std::string prefix : {"InOut", "In", "Out"})
      if (n.starts_with(prefix)) {
        add(" ease=\"" + n.substr(prefix.size()) + prefix + "\"", static_cast<tween::Ease>(i));
        break;
      }
  }
  // No ease and an unknown ease both fall back to OutQuad, but only the unknown one is reported.
  add("", tween::Ease::OutQuad);
  add(" ease=\"Wobbly\"", tween::Ease::OutQuad);
  const std::string xml = R"(<package id="e0000001" name="Eases"><component id="c001" name="Eased" size="10,10">
<graph id="n1" name="g" size="10,10"/><transition name="tl">)" +
                          items + "</transition></component></package>";
  ASSERT_NE(Package::AddPackageFromBytes(xml, "UI/Eases"), nullptr);
  auto* comp = dynamic_cast<UIComponent*>(Package::CreateObject("Eases", "Eased"));
  ASSERT_NE(comp, nullptr);
  const auto& read = comp->GetTransition("tl")->items;
  ASSERT_EQ(read.size(), expected.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].ease, expected[i]) << "item " << i;
  EXPECT_TRUE(_log->Contains("@Package unknown ease \"Wobbly\" in item Eased of package Eases, using OutQuad",
                             engine::LogLevel::Warning));
  // Exactly one warning proves that all the other spellings, and the item without an ease, were
  // accepted silently.
  EXPECT_EQ(_log->Count(engine::LogLevel::Warning), 1);

  // The UI's tweens run those very curves.
  std::vector<engine::Ref<Tweener>> tweens;
  for (int e = 0; e < static_cast<int>(names.size()); ++e)
    tweens.emplace_back(&UITween::To(0.0f, 1.0f, 1.0f).SetEase(static_cast<tween::Ease>(e)));
  float t = 0;
  // The times reached are 0.2, 0.5 and 0.85 s, all short of the 1 s duration, so each tween is
  // still running when it is read. Going from 0 to 1 in one second makes the tween's value equal
  // to the curve at t.
  for (float step : {0.2f, 0.3f, 0.35f}) {
    UITween::Update(step);
    t += step;
    for (size_t e = 0; e < tweens.size(); ++e) {
      ASSERT_TRUE(tweens[e]) << names[e];
      EXPECT_NEAR(tweens[e]->floatValue(), tween::Evaluate(static_cast<tween::Ease>(e), t), 1e-5f)
          << names[e] << " at " << t;
    }
  }
}
