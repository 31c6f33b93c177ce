// The graphic cache's entries: slots, loads, made entries, masks, references.
#include "graphics/graphic_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/hit_area.h"
#include "core/base_folder.h"
#include "graphics/graphic_cache_internal.h"
#include "graphics/graphic_def.h"
#include "graphics/image.h"
#include "graphics/pixel.h"
#include "storage/datafile.h"
#include "storage/save_folder.h"

namespace {

// Made entries (solid colours, caller pixels) are refused beyond this size a side, so that a
// stray definition size cannot ask for gigabytes.
constexpr int32_t kMaxMadeSide = 16384;

// Refusing zero and negative sides keeps the later size products positive. At the limit, 16384 x
// 16384 pixels of 4 bytes take 1 GiB before any border.
bool MadeSizeOk(int32_t w, int32_t h) { return w > 0 && h > 0 && w <= kMaxMadeSide && h <= kMaxMadeSide; }

// The pixels start as zero, which callers rely on for blank entries. The extra element keeps the
// request from being zero bytes. The memory comes from calloc and is given back with std::free, as
// FreeEntry does.
uint32_t* AllocPixels(int32_t rowLength, int32_t rows) {
  return static_cast<uint32_t*>(
      std::calloc(static_cast<size_t>(rowLength) * static_cast<size_t>(rows) + 1, sizeof(uint32_t)));
}

// The folder of save thumbnails, with its separator: the save folder (which Install.ini may
// move), or its default before start-up has set it.
std::string ThumbnailFolder() { return SaveFolder.empty() ? BaseFolder + "save\\" : SaveFolder; }

// The comparison is case-sensitive, so a name ending in ".GRA" is treated as an ordinary picture.
bool HasGraExtension(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 4 && std::strcmp(name + n - 4, ".gra") == 0;
}

// The whole data file; null when it is missing or cannot be read.
uint8_t* ReadFile(const std::string& path, size_t* size) {
  DATAFILE* file = DataFile_Open(path.c_str(), "archive.dat");
  if (!file) return nullptr;
  const size_t n = DataFile_GetSize(file);
  // Eight zero bytes follow the data, and an empty file still gets a real buffer. The caller frees
  // it with std::free.
  auto* data = static_cast<uint8_t*>(std::calloc(n + 8, 1));
  // The read is started and then waited for, and the file is closed only afterwards. The size is
  // passed back on success only.
  const bool ok = data && DataFile_ReadAll(file, data) && DataFile_WaitRead(file);
  DataFile_Close(file);
  if (!ok) {
    std::free(data);
    return nullptr;
  }
  *size = n;
  return data;
}

// Finding a slot does not reserve it: it counts as free until pixels, textures or inUse is set.
// Callers therefore hold the cache lock from here until the entry is filled.
GRAPHICCACHEENTRY* FreeSlot() {
  for (GRAPHICCACHEENTRY& e : GraphicCache_State().entries)
    if (!e.inUse && !e.pixels && !e.textures) return &e;
  return nullptr;
}

// The entry is unbound and its device objects dropped while its arrays still exist, then the
// memory goes. The final reset clears inUse and the pointers, which is what makes the slot free
// again for FreeSlot.
void FreeEntry(GRAPHICCACHEENTRY* e) {
  GraphicCache_UnbindIfBound(e);
  GraphicCache_DropDeviceObjects(e);
  delete[] e->textures;
  delete[] e->surfaces;
  delete[] e->tileRects;
  std::free(e->pixels);
  *e = GRAPHICCACHEENTRY{};
}

// The pointers handed out still belong to the entry and end with its last release. The width and
// height leave out the border, so rows of a bordered entry's pixels are width + 2 apart and the
// picture starts one row down and one pixel in.
void FillInfo(const GRAPHICCACHEENTRY& e, GRAPHICCACHEINFO* out) {
  if (!out) return;
  *out = GRAPHICCACHEINFO{};
  out->width = e.width;
  out->height = e.height;
  out->sourceDepth = e.sourceDepth;
  if (e.flags & GCF_TILES) {
    out->tileCount = e.tileCount;
    out->textureWidth = e.textureWidth;
    out->textureHeight = e.textureHeight;
    out->textures = e.textures;
  } else {
    out->pixels = e.pixels;
  }
}

// A name too long for the field is cut, always leaving a final zero. Lookups compare the full
// name, so a cut one is not found again.
void SetName(GRAPHICCACHEENTRY* e, const char* name) {
  std::memset(e->name, 0, sizeof e->name);
  std::memcpy(e->name, name, std::min(std::strlen(name), sizeof e->name - 1));
}

// Pixel_Blend of src (w x h at sx, sy) into dst at (x + offset, y + offset), both in buffer
// coordinates, clipped to the two buffers; worked in 64 bits since part values are outside data.
void BlendClipped(uint32_t* dst, int32_t dstW, int32_t dstH, int64_t x, int64_t y, int32_t offset,
                  const uint32_t* src, int32_t srcW, int32_t srcH, int64_t sx, int64_t sy, int64_t w,
                  int64_t h, int32_t kind) {
  x += offset;
  y += offset;
  // Cutting the left or top edge moves the source start by the same amount. With x = -10, offset 1
  // and w = 100, x becomes -9, so sx grows by 9 and w drops to 91.
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  // A negative source start pushes the destination right instead: sx = -5 adds 5 to x and takes 5
  // from w.
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  w = std::min({w, int64_t{dstW} - x, int64_t{srcW} - sx});
  h = std::min({h, int64_t{dstH} - y, int64_t{srcH} - sy});
  // A part wholly outside either buffer ends up with no width or height. Past this test every
  // value lies within the 32-bit buffer sizes, so the casts below lose nothing.
  if (w <= 0 || h <= 0) return;
  Pixel_Blend(dst, static_cast<int32_t>(x), static_cast<int32_t>(y), dstW * 4, src, static_cast<int32_t>(sx),
              static_cast<int32_t>(sy), srcW * 4, static_cast<int32_t>(w), static_cast<int32_t>(h), kind);
}

// Blends the definition's blend parts into a filled entry's pixels; a part that does not load
// is skipped. Part values: kind, x, y, width, height, source x, source y.
void BlendParts(GRAPHICCACHEENTRY* e, int32_t count, const GRAPHICDEFPART* parts) {
  if (!parts) return;
  count = std::clamp(count, 0, static_cast<int32_t>(kGraphicDefParts));
  // Part positions count from the picture's own corner, so a bordered entry shifts them by one
  // pixel past its ring.
  const int32_t offset = GraphicCache_HasBorder(*e) ? 1 : 0;
  for (int32_t i = 0; i < count; ++i) {
    const GRAPHICDEFPART& part = parts[i];
    // The extra byte ends the string when a part's name fills its whole field.
    char name[sizeof part.name + 1] = {};
    std::memcpy(name, part.name, sizeof part.name);
    size_t size = 0;
    uint8_t* data = ReadFile(BaseFolder + "graph\\" + name, &size);
    if (!data) continue;
    int32_t w = 0, h = 0, bpp = 0;
    uint32_t* image = Image_Decode(IMAGE_BORDER_NONE, data, size, &w, &h, &bpp);
    std::free(data);
    if (!image) continue;
    const int32_t* v = part.values;
    // A part width or height of zero means the full size of the loaded image.
    BlendClipped(GraphicCache_Pixels32(*e), e->rowLength, e->rows, v[1], v[2], offset, image, w,
                 h, v[5], v[6], v[3] ? v[3] : w, v[4] ? v[4] : h, v[0]);
    Image_Free(image);
  }
}

// Converts in place, over the border ring as well, so that edge and picture keep the same tone. A
// value that is none of the named types is passed on to Pixel_Colourise as it is.
void ApplyColourType(GRAPHICCACHEENTRY* e, uint32_t colourType) {
  uint32_t* px = GraphicCache_Pixels32(*e);
  if (colourType == kColourTypeMono) Pixel_Mono(px, e->rowLength, e->rows, px);
  else if (colourType == kColourTypeSepia) Pixel_Sepia(px, e->rowLength, e->rows, px);
  else if (colourType != kColourTypeNone) Pixel_Colourise(colourType, px, e->rowLength, e->rows, px);
}

// Steps shared by every image entry once its pixels are filled: textures, in use, outputs.
GRAPHICCACHEENTRY* Finish(GRAPHICCACHEENTRY* e, GRAPHICCACHEINFO* out) {
  e->inUse = 1;
  if ((e->flags & GCF_TILES) && !GraphicCache_MakeTiles(e)) {
    FreeEntry(e);
    return nullptr;
  }
  FillInfo(*e, out);
  return e;
}

// Sizes of a filled image entry from its logical size.
void SetSizes(GRAPHICCACHEENTRY* e, int32_t width, int32_t height) {
  e->width = width;
  e->height = height;
  // The flags must be set before this call, because the border test looks at the entry. A bordered
  // 100 x 50 picture gets a rowLength of 102 and 52 rows.
  const int32_t border = GraphicCache_HasBorder(*e) ? 2 : 0;
  e->rowLength = width + border;
  e->rows = height + border;
}

// Pixels for a new entry taken from an entry of the same name and colour type.
uint32_t* PixelsFromSource(const GRAPHICCACHEENTRY& src, uint32_t flags) {
  if (flags & GCF_NO_BORDER) {
    int32_t w = 0, h = 0;
    // The cast is only for the parameter type, as the entry is just read.
    // GraphicCache_CopyOutPixels takes the cache lock again while GraphicCache_Load holds it, so
    // the lock has to allow re-entry by the same thread.
    return GraphicCache_CopyOutPixels(const_cast<GRAPHICCACHEENTRY*>(&src), &w, &h);
  }
  if (!GraphicCache_HasBorder(src)) return Pixel_AddBorder(GraphicCache_Pixels32(src), src.width, src.height);
  uint32_t* copy = AllocPixels(src.rowLength, src.rows);
  if (copy)
    std::memcpy(copy, src.pixels, static_cast<size_t>(src.rowLength) * static_cast<size_t>(src.rows) * 4);
  // With a border on both sides the ring is copied along with the picture.
  return copy;
}

// Decodes the named file into e (flags already set). False when it is missing or does not decode.
bool PixelsFromFile(GRAPHICCACHEENTRY* e, const char* name) {
  const std::string path =
      HasGraExtension(name) ? ThumbnailFolder() + name : BaseFolder + "graph\\" + name;
  size_t size = 0;
  uint8_t* data = ReadFile(path, &size);
  if (!data) return false;
  int mode = IMAGE_BORDER_NONE;
  // A file that brings its own ring is decoded without adding another.
  if (!(e->flags & GCF_NO_BORDER) && !(e->flags & GCF_FILE_BORDER))
    mode = (e->flags & GCF_CLEAR_BORDER) ? IMAGE_BORDER_TRANSPARENT : IMAGE_BORDER_REPEAT;
  int32_t w = 0, h = 0, bpp = 0;
  uint32_t* pixels = Image_Decode(mode, data, size, &w, &h, &bpp);
  std::free(data);
  if (!pixels) return false;
  // The decoded size includes the ring, whether added or from the file. A 100 x 50 picture with an
  // added ring comes back as 102 x 52, and the entry's logical size is 100 x 50 again.
  const int32_t border = (e->flags & GCF_NO_BORDER) ? 0 : 2;
  if (w - border < 1 || h - border < 1) {  // a file-border image needs more than its ring
    Image_Free(pixels);
    return false;
  }
  // The entry owns the decoded pixels from here on, and FreeEntry frees them.
  e->pixels = pixels;
  e->sourceDepth = bpp;
  SetSizes(e, w - border, h - border);
  return true;
}

}  // namespace

