#include "toolkit/UIText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>

#include "engine/Font.h"
#include "toolkit/Package.h"
#include "toolkit/TextMeasure.h"
#include "toolkit/UBBParser.h"
#include "toolkit/UIConfig.h"

namespace toolkit {

using engine::Vector2;

namespace {

struct Tag {
  std::string name;
  bool end = false;
  bool selfClosing = false;
  std::map<std::string, std::string> attrs;
};

// Takes what stands between "<" and ">": `font color="#ff0000" size=30` gives the name "font" and
// two attributes. The name is lower-cased but attribute keys are not, so keys must be written in
// lower case to be found. An unquoted value runs to the next space, so slashes in a path stay part
// of it.
Tag ParseTag(const std::string& body) {
  Tag t;
  size_t i = 0;
  while (i < body.size() && body[i] == ' ') ++i;
  if (i < body.size() && body[i] == '/') {
    t.end = true;
    ++i;
  }
  size_t n0 = i;
  while (i < body.size() && body[i] != ' ' && body[i] != '/') ++i;
  t.name = body.substr(n0, i - n0);
  std::transform(t.name.begin(), t.name.end(), t.name.begin(), [](unsigned char c) { return std::tolower(c); });
  while (i < body.size()) {
    while (i < body.size() && body[i] == ' ') ++i;
    if (i < body.size() && body[i] == '/') {
      t.selfClosing = true;
      ++i;
      continue;
    }
    size_t k0 = i;
    while (i < body.size() && body[i] != '=' && body[i] != ' ') ++i;
    std::string key = body.substr(k0, i - k0);
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      char q = i < body.size() ? body[i] : 0;
      if (q == '"' || q == '\'') {
        size_t v0 = ++i;
        while (i < body.size() && body[i] != q) ++i;
        value = body.substr(v0, i - v0);
        // Steps over the closing quote; when there is none, the value has run to the end of the
        // tag.
        if (i < body.size()) ++i;
      } else {
        size_t v0 = i;
        while (i < body.size() && body[i] != ' ') ++i;
        value = body.substr(v0, i - v0);
      }
    }
    // A key without "=" is kept with an empty value, and a repeated key keeps its last value.
    if (!key.empty()) t.attrs[key] = value;
  }
  return t;
}

// Decodes in a single pass, so "&amp;lt;" becomes the text "&lt;" and not "<". An ampersand that
// starts none of these entities is copied as it is. "&nbsp;" becomes an ordinary space, so a line
// can wrap there.
std::string DecodeEntities(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      static const std::pair<const char*, char> ents[] = {{"&lt;", '<'},   {"&gt;", '>'},    {"&amp;", '&'},
                                                          {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
      bool done = false;
      for (auto& [e, c] : ents) {
        size_t len = std::char_traits<char>::length(e);
        if (s.compare(i, len, e) == 0) {
          out += c;
          i += len - 1;
          done = true;
          break;
        }
      }
      if (done) continue;
    }
    out += s[i];
  }
  return out;
}

// Six digits are red, green, blue; eight put alpha first, so "#80FF0000" is red at 128/255, about
// half opacity. On failure `c` is left untouched, which lets a font tag with a bad colour keep the
// enclosing one.
bool ParseColor(const std::string& s, engine::Color& c) {
  std::string h = s;
  if (!h.empty() && h[0] == '#') h.erase(0, 1);
  if (h.size() != 6 && h.size() != 8) return false;
  // std::stoi throws when it finds no digit to convert, so the digits are checked before it runs.
  for (char ch : h)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  auto byte = [&](int i) { return std::stoi(h.substr(i, 2), nullptr, 16) / 255.0f; };
  if (h.size() == 8)
    c = {byte(2), byte(4), byte(6), byte(0)};
  else
    c = {byte(0), byte(2), byte(4), 1};
  return true;
}

// One glyph, image or line break of the flat list. `style` is an index and not a pointer because
// the style table grows, and may move, while items are being added.
struct Item {
  char32_t cp = 0;  // 0 for an image
  int style = 0;
  std::string href;
  std::string image;
  float advance = 0;
  float imageHeight = 0;
  bool lineBreak = false;
};

// The storage of a layout, kept from one to the next: texts are laid out one
// at a time on the main thread, so a label changed mid-race (a rank, a
// count) lays out in the room an earlier layout left.
struct LayoutScratch {
  std::vector<TextStyle> styles;
  std::vector<int> stack;
  std::vector<std::string> hrefs;
  std::vector<Item> items;
  std::u32string codePoints;
  std::vector<float> advances;
  std::vector<std::vector<Item>> rows;  // the first `rowCount` are this layout's
  size_t rowCount = 0;
  std::vector<Item> carry;
};

// The process's: it holds nothing from one layout to the next but room.
LayoutScratch& Scratch() {
  static LayoutScratch scratch;
  return scratch;
}

// Whether the text holds a letter of any script, which sets a line's direction.
bool HasStrongLetter(const std::string& utf8) {
  for (unsigned char c : utf8)
    if (c >= 0x80 || std::isalpha(c)) return true;
  return false;
}

}  // namespace

