// Token helpers, vocabulary tables, section scanners and the Shift-JIS helpers of the
// definition-text reader.
#include <cstring>

#include "storage/def_reader.h"
#include "storage/def_text_internal.h"

// Def_KeywordIndex returns an entry's position plus one, so the order here is part of the
// contract: "label" is 1 and "src" is 3. Inserting or moving an entry renumbers the ones after it
// for code that tests the index.
const char* const DefKeywordTable[kDefKeywordCount] = {
    "label",        "type",          "src",          "anime",         "xpos",
    "ypos",         "xcenter",       "ycenter",      "scale",         "rotate",
    "name",         "layer",         "xsize",        "ysize",         "alpha",
    "show",         "xdegree",       "ydegree",      "zdegree",       "filepos",
    "color",        "child",         "thumb",        "comb",          "vertex",
    "uvmap4",       "chain",         "rgbcolor",     "polygonmask",   "blend",
    "mapmode",      "clip",          "functionpass", "funcpass",      "raster",
    "samplingmode", "zoomcenter",    "calcpointmode", "fillcolor",    "srclist",
    "lcount",       "start",         "loop",         "end",           "is_ogg",
    "ogg_intro_src", "ogg_loop_src", "ogg_outro_src", "file",         "gametitle",
    "title",        "icon",          "module",
};

// Names must be lower case, because ParseSymbol folds only the input. Several names may share a
// value, as "character" and "charactor" both give 4, but of two equal names the first entry would
// win.
const DEFCONSTANT DefConstantTable[kDefConstantCount] = {
    // object layers
    {"background", 1}, {"bgfilter", 2}, {"bgcolor", 3}, {"character", 4}, {"charactor", 4},
    {"normal", 5}, {"filter", 6}, {"color", 7}, {"forward", 8}, {"forwardfilter", 9},
    {"forwardcolor", 10}, {"backface", 17}, {"face", 18}, {"forwardface", 19},
    {"backwindow", 11}, {"backncwindow", 12}, {"window", 13}, {"ncwindow", 14}, {"button", 29},
    {"button2", 31}, {"clickmark", 28}, {"selectwindow", 32}, {"allfilter", 33},
    {"allcolor", 34}, {"otback", 35}, {"otnormal", 36}, {"otforward", 37}, {"otbutton", 38},
    {"otwindow", 39},
    // image draw modes
    {"l_none", 0}, {"l_multi", 1}, {"l_screen", 2}, {"l_dodge", 3}, {"l_invert", 4},
    {"l_add", 5}, {"l_sub", 6}, {"l_trueadd", 7}, {"l_alphamulti", 0x201},
    {"l_alphascreen", 0x102}, {"l_alphadodge", 0x303}, {"l_alphaadd", 0x105},
    {"l_alphasub", 0x206}, {"l_alphatrueadd", 0x107}, {"l_rgbadd", 0x700},
    // polygon draw modes
    {"p_none", 0x13010000}, {"p_multi", 0x13010001}, {"p_screen", 0x13010002},
    {"p_dodge", 0x13010003}, {"p_invert", 0x13010004}, {"p_add", 0x13010005},
    {"p_sub", 0x13010006}, {"p_trueadd", 0x13010007},
    // movie draw modes
    {"v_none", 0x20000000}, {"v_multi", 0x20000001}, {"v_screen", 0x20000002},
    {"v_dodge", 0x20000003}, {"v_invert", 0x20000004}, {"v_add", 0x20000005},
    {"v_sub", 0x20000006}, {"v_trueadd", 0x20000007}, {"v_alphamulti", 0x20000201},
    {"v_alphascreen", 0x20000102}, {"v_alphadodge", 0x20000303}, {"v_alphainvert", 0x20000404},
    {"v_alphaadd", 0x20000105}, {"v_alphasub", 0x20000206}, {"v_alphatrueadd", 0x20000107},
    // software blend kinds
    {"b_none", 0}, {"b_normal", 0}, {"b_multi", 1}, {"b_screen", 2}, {"b_dodge", 3},
    {"b_invert", 4}, {"b_add", 5}, {"b_sub", 6}, {"b_trueadd", 7}, {"b_back", 8},
    {"b_write", 9}, {"ba_write", 10}, {"ba_multi", 11},
    // colour filters
    {"c_normal", 0}, {"c_mono", 1}, {"c_sepia", 2},
    // others
    {"invert", 1}, {"true", 1}, {"false", 0}, {"xchain", 1}, {"ychain", 2}, {"xychain", 3},
    {"point", 0x3000000}, {"liner", 0}, {"eraseborder", 4},
};