GraphicCacheState& GraphicCache_State() {
  static GraphicCacheState* state = new GraphicCacheState();  // never destroyed: see the lock
  return *state;
}

// Made on first use and never destroyed, so code that still releases graphics while static objects
// are torn down at exit finds a working lock.
CPlatCriticalSection& GraphicCache_Lock() {
  static CPlatCriticalSection* lock = new CPlatCriticalSection();
  return *lock;
}

// A freed slot fails because its inUse is cleared, but one filled again since then passes. A
// pointer must therefore not be used after its own last release.
bool GraphicCache_IsLive(const GRAPHICCACHEENTRY* e) {
  if (!e || !GraphicCache_State().ready || !e->inUse) return false;
  const GRAPHICCACHEENTRY* first = GraphicCache_State().entries.data();
  return e >= first && e < first + kGraphicCacheSlots;
}

// Hands the hit areas the mask functions as callbacks. Release goes by pointer because
// GraphicCache_LoadMask returns the mask bytes, not the entry.
void GraphicCache_ConnectHitAreas() {
  HITAREAMASKS masks;
  masks.load = GraphicCache_LoadMask;
  masks.fillRect = GraphicCache_FillMaskRect;
  masks.release = GraphicCache_ReleaseByPointer;
  HitArea_SetMaskSource(masks);
}