UIText::UIText() {
  // An empty font stands for UIConfig::defaultFont, which Layout looks up each time it rebuilds.
  style.font = "";
  SetTouchable(false);
}

void UIText::SetText(std::string text) {
  // Labels are often set every frame to what they already show; the same text
  // lays out the same, so only a change is laid out again.
  if (text != _text) {
    _text = std::move(text);
    _dirty = true;
  }
  UpdateSize();
}

void UIText::ApplyStyle() {
  _dirty = true;
  UpdateSize();
}

void UIText::OnSizeChanged() {
  // A resize made by UpdateSize is the result of the layout, so it must not mark that same layout
  // dirty again.
  if (!_updatingSize) _dirty = true;
}

// Both fits width and height to the text; Height keeps the width, and with it the wrap width. The
// other modes keep their size and are laid out when first asked for. Sizes round up, so a text
// 100.2 wide gets a field of 101.
void UIText::UpdateSize() {
  if (autoSize != AutoSizeType::Both && autoSize != AutoSizeType::Height) return;
  Layout();
  _updatingSize = true;
  if (autoSize == AutoSizeType::Both)
    SetSize(std::ceil(_textWidth), std::ceil(_textHeight));
  else
    SetHeight(std::ceil(_textHeight));
  _updatingSize = false;
}

const std::vector<UIText::Line>& UIText::lines() const {
  Layout();
  return _lines;
}
float UIText::textWidth() const {
  Layout();
  return _textWidth;
}
float UIText::textHeight() const {
  Layout();
  return _textHeight;
}

