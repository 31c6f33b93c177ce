// The text boxes' save block and the backlog snapshot.
#include "text/text_save.h"

#include <algorithm>
#include <cmath>

#include "core/bytes.h"
#include "text/font.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"

namespace {

// A grid of more cells than a box can have is not a box record.
constexpr int64_t kMaxRecordCells = 1 << 16;
// Largest distance from zero, 16777216, accepted for a restored position or size.
constexpr int64_t kMaxCoordinate = 1 << 24;

// Writes at p and moves it on without a bounds check, so the caller must have sized the buffer for
// everything it writes.
struct WRITER {
  uint8_t* p;
  void U32(uint32_t v) {
    Storage_PutLe32(p, v);
    p += 4;
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    Storage_PutLeF32(p, v);
    p += 4;
  }
  void Byte(uint8_t v) { *p++ = v; }
};

// A box of 60 cells takes 100 + 60 x 21 = 1360 bytes. The 64-bit sum keeps many large boxes from
// wrapping.
uint64_t RecordBytes(int64_t cells) { return kTextSaveHead + static_cast<uint64_t>(cells) * (1 + kTextSaveCell); }

}  // namespace

int64_t TextBoxes_Serialize(uint8_t* buffer, uint32_t capacity) {
  uint64_t size = 4;
  uint32_t n = 0;
  for (int32_t i = 0; i < TextBoxes_Count(); ++i) {
    const CTextBox* b = TextBoxes_At(i);
    // The writing loop below must skip the same boxes as this one, or the count and size would not
    // match the records.
    if (b->glyphLayer != 0) continue;
    size += RecordBytes(b->cells);
    ++n;
  }
  if (!buffer) return static_cast<int64_t>(size);
  if (size > capacity) return -1;
  WRITER w{buffer};
  w.U32(n);
  for (int32_t i = 0; i < TextBoxes_Count(); ++i) {
    const CTextBox* b = TextBoxes_At(i);
    if (b->glyphLayer != 0) continue;
    // Restore reads this head at fixed offsets (style at 12, half pitch at 64, ruby-on byte at
    // 96), so the order and width of these writes are the save format.
    w.I32(b->shown);
    w.I32(b->id);
    w.U32(b->fontType);
    w.U32(static_cast<uint32_t>(b->style));
    w.I32(b->columns);
    w.I32(b->rows);
    w.I32(b->width);
    w.I32(b->height);
    for (uint32_t c : b->colors) w.U32(c);
    for (uint32_t c : b->outlineColors) w.U32(c);
    w.F32(b->halfPitchX);
    w.I32(b->pitchY);
    w.I32(b->x);
    w.I32(b->y);
    w.I32(b->fontSize);
    w.I32(b->cursor);
    w.I32(b->rubySize);
    w.I32(b->rubyOffset);
    w.Byte(b->rubyOn ? 1 : 0);
    w.Byte(0);
    w.Byte(0);
    w.Byte(0);
    for (int32_t c = 0; c < b->cells; ++c) w.Byte(b->codes[static_cast<size_t>(c)]);
    for (int32_t c = 0; c < b->cells; ++c) {
      const GLYPHSPRITE* g = b->glyphs[static_cast<size_t>(c)];
      // A cell without a glyph still takes its 20 bytes, so the record of cell c can be found by
      // multiplication.
      w.U32(g ? 1 : 0);
      for (int k = 0; k < 4; ++k) w.U32(g ? g->colors[k] : 0);
    }
  }
  return n;
}

