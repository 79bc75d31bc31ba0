#include "engine/JsonText.h"

#include <fmt/format.h>

#include <cfloat>
#include <charconv>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace {
// "line L, column C" of a byte offset, so authors find the place.
std::string PlaceOfByte(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return fmt::format("line {}, column {}", line, col);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// The parser itself keeps its own stack, but printing, copying and comparing a
// value recurse, so authored files are held to a depth no content needs.
size_t JsonTooDeepAt(const std::string& text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string::npos;
}

bool PlainJsonScanner::String(std::string& out) {
  ++_p;  // the opening quote
  const char* start = _p;
  while (_p != _end) {
    const unsigned char c = static_cast<unsigned char>(*_p);
    if (c == '"') {
      out.assign(start, _p);
      ++_p;
      return true;
    }
    if (c == '\\' || c < 0x20 || c > 0x7e) return false;
    ++_p;
  }
  return false;
}

bool PlainJsonScanner::Literal(const char* word, size_t n) {
  if (static_cast<size_t>(_end - _p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (_p[i] != word[i]) return false;
  _p += n;
  return true;
}

// The library's reading of a number: without a fraction or an exponent an
// integer (signed when it starts with '-', unsigned otherwise), else a
// double rounded to nearest. Read here only where that is exact: an integer
// of at most 18 digits, or a double whose digits make an integer below 2^53
// and whose power of ten is within 10^22, so one IEEE division or
// multiplication of two exact doubles gives the rounded result.
bool PlainJsonScanner::Number(PlainNumber& out) {
  const char* start = _p;
  const bool negative = *_p == '-';
  if (negative) ++_p;
  if (_p == _end || !IsDigit(*_p)) return false;
  uint64_t digits = 0;
  int count = 0;      // significant digits taken into `digits`
  int exponent = 0;   // of ten, applied to `digits`
  bool exact = true;  // `digits` holds every significant digit
  if (*_p == '0') {
    ++_p;
  } else {
    while (_p != _end && IsDigit(*_p)) {
      if (++count > 18) return false;
      digits = digits * 10 + static_cast<uint64_t>(*_p++ - '0');
    }
  }
  bool integer = true;
  if (_p != _end && *_p == '.') {
    integer = false;
    ++_p;
    if (_p == _end || !IsDigit(*_p)) return false;
    while (_p != _end && IsDigit(*_p)) {
      if (digits == 0 && *_p == '0') {
        --exponent;  // a leading zero of the fraction adds no digit
        ++_p;
        continue;
      }
      if (++count > 18) {
        exact = false;  // the digits are still checked, then read whole below
        ++_p;
        continue;
      }
      digits = digits * 10 + static_cast<uint64_t>(*_p++ - '0');
      --exponent;
    }
  }
  if (_p != _end && (*_p == 'e' || *_p == 'E')) {
    integer = false;
    ++_p;
    bool negativeExponent = false;
    if (_p != _end && (*_p == '+' || *_p == '-')) negativeExponent = *_p++ == '-';
    if (_p == _end || !IsDigit(*_p)) return false;
    int e = 0;
    while (_p != _end && IsDigit(*_p)) {
      if (e > 1000) return false;
      e = e * 10 + (*_p++ - '0');
    }
    exponent += negativeExponent ? -e : e;
  }
  if (integer) {
    if (negative) {
      out.kind = PlainNumber::Kind::Signed;
      out.i = -static_cast<int64_t>(digits);
    } else {
      out.kind = PlainNumber::Kind::Unsigned;
      out.u = digits;
    }
    return true;
  }
#if FLT_EVAL_METHOD == 0  // else intermediate results wider than a double would round twice
  constexpr uint64_t kExactBelow = uint64_t{1} << 53;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (exact && digits < kExactBelow && exponent >= -22 && exponent <= 22) {
    double v = static_cast<double>(digits);
    v = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
    out.kind = PlainNumber::Kind::Double;
    out.d = negative ? -v : v;
    return true;
  }
#endif
  // Longer digits (17 of them, as printed doubles have) are read whole by
  // the standard library, rounded to nearest as strtod rounds, where it
  // can read a double.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  double v = 0;
  const std::from_chars_result r = std::from_chars(start, _p, v);
  if (r.ec != std::errc() || r.ptr != _p) return false;  // past the range of a double, or below it
  out.kind = PlainNumber::Kind::Double;
  out.d = v;
  return true;
#else
  (void)start;
  return false;
#endif
}

namespace {

// The library's tree, built from the scanner's pieces.
class PlainReader : public PlainJsonScanner {
 public:
  using PlainJsonScanner::PlainJsonScanner;

  bool Read(nlohmann::json& out) {
    if (!Value(out, 0)) return false;
    SkipSpace();
    return AtEnd();
  }

 private:
  bool Value(nlohmann::json& out, size_t depth) {
    SkipSpace();
    if (_p == _end) return false;
    switch (*_p) {
      case '{': {
        if (++depth > kMaxJsonDepth) return false;
        ++_p;
        out = nlohmann::json::object();
        auto& record = out.get_ref<nlohmann::json::object_t&>();
        SkipSpace();
        if (_p != _end && *_p == '}') {
          ++_p;
          return true;
        }
        std::string key;
        for (;;) {
          SkipSpace();
          if (_p == _end || *_p != '"' || !String(key)) return false;
          SkipSpace();
          if (_p == _end || *_p != ':') return false;
          ++_p;
          // A key met twice keeps its last value, as the library's parser does.
          if (!Value(record[key], depth)) return false;
          SkipSpace();
          if (_p == _end) return false;
          if (*_p == ',') {
            ++_p;
            continue;
          }
          if (*_p != '}') return false;
          ++_p;
          return true;
        }
      }
      case '[': {
        if (++depth > kMaxJsonDepth) return false;
        ++_p;
        out = nlohmann::json::array();
        auto& list = out.get_ref<nlohmann::json::array_t&>();
        SkipSpace();
        if (_p != _end && *_p == ']') {
          ++_p;
          return true;
        }
        for (;;) {
          list.emplace_back();
          if (!Value(list.back(), depth)) return false;
          SkipSpace();
          if (_p == _end) return false;
          if (*_p == ',') {
            ++_p;
            continue;
          }
          if (*_p != ']') return false;
          ++_p;
          return true;
        }
      }
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        out = true;
        return Literal("true", 4);
      case 'f':
        out = false;
        return Literal("false", 5);
      case 'n':
        out = nullptr;
        return Literal("null", 4);
      default: {
        PlainNumber n;
        if (!Number(n)) return false;
        switch (n.kind) {
          case PlainNumber::Kind::Unsigned:
            out = n.u;
            break;
          case PlainNumber::Kind::Signed:
            out = n.i;
            break;
          case PlainNumber::Kind::Double:
            out = n.d;
            break;
        }
        return true;
      }
    }
  }
};
}  // namespace

bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out) {
  {
    nlohmann::json plain;
    if (PlainReader(text).Read(plain)) {
      out = std::move(plain);
      return true;
    }
  }
  if (const size_t at = JsonTooDeepAt(text, kMaxJsonDepth); at != std::string::npos) {
    Log::Error(fmt::format("{}: {}: does not parse: lists and records nest more than {} deep", file,
                           PlaceOfByte(text, at), kMaxJsonDepth));
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    Log::Error(
        fmt::format("{}: {}: does not parse: {}", file, PlaceOfByte(text, e.byte > 0 ? e.byte - 1 : 0), e.what()));
    return false;
  } catch (const nlohmann::json::exception& e) {
    // Not a syntax fault but a value the library cannot hold (a number past
    // the range of a double, say).
    Log::Error(fmt::format("{}: does not parse: {}", file, e.what()));
    return false;
  }
}

}  // namespace engine
