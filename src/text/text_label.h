// Text labels: one speaker name and one message laid out in a rectangle, each in a font of its
// own, wrapping at the right edge, with ruby put back over the message. No grid and no reveal:
// a label takes finished text (usually a backlog snapshot) and places every glyph at once.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "text/font.h"

struct GLYPHSPRITE;
class CPlatFont;

// Name flags.
inline constexpr uint32_t kLabelOwnStart = 0x80000000u;  // also a message flag
inline constexpr uint32_t kLabelNameField = 0x1000000;   // centre in a field of the low 16 bits' width
inline constexpr uint32_t kLabelNameLower = 0x100000;    // no name glyph: message one name row lower
inline constexpr uint32_t kLabelNameBrackets = 0x10000;  // 【name】
inline constexpr uint32_t kLabelNameNewRow = 0xFFFF;     // low 16 bits: message on the next row
// Message flags.
inline constexpr uint32_t kLabelLineMode = 0x100000;     // rows break where the source box's did
inline constexpr uint32_t kLabelIndent = 0x10000;        // without a name, indent by one character

// What the caller fills: 32-bit fields in this order (92 bytes).
struct TEXTLABELDESC {
  uint32_t nameFlags, messageFlags;
  uint32_t nameColor, messageColor, rubyColor;
  int32_t namePitchX, messagePitchX;
  int32_t namePitchY, messagePitchY;
  int32_t x, y, width, height;
  uint32_t nameFontType, messageFontType;
  int32_t nameSize, messageSize;
  int32_t reserved[2];
  int32_t nameOffsetX, nameY;
  int32_t messageOffsetX, messageOffsetY;
};
static_assert(sizeof(TEXTLABELDESC) == 92);

class CTextLabel {
 public:
  ~CTextLabel();

  bool laidOut = false;
  CPlatFont* nameFont = nullptr;
  CPlatFont* messageFont = nullptr;
  uint32_t nameFlags = 0, messageFlags = 0;
  int32_t capacity = 0;
  int32_t firstMessage = 0;  // index of the first message glyph
  int32_t endMessage = 0;    // index after the last message glyph
  uint32_t nameColor = 0, messageColor = 0, rubyColor = 0;
  float nameHalfPitch = 0.0f, messageHalfPitch = 0.0f;
  int32_t namePitchY = 0, messagePitchY = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint32_t nameFontType = 0, messageFontType = 0;
  int32_t nameSize = 0, messageSize = 0;
  int32_t glyphLayer = 0;
  int32_t nameOffsetX = 0, nameY = 0, messageOffsetX = 0, messageOffsetY = 0;
  std::vector<GLYPHSPRITE*> glyphs;  // a double-byte glyph takes two slots, the second empty

  // Fonts made and fields copied; nothing laid out. Null when a pitch is below 1 or the
  // rectangle is smaller than a size.
  static CTextLabel* Create(const TEXTLABELDESC& desc, int32_t glyphLayer);
  static void Destroy(CTextLabel* label);
  // Lays out the name and the message (byte strings of the given lengths; zero bytes are the
  // empty cells of a snapshot) and the ruby of a snapshot's ruby section (rubyBytes long; the
  // header defaults to the section's own). Returns the bottom of the text, or 0 when a glyph
  // cannot be made or a name field of width 0 was asked for. Stops placing glyphs when the
  // array is full.
  static int32_t Layout(CTextLabel* label, int32_t nameLength, const char* name, int32_t messageLength,
                        const char* message, const uint8_t* ruby, uint32_t rubyBytes, const uint8_t* rubyHeader,
                        int32_t sourceColumns);
  static void Clear(CTextLabel* label);
  static void MoveTo(CTextLabel* label, int32_t x, int32_t y);
  static void MoveBy(CTextLabel* label, int32_t dx, int32_t dy);
  static void SetColors(CTextLabel* label, uint32_t nameColor, uint32_t messageColor);

 private:
  CTextLabel() = default;
};
