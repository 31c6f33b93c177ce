// Writing into text boxes: characters with the line-end rules, the escapes of Print, ruby,
// numbers, the cursor and backspace.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/seam_trace.h"
#include "vm/variables.h"
#include "core/sys_settings.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"
#include "text/text_system.h"

namespace {

// Characters that may stand in the last double cell of a row (code: first byte low).
constexpr uint16_t kWideRowEnders[] = {0x4181, 0x4281, 0x4581, 0x4881, 0x4981, 0x6A81, 0x7681, 0x7881, 0x7A81};
// These stay too when the character before them is the same one: … ― ━
constexpr uint16_t kWideRepeaters[] = {0x6381, 0x5C81, 0xAA84};
constexpr uint8_t kNarrowRowEnders[] = {'!', ')', ',', '.', '>', '?', ']', '}'};

constexpr uint16_t kFullMinus = 0x7C81;  // －
constexpr uint16_t kFullZero = 0x4F82;   // ０ (digits follow in the trail byte)

// Escapes read at most this many digits; more would only overflow.
constexpr int kMaxDigits = 10;

bool Contains(const uint16_t* b, const uint16_t* e, uint16_t v) { return std::find(b, e, v) != e; }

// Text boxes hand their glyphs to glyph layer 0 or 1; a box of a higher interpreter level
// draws in layer 1's pass.
int32_t SpriteLayer(const CTextBox* b) { return b->glyphLayer <= 0 ? 0 : 1; }

}  // namespace

// Helpers shared by the printing calls. A box is a run of half-width cells read row by row, with
// codes and glyphs indexed alike; the cursor is a cell index, and a cursor at cells means the box
// is full.
struct TextBoxWriter {
  static void DropGlyph(CTextBox* b, int32_t cell) {
    if (cell < 0 || cell >= b->cells) return;
    GLYPHSPRITE*& g = b->glyphs[static_cast<size_t>(cell)];
    if (!g) return;
    b->reveal->RemoveGlyph(g);
    GlyphSprite_Destroy(g);
    g = nullptr;
  }

  // The glyph is not yet part of the box: the caller stores it in glyphs and hands it to the
  // reveal. On null the caller gives up and the cursor stays where it is.
  static GLYPHSPRITE* MakeGlyph(CTextBox* b, uint16_t code, const uint32_t colors[4], int32_t cell) {
    GLYPHSPRITE* g =
        GlyphSprite_Create(code, colors, b->outlineColors, &b->dc, b->fontSize, b->fontType, SpriteLayer(b));
    if (!g) return nullptr;
    GlyphSprite_SetPosition(g, b->CellX(cell), b->CellY(cell));
    if (!b->shown) GlyphSprite_SetFlags(g, false, kGlyphHiddenBox);
    if (b->glyphAlpha != 255) {
      const auto a = static_cast<uint32_t>(b->glyphAlpha);
      GlyphSprite_SetAlpha(g, a, a, a, a);
    }
    return g;
  }

  // Goes to the start of the following row: with 40 columns a cursor at 38 moves to 40. Nothing is
  // clamped, so callers must check for the end of the box afterwards.
  static void NextRow(CTextBox* b) { b->cursor = (b->cursor / b->columns + 1) * b->columns; }

  // Counting state of one Print call.
  struct PRINT {
    uint32_t colors[4];
    int32_t count = 0;
    bool inName = false;
  };

