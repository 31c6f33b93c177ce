// The definition-text reader: Shift-JIS texts of "key = value" lines, optionally grouped in
// "[section]"s (archive.ini, GAME.ini, BGM.ini, graphic ".def" texts, touch and mini-game
// texts). The token helpers are shared by every reader; the three record readers fill
// GRAPHICDEF, BGMDEF and GAMEINFO.
//
// Every function is pure: it reads a NUL-terminated text the caller loaded and writes only
// into the caller's records and buffers (Sjis_SplitAtNameMark alone keeps a buffer of its own).
// A text is read byte by byte; the section scanners and the Shift-JIS helpers step over a
// double-byte character as a unit, so a trail byte 0x5B "[", 0x5C "\" or 0x5D "]" inside a
// Japanese character is never taken for punctuation.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Vocabulary -----------------------------------------------------------------------------

// Keyword numbers (1-based positions in DefKeywordTable); 0 is "not a keyword".
enum DefKeyword : int {
  DEFKEY_NONE = 0,
  DEFKEY_LABEL = 1, DEFKEY_TYPE, DEFKEY_SRC, DEFKEY_ANIME, DEFKEY_XPOS, DEFKEY_YPOS,
  DEFKEY_XCENTER, DEFKEY_YCENTER, DEFKEY_SCALE, DEFKEY_ROTATE, DEFKEY_NAME, DEFKEY_LAYER,
  DEFKEY_XSIZE, DEFKEY_YSIZE, DEFKEY_ALPHA, DEFKEY_SHOW, DEFKEY_XDEGREE, DEFKEY_YDEGREE,
  DEFKEY_ZDEGREE, DEFKEY_FILEPOS, DEFKEY_COLOR, DEFKEY_CHILD, DEFKEY_THUMB, DEFKEY_COMB,
  DEFKEY_VERTEX, DEFKEY_UVMAP4, DEFKEY_CHAIN, DEFKEY_RGBCOLOR, DEFKEY_POLYGONMASK,
  DEFKEY_BLEND, DEFKEY_MAPMODE, DEFKEY_CLIP, DEFKEY_FUNCTIONPASS, DEFKEY_FUNCPASS,
  DEFKEY_RASTER, DEFKEY_SAMPLINGMODE, DEFKEY_ZOOMCENTER, DEFKEY_CALCPOINTMODE,
  DEFKEY_FILLCOLOR, DEFKEY_SRCLIST, DEFKEY_LCOUNT, DEFKEY_START, DEFKEY_LOOP, DEFKEY_END,
  DEFKEY_IS_OGG, DEFKEY_OGG_INTRO_SRC, DEFKEY_OGG_LOOP_SRC, DEFKEY_OGG_OUTRO_SRC,
  DEFKEY_FILE, DEFKEY_GAMETITLE, DEFKEY_TITLE, DEFKEY_ICON, DEFKEY_MODULE,
};

constexpr int kDefKeywordCount = 53;
static_assert(DEFKEY_MODULE == kDefKeywordCount);
constexpr int kDefConstantCount = 92;

// The keywords in number order: DefKeywordTable[n - 1] is keyword n.
extern const char* const DefKeywordTable[kDefKeywordCount];

struct DEFCONSTANT {
  const char* name;  // lower case
  int32_t value;
};
// Symbolic constants of integer and float fields, searched in this order.
extern const DEFCONSTANT DefConstantTable[kDefConstantCount];

// ---- Token helpers (each returns nullptr / false for a null input) ---------------------------

// Blanks are tab, LF, CR and space. Lines end at NUL, LF or CR.
const char* Def_SkipBlanks(const char* p);
// The first "=" before the end of the line, or nullptr when the line has none.
const char* Def_FindEquals(const char* p);
// The first NUL, LF or CR.
const char* Def_EndOfLine(const char* p);
// The start of the next line, after the line break and any further CR/LF bytes; nullptr when
// the text ends before a line break.
const char* Def_NextLine(const char* p);
// The character c when it occurs before the end of the line, else the line end itself.
const char* Def_FindCharInLine(const char* p, char c);
// Keyword number 1 to 53 of a token (compared exactly), 0 when it is no keyword.
int Def_KeywordIndex(const char* token);

// Blanks, optional "-", blanks, then "0x"/"0X" and hex digits (none gives 0) or at least one
// decimal digit. Modulo 2^32, negated after "-".
bool Def_ParseSignedInt(const char* p, int32_t* out);
// Blanks, then "0x"/"0X" and hex digits, or "b" and binary digits that must end at NUL, tab,
// LF, CR or space, or decimal digits (none gives 0).
bool Def_ParseUnsignedInt(const char* p, uint32_t* out);
// The reader of every integer field: a number, or a symbol of DefConstantTable whose name
// equals the start of the value without regard to case and is followed by a separator.
bool Def_ParseIntOrSymbol(const char* p, int32_t* out);
// Blanks, optional "-", blanks, "0x" and hex digits or decimal digits with an optional
// fraction, every step rounded to single precision; no exponent. Never fails.
bool Def_ParseFloat(const char* p, float* out);
// The reader of every float field: a number when it starts with a digit, "-" or ".", else a
// symbol whose value is taken as unsigned and converted.
bool Def_ParseFloatOrSymbol(const char* p, float* out);
// Copies one token: leading blanks skipped; it ends at NUL, tab, LF, CR, "," or "=", and at a
// space outside double quotes (quotes are not copied). The copy is NUL-terminated and cut to
// destSize - 1 bytes. False when the token ended inside an open quote. When end is given it
// receives the position where the token ended.
bool Def_ParseString(char* dest, size_t destSize, const char* p, const char** end = nullptr);

