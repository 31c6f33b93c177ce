// The graphic cache's pixel editors: copy, write, fill and blend rectangles of an entry, the
// mask editors, and the border refresh that keeps a bordered image's outer ring in step.
#include <algorithm>
#include <cstring>

#include "graphics/graphic_cache.h"
#include "graphics/graphic_cache_internal.h"
#include "graphics/pixel.h"

namespace {

// An entry the 32-bit editors may change.
bool Editable(const GRAPHICCACHEENTRY* e) {
  // A shared entry is refused because other holders use the same pixels under the same name, and a
  // mask because its buffer holds one byte per pixel where these editors step in four.
  return GraphicCache_IsLive(e) && e->pixels && !(e->flags & (GCF_SHARED | GCF_MASK));
}
// An entry the 32-bit editors may read from. Unlike Editable it accepts shared entries, since
// reading changes nothing for their other holders.
bool Readable(const GRAPHICCACHEENTRY* e) {
  return GraphicCache_IsLive(e) && e->pixels && !(e->flags & GCF_MASK);
}

// Clips a width x height rectangle at (x, y) in an image of dstW x dstH, read from (sx, sy) of
// an image of srcW x srcH (srcW < 0: a source of unknown size, only its origin is kept >= 0).
// Worked in 64 bits so that wild values from data files cannot overflow. False when nothing
// is left.
bool Clip(int32_t dstW, int32_t dstH, int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t srcW,
          int32_t srcH, int32_t& sx, int32_t& sy) {
  // The parameters are written back only on success, so a caller that gets false still has its
  // original values.
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  // Cutting columns off the destination's left moves the source origin along by the same amount,
  // so each pixel that is left keeps its partner. With x = -5, w = 10 and sx = 2 this gives X = 0,
  // W = 5 and SX = 7.
  if (X < 0) { SX -= X; W += X; X = 0; }
  if (Y < 0) { SY -= Y; H += Y; Y = 0; }
  // The same in the other direction: source columns before the image are dropped and the
  // destination moves right. With sx = -3, x = 10 and w = 8 the copy starts at 13 and is 5 wide. X
  // only grows here, so it stays at or above 0.
  if (SX < 0) { X -= SX; W += SX; SX = 0; }
  if (SY < 0) { Y -= SY; H += SY; SY = 0; }
  // The far edges are cut last, when both origins are final. An origin past the edge makes the
  // difference negative, and the test below rejects it.
  W = std::min<int64_t>(W, dstW - X);
  H = std::min<int64_t>(H, dstH - Y);
  // With an unknown source size nothing limits the far side, so the caller must supply enough
  // pixels for the clipped rectangle.
  if (srcW >= 0) {
    W = std::min<int64_t>(W, srcW - SX);
    H = std::min<int64_t>(H, srcH - SY);
  }
  if (W <= 0 || H <= 0) return false;
  x = static_cast<int32_t>(X); y = static_cast<int32_t>(Y);
  w = static_cast<int32_t>(W); h = static_cast<int32_t>(H);
  sx = static_cast<int32_t>(SX); sy = static_cast<int32_t>(SY);
  return true;
}

int32_t Border(const GRAPHICCACHEENTRY& e) { return GraphicCache_HasBorder(e) ? 1 : 0; }

// Address of image pixel (x, y), stepping over the border ring if there is one. For a bordered
// image 100 wide, rowLength is 102 and pixel (0, 0) is element 1 * 102 + 1 = 103.
uint32_t* At(const GRAPHICCACHEENTRY& e, int32_t x, int32_t y) {
  const int32_t b = Border(e);
  return GraphicCache_Pixels32(e) + static_cast<size_t>(y + b) * static_cast<size_t>(e.rowLength) + (x + b);
}

// After a change of the rectangle: border, then the tiles it touches when asked.
void Changed(GRAPHICCACHEENTRY* e, int32_t x, int32_t y, int32_t w, int32_t h, bool upload) {
  // The border has to be refreshed before the upload, because the tiles at the image's edge
  // include border pixels and would otherwise carry the old ones.
  if (GraphicCache_HasBorder(*e)) GraphicCache_RefreshBorder(e, IRECT{x, y, x + w, y + h});
  if (!upload) return;
  // Tile rectangles are in buffer coordinates. In a bordered entry image column x is buffer column
  // x + 1, and one more pixel on each side takes in the refreshed border, hence x to x + w + 2.
  // Pixel 0 alone gives columns 0 to 2.
  const IRECT area = GraphicCache_HasBorder(*e) ? IRECT{x, y, x + w + 2, y + h + 2} : IRECT{x, y, x + w, y + h};
  GraphicCache_UploadTouched(e, area);
}

// Shared body of the two copy functions. Both entries are checked under the lock, so neither can
// be released by another thread between the check and the copy.
void Copy(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t w, int32_t h, GRAPHICCACHEENTRY* src,
          int32_t sx, int32_t sy, bool upload) {
  CPlatLock lock(GraphicCache_Lock());
  if (!Editable(dst) || !Readable(src)) return;
  if (!Clip(dst->width, dst->height, x, y, w, h, src->width, src->height, sx, sy)) return;
  for (int32_t r = 0; r < h; ++r) std::memmove(At(*dst, x, y + r), At(*src, sx, sy + r), static_cast<size_t>(w) * 4);
  Changed(dst, x, y, w, h, upload);
}

void Blend(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t w, int32_t h, GRAPHICCACHEENTRY* src,
           int32_t sx, int32_t sy, int32_t kind, bool upload) {
  CPlatLock lock(GraphicCache_Lock());
  if (!Editable(dst) || !Readable(src)) return;
  if (!Clip(dst->width, dst->height, x, y, w, h, src->width, src->height, sx, sy)) return;
  // Pixel_Blend is given whole buffers, so the border offset is added here, separately for each
  // entry: one may have a border and the other not. The pitches are in bytes, four per pixel.
  const int32_t db = Border(*dst), sb = Border(*src);
  Pixel_Blend(GraphicCache_Pixels32(*dst), x + db, y + db, dst->rowLength * 4, GraphicCache_Pixels32(*src),
              sx + sb, sy + sb, src->rowLength * 4, w, h, kind);
  Changed(dst, x, y, w, h, upload);
}

}  // namespace

