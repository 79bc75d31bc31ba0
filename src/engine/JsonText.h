#pragma once
// Parsing of authored JSON files for the engine's loaders. Include from .cpp
// files only: it brings in the JSON library.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Authored files nest lists and records at most this deep.
inline constexpr size_t kMaxJsonDepth = 200;

// Byte offset where lists and records in `text` first nest deeper than
// `limit`, or npos. For readers that parse on their own but hold documents to
// the same depth.
size_t JsonTooDeepAt(const std::string& text, size_t limit = kMaxJsonDepth);

// A number as the JSON library holds it: an integer without a fraction or an
// exponent (signed when written with '-'), else a double.
struct PlainNumber {
  enum class Kind { Unsigned, Signed, Double };
  Kind kind = Kind::Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double d = 0;
  // What the library's get<double>() and get<float>() give for it.
  double AsDouble() const {
    return kind == Kind::Double ? d : kind == Kind::Signed ? static_cast<double>(i) : static_cast<double>(u);
  }
  float AsFloat() const {
    return kind == Kind::Double   ? static_cast<float>(d)
           : kind == Kind::Signed ? static_cast<float>(i)
                                  : static_cast<float>(u);
  }
};

// The pieces of plain JSON, for readers of the files the engine loads by the
// megabyte (meshes, templates, clips): lists, records, numbers, literals and
// strings of printable ASCII without escapes. Each piece is read as the
// library's own parser reads it, to the type of each number and the bit of
// each double; a piece with anything else in it (an escape, a byte outside
// ASCII, a number it cannot read exactly, a syntax fault) is refused, and the
// reader leaves the whole text to that parser, which also words every
// failure. The library reads a number through strtod and a token at a time,
// several hundred steps a byte; this reads one in a few dozen.
class PlainJsonScanner {
 public:
  explicit PlainJsonScanner(const std::string& text) : _p(text.data()), _end(text.data() + text.size()) {}

  void SkipSpace() {
    while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
  }
  bool AtEnd() const { return _p == _end; }
  // The next character (after SkipSpace), or 0 at the end.
  char Peek() const { return _p != _end ? *_p : '\0'; }
  // Takes `c` if it comes next.
  bool Take(char c) {
    if (_p == _end || *_p != c) return false;
    ++_p;
    return true;
  }
  // At a '"': the string, without its quotes.
  bool String(std::string& out);
  // The literal `word` of `n` characters.
  bool Literal(const char* word, size_t n);
  // At a '-' or a digit: the number.
  bool Number(PlainNumber& out);

 protected:
  const char* _p;
  const char* _end;
};

// Parses `text`; on failure writes "<file>: line L, column C: does not parse:
// <reason>" as an Error line and returns false.
bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out);

}  // namespace engine
