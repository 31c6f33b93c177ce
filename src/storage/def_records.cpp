// The record readers of the definition texts (GRAPHICDEF, BGMDEF, GAMEINFO) and the stored
// form of GRAPHICDEF.
#include <cstring>
#include <type_traits>

#include "core/bytes.h"
#include "storage/def_reader.h"
#include "storage/def_text_internal.h"

namespace {

// Values are read from the line of their key only, so the value helpers never step over a
// line end (the shared token helpers would).
const char* SkipSpaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// A blank value fails, so "xsize =" with nothing after it stops the read instead of taking digits
// from the line below.
bool ReadInt(const char* p, int32_t* out) {
  p = SkipSpaces(p);
  return !DefText_IsLineEnd(*p) && Def_ParseIntOrSymbol(p, out);
}

bool ReadFloat(const char* p, float* out) {
  p = SkipSpaces(p);
  return !DefText_IsLineEnd(*p) && Def_ParseFloatOrSymbol(p, out);
}

// Unlike the number helpers, takes a missing value as an empty string and succeeds; false is left
// for a token that ends inside an open quote.
bool ReadString(char* dest, size_t size, const char* p) {
  p = SkipSpaces(p);
  if (DefText_IsLineEnd(*p)) {
    dest[0] = '\0';
    return true;
  }
  return Def_ParseString(dest, size, p);
}

// Moves p just past the next "," of its line; false when the line has none.
bool NextValue(const char*& p) {
  // Without a comma the search yields the line end, so p has moved even when this returns false.
  p = Def_FindCharInLine(p, ',');
  if (*p != ',') return false;
  ++p;
  return true;
}

// The common line loop: for every line whose first token is a keyword that wants(keyword)
// accepts, the line must have "=" and handle(keyword, value) must succeed.
template <class Wants, class Handle>
bool ReadEntries(const char* text, size_t keySize, Wants wants, Handle handle) {
  char key[1024];
  const char* p = text;
  for (;;) {
    p = Def_SkipBlanks(p);
    if (*p == '\0') return true;
    std::memset(key, 0, keySize);
    Def_ParseString(key, keySize, p);
    int keyword = Def_KeywordIndex(key);
    if (wants(keyword)) {
      const char* eq = Def_FindEquals(p);
      if (!eq) return false;
      // The first failing line ends the whole read; what earlier lines stored stays in the record.
      if (!handle(keyword, eq + 1)) return false;
    }
    p = Def_EndOfLine(p);
  }
}

// Appends one line of a name and its values to a part array. The list ends at the first missing or
// unreadable value without failing: "a, 3, 4" gives the name a and a valueCount of 2. maxValues
// must not exceed the ten slots of values.
bool ReadPart(GRAPHICDEFPART* parts, uint32_t* count, uint32_t maxValues, bool markUsed,
              const char* p) {
  if (*count >= kGraphicDefParts) return true;  // all ten taken: the line is skipped
  GRAPHICDEFPART& part = parts[*count];
  ReadString(part.name, sizeof part.name, p);
  uint32_t n = 0;
  int32_t v;
  while (n < maxValues && NextValue(p) && ReadInt(p, &v)) part.values[n++] = v;
  part.valueCount = n;
  if (markUsed) part.used = 1;
  ++*count;
  return true;
}

bool ReadFour(const char* p, int32_t out[4]) {
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !NextValue(p)) return false;
    if (!ReadInt(p, &out[i])) return false;
  }
  return true;
}