  static uint32_t ReadDigits(const char*& p, int base, bool* any) {
    uint64_t v = 0;
    int n = 0;
    *any = false;
    for (;; ++p) {
      const char c = *p;
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        break;
      *any = true;
      // Digits past the tenth are read and dropped: the value saturates instead of wrapping.
      if (n++ < kMaxDigits) v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
  }

  // Returns false when printing must stop with 0.
  static bool PrintRun(CTextBox* b, const char* p, PRINT& st);
  // p stands behind the opening brace of an escape of the form \{base|ruby}. Returns the place
  // after the closing brace, or null when printing must stop.
  static const char* PutRuby(CTextBox* b, const char* p, PRINT& st, int32_t* countOut);
};

int32_t CTextBox::PutWide(CTextBox* b, uint16_t code, const uint32_t colors[4]) {
  if (!b || !TextSys_IsStarted()) return 0;
  if (b->cursor >= b->cells - 1) return 0;
  if (code == 0) {
    b->codes[static_cast<size_t>(b->cursor)] = 0;
    b->codes[static_cast<size_t>(b->cursor) + 1] = 0;
    b->cursor += 2;
    return 1;
  }
  // The last two cells of a row are kept for characters that may end it; others start the next row
  // instead. With 40 columns that concerns a cursor at column 38 or 39.
  if (!(b->style & kTextStyleNoLineRules) && b->cursor % b->columns >= b->columns - 2) {
    bool stays = Contains(std::begin(kWideRowEnders), std::end(kWideRowEnders), code);
    if (!stays && Contains(std::begin(kWideRepeaters), std::end(kWideRepeaters), code) && b->cursor >= 2) {
      const uint16_t before = static_cast<uint16_t>(b->codes[static_cast<size_t>(b->cursor) - 2] |
                                                    b->codes[static_cast<size_t>(b->cursor) - 1] << 8);
      stays = before == code;
    }
    if (!stays) {
      TextBoxWriter::NextRow(b);
      if (b->cursor >= b->cells - 1) return 0;
    }
  }
  // Both cells are emptied, since an old wide glyph may begin in the second one and would overlap
  // the new one.
  TextBoxWriter::DropGlyph(b, b->cursor);
  TextBoxWriter::DropGlyph(b, b->cursor + 1);
  if (!(b->style & kTextStyleCodesOnly)) {
    GLYPHSPRITE* g = TextBoxWriter::MakeGlyph(b, code, colors, b->cursor);
    if (!g) return 0;
    b->glyphs[static_cast<size_t>(b->cursor)] = g;
    b->reveal->AddGlyph(g);
  }
  b->codes[static_cast<size_t>(b->cursor)] = static_cast<uint8_t>(code);
  b->codes[static_cast<size_t>(b->cursor) + 1] = static_cast<uint8_t>(code >> 8);
  b->cursor += 2;
  return 1;
}

int32_t CTextBox::PutNarrow(CTextBox* b, uint8_t byte, const uint32_t colors[4]) {
  if (!b || !TextSys_IsStarted()) return 0;
  if (b->cursor >= b->cells) return 0;
  if (byte == 0) {
    b->codes[static_cast<size_t>(b->cursor++)] = 0;
    return 1;
  }
  // The same two cells are held back for narrow characters: at column 38 of 40 a letter goes to
  // the next row, while a comma stays, and so may another at column 39.
  if (!(b->style & kTextStyleNoLineRules) && b->cursor % b->columns >= b->columns - 2 &&
      std::find(std::begin(kNarrowRowEnders), std::end(kNarrowRowEnders), byte) == std::end(kNarrowRowEnders)) {
    TextBoxWriter::NextRow(b);
    if (b->cursor >= b->cells - 1) return 0;
  }
  TextBoxWriter::DropGlyph(b, b->cursor);
  if (!(b->style & kTextStyleCodesOnly)) {
    GLYPHSPRITE* g = TextBoxWriter::MakeGlyph(b, byte, colors, b->cursor);
    if (!g) return 0;
    b->glyphs[static_cast<size_t>(b->cursor)] = g;
    b->reveal->AddGlyph(g);
  }
  b->codes[static_cast<size_t>(b->cursor++)] = byte;
  return 1;
}

bool TextBoxWriter::PrintRun(CTextBox* b, const char* p, PRINT& st) {
  while (*p != '\0') {
    const auto c0 = static_cast<uint8_t>(p[0]);
    const auto c1 = static_cast<uint8_t>(p[1]);
    if (c0 == '\\' && c1 != 0) {
      const char e = static_cast<char>(c1);
      bool any = false;
      switch (e) {
        case 'C':
        case 'c': {
          p += 2;
          const uint32_t v = ReadDigits(p, 16, &any);
          // The colour goes into the state of this call, so it holds until the call ends or
          // another such escape comes, and the box's own colours stay unchanged.
          for (uint32_t& k : st.colors) k = v;
          continue;
        }
        case 'F':
        case 'f': {
          p += 2;
          const uint32_t n = ReadDigits(p, 10, &any);
          if (any && n < static_cast<uint32_t>(kVarBankSize)) {
            if (!CTextBox::PrintNumber(b, VarBanks[0][n], st.colors, e == 'F')) return false;
            // A number adds one to the count however many digits it has. A missing or out-of-range
            // index prints nothing and is no error.
            st.count += 1;
          }
          continue;
        }
        case 'G':
        case 'S':
        case 'g':
        case 's': {
          p += 2;
          const uint32_t n = ReadDigits(p, 10, &any);
          if (any && n <= 255 && CTextBox::PutWide(b, static_cast<uint16_t>(0xFF00 + n), st.colors)) st.count += 1;
          continue;
        }
        case 'N':
        case 'n':
        case 'R':
        case 'r':
          // Not counted. On the last row this puts the cursor at the end of the box, so a letter
          // after it makes Print return 0.
          CTextBox::NewLine(b);
          p += 2;
          continue;
        case 'Y':
        case 'y':
          p += 2;
          // The name is printed once; a name that itself holds the escape is not expanded again.
          if (!st.inName) {
            std::string name(PlayerName_Current(), strnlen(PlayerName_Current(), kPlayerNameBytes));
            st.inName = true;
            // The name runs through the same state, so its characters count and a colour set
            // inside it stays in force afterwards.
            const bool ok = PrintRun(b, name.c_str(), st);
            st.inName = false;
            if (!ok) return false;
          }
          continue;
        case '\\':
          if (!CTextBox::PutNarrow(b, '\\', st.colors)) return false;
          st.count += 1;
          p += 2;
          continue;
        case '{': {
          int32_t n = 0;
          const char* after = PutRuby(b, p + 2, st, &n);
          if (!after) return false;
          st.count += n;
          p = after;
          continue;
        }
        default: break;  // a lone backslash is text
      }
    }
    const uint16_t code = static_cast<uint16_t>(c0 | c1 << 8);
    // A pair is consumed whole, so a trail byte equal to a backslash is not taken for an escape.
    // The test of c1 keeps p from stepping over the terminator.
    if (c1 != 0 && Sjis_IsDoubleByte(code)) {
      if (!CTextBox::PutWide(b, code, st.colors)) return false;
      p += 2;
    } else {
      if (!CTextBox::PutNarrow(b, c0, st.colors)) return false;
      p += 1;
    }
    st.count += 1;
  }
  return true;
}

// Counts a part of a ruby: double-byte characters and external-glyph escapes are wide.
namespace {
struct RUBYPART {
  std::string bytes;
  int32_t wide = 0, narrow = 0;
  std::vector<uint16_t> codes;  // the characters as they print (ruby part)
};

void Measure(RUBYPART& part) {
  const std::string& s = part.bytes;
  for (size_t i = 0; i < s.size();) {
    const auto c0 = static_cast<uint8_t>(s[i]);
    const auto c1 = i + 1 < s.size() ? static_cast<uint8_t>(s[i + 1]) : 0;
    if (c0 == '\\' && (c1 == 'G' || c1 == 'S' || c1 == 'g' || c1 == 's')) {
      size_t j = i + 2;
      uint32_t n = 0;
      int digits = 0;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
        if (digits++ < kMaxDigits) n = std::min<uint32_t>(n * 10 + static_cast<uint32_t>(s[j] - '0'), 0xFFFFFF);
        ++j;
      }
      part.wide += 1;
      // An escape such as \g12 becomes one wide character with the code 0xFF0C, the same that
      // PrintRun puts for it.
      part.codes.push_back(static_cast<uint16_t>(0xFF00 + (n & 0xFF)));
      i = j;
    } else if (c1 != 0 && Sjis_IsDoubleByte(static_cast<uint16_t>(c0 | c1 << 8))) {
      part.wide += 1;
      part.codes.push_back(static_cast<uint16_t>(c0 | c1 << 8));
      i += 2;
    } else {
      part.narrow += 1;
      part.codes.push_back(c0);
      i += 1;
    }
  }
}
}  // namespace

