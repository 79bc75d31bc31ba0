#pragma once
// Text fields: plain text, or rich text in the small markup ("<b>", "<i>",
// "<u>", "<font color size face>", "<a href>", "<img>", "<br>") with the
// bracket markup converted by the UBB parser first when `ubbEnabled`. The
// layout breaks lines at "\n", "<br>" and, unless the field sizes itself to
// its text, at its width.

#include <string>
#include <vector>

#include "toolkit/Painter.h"
#include "toolkit/UIObject.h"

namespace toolkit {

enum class AutoSizeType { None, Both, Height, Shrink };
enum class AlignType { Left, Center, Right };
enum class VertAlignType { Top, Middle, Bottom };

class UIText : public UIObject {
 public:
  UIText();

  const std::string& text() const { return _text; }
  void SetText(std::string text);
  // Text fields that came from a package have their text translated by the
  // string source; this is that text before translation was applied.
  std::string sourceText;

  TextStyle style;
  bool ubbEnabled = false;
  bool htmlEnabled = false;  // the text is already in text-field markup
  AutoSizeType autoSize = AutoSizeType::Both;
  AlignType align = AlignType::Left;
  VertAlignType verticalAlign = VertAlignType::Top;
  float lineSpacing = 3;
  bool singleLine = false;
  // Setters that change the layout call this; direct field writes need it too.
  void ApplyStyle();

  // --- laid-out result ---
  struct Run {
    std::string text;  // UTF-8
    TextStyle style;
    float x = 0;
    float width = 0;
    std::string href;
    std::string imageSrc;  // set for an <img> element
    float imageHeight = 0;
  };
  struct Line {
    std::vector<Run> runs;
    float y = 0;  // top of the line
    float width = 0;
    float height = 0;
    float baseline = 0;  // from the line's top
  };
  const std::vector<Line>& lines() const;
  float textWidth() const;
  float textHeight() const;
  // The plain text of each laid-out line (for checks and accessibility).
  std::vector<std::string> LineTexts() const;
  // The link under a local point, or "".
  std::string LinkAt(engine::Vector2 local) const;

  EventListener onClickLink{"onClickLink"};

  void Draw(Painter& painter) override;

 protected:
  void OnSizeChanged() override;

 private:
  void Layout() const;
  void UpdateSize();

  std::string _text;
  mutable std::vector<Line> _lines;
  mutable float _textWidth = 0, _textHeight = 0;
  mutable bool _dirty = true;
  mutable float _layoutWidth = -1;
  bool _updatingSize = false;
};

}  // namespace toolkit