// Stores one line in the record. A repeated key replaces the earlier value, except where a case
// ORs bits in or appends an element. The lambdas hold p by reference, so once NextValue has moved
// it they read the next value.
bool GraphicDefLine(GRAPHICDEF* d, int keyword, const char* p) {
  int32_t v = 0;
  float f = 0;
  // Serves signed and unsigned fields alike: 0xFFFFFFFF becomes -1 in alpha and stays 0xFFFFFFFF
  // in rgbColor. With a flag of 0, an absent field and an explicit zero look the same afterwards.
  auto intField = [&](auto* field, uint32_t flag) {
    if (!ReadInt(p, &v)) return false;
    *field = static_cast<std::remove_pointer_t<decltype(field)>>(v);
    d->given |= flag;
    return true;
  };
  auto floatField = [&](float* field, uint32_t flag) {
    if (!ReadFloat(p, &f)) return false;
    *field = f;
    d->given |= flag;
    return true;
  };
  switch (keyword) {
    case DEFKEY_TYPE:
      if (!ReadInt(p, &v)) return false;
      d->objectLayer |= static_cast<uint32_t>(v);
      return true;
    // Assigns where samplingmode ORs, so line order matters: samplingmode 4 then layer 1 leaves 1,
    // the reverse leaves 5.
    case DEFKEY_LAYER: return intField(&d->drawMode, 0);
    case DEFKEY_SAMPLINGMODE:
      if (!ReadInt(p, &v)) return false;
      d->drawMode |= static_cast<uint32_t>(v);
      return true;
    case DEFKEY_CHAIN: return intField(&d->chain, GDEF_CHAIN);
    case DEFKEY_COLOR: return intField(&d->colorFilter, 0);
    case DEFKEY_MAPMODE: return intField(&d->mapMode, GDEF_MAPMODE);
    case DEFKEY_XSIZE: return intField(&d->width, 0);
    case DEFKEY_YSIZE: return intField(&d->height, 0);
    case DEFKEY_ALPHA: return intField(&d->alpha, GDEF_ALPHA);
    case DEFKEY_SHOW: return intField(&d->show, GDEF_SHOW);
    case DEFKEY_LOOP: return intField(&d->loop, 0);
    case DEFKEY_RGBCOLOR: return intField(&d->rgbColor, GDEF_RGBCOLOR);
    case DEFKEY_FUNCTIONPASS:
    case DEFKEY_FUNCPASS: return intField(&d->functionPass, GDEF_FUNCPASS);
    case DEFKEY_FILLCOLOR: return intField(&d->fillColor, 0);
    case DEFKEY_FILEPOS:
      if (!ReadFour(p, d->filePos)) return false;
      d->given |= GDEF_FILEPOS;
      return true;
    case DEFKEY_CLIP:
      if (!ReadFour(p, d->clip)) return false;
      d->given |= GDEF_CLIP;
      return true;

    case DEFKEY_XPOS: return floatField(&d->xpos, GDEF_XPOS);
    case DEFKEY_YPOS: return floatField(&d->ypos, GDEF_YPOS);
    case DEFKEY_XCENTER: return floatField(&d->xcenter, GDEF_XCENTER);
    case DEFKEY_YCENTER: return floatField(&d->ycenter, GDEF_YCENTER);
    case DEFKEY_XDEGREE: return floatField(&d->xdegree, 0);
    case DEFKEY_YDEGREE: return floatField(&d->ydegree, 0);
    case DEFKEY_ROTATE:
    case DEFKEY_ZDEGREE: return floatField(&d->zdegree, 0);
    case DEFKEY_SCALE:
      // "1.5, 2" fills both scales and sets both bits; "1.5" alone leaves scaleY at 0 with
      // GDEF_SCALEY clear. After a comma, an unreadable second number fails the line.
      if (!floatField(&d->scale, GDEF_SCALE)) return false;
      if (NextValue(p)) {
        if (!floatField(&d->scaleY, GDEF_SCALEY)) return false;
      }
      return true;
    case DEFKEY_ZOOMCENTER:
      // Only the first number is required. If the second is missing, the line still succeeds with
      // zoomCenter[0] stored, but the bit stays clear; raster treats its three numbers the same
      // way.
      if (!ReadFloat(p, &d->zoomCenter[0])) return false;
      if (NextValue(p) && ReadFloat(p, &d->zoomCenter[1])) d->given |= GDEF_ZOOMCENTER;
      return true;
    case DEFKEY_RASTER:
      if (!ReadFloat(p, &d->rasterA)) return false;
      if (NextValue(p) && ReadFloat(p, &d->rasterB) && NextValue(p) && ReadInt(p, &d->rasterC))
        d->given |= GDEF_RASTER;
      return true;

    // An unclosed quote in a name is no failure here.
    case DEFKEY_SRC: ReadString(d->src, sizeof d->src, p); return true;
    case DEFKEY_SRCLIST:
      ReadString(d->src, sizeof d->src, p);
      d->srcList = 1;
      return true;
    case DEFKEY_THUMB: ReadString(d->thumb, sizeof d->thumb, p); return true;
    case DEFKEY_NAME: ReadString(d->name, sizeof d->name, p); return true;

    case DEFKEY_ANIME: return ReadPart(d->anime, &d->animeCount, 10, true, p);
    case DEFKEY_CHILD: return ReadPart(d->child, &d->childCount, 10, true, p);
    case DEFKEY_BLEND: return ReadPart(d->blend, &d->blendCount, 7, false, p);

    case DEFKEY_VERTEX: {
      // 42 records of 12 words take 504 of the 512 words in shape, so this limit keeps the writes
      // inside the array.
      if (d->shapeCount >= kGraphicDefVertexRecords) return true;  // surplus records ignored
      int32_t in[12];
      for (int i = 0; i < 12; ++i) {
        if (i > 0 && !NextValue(p)) return false;
        if (!ReadInt(p, &in[i])) return false;
      }
      // Written per corner as x, y, k; stored as the four corners, then the four k values.
      int32_t* rec = &d->shape[12 * d->shapeCount];
      // Corner 2, for instance, comes from in[6], in[7] and in[8] and goes to rec[4], rec[5] and
      // rec[10].
      for (int c = 0; c < 4; ++c) {
        rec[2 * c] = in[3 * c];
        rec[2 * c + 1] = in[3 * c + 1];
        rec[8 + c] = in[3 * c + 2];
      }
      d->shapeKind = 2;
      ++d->shapeCount;
      return true;
    }
    case DEFKEY_POLYGONMASK: {
      if (!ReadInt(p, &v)) return false;
      d->maskLead = v;
      uint32_t pairs = 0;
      int32_t x, y;
      // Stops at the first incomplete pair without failing: "1, 10, 20, 30" gives maskLead 1 and
      // the single pair (10, 20), and 30 is dropped. 256 pairs fill shape exactly.
      while (pairs < kGraphicDefMaskPairs && NextValue(p) && ReadInt(p, &x) && NextValue(p) &&
             ReadInt(p, &y)) {
        d->shape[2 * pairs] = x;
        d->shape[2 * pairs + 1] = y;
        ++pairs;
      }
      d->shapeKind = 1;
      d->shapeCount = pairs;
      return true;
    }
    default: return true;
  }
}

