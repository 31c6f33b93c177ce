// Text labels: the layout of a name, a message and its ruby.
#include "text/text_label.h"

#include <algorithm>
#include <cmath>

#include "platform/font.h"
#include "core/bytes.h"
#include "text/glyph_sprites.h"
#include "text/text_system.h"

namespace {

// Positions from a stored snapshot may be anything: kept inside 32 bits, never wrapped.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

constexpr uint16_t kOpenBracket = 0x7981;   // 【
constexpr uint16_t kCloseBracket = 0x7A81;  // 】
constexpr int64_t kMaxSlots = 1 << 16;

// Counts half-width cells, two for each wide character. A glyph may start anywhere up to width
// minus size, so width 200, size 20 and pitch 20 give 2 * 9 + 2 = 20 columns, and height 60 with
// the same size and pitch gives 3 rows: 60 cells.
int64_t Cells(int32_t width, int32_t height, int32_t size, int32_t pitchX, int32_t pitchY) {
  const int64_t columns = 2 * ((int64_t{width} - size) / pitchX) + 2;
  const int64_t rows = (int64_t{height} - size) / pitchY + 1;
  return columns > 0 && rows > 0 ? columns * rows : 0;
}

// A pair is wide only when its second byte lies inside the length and is not zero, so a lead byte
// cut off at the end is read as a narrow character and nothing past the text is touched.
bool WideAt(const char* text, int32_t length, int32_t i) {
  if (i + 1 >= length || text[i + 1] == '\0') return false;
  return Sjis_IsDoubleByte(static_cast<uint16_t>(static_cast<uint8_t>(text[i]) | static_cast<uint8_t>(text[i + 1]) << 8));
}

uint16_t CodeAt(const char* text, int32_t i, bool wide) {
  const auto lead = static_cast<uint8_t>(text[i]);
  return wide ? static_cast<uint16_t>(lead | static_cast<uint8_t>(text[i + 1]) << 8) : lead;
}

// Glyph placing for one layout: the slots in use and what stopped them.
struct PLACER {
  CTextLabel* label;
  // Runs on through name, message and ruby in that order, which is what lets firstMessage and
  // endMessage split the array.
  int32_t slot = 0;
  bool full = false;
  bool failed = false;

  // Makes the glyph at (x, y) in the next slot(s). False when it could not be placed.
  bool Put(uint16_t code, bool wide, uint32_t colour, const FONTDC& dc, int32_t size, uint32_t fontType, int32_t x,
           int32_t y) {
    const int32_t need = wide ? 2 : 1;
    if (slot + need > label->capacity) {
      full = true;
      return false;
    }
    const uint32_t text[4] = {colour, colour, colour, colour};
    const uint32_t outline[4] = {0, 0, 0, 0};
    GLYPHSPRITE* g =
        GlyphSprite_Create(code, text, outline, &dc, size, fontType, label->glyphLayer <= 0 ? 0 : 1);
    if (!g) {
      failed = true;
      return false;
    }
    GlyphSprite_SetPosition(g, x, y);
    label->glyphs[static_cast<size_t>(slot)] = g;
    // A wide glyph leaves its second slot null. The ruby walk in Layout steps by the same one or
    // two slots, so the two must agree.
    slot += need;
    return true;
  }
};

}  // namespace