// Can run again on a ready cache: every entry is then freed whatever its references, and the
// definitions are loaded anew. The functions that make entries call it themselves when the cache
// is not ready.
bool GraphicCache_Init() {
  GraphicCache_ConnectHitAreas();
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  for (GRAPHICCACHEENTRY& e : s.entries)
    if (e.inUse || e.pixels || e.textures) FreeEntry(&e);
  s.bound = nullptr;
  GraphicDefs_LoadFile();
  s.ready = true;
  return true;
}

void GraphicCache_Shutdown() {
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  // A second shutdown ends here. A later load starts the cache again.
  if (!s.ready) return;
  for (GRAPHICCACHEENTRY& e : s.entries)
    if (e.inUse || e.pixels || e.textures) FreeEntry(&e);
  s.bound = nullptr;
  GraphicDefs_Free();
  s.ready = false;
}

bool GraphicCache_IsReady() {
  CPlatLock lock(GraphicCache_Lock());
  return GraphicCache_State().ready;
}

// Ends in one of three ways: a further reference to a matching shared entry, a new entry with
// pixels copied from a shared one, or a new entry decoded from its file.
GRAPHICCACHEENTRY* GraphicCache_Load(uint32_t flags, const char* name, GRAPHICCACHEINFO* out,
                                     uint32_t colourType, int32_t blendCount,
                                     const GRAPHICDEFPART* blendParts) {
  if (!name || !*name) return nullptr;
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  if (!s.ready) GraphicCache_Init();
  const bool blended = blendParts && blendCount > 0;
  // The lookup key is the name and colour type, without the parts, so a shared blended entry would
  // be handed to callers asking for the plain picture.
  if (blended) flags &= ~GCF_SHARED;
  if (HasGraExtension(name)) flags &= ~GCF_SHARED;  // save thumbnails change under the same name

  // A shareable entry of the same key is handed out; one of the same name and colour type
  // lends its decoded pixels.
  const GRAPHICCACHEENTRY* source = nullptr;
  for (GRAPHICCACHEENTRY& e : s.entries) {
    if (!e.inUse || !(e.flags & GCF_SHARED) || e.colourType != colourType || std::strcmp(e.name, name) != 0)
      continue;
    // The XOR leaves the bits in which the two differ, and only tiles and border count. A tiled
    // request does not get an untiled entry, but can still borrow its pixels below.
    if ((flags & GCF_SHARED) && ((flags ^ e.flags) & (GCF_TILES | GCF_NO_BORDER)) == 0) {
      ++e.extraRefs;
      FillInfo(e, out);
      return &e;
    }
    // Keep looking after this: a later slot may match exactly. The lender's reference count stays
    // as it is, since its pixels are copied.
    source = &e;
    // A private request can never be given an existing entry, so the first lender with the same
    // tile setting ends the search.
    if (!(flags & GCF_SHARED) && ((flags ^ e.flags) & GCF_TILES) == 0) break;
  }

  GRAPHICCACHEENTRY* e = FreeSlot();
  // Nothing is evicted to make room: with every slot taken the load fails.
  if (!e) return nullptr;
  e->flags = flags & ~GCF_FILE_BORDER;  // the pixels are decoded either way
  if (source) {
    e->pixels = PixelsFromSource(*source, flags);
    if (!e->pixels) {
      FreeEntry(e);
      return nullptr;
    }
    e->sourceDepth = source->sourceDepth;
    SetSizes(e, source->width, source->height);
  } else {
    // The file-border flag is needed only while decoding and is cleared again right after.
    e->flags = flags;
    const bool ok = PixelsFromFile(e, name);
    e->flags &= ~GCF_FILE_BORDER;
    if (!ok) {
      FreeEntry(e);
      return nullptr;
    }
  }
  // Blending comes before the colour conversion, so in a freshly decoded entry the parts are toned
  // together with the picture.
  if (blended) BlendParts(e, blendCount, blendParts);
  // Borrowed pixels already carry the colour type: converting them again would darken sepia.
  if (!source) ApplyColourType(e, colourType);
  SetName(e, name);
  e->colourType = colourType;
  // Counts the references beyond the first, so zero means one holder.
  e->extraRefs = 0;
  return Finish(e, out);
}