// Lines of rejected keywords are skipped unread, so they cannot fail even without "=". The
// comparison depends on the enum order: loop is the last keyword accepted, and end and all later
// ones are ignored.
bool GraphicDefWants(int keyword) {
  switch (keyword) {
    case DEFKEY_NONE: case DEFKEY_LABEL: case DEFKEY_COMB: case DEFKEY_UVMAP4:
    case DEFKEY_CALCPOINTMODE: case DEFKEY_LCOUNT: case DEFKEY_START:
      return false;
    default:
      return keyword < DEFKEY_END;
  }
}

}  // namespace

bool Def_ReadGraphicDef(const char* text, GRAPHICDEF* def) {
  if (!text || !def) return false;
  // The part and shape counters, given and the ORed fields build on the value already there, so
  // without this a reused record would mix two texts.
  std::memset(def, 0, sizeof *def);
  return ReadEntries(text, 1024, GraphicDefWants,
                     [def](int keyword, const char* p) { return GraphicDefLine(def, keyword, p); });
}

int Def_ReadBgmDef(const char* body, BGMDEF* def) {
  if (!body || !def) return 0;
  std::memset(def, 0, sizeof *def);
  // Relies on lcount, start, loop, end and the four Ogg keys staying consecutive in the enum.
  auto wants = [](int k) {
    return k == DEFKEY_SRC || (k >= DEFKEY_LCOUNT && k <= DEFKEY_OGG_OUTRO_SRC);
  };
  auto handle = [def](int keyword, const char* p) {
    int32_t v;
    switch (keyword) {
      case DEFKEY_SRC: return ReadString(def->src, sizeof def->src, p);
      case DEFKEY_OGG_INTRO_SRC: return ReadString(def->oggIntroSrc, sizeof def->oggIntroSrc, p);
      case DEFKEY_OGG_LOOP_SRC: return ReadString(def->oggLoopSrc, sizeof def->oggLoopSrc, p);
      case DEFKEY_OGG_OUTRO_SRC: return ReadString(def->oggOutroSrc, sizeof def->oggOutroSrc, p);
      case DEFKEY_LCOUNT: return ReadInt(p, &def->loopCount);
      case DEFKEY_START: return ReadInt(p, &def->start);
      case DEFKEY_LOOP: return ReadInt(p, &def->loopPoint);
      case DEFKEY_END: return ReadInt(p, &def->end);
      case DEFKEY_IS_OGG:
        if (!ReadInt(p, &v)) return false;
        def->isOgg = v != 0 ? 1 : 0;
        return true;
      default: return true;
    }
  };
  return ReadEntries(body, 128, wants, handle) ? 1 : 0;
}

