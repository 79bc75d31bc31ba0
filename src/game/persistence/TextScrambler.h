#pragma once
// The save file scrambler: XOR of 16-bit text units with a codeword, applied
// twice to restore the text. The XOR can land on any unit value, lone
// surrogates included, which plain UTF-8 cannot hold; the scrambled units are
// therefore stored as WTF-8 (UTF-8 that also carries lone surrogates as
// three-byte sequences), so every scrambled text reads back exactly. Text
// without lone surrogates is plain UTF-8 in that form.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace persistence {

// UTF-8/WTF-8 bytes to 16-bit units. Bytes that form no sequence become U+FFFD.
std::vector<char16_t> DecodeUnits(std::string_view bytes);
// 16-bit units to WTF-8: pairs as four bytes, lone surrogates as three.
std::string EncodeUnits(const std::vector<char16_t>& units);

// Scrambles or unscrambles (the same operation) text stored as WTF-8 bytes.
// An empty codeword leaves the text unchanged.
std::string ScrambleText(std::string_view text, std::string_view codeword);

}  // namespace persistence
