#pragma once
// The bracket-markup parser: turns "[b]bold[/b] [color=#ff0000]red[/color]"
// into the small markup the text fields lay out ("<b>", "<font ...>", "<a>",
// "<img>", "<br>"). The instance is replaceable, so a game can add tags.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace toolkit {

class UBBParser {
 public:
  // tag name, true for a closing tag, the text after '=' ("" when none).
  using TagHandler = std::function<std::string(const std::string& tagName, bool end, const std::string& attr)>;

  UBBParser();
  virtual ~UBBParser() = default;

  // The parser every text field uses.
  static UBBParser& inst();
  static void SetInstance(std::unique_ptr<UBBParser> parser);

  // Converts bracket markup to text-field markup; with `remove` every known
  // tag is dropped instead (plain text).
  std::string Parse(const std::string& text, bool remove = false);
  // Inside a handler: the raw text up to the closing tag of the tag being
  // handled; with `remove` the reader skips past that text and its closing tag.
  std::string GetTagText(bool remove);

  std::map<std::string, TagHandler> handlers;
  int defaultImgWidth = 0;
  int defaultImgHeight = 0;

  // Escapes the characters that carry meaning in text-field markup.
  static std::string Escape(const std::string& text);

 private:
  std::string _text;
  size_t _readPos = 0;
  std::string _currentTag;
};

}  // namespace toolkit