int Def_ReadGameInfo(const char* text, GAMEINFO* info) {
  if (!text || !info) return 0;
  std::memset(info, 0, sizeof *info);
  auto wants = [](int k) { return k >= DEFKEY_GAMETITLE && k <= DEFKEY_MODULE; };
  auto handle = [info](int keyword, const char* p) {
    switch (keyword) {
      case DEFKEY_GAMETITLE:
      case DEFKEY_TITLE: return ReadString(info->title, sizeof info->title, p);
      case DEFKEY_ICON: return ReadString(info->icon, sizeof info->icon, p);
      case DEFKEY_MODULE: {
        int32_t slot;
        if (!ReadInt(p, &slot)) return false;
        // "module = 3, abc" goes to modules[3]. A slot outside 0 to 31 or a line without a comma
        // is passed over, while an unreadable slot has already failed the read.
        if (!NextValue(p) || slot < 0 || slot >= 32) return true;  // skipped
        char name[64];
        if (!ReadString(name, sizeof name, p)) return false;
        // Reading into a local first lets an empty name leave the slot's earlier content alone.
        if (name[0] != '\0') std::memcpy(info->modules[slot], name, sizeof name);
        return true;
      }
      default: return true;
    }
  };
  return ReadEntries(text, 128, wants, handle) ? 1 : 0;
}

// ---- Stored form -------------------------------------------------------------------------------