// The editors call this while they hold the cache lock, so that lock must be one the same thread
// can take again.
void GraphicCache_RefreshBorder(GRAPHICCACHEENTRY* entry, const IRECT& changed) {
  CPlatLock lock(GraphicCache_Lock());
  if (!Readable(entry) || !GraphicCache_HasBorder(*entry)) return;
  GRAPHICCACHEENTRY& e = *entry;
  uint32_t* px = GraphicCache_Pixels32(e);
  const size_t row = static_cast<size_t>(e.rowLength);
  const int32_t l = std::max(changed.left, 0), r = std::min(changed.right, e.width);
  const int32_t t = std::max(changed.top, 0), b = std::min(changed.bottom, e.height);
  if (l >= r || t >= b) return;
  // Side columns come first: the row copies below take their corner pixels from rows 1 and height,
  // whose outer columns must already be current.
  for (int32_t y = t; y < b; ++y) {
    uint32_t* line = px + static_cast<size_t>(y + 1) * row;
    if (l == 0) line[0] = line[1];
    if (r == e.width) line[e.width + 1] = line[e.width];
  }
  // Buffer columns l to r + 1: the corners follow when the change reaches a side.
  const size_t first = static_cast<size_t>(l), count = static_cast<size_t>(r - l + 2);
  // For a change of columns 0 to 4 in an image 10 wide, l = 0 and r = 4, so 6 pixels from buffer
  // column 0 are copied, the left corner among them.
  if (t == 0) std::memcpy(px + first, px + row + first, count * 4);
  if (b == e.height)
    std::memcpy(px + static_cast<size_t>(e.height + 1) * row + first, px + static_cast<size_t>(e.height) * row + first,
                count * 4);
}

void GraphicCache_CopyRect(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                           GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY) {
  Copy(dst, x, y, width, height, src, srcX, srcY, true);
}

void GraphicCache_CopyRectNoUpload(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width,
                                   int32_t height, GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY) {
  Copy(dst, x, y, width, height, src, srcX, srcY, false);
}

void GraphicCache_WritePixels(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width,
                              int32_t height, const uint32_t* pixels, int32_t srcX, int32_t srcY,
                              int32_t srcRowBytes) {
  CPlatLock lock(GraphicCache_Lock());
  if (!Editable(dst)) return;
  // The source size is passed as unknown because only a pointer and a row distance are given.
  // Clipping still moves srcX and srcY when the destination starts outside the image.
  if (!Clip(dst->width, dst->height, x, y, width, height, -1, -1, srcX, srcY)) return;
  for (int32_t r = 0; r < height; ++r) {
    uint32_t* d = At(*dst, x, y + r);
    if (pixels) {
      // srcRowBytes is in bytes, so the row offset is worked out on a byte pointer, and in
      // ptrdiff_t so that large images do not overflow 32 bits.
      const auto* s = reinterpret_cast<const uint8_t*>(pixels) +
                      static_cast<ptrdiff_t>(srcY + r) * srcRowBytes + static_cast<ptrdiff_t>(srcX) * 4;
      std::memcpy(d, s, static_cast<size_t>(width) * 4);
    } else {
      std::memset(d, 0, static_cast<size_t>(width) * 4);
    }
  }
  Changed(dst, x, y, width, height, true);
}