const char* TextBoxWriter::PutRuby(CTextBox* b, const char* p, PRINT& st, int32_t* countOut) {
  *countOut = 0;
  RUBYPART base, ruby;
  const char* q = p;
  while (*q != '|') {
    if (*q == '\0' || *q == '}') return nullptr;
    ++q;
  }
  base.bytes.assign(p, q);
  const char* r = q + 1;
  const char* e = r;
  while (*e != '}') {
    if (*e == '\0') return nullptr;
    ++e;
  }
  ruby.bytes.assign(r, e);
  const char* after = e + 1;
  if (base.bytes.empty()) return after;
  Measure(base);
  Measure(ruby);
  // A part that does not fit its buffer, or no ruby at all, leaves the base without ruby.
  const bool withRuby = b->rubyOn && base.bytes.size() < kRubyBufferBytes && ruby.bytes.size() < kRubyBufferBytes &&
                        !ruby.codes.empty();

  // Taken before the base is printed, so that the ruby's reveal starts from the same point as the
  // base's and not from behind it.
  const int32_t rememberedStart = b->reveal->nextStart;
  const int32_t before = b->cursor;
  const int32_t countBefore = st.count;
  if (!PrintRun(b, base.bytes.c_str(), st)) return nullptr;
  *countOut = st.count - countBefore;
  // PrintRun has counted the base already and the caller adds countOut, so the total is put back.
  // From 5, a base of two gives 7 and a countOut of 2; back at 5, the caller ends at 7 and not at
  // 9.
  st.count = countBefore;
  if (!withRuby) return after;

  // The line rules may have moved the base to the next row, so empty cells left behind are passed
  // over to find its first glyph. A box that stores codes only has no glyph there and gets no
  // ruby.
  int32_t first = std::max(before, 0);
  while (first < b->cells && b->codes[static_cast<size_t>(first)] == 0) ++first;
  if (first >= b->cells || !b->glyphs[static_cast<size_t>(first)]) return after;

  const int32_t pitchX = static_cast<int32_t>(2.0f * b->halfPitchX);
  const int32_t bw = ((base.narrow + 1) / 2 + base.wide) * pitchX;
  const int32_t rw = (ruby.narrow + 1) / 2 + ruby.wide;
  if (rw <= 0) return after;
  // Spreads the ruby evenly over the base: two wide characters at pitch 24 are 48 pixels, so four
  // wide ruby characters get a step of 12.
  const int32_t step = bw / rw;
  int32_t x = 0, y = 0;
  GlyphSprite_GetPosition(b->glyphs[static_cast<size_t>(first)], &x, &y);
  // Centres each ruby character in its step, measured from the left edge of the base's cell. With
  // font size 24, ruby size 10, pitch 24 and step 12 the shift is (24 - 10 - 24 + 12) / 2 = 1.
  x += (b->fontSize - b->rubySize - pitchX + step) / 2;
  y -= b->rubyOffset;

  int32_t limit = 1280, wrapBack = 0;
  const int32_t lastCell = std::max(b->cursor - 1, 0);
  if (lastCell / b->columns > first / b->columns) {
    const int32_t rowStart = (first / b->columns) * b->columns;
    // An empty last double cell means the row ended two cells early, so the ruby must turn two
    // cells earlier as well: 40 columns at half pitch 12 give a width of 456 instead of 480.
    const bool lastDoubleEmpty = b->codes[static_cast<size_t>(rowStart + b->columns - 2)] == 0;
    const int32_t W = static_cast<int32_t>(static_cast<float>(lastDoubleEmpty ? b->columns - 2 : b->columns) * b->halfPitchX);
    limit = W - (step - b->rubySize) / 2 + b->x;
    wrapBack = W;
  }

  // The box's own context is swapped for the ruby font and must be put back. The loop is left only
  // by its end or a break, so the restore below is reached.
  FONTDC saved = b->dc;
  b->dc = FONTDC{b->rubyFont, b->rubySize, static_cast<uint32_t>(b->rubySize)};
  int32_t start = rememberedStart;
  for (uint16_t code : ruby.codes) {
    // The list is not grown here. When no slot is free the rest of the ruby is dropped, but the
    // base stays and printing goes on.
    auto slot = std::find(b->rubyGlyphs.begin(), b->rubyGlyphs.end(), nullptr);
    if (slot == b->rubyGlyphs.end()) break;
    // The ruby size serves as the size and as the font type of the atlas key.
    GLYPHSPRITE* g = GlyphSprite_Create(code, b->colors, b->outlineColors, &b->dc, b->rubySize,
                                        static_cast<uint32_t>(b->rubySize), SpriteLayer(b));
    if (!g) break;
    GlyphSprite_SetPosition(g, x, y);
    if (!b->shown) GlyphSprite_SetFlags(g, false, kGlyphHiddenBox);
    *slot = g;
    b->reveal->AddRubyGlyph(g, true, start);
    start += b->reveal->delay;
    x += step;
    if (x >= limit) {
      x -= wrapBack;
      y += b->pitchY;
    }
  }
  b->dc = saved;
  return after;
}