void UIText::Layout() const {
  float maxWidth = (autoSize == AutoSizeType::Both || singleLine) ? std::numeric_limits<float>::infinity() : width();
  if (!_dirty && _layoutWidth == maxWidth) return;
  _dirty = false;
  _layoutWidth = maxWidth;

  // 1. Markup to a flat list of glyphs, images and breaks with their styles.
  std::string markup;
  bool rich = ubbEnabled || htmlEnabled;
  if (ubbEnabled)
    markup = UBBParser::inst().Parse(_text);
  else if (htmlEnabled)
    markup = _text;
  LayoutScratch& scratch = Scratch();
  std::vector<TextStyle>& styles = scratch.styles;
  styles.resize(1);
  styles[0] = style;
  if (styles[0].font.empty()) styles[0].font = UIConfig::defaultFont();
  std::vector<int>& stack = scratch.stack;
  stack.assign(1, 0);
  std::vector<std::string>& hrefs = scratch.hrefs;
  hrefs.clear();
  std::vector<Item>& items = scratch.items;
  items.clear();
  auto addText = [&](const std::string& utf8) {
    engine::Fonts::DecodeUtf8(utf8, scratch.codePoints);
    const TextStyle& textStyle = styles[static_cast<size_t>(stack.back())];
    GlyphAdvances(textStyle, scratch.codePoints, scratch.advances);
    for (size_t k = 0; k < scratch.codePoints.size(); ++k) {
      const char32_t cp = scratch.codePoints[k];
      if (cp == U'\r') continue;
      Item& it = items.emplace_back();
      it.style = stack.back();
      if (!hrefs.empty()) it.href = hrefs.back();
      if (cp == U'\n') {
        it.lineBreak = true;
      } else {
        it.cp = cp;
        it.advance = scratch.advances[k];
      }
    }
  };
  if (!rich) {
    addText(_text);
  } else {
    size_t i = 0;
    while (i < markup.size()) {
      size_t lt = markup.find('<', i);
      if (lt == std::string::npos) {
        addText(DecodeEntities(markup.substr(i)));
        break;
      }
      addText(DecodeEntities(markup.substr(i, lt - i)));
      size_t gt = markup.find('>', lt);
      if (gt == std::string::npos) {
        addText(DecodeEntities(markup.substr(lt)));
        break;
      }
      Tag tag = ParseTag(markup.substr(lt + 1, gt - lt - 1));
      i = gt + 1;
      if (tag.name == "br") {
        if (!tag.end) {
          Item it;
          it.lineBreak = true;
          items.push_back(it);
        }
        continue;
      }
      if (tag.name == "img") {
        if (tag.end) continue;
        Item it;
        it.style = stack.back();
        it.image = tag.attrs["src"];
        float h = styles[it.style].size;
        float w = h;
        if (auto a = tag.attrs.find("width"); a != tag.attrs.end()) w = std::strtof(a->second.c_str(), nullptr);
        if (auto a = tag.attrs.find("height"); a != tag.attrs.end()) h = std::strtof(a->second.c_str(), nullptr);
        it.advance = w;
        it.imageHeight = h;
        items.push_back(it);
        continue;
      }
      if (tag.name == "b" || tag.name == "i" || tag.name == "u" || tag.name == "font" || tag.name == "a") {
        if (tag.end) {
          if (stack.size() > 1) stack.pop_back();
          if (tag.name == "a" && !hrefs.empty()) hrefs.pop_back();
          continue;
        }
        TextStyle s = styles[stack.back()];
        if (tag.name == "b") s.bold = true;
        if (tag.name == "i") s.italic = true;
        if (tag.name == "u") s.underline = true;
        if (tag.name == "a") {
          s.underline = true;
          hrefs.push_back(tag.attrs["href"]);
        }
        if (tag.name == "font") {
          if (auto a = tag.attrs.find("color"); a != tag.attrs.end()) ParseColor(a->second, s.color);
          if (auto a = tag.attrs.find("size"); a != tag.attrs.end()) {
            float v = std::strtof(a->second.c_str(), nullptr);
            if (v > 0) s.size = v;
          }
          if (auto a = tag.attrs.find("face"); a != tag.attrs.end() && !a->second.empty()) s.font = a->second;
        }
        styles.push_back(s);
        stack.push_back(static_cast<int>(styles.size()) - 1);
        continue;
      }
      // Unknown tags show as written, so a typo is visible rather than lost.
      addText(markup.substr(lt, gt + 1 - lt));
    }
  }

  // 2. Items to lines, wrapping at the last space when a line overflows.
  std::vector<std::vector<Item>>& rows = scratch.rows;
  size_t& rowCount = scratch.rowCount;
  auto newRow = [&]() -> std::vector<Item>& {
    if (rowCount == rows.size()) rows.emplace_back();
    std::vector<Item>& row = rows[rowCount++];
    row.clear();
    return row;
  };
  rowCount = 0;
  newRow();
  float x = 0;
  for (auto& it : items) {
    if (it.lineBreak && !singleLine) {
      newRow();
      x = 0;
      continue;
    }
    if (it.lineBreak) continue;
    auto& row = rows[rowCount - 1];
    if (x + it.advance > maxWidth + 0.01f && !row.empty()) {
      size_t cut = row.size();
      for (size_t k = row.size(); k-- > 0;)
        if (row[k].cp == U' ') {
          cut = k;
          break;
        }
      std::vector<Item>& carry = scratch.carry;
      carry.clear();
      if (cut < row.size()) {
        carry.assign(row.begin() + static_cast<long>(cut) + 1, row.end());
        row.erase(row.begin() + static_cast<long>(cut), row.end());
      }
      std::vector<Item>& next = newRow();  // may move the rows, so `row` is not used after
      next.assign(carry.begin(), carry.end());
      x = 0;
      for (auto& c : next) x += c.advance;
      if (it.cp == U' ') continue;
    }
    rows[rowCount - 1].push_back(it);
    x += it.advance;
  }

  // 3. Rows to lines of runs with metrics. Lines and runs of the last layout
  // are filled again, keeping their storage.
  _lines.resize(rowCount);
  _textWidth = 0;
  float y = 0;
  for (size_t li = 0; li < rowCount; ++li) {
    const std::vector<Item>& row = rows[li];
    Line& line = _lines[li];
    size_t runCount = 0;
    LineMetrics lm = MeasureLine(row.empty() ? styles[stack.back()] : styles[row.front().style]);
    float ascent = lm.ascent, height = lm.lineHeight;
    float lx = 0;
    for (auto& it : row) {
      const TextStyle& s = styles[it.style];
      LineMetrics m = MeasureLine(s);
      ascent = std::max(ascent, it.image.empty() ? m.ascent : it.imageHeight);
      height = std::max(height, it.image.empty() ? m.lineHeight : it.imageHeight + m.descent);
      const Run* last = runCount ? &line.runs[runCount - 1] : nullptr;
      bool joins = last && it.image.empty() && last->imageSrc.empty() && last->href == it.href &&
                   last->style.size == s.size && last->style.bold == s.bold && last->style.italic == s.italic &&
                   last->style.underline == s.underline && last->style.color == s.color && last->style.font == s.font;
      if (!joins) {
        if (runCount == line.runs.size()) line.runs.emplace_back();
        Run& r = line.runs[runCount++];
        r.text.clear();
        r.style = s;
        r.x = lx;
        r.width = 0;
        r.href = it.href;
        r.imageSrc = it.image;
        r.imageHeight = it.imageHeight;
      }
      Run& r = line.runs[runCount - 1];
      if (it.image.empty()) r.text += EncodeUtf8(std::u32string_view(&it.cp, 1));
      r.width += it.advance;
      lx += it.advance;
    }
    line.runs.resize(runCount);
    // Shaped, a run can be narrower or wider than its characters one by one
    // (joined letters, ligatures, kerning); and a line that reads right to
    // left puts its first run on the right.
    lx = 0;
    bool rtl = false, decided = false;
    for (Run& r : line.runs) {
      if (r.imageSrc.empty()) {
        r.width = MeasureText(r.style, r.text);
        if (!decided && HasStrongLetter(r.text)) {
          rtl = engine::Fonts::IsRightToLeft(r.text);
          decided = true;
        }
      }
      r.x = lx;
      lx += r.width;
    }
    if (rtl)
      for (Run& r : line.runs) r.x = lx - r.x - r.width;
    line.width = lx;
    line.height = height;
    line.baseline = ascent;
    line.y = y;
    y += height + lineSpacing;
    _textWidth = std::max(_textWidth, lx);
  }
  _textHeight = _lines.empty() ? 0 : y - lineSpacing;
}