GRAPHICCACHEENTRY* GraphicCache_CreateSolid(uint32_t flags, const char* name, int32_t width,
                                            int32_t height, uint32_t colour, GRAPHICCACHEINFO* out,
                                            int32_t blendCount, const GRAPHICDEFPART* blendParts) {
  if (!name) return nullptr;
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  if (!s.ready) GraphicCache_Init();
  for (GRAPHICCACHEENTRY& e : s.entries) {
    // The name alone decides, and the size, colour, flags and parts of a later call are ignored.
    // Each different fill needs a name of its own.
    if (e.inUse && !(e.flags & GCF_MASK) && std::strcmp(e.name, name) == 0) {
      ++e.extraRefs;
      FillInfo(e, out);
      return &e;
    }
  }
  if (!MadeSizeOk(width, height)) return nullptr;
  GRAPHICCACHEENTRY* e = FreeSlot();
  if (!e) return nullptr;
  e->flags = flags & ~GCF_FILE_BORDER;
  SetSizes(e, width, height);
  uint32_t* px = AllocPixels(e->rowLength, e->rows);
  if (!px) {
    FreeEntry(e);
    return nullptr;
  }
  // Fills the border ring too, so the edge has the same colour as the inside.
  std::fill_n(px, static_cast<size_t>(e->rowLength) * static_cast<size_t>(e->rows), colour);
  e->pixels = px;
  BlendParts(e, blendCount, blendParts);
  SetName(e, name);
  e->sourceDepth = 32;
  return Finish(e, out);
}

