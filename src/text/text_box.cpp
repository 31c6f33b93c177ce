// Text boxes: life, the registry, the appearance and the reveals of all boxes.
#include "text/text_box.h"

#include <algorithm>
#include <cstring>

#include "platform/font.h"
#include "core/sys_settings.h"
#include "text/glyph_sprites.h"

// Builds text boxes from script descriptions, owns the registered ones in a packed array, and
// changes the place, alpha and visibility of the glyph sprites they hold. Registration creates a
// box whose grid sizes its code buffer and both sprite tables; sweeps over the registry then drive
// each box's reveal. Moves, alpha and visibility reach sprites that already exist, while style,
// font and colour calls change only the box's own fields. The player name functions work apart
// from the boxes, on a byte block in SysSettings.
TEXTDEFAULTFONT TextDefaultFont;

namespace {

// Slots 0 to g_count - 1 are filled without gaps, so the loops below use them without a null
// check. The spare slot keeps index i + 1 valid when the last of 127 boxes is removed.
CTextBox* g_boxes[kTextBoxMax + 1] = {};
int32_t g_count = 0;

// A grid larger than this is a description error, not a text box.
constexpr int64_t kMaxCells = 1 << 16;
constexpr int64_t kMaxCoordinate = 1 << 24;

// Takes 64 bits so that callers can add two 32-bit values before the limit is applied.
int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate)); }

uint32_t Low24(int32_t v) { return static_cast<uint32_t>(v) & 0xFFFFFF; }

// Main glyphs come first, then ruby. Empty cells are skipped, so f gets no null sprite.
template <class F>
void EachGlyph(CTextBox* b, F f) {
  for (GLYPHSPRITE* g : b->glyphs)
    if (g) f(g);
  for (GLYPHSPRITE* g : b->rubyGlyphs)
    if (g) f(g);
}

void ApplyAlpha(GLYPHSPRITE* g, int32_t a) {
  const auto v = static_cast<uint32_t>(a);
  GlyphSprite_SetAlpha(g, v, v, v, v);
}

int32_t Clamp255(int32_t a) { return std::clamp(a, 0, 255); }

}  // namespace

// ---- life -------------------------------------------------------------------------------

CTextBox* CTextBox::Create(const TEXTBOXDESC& d, int32_t layer) {
  // Besides refusing boxes too small for one character, this keeps the subtractions in the grid
  // sizes below from going negative.
  if (d.width < d.fontSize || d.height < d.fontSize || d.fontSize < 0) return nullptr;
  // A pitch below 1 would divide by zero or make an endless grid; places and sizes no screen
  // has would overflow the glyph positions.
  if (d.pitchX < 1 || d.pitchY < 1) return nullptr;
  for (int64_t v : {d.x, d.y, d.width, d.height, d.pitchX, d.pitchY})
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return nullptr;
  // Two half-width cells per pitch, plus two for a last character that needs only the font size.
  // Width 640, font 24 and pitch 26 give 2 * (616 / 26) + 2 = 48 columns.
  const int64_t columns = 2 * ((static_cast<int64_t>(d.width) - d.fontSize) / d.pitchX) + 2;
  const int64_t rows = (static_cast<int64_t>(d.height) - d.fontSize) / d.pitchY + 1;
  // The product is taken in 64 bits. Both factors are at least 1, so passing this test also means
  // that each fits the 32-bit fields below.
  if (columns * rows > kMaxCells) return nullptr;
  auto* b = new CTextBox;
  b->shown = 1;
  b->fontType = static_cast<uint32_t>(d.fontType);
  b->id = d.id;
  b->style = d.style;
  b->columns = static_cast<int32_t>(columns);
  b->rows = static_cast<int32_t>(rows);
  b->cells = b->columns * b->rows;
  for (int i = 0; i < 4; ++i) {
    b->colors[i] = Low24(d.colors[i]);
    b->outlineColors[i] = Low24(d.outlineColors[i]);
  }
  b->codes.assign(static_cast<size_t>(b->cells) * 2, 0);
  b->glyphs.assign(static_cast<size_t>(b->cells), nullptr);
  b->rubyGlyphs.assign(static_cast<size_t>(b->cells), nullptr);
  b->halfPitchX = static_cast<float>(d.pitchX) * 0.5f;
  b->pitchY = d.pitchY;
  b->x = d.x;
  b->y = d.y;
  b->width = d.width;
  b->height = d.height;
  b->fontSize = d.fontSize;
  b->glyphLayer = layer;
  b->rubySize = d.rubySize;
  b->rubyOffset = d.rubyOffset;
  b->rubyOn = d.rubyOn != 0;
  b->font = Font_Create(b->fontType, b->fontSize);
  if (b->rubyOn) b->rubyFont = Font_Create(b->fontType, b->rubySize);
  // dc holds a copy of the font pointer, so it must be rebuilt whenever the font is replaced, as
  // SetFont does.
  b->dc = FONTDC{b->font, b->fontSize, b->fontType};
  b->reveal = std::make_unique<CTextReveal>(b, b->cells);
  return b;
}

