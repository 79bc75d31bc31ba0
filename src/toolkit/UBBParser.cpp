#include "toolkit/UBBParser.h"

#include "engine/Context.h"

namespace toolkit {

namespace {
// The parser every text field uses, made on first use, in the engine's context.
struct UBBParserState {
  std::unique_ptr<UBBParser> parser;
};
std::unique_ptr<UBBParser>& instance() { return engine::Context::Current().Get<UBBParserState>().parser; }
std::string Quote(const std::string& v) {
  std::string out;
  for (char c : v)
    if (c != '"' && c != '<' && c != '>') out += c;
  return "\"" + out + "\"";
}
}  // namespace

UBBParser& UBBParser::inst() {
  if (!instance()) instance() = std::make_unique<UBBParser>();
  return *instance();
}
void UBBParser::SetInstance(std::unique_ptr<UBBParser> parser) { instance() = std::move(parser); }

std::string UBBParser::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

UBBParser::UBBParser() {
  auto simple = [](const std::string& html) {
    return
        [html](const std::string&, bool end, const std::string&) { return end ? "</" + html + ">" : "<" + html + ">"; };
  };
  handlers["b"] = simple("b");
  handlers["i"] = simple("i");
  handlers["u"] = simple("u");
  handlers["color"] = [](const std::string&, bool end, const std::string& attr) {
    return end ? std::string("</font>") : "<font color=" + Quote(attr) + ">";
  };
  handlers["size"] = [](const std::string&, bool end, const std::string& attr) {
    return end ? std::string("</font>") : "<font size=" + Quote(attr) + ">";
  };
  handlers["font"] = [](const std::string&, bool end, const std::string& attr) {
    return end ? std::string("</font>") : "<font face=" + Quote(attr) + ">";
  };
  handlers["url"] = [this](const std::string&, bool end, const std::string& attr) {
    if (end) return std::string("</a>");
    // A url tag without an attribute uses its enclosed text as the link. That text is read but not
    // removed, so the loop still outputs it as the visible label.
    std::string href = attr.empty() ? GetTagText(false) : attr;
    return "<a href=" + Quote(href) + ">";
  };
  handlers["img"] = [this](const std::string&, bool end, const std::string&) {
    if (end) return std::string();
    // The image source is the tag's content, so it is consumed together with the closing tag and
    // does not show up as text.
    std::string src = GetTagText(true);
    if (src.empty()) return std::string();
    std::string out = "<img src=" + Quote(src);
    if (defaultImgWidth > 0) out += " width=\"" + std::to_string(defaultImgWidth) + "\"";
    if (defaultImgHeight > 0) out += " height=\"" + std::to_string(defaultImgHeight) + "\"";
    return out + "/>";
  };
}

std::string UBBParser::GetTagText(bool remove) {
  std::string closing = "[/" + _currentTag + "]";
  // The read position is already past the opening tag here, so the search starts at the content.
  // The first matching closing tag ends it; with none, the result is empty and the position stays
  // put.
  size_t end = _text.find(closing, _readPos);
  if (end == std::string::npos) return {};
  std::string inner = _text.substr(_readPos, end - _readPos);
  if (remove) _readPos = end + closing.size();
  return inner;
}

std::string UBBParser::Parse(const std::string& text, bool remove) {
  // Handlers may read ahead through GetTagText, so the parser keeps the text
  // and its read position as members for the length of the call.
  std::string savedText = std::move(_text);
  size_t savedPos = _readPos;
  _text = text;
  _readPos = 0;
  std::string out;
  while (_readPos < _text.size()) {
    size_t open = _text.find('[', _readPos);
    if (open == std::string::npos) {
      out += Escape(_text.substr(_readPos));
      break;
    }
    if (open > 0 && _text[open - 1] == '\\') {
      // The backslash is dropped and the bracket is kept as plain text, so \[b] comes out as [b].
      out += Escape(_text.substr(_readPos, open - 1 - _readPos)) + "[";
      _readPos = open + 1;
      continue;
    }
    out += Escape(_text.substr(_readPos, open - _readPos));
    size_t close = _text.find(']', open);
    if (close == std::string::npos) {
      out += Escape(_text.substr(open));
      break;
    }
    std::string tag = _text.substr(open + 1, close - open - 1);
    bool end = !tag.empty() && tag[0] == '/';
    if (end) tag.erase(0, 1);
    std::string attr;
    size_t eq = tag.find('=');
    if (eq != std::string::npos) {
      attr = tag.substr(eq + 1);
      tag = tag.substr(0, eq);
    }
    auto it = handlers.find(tag);
    // This must happen before the handler runs, because GetTagText reads from this position and
    // may move it further.
    _readPos = close + 1;
    if (it == handlers.end()) {
      // An unknown tag stays in the output as literal text, even when tags are being removed.
      out += Escape(_text.substr(open, close + 1 - open));
      continue;
    }
    _currentTag = tag;
    // The handler runs even when its result is dropped, so that content it consumes, such as an
    // image source, is also left out of the plain text.
    std::string html = it->second(tag, end, attr);
    if (!remove) out += html;
  }
  _text = std::move(savedText);
  _readPos = savedPos;
  return out;
}

}  // namespace toolkit
