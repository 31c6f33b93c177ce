#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYSTEM_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/sjis.h"

namespace {

// ---------------------------------------------------------------------------------------
// Face names to font files

// The engine's own face names (UTF-8 here; they arrive in Shift-JIS) and the installed
// families that stand in for them.
struct FACEALIAS {
  const char* engineName;
  const char* family;
};
constexpr FACEALIAS kFaceAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"メイリオ", "IPAPGothic"},
    {"Meiryo UI", "IPAPGothic"},
};
constexpr const char* kFallbackFamily = "IPAGothic";

// Face names compare like the desktop's: ASCII letters without regard to case. Bytes of
// multi-byte characters compare exactly.
bool SameFaceName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// fontconfig's own rule for family names: blanks and ASCII case do not count.
bool SameFamilyName(std::string_view a, std::string_view b) {
  auto squeeze = [](std::string_view s) {
    std::string r;
    for (char c : s) {
      if (c == ' ') continue;
      r += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return r;
  };
  return squeeze(a) == squeeze(b);
}

struct FACEFILE {
  std::string path;
  int index = 0;
  std::string family;  // the face's English family name, else its first
};

// fontconfig keeps global state; every use goes through this lock, and answers are cached
// so that a font made again (a text job per drawing, say) does not search the fonts again.
std::mutex g_matchLock;
std::map<std::string, std::optional<FACEFILE>> g_matchCache;

// Finds the file of a family through fontconfig; the weight and slant pick among the faces
// of the family. With an empty family, the best face for Japanese text. A face that does not
// carry the family name (fontconfig's substitute for a missing family) does not count: the
// caller falls back to a face known to cover Japanese.
std::optional<FACEFILE> MatchFamilyLocked(const std::string& family, bool bold, bool italic) {
  // fontconfig holds its configuration until FcFini; we end it with the program so that leak
  // checkers see a clean exit. The lock keeps a late caller on another thread out meanwhile.
  class CFontconfigSession {
   public:
    ~CFontconfigSession() {
      std::lock_guard<std::mutex> lock(g_matchLock);
      FcFini();
    }
  };
  static CFontconfigSession session;

  FcPattern* pat = FcPatternCreate();
  if (pat == nullptr) return std::nullopt;
  const auto* fam = reinterpret_cast<const FcChar8*>(family.c_str());
  if (family.empty()) {
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  } else {
    FcPatternAddString(pat, FC_FAMILY, fam);
  }
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (match == nullptr) return std::nullopt;

  std::optional<FACEFILE> out;
  FcChar8* file = nullptr;
  FcBool outline = FcTrue;
  FcPatternGetBool(match, FC_OUTLINE, 0, &outline);  // absent: assume an outline face
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr && outline) {
    // Any of the face's names may match. We report its English name (else its first), so the
    // answer does not depend on the user's locale, which reorders the names.
    std::string reported;
    bool carriesName = family.empty();
    bool haveEnglish = false;
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
      const char* s = reinterpret_cast<const char*>(name);
      FcChar8* lang = nullptr;
      const bool english =
          FcPatternGetString(match, FC_FAMILYLANG, n, &lang) == FcResultMatch && lang != nullptr &&
          std::strcmp(reinterpret_cast<const char*>(lang), "en") == 0;
      if (n == 0 || (english && !haveEnglish)) reported = s;
      haveEnglish = haveEnglish || english;
      if (SameFamilyName(s, family)) carriesName = true;
    }
    if (carriesName && !reported.empty()) {
      FACEFILE f;
      f.path = reinterpret_cast<const char*>(file);
      int index = 0;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
      f.family = reported;
      out = std::move(f);
    }
  }
  FcPatternDestroy(match);
  return out;
}

std::optional<FACEFILE> MatchFamily(const std::string& family, bool bold, bool italic) {
  std::string key;
  for (char c : family) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  key += bold ? "\x01" "b" : "\x01" "r";
  key += italic ? "i" : "n";
  std::lock_guard<std::mutex> lock(g_matchLock);
  auto it = g_matchCache.find(key);
  if (it != g_matchCache.end()) return it->second;
  std::optional<FACEFILE> f = MatchFamilyLocked(family, bold, italic);
  g_matchCache.emplace(std::move(key), f);
  return f;
}