std::vector<std::string> UIText::LineTexts() const {
  std::vector<std::string> out;
  for (auto& l : lines()) {
    std::string s;
    for (auto& r : l.runs) s += r.text;
    out.push_back(s);
  }
  return out;
}

std::string UIText::LinkAt(Vector2 p) const {
  for (auto& l : lines())
    if (p.y >= l.y && p.y < l.y + l.height)
      for (auto& r : l.runs)
        if (!r.href.empty() && p.x >= r.x && p.x < r.x + r.width) return r.href;
  return {};
}

void UIText::Draw(Painter& painter) {
  Layout();
  // Alignment is worked out while drawing, so changing it needs no new layout. Centred offsets are
  // floored to whole units: a line of 45 in a width of 100 starts at 27.
  float dy = 0;
  if (verticalAlign == VertAlignType::Middle)
    dy = std::floor((height() - _textHeight) * 0.5f);
  else if (verticalAlign == VertAlignType::Bottom)
    dy = height() - _textHeight;
  for (auto& l : _lines) {
    float dx = 0;
    if (align == AlignType::Center)
      dx = std::floor((width() - l.width) * 0.5f);
    else if (align == AlignType::Right)
      dx = width() - l.width;
    for (auto& r : l.runs) {
      Vector2 base{dx + r.x, dy + l.y + l.baseline};
      if (!r.imageSrc.empty()) {
        // Inline images sit on the baseline; a source that cannot be found leaves its gap.
        if (auto tex = ResolveUITexture(r.imageSrc))
          painter.DrawTexture(tex, {base.x, base.y - r.imageHeight, r.width, r.imageHeight}, {0, 0, 1, 1},
                              engine::Color::White());
        continue;
      }
      painter.DrawText(r.text, base, r.style);
      if (r.style.underline) painter.FillRect({base.x, base.y + 2, r.width, 2}, r.style.color);
    }
  }
}

}  // namespace toolkit