namespace {

bool IsHexDigit(char c, uint32_t* digit) {
  if (c >= '0' && c <= '9') *digit = static_cast<uint32_t>(c - '0');
  else if (c >= 'a' && c <= 'f') *digit = static_cast<uint32_t>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F') *digit = static_cast<uint32_t>(c - 'A' + 10);
  else return false;
  return true;
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsSymbol(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '=';
}

// Accepts an entry only when its whole name matched and the value ends there. For "button2" the
// entry "button" matches six letters, then meets '2' instead of an ending, so the search goes on
// to the entry "button2" and yields 31. *out is untouched when nothing matches.
bool ParseSymbol(const char* p, int32_t* out) {
  for (const DEFCONSTANT& k : DefConstantTable) {
    size_t i = 0;
    // The NUL of the value stops the comparison before any read past it.
    while (k.name[i] != '\0' && LowerAscii(p[i]) == k.name[i]) ++i;
    if (k.name[i] == '\0' && EndsSymbol(p[i])) {
      *out = k.value;
      return true;
    }
  }
  return false;
}

// Reads "0x"/"0X"-prefixed hex digits when present; the value wraps modulo 2^32.
bool ParseHex(const char*& p, uint32_t* value, bool upperX) {
  // Failing here leaves p where it was, so the caller can read the same text as decimal. A bare
  // "0x" counts as hex with the value 0.
  if (p[0] != '0' || !(p[1] == 'x' || (upperX && p[1] == 'X'))) return false;
  p += 2;
  uint32_t v = 0, d;
  while (IsHexDigit(*p, &d)) {
    v = v * 16u + d;
    ++p;
  }
  *value = v;
  return true;
}

// Copies a section name from p (just after "[") into name: up to "]" (consumed), the end of
// the text or nameSize - 1 bytes, double-byte characters whole. Returns the position after.
const char* CopySectionName(const char* p, char* name, size_t nameSize) {
  size_t n = 0;
  while (*p != '\0' && *p != ']') {
    size_t len = DefText_CharLength(p);
    if (n + len > nameSize - 1) break;
    std::memcpy(name + n, p, len);
    n += len;
    p += len;
  }
  name[n] = '\0';
  if (*p == ']') ++p;
  return p;
}

// Walks to the next "[" outside comments and double-byte characters; nullptr when the text
// ends first. Returns the position just after the "[".
const char* FindSectionStart(const char* p) {
  while (*p != '\0') {
    if ((p[0] == '/' && p[1] == '/') || p[0] == ';') {
      p = Def_NextLine(p);
      if (!p) return nullptr;
      continue;
    }
    if (*p == '[') return p + 1;
    // The step covers a whole character because 0x5B, the '[', is also a valid second byte in
    // Shift-JIS; a walk by bytes would see a section start inside such a character.
    p += DefText_CharLength(p);
  }
  return nullptr;
}

// Case-insensitive comparison of two Shift-JIS names; only single-byte ASCII letters fold.
bool SameSectionName(const char* a, const char* b) {
  while (*a != '\0' && *b != '\0') {
    size_t la = DefText_CharLength(a), lb = DefText_CharLength(b);
    if (la != lb) return false;
    if (la == 1) {
      if (LowerAscii(*a) != LowerAscii(*b)) return false;
    } else if (std::memcmp(a, b, la) != 0) {
      return false;
    }
    a += la;
    b += lb;
  }
  return *a == *b;
}

}  // namespace

size_t DefText_CharLength(const char* p) {
  unsigned char lead = static_cast<unsigned char>(p[0]);
  if (lead == 0) return 1;
  unsigned char trail = static_cast<unsigned char>(p[1]);
  // A lead byte right before the terminator stands alone, so no walk steps past the NUL.
  if (trail == 0) return 1;
  // The bytes 0xA1 to 0xDF between the two lead ranges are single-byte katakana and count as one,
  // unless 0xFF follows.
  if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) || trail == 0xFF) return 2;
  return 1;
}

const char* Def_SkipBlanks(const char* p) {
  if (!p) return nullptr;
  while (DefText_IsBlank(*p)) ++p;
  return p;
}

const char* Def_FindEquals(const char* p) {
  if (!p) return nullptr;
  for (; !DefText_IsLineEnd(*p); ++p)
    if (*p == '=') return p;
  return nullptr;
}

const char* Def_EndOfLine(const char* p) {
  if (!p) return nullptr;
  while (!DefText_IsLineEnd(*p)) ++p;
  return p;
}

// Passes the whole run of line-end characters, so empty lines are skipped too: from "a\r\n\r\nb"
// it reaches 'b'. After a final line break it returns a pointer to the NUL, and the next call from
// there gives nullptr.
const char* Def_NextLine(const char* p) {
  if (!p) return nullptr;
  p = Def_EndOfLine(p);
  if (*p == '\0') return nullptr;
  while (*p == '\n' || *p == '\r') ++p;
  return p;
}