int32_t TextBoxes_Restore(const uint8_t* block, uint32_t size) {
  if (!block || size < 4) return 0;
  const uint32_t n = Storage_GetLe32(block);
  uint64_t at = 4;
  int32_t restored = 0;
  for (uint32_t r = 0; r < n; ++r) {
    // at never passes size, so the unsigned subtraction cannot wrap.
    if (size - at < kTextSaveHead) break;
    const uint8_t* h = block + at;
    const int32_t columns = Storage_GetLeI32(h + 16), rows = Storage_GetLeI32(h + 20);
    if (columns <= 0 || rows <= 0 || int64_t{columns} * rows > kMaxRecordCells) break;
    const int32_t cells = columns * rows;
    if (size - at < RecordBytes(cells)) break;
    // Moving on before the contents are checked lets a later continue land on the next record. The
    // checks above break instead, because without a valid length the next record cannot be found.
    at += RecordBytes(cells);

    TEXTBOXDESC d{};
    const int32_t shown = Storage_GetLeI32(h + 0);
    d.id = Storage_GetLeI32(h + 4);
    d.fontType = Storage_GetLeI32(h + 8);
    d.style = Storage_GetLeI32(h + 12);
    d.width = Storage_GetLeI32(h + 24);
    d.height = Storage_GetLeI32(h + 28);
    for (int k = 0; k < 4; ++k) {
      d.colors[k] = Storage_GetLeI32(h + 32 + 4 * k);
      d.outlineColors[k] = Storage_GetLeI32(h + 48 + 4 * k);
    }
    const float half = Storage_GetLeF32(h + 64);
    // Values outside this range could not be converted to a usable int32_t pitch. The smallest,
    // 0.5, gives a pitch of 1; 12.5 gives 25.
    if (!std::isfinite(half) || half < 0.5f || half > 1e6f) continue;
    d.pitchX = static_cast<int32_t>(2.0f * half);
    d.pitchY = Storage_GetLeI32(h + 68);
    d.x = Storage_GetLeI32(h + 72);
    d.y = Storage_GetLeI32(h + 76);
    d.fontSize = Storage_GetLeI32(h + 80);
    d.rubySize = Storage_GetLeI32(h + 88);
    d.rubyOffset = Storage_GetLeI32(h + 92);
    d.rubyOn = h[96];
    // Places and sizes no screen has mark a hostile record.
    auto sane = [](int64_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
    if (!sane(d.x) || !sane(d.y) || !sane(d.width) || !sane(d.height) || !sane(d.pitchY) || !sane(d.fontSize) ||
        !sane(d.rubySize) || !sane(d.rubyOffset))
      continue;
    // A result of -1 counts as a failure only when the record's own id is not -1.
    if (TextBoxes_Register(d, 0) == -1 && d.id != -1) continue;
    CTextBox* b = TextBoxes_Find(d.id);
    if (!b || b->columns != columns || b->rows != rows) {
      // The description makes another grid than the one stored: its cells would not fit.
      TextBoxes_Unregister(b);
      continue;
    }
    if (d.rubyOn) CTextBox::SetRubyFont(b, d.rubySize, d.rubyOffset);
    const uint8_t* codes = h + kTextSaveHead;
    const uint8_t* cellRecords = codes + cells;
    // The characters go back into their own cells: no line-end rule may move them.
    b->style |= kTextStyleNoLineRules;
    for (int32_t c = 0; c < cells; ++c) {
      const uint8_t* rec = cellRecords + static_cast<size_t>(c) * kTextSaveCell;
      if (Storage_GetLe32(rec) != 1) continue;
      uint32_t colors[4];
      for (int k = 0; k < 4; ++k) colors[k] = Storage_GetLe32(rec + 4 + 4 * k);
      // With 20 columns, cell 45 is column 5 of row 2.
      CTextBox::SetCursor(b, c % columns, c / columns);
      const uint8_t lead = codes[c];
      const uint8_t trail = c + 1 < cells ? codes[c + 1] : 0;
      // The lead byte goes low: bytes 0x82 0xA0 become 0xA082. The last cell has no trail byte, so
      // it takes the narrow path.
      const auto code = static_cast<uint16_t>(lead | trail << 8);
      if (trail != 0 && Sjis_IsDoubleByte(code))
        CTextBox::PutWide(b, code, colors);
      else
        CTextBox::PutNarrow(b, lead, colors);
    }
    // The stored style must be back before Align runs, without the temporary no-line-rules bit.
    b->style = d.style;
    if (d.style != 0) CTextBox::Align(b);
    CTextBox::Show(b, shown);
    ++restored;
  }
  return restored;
}

std::vector<uint8_t> CTextBox_Snapshot(int32_t boxId, bool fromPageMark) {
  const CTextBox* b = TextBoxes_Find(boxId);
  if (!b) return {};
  int32_t rubyCount = 0;
  if (b->rubyOn)
    for (const GLYPHSPRITE* g : b->rubyGlyphs) rubyCount += g != nullptr;
  const size_t cells = static_cast<size_t>(b->cells);
  // 68 is the 28-byte head, the 16-byte ruby head and 24 more bytes, which stay zero after the
  // last record. With 60 cells and 2 ruby glyphs the block is 176 bytes and the records end at
  // 152.
  const size_t size = rubyCount > 0 ? cells + kSnapshotRubyRecord * static_cast<size_t>(rubyCount) + 68
                                    : cells + kSnapshotHead;
  std::vector<uint8_t> out(size, 0);
  int32_t from = 0, length = b->cells;
  if (fromPageMark) {
    // A cursor moved back before the mark leaves no text, not a negative length.
    from = std::clamp(b->pageMark, 0, b->cells);
    length = std::max(0, std::min(b->cursor, b->cells) - from);
  }
  WRITER w{out.data()};
  w.I32(b->id);
  w.I32(b->shown);
  w.U32(kSnapshotHead);
  w.I32(length);
  w.I32(b->cursor);
  // The ruby offset counts all the cells, not length, so a snapshot from the page mark has zero
  // bytes between its text and its ruby.
  w.U32(rubyCount > 0 ? static_cast<uint32_t>(cells + kSnapshotHead) : 0);
  w.I32(b->columns);
  std::copy_n(b->codes.begin() + from, length, out.begin() + kSnapshotHead);
  if (rubyCount == 0) return out;

  // The first glyph present is the origin that the ruby positions are measured from.
  int32_t firstX = 0, firstY = 0;
  for (const GLYPHSPRITE* g : b->glyphs)
    if (g) {
      GlyphSprite_GetPosition(g, &firstX, &firstY);
      break;
    }
  WRITER r{out.data() + cells + kSnapshotHead};
  r.I32(rubyCount);
  r.I32(b->rubySize);
  r.U32(b->fontType);
  r.I32(b->rubyOffset);
  for (const GLYPHSPRITE* g : b->rubyGlyphs) {
    if (!g) continue;
    int32_t gx = 0, gy = 0;
    GlyphSprite_GetPosition(g, &gx, &gy);
    // Middle of the ruby glyph in hundredths of a half cell from the origin: gx 130, ruby size 10,
    // firstX 100 and half pitch 12.5 give 3500 / 12.5 = 280. The clamp keeps the later conversion
    // to int32_t in range.
    const float along =
        std::clamp(static_cast<float>(100 * (int64_t{gx} + b->rubySize / 2 - firstX)) / b->halfPitchX, -1e9f, 1e9f);
    const int32_t baseRow = b->pitchY > 0 ? (b->rubyOffset + gy - firstY) / b->pitchY : 0;
    int64_t halfCells = 0;
    // Adds the width of the glyphs in the rows above, so the position runs on as if the text were
    // one line: ten double-byte glyphs above add 20 half cells, or 2000. Cells without a glyph add
    // nothing.
    for (int32_t c = 0; c < b->cells && c / b->columns < baseRow; ++c)
      if (const GLYPHSPRITE* q = b->glyphs[static_cast<size_t>(c)]) halfCells += Sjis_IsDoubleByte(q->code) ? 2 : 1;
    r.U32(g->code);  // u16 code and two zero bytes
    r.I32(static_cast<int32_t>(along) + static_cast<int32_t>(100 * halfCells));
    for (uint32_t c : g->colors) r.U32(c);
  }
  return out;
}