// Null pixels give a blank entry of the size asked for, with every pixel zero.
GRAPHICCACHEENTRY* GraphicCache_CreateFromPixels(uint32_t flags, const uint32_t* pixels,
                                                 GRAPHICCACHEINFO* out, int32_t width, int32_t height) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_State().ready) GraphicCache_Init();
  if (!MadeSizeOk(width, height)) return nullptr;
  GRAPHICCACHEENTRY* e = FreeSlot();
  if (!e) return nullptr;
  e->flags = flags & ~GCF_FILE_BORDER;
  // A blank entry is kept private, so GraphicCache_Load neither hands it out nor borrows from it.
  if (!pixels) e->flags &= ~GCF_SHARED;
  SetSizes(e, width, height);
  if (pixels && GraphicCache_HasBorder(*e)) {
    e->pixels = Pixel_AddBorder(pixels, width, height);
  } else {
    e->pixels = AllocPixels(e->rowLength, e->rows);
    if (pixels && e->pixels)
      std::memcpy(e->pixels, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  if (!e->pixels) {
    FreeEntry(e);
    return nullptr;
  }
  SetName(e, kGraphicCachePixelsName);
  e->sourceDepth = 32;
  return Finish(e, out);
}

GRAPHICCACHEENTRY* GraphicCache_CloneConverted(GRAPHICCACHEENTRY* entry, GRAPHICCACHEINFO* out,
                                               uint32_t colourType) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_IsLive(entry) || !entry->pixels || (entry->flags & GCF_MASK)) return nullptr;
  GRAPHICCACHEENTRY* e = FreeSlot();
  if (!e) return nullptr;
  uint32_t* px = AllocPixels(entry->rowLength, entry->rows);
  // The slot has not been touched yet, so it is still free and needs no FreeEntry.
  if (!px) return nullptr;
  std::memcpy(px, entry->pixels, static_cast<size_t>(entry->rowLength) * static_cast<size_t>(entry->rows) * 4);
  e->pixels = px;
  // The shared flag is copied too, so a clone of a shared entry can be found by GraphicCache_Load
  // under the same name and its new colour type.
  e->flags = entry->flags;
  SetName(e, entry->name);
  e->sourceDepth = entry->sourceDepth;
  e->width = entry->width;
  e->height = entry->height;
  e->rowLength = entry->rowLength;
  e->rows = entry->rows;
  // Needs the pixels, rowLength and rows set above.
  ApplyColourType(e, colourType);
  e->colourType = colourType;
  return Finish(e, out);
}