std::optional<FACEFILE> ResolveFace(std::string_view faceSjis, bool bold, bool italic) {
  // A face name is a C string in the engine's records: it ends at the first zero byte.
  faceSjis = faceSjis.substr(0, std::min(faceSjis.size(), faceSjis.find('\0')));
  std::string name = PlatText_SjisToUtf8(faceSjis);
  std::string family = name;
  for (const FACEALIAS& a : kFaceAliases) {
    if (SameFaceName(name, a.engineName)) {
      family = a.family;
      break;
    }
  }
  std::optional<FACEFILE> f;
  if (!family.empty()) f = MatchFamily(family, bold, italic);
  if (!f) f = MatchFamily(kFallbackFamily, bold, italic);
  if (!f) f = MatchFamily("", bold, italic);
  return f;
}

// ---------------------------------------------------------------------------------------
// Opened faces kept for the next font

// Opening a face parses the font file's tables, which costs far more than anything else in
// making a font; text labels and jobs make and drop fonts of the same face and size over and
// over. A dropped face waits here, untouched, for the next font of the same file and size;
// each face belongs to one font at a time, with its own FreeType library, so fonts on
// different threads still share nothing.
struct IDLEFACE {
  std::string path;
  int index = 0;
  int size = 0;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};
constexpr size_t kMaxIdleFaces = 4;

// The font file is read through positioned reads instead of being mapped: a large face's
// glyph outlines lie scattered over megabytes, and every glyph touched in a mapping brings its
// neighbours' pages into the process too. FreeType keeps the few tables it needs whole itself.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 is success
  unsigned long done = 0;
  while (done < count) {
    const ssize_t got = pread(static_cast<int>(stream->descriptor.value), buffer + done, count - done,
                              static_cast<off_t>(offset + done));
    if (got <= 0) break;
    done += static_cast<unsigned long>(got);
  }
  return done;
}

void CloseFontFile(FT_Stream stream) {
  close(static_cast<int>(stream->descriptor.value));
  delete stream;
}

FT_Error OpenFaceFile(FT_Library library, const std::string& path, int index, FT_Face* face) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FT_Err_Cannot_Open_Resource;
  const off_t size = lseek(fd, 0, SEEK_END);
  auto* stream = new (std::nothrow) FT_StreamRec{};
  if (size <= 0 || !stream) {
    delete stream;
    close(fd);
    return FT_Err_Cannot_Open_Stream;
  }
  stream->size = static_cast<unsigned long>(size);
  stream->descriptor.value = fd;
  stream->read = ReadFontFile;
  stream->close = CloseFontFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  // The face owns the stream from here: FreeType closes it with the face, or at once when
  // the face does not open.
  return FT_Open_Face(library, &args, index, face);
}

void CloseFace(FT_Library library, FT_Face face) {
  if (face != nullptr) FT_Done_Face(face);
  if (library != nullptr) FT_Done_FreeType(library);
}

struct IDLEFACES {
  std::mutex lock;
  std::vector<IDLEFACE> faces;  // oldest first
};
// Never destroyed: fonts may still be dropped while the program's statics are torn down.
IDLEFACES& IdleFaces() {
  static IDLEFACES* const idle = new IDLEFACES;
  return *idle;
}

bool TakeIdleFace(const std::string& path, int index, int size, FT_Library* library, FT_Face* face) {
  IDLEFACES& idle = IdleFaces();
  std::lock_guard<std::mutex> hold(idle.lock);
  for (auto it = idle.faces.rbegin(); it != idle.faces.rend(); ++it) {
    if (it->path != path || it->index != index || it->size != size) continue;
    *library = it->library;
    *face = it->face;
    idle.faces.erase(std::next(it).base());
    return true;
  }
  return false;
}

void KeepIdleFace(IDLEFACE f) {
  IDLEFACE oldest;
  {
    IDLEFACES& idle = IdleFaces();
    std::lock_guard<std::mutex> hold(idle.lock);
    if (idle.faces.size() >= kMaxIdleFaces) {
      oldest = std::move(idle.faces.front());
      idle.faces.erase(idle.faces.begin());
    }
    idle.faces.push_back(std::move(f));
  }
  CloseFace(oldest.library, oldest.face);
}

