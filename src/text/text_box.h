// Text boxes: a grid of half-width cells over a screen rectangle into which the script prints.
// Every character takes one cell (single byte) or two (double byte) and is shown as one glyph
// sprite at its cell. Printing keeps the Japanese line-end rules, understands the escapes
// (colour, variables, external glyphs, new line, player name, ruby), can centre rows and the
// block, and hands each glyph to the box's reveal. Boxes are registered by id, 127 at most.
// Main thread only; every call takes a null box and then does nothing (0, -1 or null).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/font.h"
#include "text/text_reveal.h"

struct GLYPHSPRITE;
class CPlatFont;

// Style flags.
inline constexpr int32_t kTextStyleCentreRows = 0x1;
inline constexpr int32_t kTextStyleCentreBlock = 0x2;
inline constexpr int32_t kTextStyleNoLineRules = 0x4;
inline constexpr int32_t kTextStyleRepeatReveal = 0x8;
inline constexpr int32_t kTextStyleCodesOnly = 0x10000;

inline constexpr int32_t kTextBoxMax = 127;
inline constexpr int32_t kRubyBufferBytes = 192;

// What the script fills to make a box: 32-bit fields in this order (84 bytes).
struct TEXTBOXDESC {
  int32_t fontType;
  int32_t id;
  int32_t x, y;
  int32_t width, height;
  int32_t pitchX, pitchY;
  int32_t fontSize;
  int32_t style;
  int32_t colors[4];
  int32_t outlineColors[4];
  int32_t rubySize;
  int32_t rubyOffset;
  int32_t rubyOn;
};
static_assert(sizeof(TEXTBOXDESC) == 84);

class CTextBox {
 public:
  ~CTextBox();

  int32_t shown = 1;
  CPlatFont* font = nullptr;
  uint32_t fontType = 0;
  int32_t id = 0;
  int32_t style = 0;
  FONTDC dc;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t cells = 0;
  uint32_t colors[4] = {};
  uint32_t outlineColors[4] = {};
  std::vector<uint8_t> codes;  // one byte per cell (two per cell reserved)
  int32_t cursor = 0;
  float halfPitchX = 0.0f;
  int32_t pitchY = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t fontSize = 0;
  int32_t glyphLayer = 0;
  int32_t pageMark = 0;
  int32_t alpha = 255;
  int32_t glyphAlpha = 255;
  std::vector<GLYPHSPRITE*> glyphs;      // per cell; only a character's first cell has one
  std::vector<GLYPHSPRITE*> rubyGlyphs;  // a pool of one slot per cell
  int32_t rubySize = 0;
  int32_t rubyOffset = 0;
  bool rubyOn = false;
  CPlatFont* rubyFont = nullptr;
  std::unique_ptr<CTextReveal> reveal;

  // Life. Null for a description smaller than its font or with a pitch below 1.
  static CTextBox* Create(const TEXTBOXDESC& desc, int32_t glyphLayer);
  static void Destroy(CTextBox* box);

  // Writing: 1 written, 0 not (no box, text system stopped, full box, failed glyph).
  static int32_t PutWide(CTextBox* box, uint16_t code, const uint32_t colors[4]);
  static int32_t PutNarrow(CTextBox* box, uint8_t byte, const uint32_t colors[4]);
  // Characters printed; 0 when one could not be placed. finish: align and start a repeating
  // reveal.
  static int32_t Print(CTextBox* box, const char* text, bool finish);
  static int32_t PrintNumber(CTextBox* box, int32_t value, const uint32_t colors[4], bool fullWidth);
  static int32_t PrintNumber(CTextBox* box, int32_t value, bool fullWidth);
  static int32_t PrintNumberWidth(CTextBox* box, int32_t value, int32_t digits, const uint32_t colors[4],
                                  bool fullWidth);
  static int32_t PrintNumberWidth(CTextBox* box, int32_t value, int32_t digits, bool fullWidth);
  static void NewLine(CTextBox* box);
  static void SetCursor(CTextBox* box, int32_t column, int32_t row);
  static int32_t GetCursor(const CTextBox* box);
  static void Backspace(CTextBox* box);
  static void Clear(CTextBox* box);
  static void MarkPage(CTextBox* box);

  // Appearance.
  // Shows (1) or hides (0) the box with its glyphs; 0 for a null box, else 1.
  static int32_t Show(CTextBox* box, int32_t show);
  static bool IsShown(const CTextBox* box);
  static void SetStyle(CTextBox* box, int32_t style);
  static int32_t GetStyle(const CTextBox* box);
  static void SetFont(CTextBox* box, uint32_t fontType);
  static void SetRubyFont(CTextBox* box, int32_t size, int32_t offset);
  static void SetColors(CTextBox* box, const uint32_t colors[4]);
  static void SetShadowColors(CTextBox* box, const uint32_t colors[4]);
  static void MoveTo(CTextBox* box, int32_t x, int32_t y);
  static void MoveBy(CTextBox* box, int32_t dx, int32_t dy);
  static void SetAlpha(CTextBox* box, int32_t a);
  // Adds delta to the box's alpha (glyphs show it clamped to 0-255); 0 for a null box, else 1.
  static int32_t AddAlpha(CTextBox* box, int32_t delta);
  // The box's text (Shift-JIS); null for a null box or a box without text.
  static const char* GetText(const CTextBox* box);
  // The box's unclamped alpha; 0 for a null box.
  static int32_t GetAlpha(const CTextBox* box);
  static void Align(CTextBox* box);
  static void StartReveal(CTextBox* box);
  static void SuspendGlyphs(CTextBox* box, bool on);

  // Where the glyph of a cell goes.
  int32_t CellX(int32_t cell) const;
  int32_t CellY(int32_t cell) const;

 private:
  CTextBox() = default;
  friend struct TextBoxWriter;
};


// ---- the registry -----------------------------------------------------------------------
// The box's id, or -1 when 127 boxes exist or no box could be made. A box with the same id is
// replaced in its slot.
int32_t TextBoxes_Register(const TEXTBOXDESC& desc, int32_t glyphLayer);
// The registered box with that id (first in registry order); null.
CTextBox* TextBoxes_Find(int32_t id);
void TextBoxes_Unregister(CTextBox* box);
void TextBoxes_UnregisterAll();
int32_t TextBoxes_Count();
// The box in registry slot i; null past the last.
CTextBox* TextBoxes_At(int32_t i);

// One reveal step of every shown box (once per drawn frame).
void TextBoxes_UpdateReveals();
// Shows every revealing box complete at once.
void TextBoxes_FinishReveals();
// True while any registered box still reveals characters.
bool TextBoxes_AnyRevealing();

// ---- the player name --------------------------------------------------------------------
// The 68-byte block in the settings: a flag word (1 while the current name is the default
// one), the default name and the current name (32 bytes each, Shift-JIS, NUL-terminated).
inline constexpr int32_t kPlayerNameBytes = 32;
const char* PlayerName_Current();
const char* PlayerName_Default();
bool PlayerName_IsDefault();
// Copies text into a name field, cut to 31 bytes on a whole character.
void PlayerName_Set(bool current, const char* text);
void PlayerName_SetFlag(bool isDefault);
void PlayerName_ClearAll();

// The default font as the script last set it (0x03001003); kept in the saved state.
struct TEXTDEFAULTFONT {
  int32_t fontType = 0;
  int32_t size = 0;
};
extern TEXTDEFAULTFONT TextDefaultFont;