// When c is not on the line the result is the line end, not nullptr as in Def_FindEquals, so the
// caller must look at the character it gets.
const char* Def_FindCharInLine(const char* p, char c) {
  if (!p) return nullptr;
  while (!DefText_IsLineEnd(*p) && *p != c) ++p;
  return p;
}

// Matching is case-sensitive, unlike that of symbols. 0 stands for a null or unknown token, which
// is why the indexes start at 1.
int Def_KeywordIndex(const char* token) {
  if (!token) return 0;
  for (int i = 0; i < kDefKeywordCount; ++i)
    if (std::strcmp(token, DefKeywordTable[i]) == 0) return i + 1;
  return 0;
}

bool Def_ParseSignedInt(const char* p, int32_t* out) {
  if (!p || !out) return false;
  p = Def_SkipBlanks(p);
  bool negative = false;
  if (*p == '-') {
    negative = true;
    p = Def_SkipBlanks(p + 1);
  }
  uint32_t v = 0;
  if (!ParseHex(p, &v, true)) {
    if (!IsDecimal(*p)) return false;
    while (IsDecimal(*p)) v = v * 10u + static_cast<uint32_t>(*p++ - '0');
  }
  // Negating the unsigned value wraps instead of overflowing, so "-2147483648" works: 2147483648
  // negated modulo 2^32 is itself, and the cast gives the lowest int32_t.
  if (negative) v = 0u - v;
  *out = static_cast<int32_t>(v);
  return true;
}

// Text without digits gives 0 and true, so a caller that must reject it looks at the first
// character beforehand, as Def_ParseIntOrSymbol does.
bool Def_ParseUnsignedInt(const char* p, uint32_t* out) {
  if (!p || !out) return false;
  p = Def_SkipBlanks(p);
  uint32_t v = 0;
  if (ParseHex(p, &v, true)) {
    *out = v;
    return true;
  }
  if (*p == 'b') {
    ++p;
    while (*p == '0' || *p == '1') v = v * 2u + static_cast<uint32_t>(*p++ - '0');
    // A binary value must end at a blank or the NUL, which keeps symbols that start with 'b'
    // apart: "b101" gives 5, while "b_add" stops at '_' and fails with *out untouched.
    if (!(*p == '\0' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ' ')) return false;
    *out = v;
    return true;
  }
  while (IsDecimal(*p)) v = v * 10u + static_cast<uint32_t>(*p++ - '0');
  *out = v;
  return true;
}

bool Def_ParseIntOrSymbol(const char* p, int32_t* out) {
  if (!p || !out) return false;
  p = Def_SkipBlanks(p);
  uint32_t u = 0;
  if (IsDecimal(*p)) {
    if (!Def_ParseUnsignedInt(p, &u)) return false;
    *out = static_cast<int32_t>(u);
    return true;
  }
  if (*p == '-') return Def_ParseSignedInt(p, out);
  // A failed binary read is not final: "background" stops at 'a', falls through to ParseSymbol and
  // gives 1.
  if (*p == 'b' && Def_ParseUnsignedInt(p, &u)) {
    *out = static_cast<int32_t>(u);
    return true;
  }
  return ParseSymbol(p, out);
}

bool Def_ParseFloat(const char* p, float* out) {
  if (!p || !out) return false;
  p = Def_SkipBlanks(p);
  bool negative = false;
  if (*p == '-') {
    negative = true;
    p = Def_SkipBlanks(p + 1);
  }
  // Every step is a single-precision operation, so values round exactly as the stored
  // definitions were computed.
  float v = 0.0f;
  uint32_t d;
  if (p[0] == '0' && p[1] == 'x') {
    p += 2;
    while (IsHexDigit(*p, &d)) {
      v = v * 16.0f + static_cast<float>(d);
      ++p;
    }
  } else {
    while (IsDecimal(*p)) {
      v = v * 10.0f + static_cast<float>(*p - '0');
      ++p;
    }
    if (*p == '.') {
      ++p;
      float scale = 1.0f;
      // Each digit is weighted by a scale that shrinks tenfold: "2.75" starts at 2, adds 7 * 0.1,
      // then 5 * 0.01. Collecting the digits as an integer and dividing once could change the last
      // bits of the result.
      while (IsDecimal(*p)) {
        scale = scale * 0.1f;
        float digit = static_cast<float>(*p - '0');
        float term = digit * scale;
        v = v + term;
        ++p;
      }
    }
  }
  *out = negative ? -v : v;
  return true;
}

bool Def_ParseFloatOrSymbol(const char* p, float* out) {
  if (!p || !out) return false;
  p = Def_SkipBlanks(p);
  if (IsDecimal(*p) || *p == '-' || *p == '.') return Def_ParseFloat(p, out);
  int32_t v;
  if (!ParseSymbol(p, &v)) return false;
  *out = static_cast<float>(static_cast<uint32_t>(v));
  return true;
}