void GraphicCache_FillRect(GRAPHICCACHEENTRY* entry, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint32_t colour) {
  CPlatLock lock(GraphicCache_Lock());
  if (!Editable(entry)) return;
  // A fill has no source; these two only satisfy Clip, and what it writes into them is ignored.
  int32_t sx = 0, sy = 0;
  if (!Clip(entry->width, entry->height, x, y, width, height, -1, -1, sx, sy)) return;
  for (int32_t r = 0; r < height; ++r) std::fill_n(At(*entry, x, y + r), width, colour);
  // Only the border is refreshed. The textures keep the old pixels until a later upload covers the
  // area, for example GraphicCache_UploadAll.
  Changed(entry, x, y, width, height, false);
}

void GraphicCache_BlendRect(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                            GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY, int32_t kind) {
  Blend(dst, x, y, width, height, src, srcX, srcY, kind, true);
}

void GraphicCache_BlendRectNoUpload(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width,
                                    int32_t height, GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY,
                                    int32_t kind) {
  Blend(dst, x, y, width, height, src, srcX, srcY, kind, false);
}

void GraphicCache_CopyMaskRect(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                               GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY) {
  CPlatLock lock(GraphicCache_Lock());
  const uint32_t maskFlags = GCF_MASK | GCF_SHARED;
  if (!GraphicCache_IsLive(dst) || !GraphicCache_IsLive(src) || !dst->pixels || !src->pixels) return;
  // The destination must be a mask that is not shared, while the source may be a shared mask, as
  // it is only read.
  if ((dst->flags & maskFlags) != GCF_MASK || !(src->flags & GCF_MASK)) return;
  // The masks' own clipping rule: a negative source position shrinks the copy but keeps the
  // destination position.
  int64_t X = x, Y = y, W = width, H = height, SX = srcX, SY = srcY;
  if (X < 0) { SX -= X; W += X; X = 0; }
  if (Y < 0) { SY -= Y; H += Y; Y = 0; }
  // With srcX = -3, x = 10 and width = 8, five bytes go to column 10; Clip would have put them at
  // column 13.
  if (SX < 0) { W += SX; SX = 0; }
  if (SY < 0) { H += SY; SY = 0; }
  W = std::min({W, int64_t{dst->width} - X, int64_t{src->width} - SX});
  H = std::min({H, int64_t{dst->height} - Y, int64_t{src->height} - SY});
  if (W <= 0 || H <= 0) return;
  x = static_cast<int32_t>(X); y = static_cast<int32_t>(Y);
  width = static_cast<int32_t>(W); height = static_cast<int32_t>(H);
  srcX = static_cast<int32_t>(SX); srcY = static_cast<int32_t>(SY);
  auto* d = static_cast<uint8_t*>(dst->pixels);
  const auto* s = static_cast<const uint8_t*>(src->pixels);
  // Masks have no border, so a row is exactly width bytes and the offset needs no shift.
  for (int32_t r = 0; r < height; ++r)
    std::memmove(d + static_cast<size_t>(y + r) * dst->width + x, s + static_cast<size_t>(srcY + r) * src->width + srcX,
                 static_cast<size_t>(width));
}

void GraphicCache_FillMaskRect(uint8_t* mask, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value) {
  CPlatLock lock(GraphicCache_Lock());
  // The caller holds only the byte pointer, so the entry is looked up for its size and flags.
  // Offsets below are counted from mask itself, which therefore has to be the start of the buffer.
  GRAPHICCACHEENTRY* e = GraphicCache_FindByPointer(mask);
  if (!e || (e->flags & (GCF_MASK | GCF_SHARED)) != GCF_MASK) return;
  int32_t sx = 0, sy = 0;
  if (!Clip(e->width, e->height, x, y, width, height, -1, -1, sx, sy)) return;
  for (int32_t r = 0; r < height; ++r)
    std::memset(mask + static_cast<size_t>(y + r) * e->width + x, value, static_cast<size_t>(width));
}