CTextLabel* CTextLabel::Create(const TEXTLABELDESC& d, int32_t layer) {
  if (d.namePitchX < 1 || d.messagePitchX < 1 || d.namePitchY < 1 || d.messagePitchY < 1) return nullptr;
  // Places and sizes no screen has would overflow the glyph positions.
  constexpr int64_t kMax = 1 << 24;
  for (int64_t v : {d.x, d.y, d.width, d.height, d.namePitchX, d.namePitchY, d.messagePitchX, d.messagePitchY,
                    d.nameOffsetX, d.nameY, d.messageOffsetX, d.messageOffsetY})
    if (v < -kMax || v > kMax) return nullptr;
  const int64_t nameCells = Cells(d.width, d.height, d.nameSize, d.namePitchX, d.namePitchY);
  const int64_t messageCells = Cells(d.width, d.height, d.messageSize, d.messagePitchX, d.messagePitchY);
  // Name, message and ruby share these slots. With 60 cells each for name and message the sum is
  // 60 + 120 + 1 = 181.
  const int64_t capacity = std::max(nameCells, messageCells) + 2 * messageCells + 1;
  if (capacity > kMaxSlots) return nullptr;
  auto* l = new CTextLabel;
  l->nameFont = Font_Create(d.nameFontType, d.nameSize);
  l->messageFont = Font_Create(d.messageFontType, d.messageSize);
  l->nameFlags = d.nameFlags;
  l->messageFlags = d.messageFlags;
  l->capacity = static_cast<int32_t>(capacity);
  l->nameColor = d.nameColor & 0xFFFFFF;
  l->messageColor = d.messageColor & 0xFFFFFF;
  l->rubyColor = d.rubyColor & 0xFFFFFF;
  // Half pitches stay fractional so that an odd pitch survives: 21 is kept as 10.5, from which
  // Layout gets a wide advance of 21 and a narrow one of 10.
  l->nameHalfPitch = static_cast<float>(d.namePitchX) * 0.5f;
  l->messageHalfPitch = static_cast<float>(d.messagePitchX) * 0.5f;
  l->namePitchY = d.namePitchY;
  l->messagePitchY = d.messagePitchY;
  l->x = d.x;
  l->y = d.y;
  l->width = d.width;
  l->height = d.height;
  l->nameFontType = d.nameFontType;
  l->messageFontType = d.messageFontType;
  l->nameSize = d.nameSize;
  l->messageSize = d.messageSize;
  l->glyphLayer = layer;
  l->nameOffsetX = d.nameOffsetX;
  l->nameY = d.nameY;
  l->messageOffsetX = d.messageOffsetX;
  l->messageOffsetY = d.messageOffsetY;
  l->glyphs.assign(static_cast<size_t>(capacity), nullptr);
  return l;
}

CTextLabel::~CTextLabel() {
  Clear(this);
  PlatFont_Delete(nameFont);
  PlatFont_Delete(messageFont);
}

void CTextLabel::Destroy(CTextLabel* label) { delete label; }

void CTextLabel::Clear(CTextLabel* l) {
  if (!l) return;
  for (GLYPHSPRITE*& g : l->glyphs) {
    GlyphSprite_Destroy(g);
    g = nullptr;
  }
  l->firstMessage = l->endMessage = 0;
  l->laidOut = false;
}

void CTextLabel::MoveBy(CTextLabel* l, int32_t dx, int32_t dy) {
  if (!l) return;
  l->x += dx;
  l->y += dy;
  // The glyphs shift by the same amount as the stored corner, without a new layout, so the line
  // breaks stay as they are.
  for (GLYPHSPRITE* g : l->glyphs) GlyphSprite_Move(g, dx, dy);
}

void CTextLabel::MoveTo(CTextLabel* l, int32_t x, int32_t y) {
  if (l) MoveBy(l, x - l->x, y - l->y);
}

void CTextLabel::SetColors(CTextLabel* l, uint32_t nameColor, uint32_t messageColor) {
  if (!l) return;
  l->nameColor = nameColor & 0xFFFFFF;
  l->messageColor = messageColor & 0xFFFFFF;
  for (int32_t i = 0; i < l->capacity; ++i) {
    // Ruby glyphs come after endMessage and so take the message colour here too; rubyColor itself
    // is left alone for the next Layout.
    const uint32_t c = i < l->firstMessage ? l->nameColor : l->messageColor;
    const uint32_t four[4] = {c, c, c, c};
    GlyphSprite_SetColors(l->glyphs[static_cast<size_t>(i)], four);
  }
}