// GlyphSprite_Destroy only marks a sprite; it is freed at the end of the frame, so the frame last
// shown can still be drawn with it. The box drops its pointers at once.
CTextBox::~CTextBox() {
  if (reveal) reveal->Free();
  for (GLYPHSPRITE*& g : glyphs) {
    GlyphSprite_Destroy(g);
    g = nullptr;
  }
  for (GLYPHSPRITE*& g : rubyGlyphs) {
    GlyphSprite_Destroy(g);
    g = nullptr;
  }
  PlatFont_Delete(font);
  PlatFont_Delete(rubyFont);
}

// Does not touch the registry. A registered box must go through TextBoxes_Unregister, or its slot
// would keep a dangling pointer.
void CTextBox::Destroy(CTextBox* box) { delete box; }

// The half pitch is a float so that odd pitches do not drift: with pitch 25, column 3 lies at
// 37.5, cut to 37, where a whole-number half pitch of 12 would give 36.
int32_t CTextBox::CellX(int32_t cell) const {
  return x + static_cast<int32_t>(halfPitchX * static_cast<float>(cell % columns));
}
int32_t CTextBox::CellY(int32_t cell) const { return y + (cell / columns) * pitchY; }

// ---- the registry -----------------------------------------------------------------------

int32_t TextBoxes_Register(const TEXTBOXDESC& desc, int32_t glyphLayer) {
  // Tested before the search for the id, so a full registry also refuses to replace a box it
  // already holds.
  if (g_count >= kTextBoxMax) return -1;
  // The new box is made before the old one is destroyed, so a refused description leaves the old
  // box registered.
  CTextBox* box = CTextBox::Create(desc, glyphLayer);
  if (!box) return -1;
  for (int32_t i = 0; i < g_count; ++i)
    if (g_boxes[i]->id == desc.id) {
      // Pointers to the replaced box are dead from here on; callers must look the id up again.
      CTextBox::Destroy(g_boxes[i]);
      g_boxes[i] = box;
      return desc.id;
    }
  g_boxes[g_count++] = box;
  return desc.id;
}

CTextBox* TextBoxes_Find(int32_t id) {
  for (int32_t i = 0; i < g_count; ++i)
    if (g_boxes[i]->id == id) return g_boxes[i];
  return nullptr;
}

void TextBoxes_Unregister(CTextBox* box) {
  // Matches by address. A box that is not registered is left alone and not destroyed.
  for (int32_t i = 0; i < g_count; ++i)
    if (g_boxes[i] == box) {
      CTextBox::Destroy(box);
      // Closes the gap and keeps the order: with 5 boxes and i = 1, three pointers move down.
      std::memmove(&g_boxes[i], &g_boxes[i + 1], sizeof(g_boxes[0]) * static_cast<size_t>(g_count - i - 1));
      g_boxes[--g_count] = nullptr;
      return;
    }
}

void TextBoxes_UnregisterAll() {
  while (g_count > 0) {
    CTextBox::Destroy(g_boxes[--g_count]);
    g_boxes[g_count] = nullptr;
  }
}

int32_t TextBoxes_Count() { return g_count; }
CTextBox* TextBoxes_At(int32_t i) { return i >= 0 && i < g_count ? g_boxes[i] : nullptr; }

void TextBoxes_UpdateReveals() {
  // Hidden boxes are skipped, so their reveal waits until they are shown again.
  for (int32_t i = 0; i < g_count; ++i)
    if (g_boxes[i]->shown) g_boxes[i]->reveal->Update();
}

void TextBoxes_FinishReveals() {
  for (int32_t i = 0; i < g_count; ++i) g_boxes[i]->reveal->Finish();
}

// Hidden boxes count here too, although TextBoxes_UpdateReveals does not advance them.
bool TextBoxes_AnyRevealing() {
  for (int32_t i = 0; i < g_count; ++i)
    if (g_boxes[i]->reveal->active) return true;
  return false;
}

// ---- appearance -------------------------------------------------------------------------

int32_t CTextBox::Show(CTextBox* b, int32_t show) {
  if (!b) return 0;
  if (b->shown == show) return 1;
  b->shown = show;
  // Changes only the box's own bit. A sprite is drawn when all three bits are set, so one hidden
  // by an effect or a choice stays hidden when its box is shown.
  EachGlyph(b, [&](GLYPHSPRITE* g) { GlyphSprite_SetFlags(g, show != 0, kGlyphHiddenBox); });
  return 1;
}