// The printing calls the save screens and other commands make report to the call trace, so
// their tests can read what was asked of a box.
int32_t CTextBox::Print(CTextBox* b, const char* text, bool finish) {
  Seam_Call("CTextBox::Print", {Seam_Ptr(b), Seam_Ptr(text), finish ? 1 : 0});
  if (!b || !TextSys_IsStarted() || !text) return 0;
  TextBoxWriter::PRINT st;
  std::memcpy(st.colors, b->colors, sizeof st.colors);
  if (!TextBoxWriter::PrintRun(b, text, st)) return 0;
  if (finish) {
    if (b->style & (kTextStyleCentreRows | kTextStyleCentreBlock)) Align(b);
    if ((b->style & kTextStyleRepeatReveal) && SysSettings.textSpeed != 0) StartReveal(b);
  }
  // A text that put nothing gives 0 too, so 0 does not by itself tell of a failure.
  return st.count;
}

// ---- numbers ----------------------------------------------------------------------------

int32_t CTextBox::PrintNumber(CTextBox* b, int32_t value, const uint32_t colors[4], bool full) {
  if (!b) return 0;
  // Widened so that the negation below also holds for the smallest value, which becomes
  // 2147483648.
  int64_t v = value;
  if (v < 0) {
    if (!(full ? PutWide(b, kFullMinus, colors) : PutNarrow(b, '-', colors))) return 0;
    v = -v;
  }
  char digits[16];
  int n = 0;
  // Digits are collected lowest first and printed backwards: 307 is stored as 7, 0, 3. The do loop
  // makes 0 come out as one digit.
  do {
    digits[n++] = static_cast<char>(v % 10);
    v /= 10;
  } while (v > 0);
  while (n-- > 0) {
    const int d = digits[n];
    const int32_t ok = full ? PutWide(b, static_cast<uint16_t>(kFullZero + (d << 8)), colors)
                            : PutNarrow(b, static_cast<uint8_t>('0' + d), colors);
    if (!ok) return 0;
  }
  return 1;
}