// ---------------------------------------------------------------------------------------
// Rasterising

// FreeType's 256 coverage levels to the 65 levels 0..64 (the rule in the header).
constexpr std::array<uint8_t, 256> MakeGreyTable() {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>((v * 64 + 127) / 255);
  return t;
}
constexpr std::array<uint8_t, 256> kGrey65 = MakeGreyTable();
static_assert(kGrey65[0] == 0 && kGrey65[255] == 64 && kGrey65[128] == 32);

// Italic of a face without an italic design: x += 0.2126 * y (about 12 degrees), about the
// baseline, in 16.16 fixed point.
constexpr FT_Fixed kObliqueShear = 0x0366A;

int RoundedAscent(FT_Face face, int size) {
  int64_t units = face->ascender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent > 0) units = os2->usWinAscent;
  int64_t upem = face->units_per_EM;
  if (upem <= 0 || units <= 0) return static_cast<int>(face->size->metrics.ascender >> 6);
  return static_cast<int>((units * size + upem / 2) / upem);
}

}  // namespace

class CPlatFont {
 public:
  CPlatFont() = default;
  ~CPlatFont() {
    if (ready_) KeepIdleFace({path_, index_, size_, library_, face_});
    else CloseFace(library_, face_);
  }
  CPlatFont(const CPlatFont&) = delete;
  CPlatFont& operator=(const CPlatFont&) = delete;