bool CTextBox::IsShown(const CTextBox* b) { return b && b->shown != 0; }

void CTextBox::SetStyle(CTextBox* b, int32_t style) {
  if (b) b->style = style;
}
int32_t CTextBox::GetStyle(const CTextBox* b) { return b ? b->style : 0; }

void CTextBox::SetFont(CTextBox* b, uint32_t fontType) {
  if (!b || b->fontType == fontType) return;
  b->fontType = fontType;
  PlatFont_Delete(b->font);
  b->font = Font_Create(fontType, b->fontSize);
  b->dc = FONTDC{b->font, b->fontSize, b->fontType};
  // The ruby font has its own size but shares the type, so it has to follow the change.
  if (b->rubyOn) {
    PlatFont_Delete(b->rubyFont);
    b->rubyFont = Font_Create(fontType, b->rubySize);
  }
}

void CTextBox::SetRubyFont(CTextBox* b, int32_t size, int32_t offset) {
  if (!b) return;
  // Turns ruby on even for a box whose description had it off.
  b->rubyOn = true;
  b->rubySize = size;
  b->rubyOffset = offset;
  PlatFont_Delete(b->rubyFont);
  b->rubyFont = Font_Create(b->fontType, size);
}

void CTextBox::SetColors(CTextBox* b, const uint32_t c[4]) {
  if (!b || !c) return;
  for (int i = 0; i < 4; ++i) b->colors[i] = c[i] & 0xFFFFFF;
}

void CTextBox::SetShadowColors(CTextBox* b, const uint32_t c[4]) {
  if (!b || !c) return;
  for (int i = 0; i < 4; ++i) b->outlineColors[i] = c[i] & 0xFFFFFF;
}

void CTextBox::MoveTo(CTextBox* b, int32_t x, int32_t y) {
  if (!b) return;
  // Taken in 64 bits because the distance between two 32-bit places can overflow. MoveBy then
  // applies the coordinate limit.
  const int64_t dx = int64_t{x} - b->x, dy = int64_t{y} - b->y;
  MoveBy(b, static_cast<int32_t>(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX)),
         static_cast<int32_t>(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX)));
}

void CTextBox::MoveBy(CTextBox* b, int32_t dx, int32_t dy) {
  if (!b) return;
  // The box stays within the places a screen can have; its glyphs move as far as it does.
  const int32_t nx = Held(int64_t{b->x} + dx), ny = Held(int64_t{b->y} + dy);
  // The step is cut to what the box really moved, so glyphs keep their offset from it: at x
  // 16777200, a step of 100 stops at 16777216 and the glyphs move 16.
  dx = nx - b->x;
  dy = ny - b->y;
  b->x = nx;
  b->y = ny;
  EachGlyph(b, [&](GLYPHSPRITE* g) { GlyphSprite_Move(g, dx, dy); });
}

void CTextBox::SetAlpha(CTextBox* b, int32_t a) {
  if (!b) return;
  b->alpha = a;
  b->glyphAlpha = Clamp255(a);
  // Reaches only main glyphs before the cursor, whereas AddAlpha reaches every one. The second
  // test keeps the index inside the grid.
  for (int32_t i = 0; i < b->cursor && i < b->cells; ++i)
    if (b->glyphs[static_cast<size_t>(i)]) ApplyAlpha(b->glyphs[static_cast<size_t>(i)], b->glyphAlpha);
  for (GLYPHSPRITE* g : b->rubyGlyphs)
    if (g) ApplyAlpha(g, b->glyphAlpha);
}

int32_t CTextBox::AddAlpha(CTextBox* b, int32_t d) {
  if (!b) return 0;
  // The sum is kept unclamped so that opposite steps cancel out: 255 plus 100 is stored as 355 and
  // shown as 255, and minus 100 brings back 255.
  b->alpha = static_cast<int32_t>(std::clamp<int64_t>(int64_t{b->alpha} + d, INT32_MIN, INT32_MAX));
  b->glyphAlpha = Clamp255(b->alpha);
  EachGlyph(b, [&](GLYPHSPRITE* g) { ApplyAlpha(g, b->glyphAlpha); });
  return 1;
}

int32_t CTextBox::GetAlpha(const CTextBox* b) { return b ? b->alpha : 0; }

void CTextBox::StartReveal(CTextBox* b) {
  if (b) b->reveal->Start();
}

void CTextBox::SuspendGlyphs(CTextBox* b, bool on) {
  if (b) b->reveal->Suspend(on);
}