int32_t CTextLabel::Layout(CTextLabel* l, int32_t nameLength, const char* name, int32_t messageLength,
                           const char* message, const uint8_t* ruby, uint32_t rubyBytes, const uint8_t* rubyHeader,
                           int32_t sourceColumns) {
  if (!l || !TextSys_IsStarted()) return 0;
  // The old glyphs must go before the slots are filled again, or their pointers would be
  // overwritten and lost. The flag is set ahead of the early returns below, so a half-finished
  // layout is cleared next time too.
  if (l->laidOut) Clear(l);
  l->laidOut = true;
  PLACER p{l};

  // ---- the name ----
  const bool hasName = name && nameLength > 0;
  const int32_t nameWide = static_cast<int32_t>(2.0f * l->nameHalfPitch);
  const int32_t nameNarrow = static_cast<int32_t>(l->nameHalfPitch);
  int32_t nameRowY = l->y, nameAdvance = 0;
  bool nameGlyph = false;
  if (hasName) {
    const FONTDC dc{l->nameFont, l->nameSize, l->nameFontType};
    const int32_t right = l->x + l->width - l->nameSize, bottom = l->y + l->height - l->nameSize;
    int32_t startX = l->x, cy = l->y;
    if (l->nameFlags & kLabelOwnStart) {
      startX = l->x + l->nameOffsetX;
      cy = l->nameY;
    }
    const int32_t field = static_cast<int32_t>(l->nameFlags & 0xFFFF);
    if (l->nameFlags & kLabelNameField) {
      if (field == 0) return 0;
      int32_t n = 0;
      for (int32_t i = 0; i < nameLength; ++i) n += name[i] != '\0';
      if (l->nameFlags & kLabelNameBrackets) n += 4;
      // (n + 1) / 2 is the name's length in wide characters, and a half pitch for each is half its
      // width. A four-byte name with brackets has n = 8, so 4 characters; at half pitch 10 that is
      // 40, and in a field of 200 the name starts at 100 - 40 = 60.
      const double half = std::clamp(static_cast<double>((n + 1) / 2) * l->nameHalfPitch, 0.0, 1e9);
      startX += field / 2 - static_cast<int32_t>(half);
    }
    int32_t cx = startX, rowAdvance = 0;
    bool stopped = false;
    auto put = [&](uint16_t code, bool wide) {
      if (!p.Put(code, wide, l->nameColor, dc, l->nameSize, l->nameFontType, cx, cy)) return false;
      nameGlyph = true;
      const int32_t a = wide ? nameWide : nameNarrow;
      cx += a;
      rowAdvance += a;
      // The wrap comes right after a glyph, not before the next one, so cx and cy already hold the
      // place for what follows, be it another character or the message.
      if (cx > right) {
        cy += l->namePitchY;
        cx = startX;
        rowAdvance = 0;
        if (cy > bottom) stopped = true;
      }
      return !stopped;
    };
    bool going = !(l->nameFlags & kLabelNameBrackets) || put(kOpenBracket, true);
    for (int32_t i = 0; going && i < nameLength;) {
      if (name[i] == '\0') {
        ++i;
        continue;
      }
      const bool wide = WideAt(name, nameLength, i);
      going = put(CodeAt(name, i, wide), wide);
      i += wide ? 2 : 1;
    }
    if (going && (l->nameFlags & kLabelNameBrackets)) put(kCloseBracket, true);
    if (p.failed) return 0;
    if (stopped) {
      // The name used up the rectangle, so no message and no ruby follow. cy stands one row too
      // low and is taken back: rows at 0, 24 and 48 with size 20 leave cy at 72, and the result is
      // 72 - 24 + 20 = 68.
      l->firstMessage = l->endMessage = p.slot;
      return cy - l->namePitchY + l->nameSize;
    }
    nameAdvance = (l->nameFlags & kLabelNameField) ? field : rowAdvance;
    nameRowY = cy;
  }

  // ---- where the message starts ----
  int32_t mx = l->x, my = l->y;
  if (l->messageFlags & kLabelOwnStart) {
    mx = l->x + l->messageOffsetX;
    my = l->y + l->messageOffsetY;
  } else {
    int32_t rowY = nameRowY;
    // nameGlyph is asked, not hasName: a name made of zero bytes places no glyph and counts as
    // absent here.
    if ((l->nameFlags & kLabelNameLower) && !nameGlyph) rowY += l->namePitchY;
    const int32_t left = static_cast<int32_t>(l->messageFlags & 0xFFFF);
    if (left != 0) {
      mx = l->x + left;
      my = rowY;
    } else if ((l->nameFlags & 0xFFFF) == kLabelNameNewRow) {
      mx = l->x;
      my = rowY + (hasName ? l->namePitchY : 0);
    } else {
      mx = l->x + nameAdvance;
      my = rowY;
    }
  }

  // ---- the message ----
  const FONTDC dc{l->messageFont, l->messageSize, l->messageFontType};
  const int32_t wideAdvance = static_cast<int32_t>(2.0f * l->messageHalfPitch);
  const int32_t narrowAdvance = static_cast<int32_t>(l->messageHalfPitch);
  const int32_t right = l->x + l->width - l->messageSize, bottom = l->y + l->height - l->messageSize;
  const bool lineMode = (l->messageFlags & kLabelLineMode) != 0;
  // Taken before the indent is added, so only the first row is indented and wrapped rows return to
  // this column.
  const int32_t startX = mx;
  int32_t cx = mx, cy = my, column = 0;
  bool stopped = false;
  if (!hasName && (l->messageFlags & kLabelIndent)) {
    cx += wideAdvance;
    if (lineMode) column += 2;
  }
  l->firstMessage = p.slot;
  auto nextRowIfDue = [&] {
    const bool atSource = lineMode && sourceColumns > 0 && column >= sourceColumns;
    if (cx > right || atSource) {
      cy += l->messagePitchY;
      cx = startX;
      // column counts the source box's half cells and restarts only at a source break. With 40
      // source columns and a label that wraps after 30, the count goes on from 30, and ten cells
      // later the source's own break follows.
      if (atSource) column = 0;
      if (cy > bottom) stopped = true;
    }
  };
  if (message) {
    for (int32_t i = 0; i < messageLength && !stopped && !p.full;) {
      if (message[i] == '\0') {
        if (!lineMode) {
          ++i;
          continue;
        }
        // In line mode empty cells keep their room without taking a slot. A single zero before a
        // character is a narrow gap, otherwise two are taken as one wide gap: three zeros and then
        // a letter move on by one wide and one narrow advance.
        if (i + 1 < messageLength && message[i + 1] != '\0') {
          cx += narrowAdvance;
          column += 1;
          i += 1;
        } else {
          cx += wideAdvance;
          column += 2;
          i += 2;
        }
        nextRowIfDue();
        continue;
      }
      const bool wide = WideAt(message, messageLength, i);
      if (!p.Put(CodeAt(message, i, wide), wide, l->messageColor, dc, l->messageSize, l->messageFontType, cx, cy)) break;
      cx += wide ? wideAdvance : narrowAdvance;
      column += wide ? 2 : 1;
      i += wide ? 2 : 1;
      nextRowIfDue();
    }
  }
  if (p.failed) return 0;
  l->endMessage = p.slot;
  int32_t result;
  if (stopped) {
    result = cy - l->messagePitchY + l->messageSize;
  } else {
    // Being back at the row start means the last glyph filled its row and the current one is
    // empty, so the bottom is that of the row above.
    if (cx == startX) cy -= l->messagePitchY;
    result = cy + l->messageSize;
  }

  // ---- ruby ----
  if (ruby && rubyBytes >= 16) {
    const uint8_t* header = rubyHeader ? rubyHeader : ruby;
    const uint32_t stored = Storage_GetLe32(ruby);
    // The stored count is held to the records that are present: 64 bytes have room for (64 - 16) /
    // 24 = 2. It comes from the section itself even when rubyHeader supplies size and offset.
    const uint32_t count = std::min<uint32_t>(stored, (rubyBytes - 16) / 24);
    const int32_t rubySize = Storage_GetLeI32(header + 4);
    const int32_t rubyOffset = Storage_GetLeI32(header + 12);
    CPlatFont* font = Font_Create(l->messageFontType, rubySize);
    const FONTDC rubyDc{font, rubySize, l->messageFontType};
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* rec = ruby + 16 + 24 * static_cast<size_t>(k);
      const uint16_t code = Storage_GetLe16(rec);
      int64_t pos = std::clamp<int64_t>(Storage_GetLeI32(rec + 4), -10000000, 10000000);
      int32_t s = l->firstMessage;
      bool end = false;
      // pos is in hundredths of a half cell. The walk takes off 200 per wide and 100 per narrow
      // glyph until at most 200 are left: 450 over three wide glyphs ends on the third with 50,
      // which at half pitch 10 is 5 pixels from its left edge.
      while (pos > 200 && s < l->endMessage) {
        const GLYPHSPRITE* q = l->glyphs[static_cast<size_t>(s)];
        if (!q) break;
        const bool wide = Sjis_IsDoubleByte(q->code);
        const int32_t next = s + (wide ? 2 : 1);
        // A position beyond the last message glyph ends the ruby, for this record and those after
        // it.
        if (next >= l->endMessage) {
          end = true;
          break;
        }
        if (!l->glyphs[static_cast<size_t>(next)]) break;
        pos -= wide ? 200 : 100;
        s = next;
      }
      if (end) break;
      const GLYPHSPRITE* base = s < l->endMessage ? l->glyphs[static_cast<size_t>(s)] : nullptr;
      int32_t rx, ry;
      if (base) {
        int32_t gx = 0, gy = 0;
        GlyphSprite_GetPosition(base, &gx, &gy);
        const double along = std::clamp(static_cast<double>(l->messageHalfPitch) * static_cast<double>(pos) / 100.0,
                                        -1e9, 1e9);
        rx = Saturate(int64_t{gx} + static_cast<int64_t>(along) - rubySize / 2);
        ry = Saturate(int64_t{gy} - rubyOffset);
      } else {
        // Nothing to stand on: the rectangle's left edge, on the message's first row.
        rx = Saturate(int64_t{l->x} - rubySize / 2);
        ry = Saturate(int64_t{my} - rubyOffset);
      }
      if (!p.Put(code, false, l->rubyColor, rubyDc, rubySize, l->messageFontType, rx, ry)) break;
    }
    // This font serves one call only and is deleted ahead of the failure return, so neither way
    // out leaks it.
    PlatFont_Delete(font);
    if (p.failed) return 0;
  }
  return result;
}