int32_t CTextBox::PrintNumber(CTextBox* b, int32_t value, bool full) {
  Seam_Call("CTextBox::PrintNumber", {Seam_Ptr(b), value, full ? 1 : 0});
  return b ? PrintNumber(b, value, b->colors, full) : 0;
}

// Prints exactly the asked number of characters, sign included, and returns that number, or 0 when
// one cannot be put. Short values get leading zeros and long ones lose their high digits: at width
// 3, 7 becomes 007, -5 becomes -05 and 1234 becomes 234.
int32_t CTextBox::PrintNumberWidth(CTextBox* b, int32_t value, int32_t digits, const uint32_t colors[4], bool full) {
  if (!b || digits <= 0) return 0;
  int64_t v = value;
  int32_t put = 0;
  auto digit = [&](int d) {
    return full ? PutWide(b, static_cast<uint16_t>(kFullZero + (d << 8)), colors)
                : PutNarrow(b, static_cast<uint8_t>('0' + d), colors);
  };
  int32_t left = digits;
  if (v < 0) {
    if (digits < 2) return 0;
    if (!(full ? PutWide(b, kFullMinus, colors) : PutNarrow(b, '-', colors))) return 0;
    ++put;
    --left;
    v = -v;
  }
  for (; left > 9; --left, ++put)
    if (!digit(0)) return 0;
  // scale picks out the highest digit first: three places left start at 100 and go down to 10 and
  // 1.
  int64_t scale = 1;
  for (int32_t i = 1; i < left; ++i) scale *= 10;
  for (; left > 0; --left, ++put, scale /= 10)
    if (!digit(static_cast<int>((v / scale) % 10))) return 0;
  return put;
}