namespace {

// The record's fields with their stored offsets, listed once and walked by a writer or a reader.
struct FieldWriter {
  uint8_t* buf;
  void Word(size_t at, uint32_t v) { Storage_PutLe32(buf + at, v); }
  void Word(size_t at, int32_t v) { Storage_PutLeI32(buf + at, v); }
  void Real(size_t at, float v) { Storage_PutLeF32(buf + at, v); }
  void Byte(size_t at, uint8_t v) { buf[at] = v; }
  void Raw(size_t at, const void* p, size_t n) { std::memcpy(buf + at, p, n); }
};

// Mirrors FieldWriter's method names but takes fields by reference, so one field list serves both
// directions. The field's declared type picks the signed or unsigned overload.
struct FieldReader {
  const uint8_t* buf;
  void Word(size_t at, uint32_t& v) { v = Storage_GetLe32(buf + at); }
  void Word(size_t at, int32_t& v) { v = Storage_GetLeI32(buf + at); }
  void Real(size_t at, float& v) { v = Storage_GetLeF32(buf + at); }
  void Byte(size_t at, uint8_t& v) { v = buf[at]; }
  void Raw(size_t at, void* p, size_t n) { std::memcpy(p, buf + at, n); }
};

// A part takes 112 bytes: used at 0, owner from 1, name from 33, the count at 68 and the values
// from 72. All ten values are stored, whatever valueCount says.
template <class Io, class Part>
void PartFields(Io& io, size_t at, Part& part) {
  io.Byte(at, part.used);
  io.Raw(at + 1, part.owner, sizeof part.owner);
  io.Raw(at + 33, part.name, sizeof part.name);
  io.Word(at + 68, part.valueCount);
  for (size_t i = 0; i < 10; ++i) io.Word(at + 72 + 4 * i, part.values[i]);
}

// Def is deduced as const when writing and non-const when reading. The offsets are the stored
// format, so moving one makes existing records read wrongly. The fields cover bytes 0 to 5,751
// without a gap, so writing sets every output byte.
template <class Io, class Def>
void GraphicDefFields(Io& io, Def& d) {
  io.Word(0, d.objectLayer);
  io.Word(4, d.drawMode);
  io.Word(8, d.chain);
  io.Word(12, d.colorFilter);
  io.Word(16, d.mapMode);
  io.Word(20, d.given);
  io.Raw(24, d.reserved, sizeof d.reserved);
  io.Raw(68, d.label, sizeof d.label);
  io.Raw(100, d.src, sizeof d.src);
  io.Raw(132, d.thumb, sizeof d.thumb);
  for (size_t i = 0; i < kGraphicDefParts; ++i) {
    // The loop alternates between the arrays, but each is contiguous in storage: ten parts take
    // 1,120 bytes, so child starts at 164 + 1,120 = 1,284, and anime[2] lies at 388.
    PartFields(io, 164 + 112 * i, d.anime[i]);
    PartFields(io, 1284 + 112 * i, d.child[i]);
    PartFields(io, 2404 + 112 * i, d.blend[i]);
  }
  io.Raw(3524, d.name, sizeof d.name);
  io.Word(3556, d.shapeKind);
  io.Word(3560, d.maskLead);
  for (size_t i = 0; i < 512; ++i) io.Word(3564 + 4 * i, d.shape[i]);
  io.Word(5612, d.width);
  io.Word(5616, d.height);
  io.Real(5620, d.xpos);
  io.Real(5624, d.ypos);
  io.Real(5628, d.xcenter);
  io.Real(5632, d.ycenter);
  io.Real(5636, d.scale);
  io.Real(5640, d.scaleY);
  io.Real(5644, d.xdegree);
  io.Real(5648, d.ydegree);
  io.Real(5652, d.zdegree);
  io.Word(5656, d.alpha);
  io.Word(5660, d.childCount);
  io.Word(5664, d.animeCount);
  io.Word(5668, d.blendCount);
  io.Word(5672, d.show);
  io.Word(5676, d.loop);
  io.Word(5680, d.shapeCount);
  io.Word(5684, d.rgbColor);
  io.Word(5688, d.functionPass);
  io.Real(5692, d.rasterA);
  io.Real(5696, d.rasterB);
  io.Word(5700, d.rasterC);
  for (size_t i = 0; i < 4; ++i) io.Word(5704 + 4 * i, d.filePos[i]);
  for (size_t i = 0; i < 4; ++i) io.Word(5720 + 4 * i, d.clip[i]);
  io.Real(5736, d.zoomCenter[0]);
  io.Real(5740, d.zoomCenter[1]);
  io.Word(5744, d.fillColor);
  io.Word(5748, d.srcList);
}

}  // namespace

// The array bound in the parameter is not enforced by the language; the caller must supply all
// 5,752 bytes.
void GraphicDef_ToBytes(const GRAPHICDEF& def, uint8_t out[kGraphicDefBytes]) {
  FieldWriter io{out};
  GraphicDefFields(io, def);
}

// Every field is overwritten, so def needs no clearing first.
void GraphicDef_FromBytes(const uint8_t in[kGraphicDefBytes], GRAPHICDEF* def) {
  FieldReader io{in};
  GraphicDefFields(io, *def);
}