uint8_t* GraphicCache_LoadMask(uint32_t packedSize, const char* name, int32_t* width, int32_t* height) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_State().ready) GraphicCache_Init();
  GRAPHICCACHEENTRY* e = FreeSlot();
  if (!e) return nullptr;
  int32_t w = 0, h = 0, bpp = 8;
  uint8_t* mask = nullptr;
  if (packedSize != 0) {
    // The width is in the high 16 bits and the height in the low 16: 0x00400020 asks for 64 x 32,
    // filled with 255. A zero in either half is refused.
    w = static_cast<int32_t>(packedSize >> 16);
    h = static_cast<int32_t>(packedSize & 0xFFFF);
    if (w <= 0 || h <= 0) return nullptr;
    mask = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h)));
    if (mask) std::memset(mask, 255, static_cast<size_t>(w) * static_cast<size_t>(h));
  } else {
    if (!name || !*name) return nullptr;
    const std::string path =
        HasGraExtension(name) ? BaseFolder + "\\" + name : BaseFolder + "graph\\" + name;
    size_t size = 0;
    uint8_t* data = ReadFile(path, &size);
    if (!data) return nullptr;
    mask = Image_DecodeMask8(data, size, &w, &h, &bpp);
    std::free(data);
  }
  // Covers both a failed allocation and a failed decode. The entry is written only after this, so
  // the early returns leave the slot free.
  if (!mask) return nullptr;
  e->pixels = mask;
  // Masks hold one byte a pixel. The flag keeps them out of the functions that would read four,
  // such as GraphicCache_CloneConverted and GraphicCache_CopyOutPixels.
  e->flags = GCF_MASK | GCF_NO_BORDER;
  e->colourType = 0;
  if (name) SetName(e, name);
  e->width = e->rowLength = w;
  e->height = e->rows = h;
  e->sourceDepth = 8;
  e->inUse = 1;
  if (width) *width = w;
  if (height) *height = h;
  return mask;
}

bool GraphicCache_AddRef(GRAPHICCACHEENTRY* entry) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_IsLive(entry)) return false;
  ++entry->extraRefs;
  return true;
}

void GraphicCache_Release(GRAPHICCACHEENTRY* entry) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_IsLive(entry)) return;
  // The count holds the extra references, so the last holder takes it below zero. After two loads
  // of a shared picture it is 1: the first release makes it 0, the second -1, and the entry is
  // freed.
  if (--entry->extraRefs < 0) FreeEntry(entry);
}

// Matches the pixel or mask pointer as well as the texture array, whichever the caller was given.
// The lock ends with the call, so a caller that goes on to use the entry needs a reference or the
// lock.
GRAPHICCACHEENTRY* GraphicCache_FindByPointer(const void* pointer) {
  if (!pointer) return nullptr;
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  if (!s.ready) return nullptr;
  for (GRAPHICCACHEENTRY& e : s.entries)
    if (e.inUse && (e.pixels == pointer || static_cast<const void*>(e.textures) == pointer)) return &e;
  return nullptr;
}

void GraphicCache_ReleaseByPointer(const void* pointer) {
  // Held across the search and the release, so the entry cannot be freed or reused in between. An
  // unknown or null pointer finds no entry and nothing happens.
  CPlatLock lock(GraphicCache_Lock());
  GraphicCache_Release(GraphicCache_FindByPointer(pointer));
}

uint32_t* GraphicCache_CopyOutPixels(GRAPHICCACHEENTRY* entry, int32_t* width, int32_t* height) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_IsLive(entry) || !entry->pixels || (entry->flags & GCF_MASK)) return nullptr;
  const int32_t w = entry->width, h = entry->height;
  uint32_t* out = AllocPixels(w, h);
  if (!out) return nullptr;
  // Skips the ring: in a bordered entry 100 wide the first picture pixel is at index 102 + 1 =
  // 103. The copy has no border and belongs to the caller.
  const int32_t b = GraphicCache_HasBorder(*entry) ? 1 : 0;
  const uint32_t* src = GraphicCache_Pixels32(*entry);
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(out + static_cast<size_t>(y) * w, src + static_cast<size_t>(y + b) * entry->rowLength + b,
                static_cast<size_t>(w) * 4);
  if (width) *width = w;
  if (height) *height = h;
  return out;
}

// Counts occupied slots, masks included, not references.
int32_t GraphicCache_EntriesInUse() {
  CPlatLock lock(GraphicCache_Lock());
  int32_t n = 0;
  for (const GRAPHICCACHEENTRY& e : GraphicCache_State().entries) n += e.inUse ? 1 : 0;
  return n;
}

// Also returns slots that are not in use, and takes no lock, so the caller checks inUse and does
// the locking.
GRAPHICCACHEENTRY* GraphicCache_Slot(int32_t index) {
  if (index < 0 || index >= kGraphicCacheSlots) return nullptr;
  return &GraphicCache_State().entries[static_cast<size_t>(index)];
}