// Quotes are dropped and only keep spaces from ending the string; a tab, line end, ',' or '=' ends
// it even between them. A comma inside quotes therefore leaves the quote open and gives false,
// though dest and end are still filled in.
bool Def_ParseString(char* dest, size_t destSize, const char* p, const char** end) {
  if (!dest || destSize == 0 || !p) return false;
  p = Def_SkipBlanks(p);
  size_t n = 0;
  bool quoted = false;
  for (;; ++p) {
    char c = *p;
    if (c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '=') break;
    if (c == ' ' && !quoted) break;
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    // Characters beyond the size of dest are dropped while the scan goes on, so end points at the
    // real delimiter and not at the cut.
    if (n + 1 < destSize) dest[n++] = c;
  }
  dest[n] = '\0';
  if (end) *end = p;
  return !quoted;
}

// The first section of that name wins. Its body runs to the next '[' and keeps its comments,
// whereas Def_NextSection leaves them out.
bool Def_FindSection(const char* text, const char* name, char* out, size_t outSize) {
  if (!text || !name || !out || outSize == 0) return false;
  const char* p = text;
  char found[kDefSectionNameSize];
  while ((p = FindSectionStart(p)) != nullptr) {
    p = CopySectionName(p, found, sizeof found);
    if (!SameSectionName(found, name)) continue;
    size_t n = 0;
    while (*p != '\0' && *p != '[') {
      size_t len = DefText_CharLength(p);
      if (n + len <= outSize - 1) {
        std::memcpy(out + n, p, len);
        n += len;
      }
      p += len;
    }
    out[n] = '\0';
    return true;
  }
  return false;
}

// The returned pointer stands on the next '[' or on the NUL; passing it back in yields the
// following section, and nullptr after the last. No sizes are passed, so name and body must hold
// kDefSectionNameSize and kDefSectionBodySize bytes.
const char* Def_NextSection(const char* p, char* name, char* body) {
  if (!p || !name || !body) return nullptr;
  p = FindSectionStart(p);
  if (!p) return nullptr;
  p = CopySectionName(p, name, kDefSectionNameSize);
  size_t n = 0;
  while (*p != '\0' && *p != '[') {
    if ((p[0] == '/' && p[1] == '/') || p[0] == ';') {
      p = Def_EndOfLine(p);  // the line end itself stays in the body
      continue;
    }
    size_t len = DefText_CharLength(p);
    if (n + len <= kDefSectionBodySize - 1) {
      std::memcpy(body + n, p, len);
      n += len;
    }
    // p moves on even when the character did not fit, so an oversized body does not make the next
    // call start in the middle of this section.
    p += len;
  }
  body[n] = '\0';
  return p;
}

int Sjis_CountChars(const char* text) {
  if (!text) return 0;
  int count = 0;
  for (const char* p = text; *p != '\0'; p += DefText_CharLength(p)) ++count;
  return count;
}

// Mode 1 returns the text behind the first mark, other modes the text before it; without a mark
// the whole text comes back. The result lives in a buffer of the calling thread until its next
// call, so a caller that needs both parts must copy the first.
const char* Sjis_SplitAtNameMark(const char* text, int mode) {
  thread_local char buffer[260];
  buffer[0] = '\0';
  if (!text) return buffer;
  const char* from = text;
  const char* to = nullptr;
  for (const char* p = text; *p != '\0'; p += DefText_CharLength(p)) {
    if (static_cast<unsigned char>(p[0]) == 0x81) {
      unsigned char t = static_cast<unsigned char>(p[1]);
      if (t == 0x97 || t == 0xA8 || t == 0xA9) {
        if (mode == 1) from = p + 2;
        else to = p;
        break;
      }
    }
  }
  // Cut to the buffer without splitting a double-byte character.
  size_t n = 0;
  // With to null, only the NUL or a full buffer ends the copy. Otherwise p lands on it exactly,
  // because both walks take the same character steps from text.
  for (const char* p = from; *p != '\0' && p != to;) {
    size_t len = DefText_CharLength(p);
    if (n + len > sizeof buffer - 1) break;
    std::memcpy(buffer + n, p, len);
    n += len;
    p += len;
  }
  buffer[n] = '\0';
  return buffer;
}

// Steps by whole characters because 0x5C, the backslash, can also be the second byte of a
// Shift-JIS character, and a byte search would report an escape inside one.
bool Sjis_HasNameEscape(const char* text) {
  if (!text) return false;
  for (const char* p = text; *p != '\0'; p += DefText_CharLength(p))
    if (p[0] == '\\' && (p[1] == 'Y' || p[1] == 'y')) return true;
  return false;
}
