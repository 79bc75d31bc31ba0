/*
 * Converts between byte strings and 16-bit units, and XORs the units with a repeating codeword.
 * ScrambleText decodes both arguments with DecodeUnits, combines them unit by unit and passes the
 * result to EncodeUnits. A second pass must decode precisely the units the first one produced, so
 * a change to one converter needs a matching change in the other. No state is kept between calls.
 */
#include "game/persistence/TextScrambler.h"

namespace persistence {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::vector<char16_t> DecodeUnits(std::string_view bytes) {
  std::vector<char16_t> units;
  units.reserve(bytes.size());
  size_t i = 0;
  const size_t n = bytes.size();
  // Reads as unsigned: where char is signed, bytes from 0x80 up would be negative and fail the
  // range tests below.
  const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    const unsigned char c = at(i);
    if (c < 0x80) {
      units.push_back(c);
      i += 1;
    } else if (c >= 0xC2 && c < 0xE0 && i + 1 < n && IsContinuation(at(i + 1))) {
      // Leads 0xC0 and 0xC1 are refused because they could only spell values below 0x80. Example:
      // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
      units.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (at(i + 1) & 0x3F)));
      i += 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < n && IsContinuation(at(i + 1)) && IsContinuation(at(i + 2))) {
      const uint32_t cp = ((c & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F);
      if (cp < 0x800) {  // overlong
        units.push_back(kReplacement);
        // Only the lead byte is consumed, so the following bytes are judged afresh: 0xE0 0x80 0x80
        // yields three replacements.
        i += 1;
        continue;
      }
      // Surrogate code points are accepted on purpose: they are how WTF-8 keeps lone surrogates.
      units.push_back(static_cast<char16_t>(cp));
      i += 3;
    } else if (c >= 0xF0 && c < 0xF5 && i + 3 < n && IsContinuation(at(i + 1)) && IsContinuation(at(i + 2)) &&
               IsContinuation(at(i + 3))) {
      const uint32_t cp =
          ((c & 0x07) << 18) | ((at(i + 1) & 0x3F) << 12) | ((at(i + 2) & 0x3F) << 6) | (at(i + 3) & 0x3F);
      if (cp < 0x10000 || cp > 0x10FFFF) {
        units.push_back(kReplacement);
        i += 1;
        continue;
      }
      // U+1F600 leaves v = 0xF600, which splits into 0xD83D and 0xDE00.
      const uint32_t v = cp - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
      i += 4;
    } else {
      units.push_back(kReplacement);
      i += 1;
    }
  }
  return units;
}

std::string EncodeUnits(const std::vector<char16_t>& units) {
  std::string out;
  out.reserve(units.size() * 3);
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    // A high unit directly before a low one is joined into one code point; a lone surrogate falls
    // through to the three-byte branch.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string ScrambleText(std::string_view text, std::string_view codeword) {
  const std::vector<char16_t> code = DecodeUnits(codeword);
  // Also prevents a modulo by zero below. The bytes are returned without being decoded, so even
  // malformed ones stay as they were.
  if (code.empty()) return std::string(text);
  std::vector<char16_t> units = DecodeUnits(text);
  // The codeword position counts units, so a character above U+FFFF uses two of them. 0x41 ^ 0x6B
  // = 0x2A, and 0x2A ^ 0x6B = 0x41 again.
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(units[i] ^ code[i % code.size()]);
  return EncodeUnits(units);
}

}  // namespace persistence