  bool Open(const FACEFILE& file, int size, bool bold, bool italic) {
    path_ = file.path;
    index_ = file.index;
    if (!TakeIdleFace(file.path, file.index, size, &library_, &face_)) {
      if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return false;
      }
      if (OpenFaceFile(library_, file.path, file.index, &face_) != 0) {
        face_ = nullptr;
        return false;
      }
      if (!FT_IS_SCALABLE(face_) || FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0)
        return false;
    }
    // Unicode is the map we convert Shift-JIS into; FreeType selects it when the face has one.
    if (face_->charmap == nullptr || face_->charmap->encoding != FT_ENCODING_UNICODE) {
      if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) return false;
    }
    size_ = size;
    ascent_ = RoundedAscent(face_, size);
    family_ = file.family;
    // Styles the face's own design lacks are made up. The face itself says what it is:
    // fontconfig reports a plain face it would embolden or slant as bold or oblique.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const bool faceBold = (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                          (os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass >= 600);
    const bool faceItalic = (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    embolden_ = bold && !faceBold;
    oblique_ = italic && !faceItalic;
    // Synthetic bold widens strokes by one pixel per 24 of em, rounded, at least one.
    boldStrength_ = static_cast<FT_Pos>(std::max(1, (size + 12) / 24)) * 64;
    ready_ = true;
    return true;
  }

  int Ascent() const { return ascent_; }
  int Size() const { return size_; }
  const std::string& Family() const { return family_; }

  int32_t GetGlyph(uint16_t code, PLATGLYPHMETRICS* metrics, void* buffer, uint32_t bufferSize) {
    std::lock_guard<std::mutex> lock(lock_);
    if (!cacheValid_ || cacheCode_ != code) {
      Render(code);
      cacheValid_ = true;
      cacheCode_ = code;
    }
    int32_t result = cacheResult_;
    if (result > 0 && buffer != nullptr && bufferSize != 0 &&
        bufferSize < static_cast<uint32_t>(result))
      result = -1;
    if (metrics != nullptr) *metrics = result < 0 ? PLATGLYPHMETRICS{} : cacheMetrics_;
    if (result > 0 && buffer != nullptr && bufferSize != 0)
      std::memcpy(buffer, cacheBits_.data(), static_cast<size_t>(result));
    return result;
  }

 private:
  // Renders code into the cache: cacheResult_, cacheMetrics_, cacheBits_.
  void Render(uint16_t code) {
    cacheResult_ = -1;
    cacheMetrics_ = {};
    cacheBits_.clear();

    char32_t cp = PlatText_SjisCodeToUnicode(code);
    if (cp == 0) return;
    FT_UInt index = FT_Get_Char_Index(face_, cp);
    if (index == 0) return;  // the face lacks the character
    // Light hinting snaps only vertically and keeps the designed shapes. The faces' own
    // hinting loses thin strokes at some sizes (an underscore vanishes at 16 pixels).
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;

    FT_Pos advance = slot->advance.x;
    if (oblique_) {
      FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (embolden_) {
      // Horizontal only, as the desktop's simulated bold: rows and the ascent stay put.
      FT_Outline_EmboldenXY(&slot->outline, boldStrength_, 0);
      advance += boldStrength_;
    }
    cacheMetrics_.advanceX = static_cast<int32_t>((advance + 32) >> 6);

    if (slot->outline.n_points == 0 || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 ||
        slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || slot->bitmap.width == 0 ||
        slot->bitmap.rows == 0) {
      cacheResult_ = 0;  // nothing to draw: a space, or ink too thin to cover a pixel
      return;
    }

    const FT_Bitmap& bm = slot->bitmap;
    const uint32_t width = bm.width;
    const uint32_t rows = bm.rows;
    const uint32_t rowBytes = PlatFont_RowBytes(static_cast<int32_t>(width));
    cacheBits_.assign(static_cast<size_t>(rowBytes) * rows, 0);
    const uint32_t srcPitch = static_cast<uint32_t>(bm.pitch < 0 ? -bm.pitch : bm.pitch);
    for (uint32_t y = 0; y < rows; ++y) {
      // A negative pitch stores the bottom row first.
      const uint32_t srcRow = bm.pitch < 0 ? rows - 1 - y : y;
      const unsigned char* src = bm.buffer + static_cast<size_t>(srcRow) * srcPitch;
      uint8_t* dst = cacheBits_.data() + static_cast<size_t>(y) * rowBytes;
      for (uint32_t x = 0; x < width; ++x) dst[x] = kGrey65[src[x]];
    }
    cacheMetrics_.blackBoxX = static_cast<int32_t>(width);
    cacheMetrics_.blackBoxY = static_cast<int32_t>(rows);
    cacheMetrics_.originX = slot->bitmap_left;
    cacheMetrics_.originY = slot->bitmap_top;
    cacheResult_ = static_cast<int32_t>(cacheBits_.size());
  }

  std::mutex lock_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string path_;
  int index_ = 0;
  bool ready_ = false;  // opened at its size with the Unicode map: fit for the next font
  int size_ = 0;
  int ascent_ = 0;
  std::string family_;
  bool embolden_ = false;
  bool oblique_ = false;
  FT_Pos boldStrength_ = 64;

  // The last glyph asked for: the size query renders it, the data call copies it.
  bool cacheValid_ = false;
  uint16_t cacheCode_ = 0;
  int32_t cacheResult_ = -1;
  PLATGLYPHMETRICS cacheMetrics_{};
  std::vector<uint8_t> cacheBits_;
};

CPlatFont* PlatFont_Create(std::string_view faceSjis, int size, int weight, bool italic) {
  if (size < kPlatFontMinSize || size > kPlatFontMaxSize) return nullptr;
  const bool bold = weight >= kPlatFontBoldWeight;
  std::optional<FACEFILE> file = ResolveFace(faceSjis, bold, italic);
  if (!file) return nullptr;
  auto font = std::make_unique<CPlatFont>();
  if (!font->Open(*file, size, bold, italic)) return nullptr;
  return font.release();
}

void PlatFont_Delete(CPlatFont* font) { delete font; }

int PlatFont_Ascent(const CPlatFont* font) { return font == nullptr ? 0 : font->Ascent(); }

int PlatFont_Size(const CPlatFont* font) { return font == nullptr ? 0 : font->Size(); }

std::string PlatFont_FamilyName(const CPlatFont* font) {
  return font == nullptr ? std::string() : font->Family();
}

int32_t PlatFont_GetGlyph(CPlatFont* font, uint16_t code, PLATGLYPHMETRICS* metrics, void* buffer,
                          uint32_t bufferSize) {
  if (font == nullptr) {
    if (metrics != nullptr) *metrics = {};
    return -1;
  }
  return font->GetGlyph(code, metrics, buffer, bufferSize);
}