constexpr size_t kDefSectionNameSize = 128;
constexpr size_t kDefSectionBodySize = 1024;

// True when "[name]" exists (compared without regard to case); out receives the raw body from
// after "]" up to the next "[" or the end, NUL-terminated and cut to outSize.
bool Def_FindSection(const char* text, const char* name, char* out, size_t outSize);
// Reads the next section from p: its name (kDefSectionNameSize bytes) and its body with
// comments removed (kDefSectionBodySize bytes). Returns where the body ends (the next "[" or
// the text's NUL), to be passed back in for the following section; nullptr when none is left.
const char* Def_NextSection(const char* p, char* name, char* body);

// ---- Records ---------------------------------------------------------------------------------

struct GRAPHICDEFPART {
  uint8_t used;        // 1 for animation and child parts read from a text
  char owner[32];
  char name[35];
  uint32_t valueCount;
  int32_t values[10];
};
static_assert(sizeof(GRAPHICDEFPART) == 112);

constexpr int kGraphicDefParts = 10;
constexpr int kGraphicDefVertexRecords = 42;
constexpr int kGraphicDefMaskPairs = 256;

// Given-field bits (GRAPHICDEF::given).
enum : uint32_t {
  GDEF_XCENTER = 0x1, GDEF_YCENTER = 0x2, GDEF_XPOS = 0x4, GDEF_YPOS = 0x8, GDEF_SCALE = 0x10,
  GDEF_ALPHA = 0x20, GDEF_SHOW = 0x40, GDEF_FILEPOS = 0x80, GDEF_CHAIN = 0x100,
  GDEF_RGBCOLOR = 0x200, GDEF_SCALEY = 0x400, GDEF_MAPMODE = 0x800, GDEF_CLIP = 0x1000,
  GDEF_FUNCPASS = 0x2000, GDEF_RASTER = 0x4000, GDEF_ZOOMCENTER = 0x8000,
};

// One graphic definition; the same 5,752 bytes are the records of graphic.bin.
struct GRAPHICDEF {
  uint32_t objectLayer;     // "type" lines are ORed in
  uint32_t drawMode;        // "layer" sets it, "samplingmode" lines are ORed in
  uint32_t chain;
  uint32_t colorFilter;
  uint32_t mapMode;
  uint32_t given;           // GDEF_* bits of the optional fields that were read
  uint8_t reserved[44];
  char label[32];           // the key the definition table finds it by (not set by the reader)
  char src[32];
  char thumb[32];
  GRAPHICDEFPART anime[kGraphicDefParts];
  GRAPHICDEFPART child[kGraphicDefParts];
  GRAPHICDEFPART blend[kGraphicDefParts];
  char name[32];
  uint32_t shapeKind;       // 0 none, 1 polygon mask, 2 vertex quads
  int32_t maskLead;         // polygon mask: its leading value
  int32_t shape[512];       // vertex records of 12 words, or (x, y) mask pairs
  int32_t width;
  int32_t height;
  float xpos, ypos, xcenter, ycenter;
  float scale, scaleY;
  float xdegree, ydegree, zdegree;
  int32_t alpha;
  uint32_t childCount;
  uint32_t animeCount;
  uint32_t blendCount;
  int32_t show;
  int32_t loop;
  uint32_t shapeCount;      // vertex records or mask pairs
  uint32_t rgbColor;
  int32_t functionPass;
  float rasterA, rasterB;
  int32_t rasterC;
  int32_t filePos[4];
  int32_t clip[4];
  float zoomCenter[2];
  uint32_t fillColor;
  uint32_t srcList;         // 1 when the source came from "srclist"
};
static_assert(sizeof(GRAPHICDEF) == 5752);

struct BGMDEF {
  char src[32];
  int32_t loopCount;
  int32_t start;
  int32_t loopPoint;
  int32_t end;
  uint8_t isOgg;
  char oggIntroSrc[32];
  char oggLoopSrc[32];
  char oggOutroSrc[32];
  uint8_t pad[3];
};
static_assert(sizeof(BGMDEF) == 148);

struct GAMEINFO {
  char title[128];
  char icon[64];
  char modules[32][64];
};
static_assert(sizeof(GAMEINFO) == 2240);

constexpr size_t kGraphicDefBytes = 5752;
constexpr size_t kBgmDefBytes = 148;

// Stored form of a GRAPHICDEF (little-endian, field by field).
void GraphicDef_ToBytes(const GRAPHICDEF& def, uint8_t out[kGraphicDefBytes]);
void GraphicDef_FromBytes(const uint8_t in[kGraphicDefBytes], GRAPHICDEF* def);

// Clear the record and fill it from the text; false when a line fails to parse.
bool Def_ReadGraphicDef(const char* text, GRAPHICDEF* def);
// A BGM.ini section body; 1, or 0 when a handled line fails.
int Def_ReadBgmDef(const char* body, BGMDEF* def);
// GAME.ini; 1, or 0 when a handled line fails.
int Def_ReadGameInfo(const char* text, GAMEINFO* info);

// ---- Shift-JIS helpers of the message commands ----------------------------------------------

// Characters in the text; a double-byte character counts once.
int Sjis_CountChars(const char* text);
// The text up to the first name mark (0x8197, 0x81A8 or 0x81A9), or with mode 1 the text after
// it; the whole text in both modes when there is none. The result lives in a 260-byte buffer of
// the calling thread, valid until its next call.
const char* Sjis_SplitAtNameMark(const char* text, int mode);
// True when the text holds the player-name escape "\Y" or "\y".
bool Sjis_HasNameEscape(const char* text);
