// Shift-JIS (code page 932, with the NEC and IBM extensions) at the platform layer's edge.
// The engine keeps its text in Shift-JIS; the layer converts where it meets the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whole-string conversions. A byte sequence that has no mapping becomes U+FFFD (to UTF)
// or '?' (to Shift-JIS); conversion never fails and never stops early.
std::string PlatText_SjisToUtf8(std::string_view sjis);
std::u32string PlatText_SjisToUtf32(std::string_view sjis);
std::string PlatText_Utf8ToSjis(std::string_view utf8);

// One character given as the engine codes it: lead * 256 + trail for a double-byte
// character, else the single byte. Returns the Unicode scalar, or 0 when the code has no
// mapping (including the user-defined area 0xF040-0xF9FC).
char32_t PlatText_SjisCodeToUnicode(uint16_t code);

// True when b can start a double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool PlatText_IsSjisLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Upper-cases ASCII letters of a Shift-JIS string in place; trail bytes of double-byte
// characters are never changed.
void PlatText_UpperSjis(std::string& s);
std::string PlatText_UpperSjisCopy(std::string_view s);