int32_t CTextBox::PrintNumberWidth(CTextBox* b, int32_t value, int32_t digits, bool full) {
  Seam_Call("CTextBox::PrintNumberWidth", {Seam_Ptr(b), value, digits, full ? 1 : 0});
  return b ? PrintNumberWidth(b, value, digits, b->colors, full) : 0;
}

// ---- cursor -----------------------------------------------------------------------------

void CTextBox::NewLine(CTextBox* b) {
  if (!b) return;
  const int32_t row = b->cursor / b->columns;
  // With 40 columns and 3 rows a cursor at 45 goes to 80, while one on the last row goes to the
  // end of the box, where the next put finds no room.
  b->cursor = row + 1 >= b->rows ? b->cells : (row + 1) * b->columns;
}

void CTextBox::SetCursor(CTextBox* b, int32_t column, int32_t row) {
  Seam_Call("CTextBox::SetCursor", {Seam_Ptr(b), column, row});
  if (!b) return;
  // Negative positions count as 0: a cursor before the grid would write outside it.
  const int64_t c = std::clamp(column, 0, b->columns);
  const int64_t r = std::clamp(row, 0, b->rows);
  // A column equal to the number of columns is allowed and means the first cell of the next row:
  // with 40 columns, column 40 of row 0 is cell 40.
  b->cursor = static_cast<int32_t>(std::min<int64_t>(c + b->columns * r, b->cells));
}

int32_t CTextBox::GetCursor(const CTextBox* b) { return b ? b->cursor : -1; }

void CTextBox::Backspace(CTextBox* b) {
  if (!b || b->cursor <= 0) return;
  int32_t c = std::min(b->cursor, b->cells) - 1;
  b->cursor = c;
  if (b->codes[static_cast<size_t>(c)] == 0) return;
  // A written cell without a glyph is taken for the second half of a wide character when the cell
  // before it holds a code. With such a character at cells 4 and 5 and the cursor at 6, the cursor
  // goes to 5 and then to 4, where the glyph is.
  if (!b->glyphs[static_cast<size_t>(c)]) {
    if (c != 0 && b->codes[static_cast<size_t>(c) - 1] != 0) {
      b->cursor = --c;
    } else {
      b->codes[static_cast<size_t>(c)] = 0;
      return;
    }
  }
  TextBoxWriter::DropGlyph(b, c);
  b->codes[static_cast<size_t>(c)] = 0;
}

void CTextBox::Clear(CTextBox* b) {
  if (!b) return;
  std::fill(b->codes.begin(), b->codes.end(), 0);
  // The reveal was handed these glyphs as they were made, so it is reset before they are
  // destroyed.
  b->reveal->Reset();
  for (GLYPHSPRITE*& g : b->glyphs) {
    GlyphSprite_Destroy(g);
    g = nullptr;
  }
  for (GLYPHSPRITE*& g : b->rubyGlyphs) {
    GlyphSprite_Destroy(g);
    // A null entry is what PutRuby looks for as a free slot.
    g = nullptr;
  }
  b->pageMark = b->cursor = 0;
  b->reveal->SetSpeedFromSettings();
}

void CTextBox::MarkPage(CTextBox* b) {
  if (b) b->pageMark = b->cursor;
}