void CTextBox::Align(CTextBox* b) {
  if (!b) return;
  if (b->style & kTextStyleCentreRows) {
    for (int32_t r = 0; r < b->rows; ++r) {
      int32_t first = -1, last = -1;
      for (int32_t c = 0; c < b->columns; ++c)
        if (b->glyphs[static_cast<size_t>(r * b->columns + c)]) {
          if (first < 0) first = c;
          last = c;
        }
      if (first < 0) continue;
      // Measured from the first to the last glyph's cell plus one font size. Columns 0 to 4 at
      // half pitch 13 and font 24 give 76, so a 640 wide box shifts the row by 282. The glyphs
      // must still stand at their cells, since the shift is added to where they are.
      const int32_t rowWidth = static_cast<int32_t>(static_cast<float>(last - first) * b->halfPitchX) + b->fontSize;
      const int32_t shift = (b->width - rowWidth) / 2;
      for (int32_t c = 0; c < b->columns; ++c) GlyphSprite_Move(b->glyphs[static_cast<size_t>(r * b->columns + c)], shift, 0);
      const int32_t rowY = b->y + r * b->pitchY;
      // Ruby sprites carry no row number, so they are matched by height: one lying strictly
      // between the top of the row above and the top of this row moves with this row.
      for (GLYPHSPRITE* g : b->rubyGlyphs) {
        if (!g) continue;
        int32_t gx = 0, gy = 0;
        GlyphSprite_GetPosition(g, &gx, &gy);
        if (gy > rowY - b->pitchY && gy < rowY) GlyphSprite_Move(g, shift, 0);
      }
    }
  }
  // Must come after the row pass, which finds ruby by its height on the unshifted grid.
  if (b->style & kTextStyleCentreBlock) {
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < b->cells; ++i)
      if (b->glyphs[static_cast<size_t>(i)]) {
        if (first < 0) first = i / b->columns;
        last = i / b->columns;
      }
    if (first < 0) return;
    const int32_t used = last - first + 1;
    if (used == b->rows) return;
    const int32_t k = b->rows - used;
    // Half the height of the k free rows and the gaps between them. With 3 rows, 1 used, pitch 30
    // and font 24, k is 2 and the shift is (6 + 48) / 2 = 27.
    const int32_t dy = ((b->pitchY - b->fontSize) * (k - 1) + b->fontSize * k) / 2;
    EachGlyph(b, [&](GLYPHSPRITE* g) { GlyphSprite_Move(g, 0, dy); });
  }
}

// ---- the player name --------------------------------------------------------------------

namespace {
// The flag word takes bytes 0 to 3, the default name starts at 4 and the current one 32 bytes
// later, at 36.
char* NameField(bool current) { return SysSettings.playerName + (current ? 36 : 4); }
}  // namespace

const char* PlayerName_Current() { return NameField(true); }
const char* PlayerName_Default() { return NameField(false); }

bool PlayerName_IsDefault() {
  const auto* p = reinterpret_cast<const uint8_t*>(SysSettings.playerName);
  // Any non-zero byte of the flag word counts as set, not just the value 1.
  return (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24) != 0;
}

void PlayerName_SetFlag(bool isDefault) {
  auto* p = reinterpret_cast<uint8_t*>(SysSettings.playerName);
  p[0] = isDefault ? 1 : 0;
  p[1] = p[2] = p[3] = 0;
}

void PlayerName_Set(bool current, const char* text) {
  char* field = NameField(current);
  // Clearing the whole field supplies the terminator, but it happens before text is read, so text
  // must not point into this same field. The flag word is left to PlayerName_SetFlag.
  std::memset(field, 0, kPlayerNameBytes);
  if (!text) return;
  // Cut on a whole character so that no lead byte is left without its trail byte.
  size_t n = 0;
  while (text[n] != '\0') {
    // A lead byte right before the terminator counts as one byte, so the scan cannot step past the
    // end of text.
    const bool wide = Sjis_IsDoubleByte(static_cast<uint16_t>(static_cast<uint8_t>(text[n]))) && text[n + 1] != '\0';
    const size_t w = wide ? 2 : 1;
    // One byte is kept for the terminator: after 15 double-byte characters n is 30, and a
    // sixteenth would need 32, so the copy stops at 30.
    if (n + w > kPlayerNameBytes - 1) break;
    n += w;
  }
  std::memcpy(field, text, n);
}

// Clears the flag word along with the names, so PlayerName_IsDefault returns false afterwards.
void PlayerName_ClearAll() { std::memset(SysSettings.playerName, 0, sizeof SysSettings.playerName); }

const char* CTextBox::GetText(const CTextBox* b) {
  // The code buffer is the box's text: a double-byte character fills two cells in order, and
  // the reserved second half of the buffer keeps it terminated.
  if (!b || b->codes.empty()) return nullptr;
  // This is the box's live buffer, not a copy: it is valid only while the box exists.
  return reinterpret_cast<const char*>(b->codes.data());
}
