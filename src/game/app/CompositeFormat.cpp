#include "game/app/CompositeFormat.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"

namespace app {

namespace {

// Widths and precisions come from translated texts; these bounds keep a typo
// from asking for gigabytes of padding or digits.
constexpr long kMaxWidth = 4096;
constexpr long kMaxPrecision = 100;

// The digits after a format letter ("D5" -> 5); -1 when there are none.
int PrecisionOf(std::string_view rest) {
  if (rest.empty()) return -1;
  if (rest.size() > 9 || std::strtol(std::string(rest).c_str(), nullptr, 10) > kMaxPrecision)
    throw FormatError(fmt::format("FormatComposite(): precision {} is larger than {}", rest, kMaxPrecision));
  return static_cast<int>(std::strtol(std::string(rest).c_str(), nullptr, 10));
}

// Expects bare digits, without sign or decimals. The first group takes the size % 3 leading
// digits: for "1234567" lead is 1, so commas go in before indexes 1 and 4, giving "1,234,567".
// With "123456" lead is 0, and the i != 0 test prevents a leading comma.
std::string GroupThousands(std::string digits) {
  std::string out;
  const size_t lead = digits.size() % 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i - lead) % 3 == 0 && i >= lead) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string FormatInteger(int64_t v, std::string_view pattern) {
  if (pattern.empty()) return std::to_string(v);
  const char kind = pattern[0];
  const std::string_view rest = pattern.substr(1);
  const bool allDigits = !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos;
  const int precision = allDigits ? PrecisionOf(rest) : -1;
  if ((kind == 'D' || kind == 'd') && (rest.empty() || allDigits)) {
    const std::string digits =
        fmt::format("{:0{}}", v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v), std::max(precision, 1));
    return v < 0 ? std::string("-").append(digits) : digits;
  }
  if ((kind == 'X' || kind == 'x') && (rest.empty() || allDigits)) {
    return kind == 'X' ? fmt::format("{:0{}X}", static_cast<uint64_t>(v), std::max(precision, 1))
                       : fmt::format("{:0{}x}", static_cast<uint64_t>(v), std::max(precision, 1));
  }
  if ((kind == 'N' || kind == 'n' || kind == 'F' || kind == 'f') && (rest.empty() || allDigits)) {
    const int decimals = precision < 0 ? 2 : precision;
    const uint64_t mag = v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string whole = std::to_string(mag);
    if (kind == 'N' || kind == 'n') whole = GroupThousands(whole);
    std::string out;
    if (v < 0) out.push_back('-');
    out += whole;
    if (decimals > 0) {
      out.push_back('.');
      out.append(static_cast<size_t>(decimals), '0');
    }
    return out;
  }
  if (pattern.find_first_not_of("0#") == std::string_view::npos) {
    size_t zeros = 0;
    for (char c : pattern) zeros += c == '0';
    if (zeros > static_cast<size_t>(kMaxPrecision))
      throw FormatError(fmt::format("FormatComposite(): {} zero digits are more than {}", zeros, kMaxPrecision));
    const std::string digits =
        fmt::format("{:0{}}", v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v), std::max<size_t>(zeros, 1));
    // With only '#', zero itself prints as nothing.
    if (zeros == 0 && v == 0) return "";
    return v < 0 ? std::string("-").append(digits) : digits;
  }
  // Unknown specifiers print the plain number rather than fail a visible text.
  return std::to_string(v);
}

std::string FormatReal(double v, std::string_view pattern) {
  if (!pattern.empty()) {
    const char kind = pattern[0];
    const std::string_view rest = pattern.substr(1);
    const bool allDigits = rest.find_first_not_of("0123456789") == std::string_view::npos;
    if ((kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n') && allDigits) {
      const int decimals = rest.empty() ? 2 : PrecisionOf(rest);
      std::string s = fmt::format("{:.{}f}", std::fabs(v), decimals);
      if (kind == 'N' || kind == 'n') {
        const size_t dot = s.find('.');
        s = GroupThousands(s.substr(0, dot)) + (dot == std::string::npos ? "" : s.substr(dot));
      }
      // The minus is kept only if a nonzero digit survived rounding: -0.004 with "F2" prints
      // "0.00", not "-0.00".
      return (std::signbit(v) && s.find_first_not_of("0.,") != std::string::npos ? "-" : "") + s;
    }
    // Whole values share the integer patterns, so 5.0 with "00" prints "05". The bound stays below
    // the int64_t limit of about 9.22e18, since casting a larger double is undefined.
    if (std::trunc(v) == v && std::fabs(v) < 9.2e18) return FormatInteger(static_cast<int64_t>(v), pattern);
  }
  return fmt::format("{}", v);
}

// The whole text, or FormatError for a format string of the wrong shape.
std::string Compose(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      throw FormatError(fmt::format("FormatComposite(): lone '}}' at {} in \"{}\"", i, format));
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const size_t close = format.find('}', i);
    if (close == std::string_view::npos)
      throw FormatError(fmt::format("FormatComposite(): unclosed '{{' at {} in \"{}\"", i, format));
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view pattern;
    if (const size_t colon = item.find(':'); colon != std::string_view::npos) {
      pattern = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int alignment = 0;
    if (const size_t comma = item.find(','); comma != std::string_view::npos) {
      const std::string width(item.substr(comma + 1));
      char* end = nullptr;
      errno = 0;
      const long parsed = std::strtol(width.c_str(), &end, 10);
      if (width.empty() || *end != '\0')
        throw FormatError(fmt::format("FormatComposite(): bad alignment in \"{}\"", format));
      if (errno == ERANGE || parsed > kMaxWidth || parsed < -kMaxWidth)
        throw FormatError(
            fmt::format("FormatComposite(): alignment {} is wider than {} in \"{}\"", width, kMaxWidth, format));
      alignment = static_cast<int>(parsed);
      item = item.substr(0, comma);
    }
    if (item.empty() || item.find_first_not_of("0123456789 ") != std::string_view::npos)
      throw FormatError(fmt::format("FormatComposite(): bad placeholder in \"{}\"", format));
    const std::string indexText(item);
    const unsigned long long parsedIndex = std::strtoull(indexText.c_str(), nullptr, 10);
    const size_t index = parsedIndex > args.size() ? args.size() : static_cast<size_t>(parsedIndex);
    if (index >= args.size())
      throw FormatError(fmt::format("FormatComposite(): placeholder {} has no argument in \"{}\"", indexText, format));
    std::string text;
    try {
      text = std::visit(
          [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
              return v;
            else if constexpr (std::is_same_v<T, int64_t>)
              return FormatInteger(v, pattern);
            else
              return FormatReal(v, pattern);
          },
          args[index]);
    } catch (const fmt::format_error& e) {
      // The formatting library's own refusal reads as one of ours.
      throw FormatError(fmt::format("FormatComposite(): {} in \"{}\"", e.what(), format));
    }
    const size_t width = static_cast<size_t>(std::abs(alignment));
    if (text.size() < width) {
      const std::string pad(width - text.size(), ' ');
      text = alignment > 0 ? pad + text : text + pad;
    }
    out += text;
    i = close + 1;
  }
  return out;
}

}  // namespace

std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args) {
  try {
    return Compose(format, std::vector<FormatArg>(args));
  } catch (const FormatError& e) {
    engine::Log::Error(e.what());
    return "";
  }
}

}  // namespace app
