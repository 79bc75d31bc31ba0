#include <filesystem>

#include "ToolkitFixture.h"
#include "engine/Font.h"
#include "engine/Texture.h"
#include "toolkit/Package.h"
#include "toolkit/Painter.h"
#include "toolkit/TextMeasure.h"
#include "toolkit/UBBParser.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

using namespace toolkit;

TEST(UBBParserTest, ConvertsKnownTagsAndKeepsUnknownOnesVisible) {
  UBBParser p;
  EXPECT_EQ(p.Parse("[b]A[/b] [color=#ff0000]B[/color]"), "<b>A</b> <font color=\"#ff0000\">B</font>");
  EXPECT_EQ(p.Parse("[size=40]Big[/size]"), "<font size=\"40\">Big</font>");
  // Without an attribute, the text between the tags serves as the address as well.
  EXPECT_EQ(p.Parse("[url]http://x.y[/url]"), "<a href=\"http://x.y\">http://x.y</a>");
  EXPECT_EQ(p.Parse("[img]ui://pk/it[/img]!"), "<img src=\"ui://pk/it\"/>!");
  EXPECT_EQ(p.Parse("[br][/br]"), "[br][/br]");  // not a tag of the base parser
  EXPECT_EQ(p.Parse("a<b"), "a&lt;b");
  EXPECT_EQ(p.Parse("[b]x[/b]", true), "x");
}

TEST_F(ToolkitTest, RichTextBreaksLinesStylesRunsAndWraps) {
  auto* t = New<UIText>();
  t->ubbEnabled = true;
  t->style.size = 20;
  // A replaced parser's extra tag is used by every text field.
  auto parser = std::make_unique<UBBParser>();
  // The closing tag yields nothing, so "[br][/br]" becomes one "<br>" and breaks the line once.
  parser->handlers["br"] = [](const std::string& tag, bool end, const std::string&) {
    return end ? "" : "<" + tag + ">";
  };
  UBBParser::SetInstance(std::move(parser));
  t->SetText("Vavu[br][/br][size=40]Mix[/size]");
  ASSERT_EQ(t->LineTexts(), (std::vector<std::string>{"Vavu", "Mix"}));
  EXPECT_EQ(t->lines()[1].runs[0].style.size, 40);
  EXPECT_GT(t->lines()[1].height, t->lines()[0].height);
  EXPECT_EQ(t->height(), std::ceil(t->textHeight()));  // sizes itself to the text

  auto* w = New<UIText>();
  // The width stays as set, which is what forces the wrap, while the starting height of 10 does
  // not limit the number of lines.
  w->autoSize = AutoSizeType::Height;
  w->style.size = 20;
  // Room for "aaaa bbbb" but not for the third word.
  w->SetSize(MeasureText(w->style, "aaaa bbbb c"), 10);
  w->SetText("aaaa bbbb cccc");
  EXPECT_EQ(w->LineTexts(), (std::vector<std::string>{"aaaa bbbb", "cccc"}));

  RecordingPainter painter;
  t->Draw(painter);
  EXPECT_EQ(painter.Texts(), (std::vector<std::string>{"Vavu", "Mix"}));
}

TEST_F(ToolkitTest, ImagesComeFromResourcesOrPackageItemsInLoadersAndText) {
  engine::Texture dot(4, 4, {0, 255, 0, 255});
  std::string png;
  ASSERT_TRUE(dot.EncodePng(png));
  std::filesystem::create_directories(_assets + "/Resources/Textures");
  Write("Resources/Textures/Dot.png", png);
  // The path is relative to the resources folder and has no extension: it finds the Test.xml that
  // the fixture wrote.
  Package::AddPackage("UI/Test");

  auto* loader = New<UILoader>();
  loader->SetUrl("Textures/Dot");
  ASSERT_NE(loader->texture(), nullptr);
  EXPECT_EQ(loader->texture()->GetPixel32(1, 1), (engine::Color32{0, 255, 0, 255}));
  loader->SetUrl("ui://tpkg0001c001");  // a component item is built inside the loader
  EXPECT_EQ(loader->texture(), nullptr);
  ASSERT_NE(loader->content(), nullptr);
  EXPECT_EQ(loader->content()->name, "Panel");

  auto* t = New<UIText>();
  t->ubbEnabled = true;
  t->SetText("go [img]Textures/Dot[/img] now");
  RecordingPainter painter;
  t->Draw(painter);
  int textures = 0;
  for (auto& c : painter.commands()) textures += c.kind == RecordingPainter::Kind::Texture;
  EXPECT_EQ(textures, 1);
  // The image splits the text into two draws, and the spaces on both sides of it are kept.
  EXPECT_EQ(painter.Texts(), (std::vector<std::string>{"go ", " now"}));
}

TEST_F(ToolkitTest, RunsAreAsWideAsTheirShapedTextAndRightToLeftLinesStartOnTheRight) {
  if (!engine::Fonts::FontFor(U'\u0628', engine::TextStyle{})) GTEST_SKIP() << "No Arabic font";
  auto* t = New<UIText>();
  t->htmlEnabled = true;
  t->style.size = 30;
  // "بيت كبير" (a big house), its first word bold.
  const std::string first = "\xD8\xA8\xD9\x8A\xD8\xAA", second = " \xD9\x83\xD8\xA8\xD9\x8A\xD8\xB1";
  t->SetText("<b>" + first + "</b>" + second);
  ASSERT_EQ(t->lines().size(), 1u);
  const auto& runs = t->lines()[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  // Joined letters are narrower than the same letters apart.
  TextStyle bold = t->style;
  bold.bold = true;
  EXPECT_FLOAT_EQ(runs[0].width, MeasureText(bold, first));
  float apart = 0;
  for (char32_t cp : DecodeUtf8(first)) apart += GlyphAdvance(bold, cp);
  EXPECT_NE(runs[0].width, apart);
  EXPECT_GT(runs[0].x, runs[1].x);
  EXPECT_FLOAT_EQ(runs[0].x + runs[0].width, t->lines()[0].width);
  EXPECT_NEAR(runs[1].x, 0, 1e-3);

  // A field as wide as the joined words holds them on one line.
  auto* field = New<UIText>();
  field->style.size = 30;
  field->autoSize = AutoSizeType::Height;
  const std::string words = first + second;
  field->SetSize(std::ceil(MeasureText(field->style, words)) + 1, 10);
  field->SetText(words);
  EXPECT_EQ(field->LineTexts(), std::vector<std::string>{words});
}
