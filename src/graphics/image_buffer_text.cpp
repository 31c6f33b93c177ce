// The text job: a Shift-JIS text drawn into an image buffer within a box, wrapped at the box's
// width, ruby readings left out and the control escapes skipped. Runs on the graphics worker.
#include <cstring>
#include <string>
#include <vector>

#include "graphics/image_buffer.h"
#include "graphics/image_buffer_internal.h"
#include "platform/font.h"
#include "platform/sjis.h"

namespace {

// The text settings of a job.
struct TEXTBOX {
  int32_t x, y, width, height, advance, lineHeight, size, font;
  uint32_t colour;
};

// The face of a font type (low 16 bits, 1-6); bit 16 bold, bit 17 italic; types 5 and 6 are
// always bold. Null for another type: such a text draws no glyphs.
CPlatFont* CreateFont(int32_t typeAndStyle, int32_t size) {
  static const char* const kFaces[6] = {
      "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",          // MS Gothic
      "\x82\x6c\x82\x72 \x96\xbe\x92\xa9",                          // MS Mincho
      "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e",  // MS P Gothic
      "\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9",                  // MS P Mincho
      "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
      "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e",
  };
  const int32_t type = typeAndStyle & 0xFFFF;
  if (type < 1 || type > 6 || size < kPlatFontMinSize || size > 512) return nullptr;
  const bool bold = (typeAndStyle & 0x10000) || type >= 5;
  return PlatFont_Create(kFaces[type - 1], size, bold ? 700 : 400, (typeAndStyle & 0x20000) != 0);
}

class CGlyphPainter {
 public:
  CGlyphPainter(IMAGEBUFFER* target, const TEXTBOX& box) : target_(target), box_(box) {
    font_ = CreateFont(box.font, box.size);
  }
  ~CGlyphPainter() { PlatFont_Delete(font_); }

  // Draws the glyph of code into its cell at (px, py): size x size for a double-byte code,
  // (size + 1) / 2 wide otherwise.
  void Draw(uint16_t code, bool doubleByte, int64_t px, int64_t py) {
    if (!font_) return;
    PLATGLYPHMETRICS m;
    const int32_t bytes = PlatFont_GetGlyph(font_, code, &m, nullptr, 0);
    if (bytes <= 0) return;
    bitmap_.resize(static_cast<size_t>(bytes));
    if (PlatFont_GetGlyph(font_, code, &m, bitmap_.data(), static_cast<uint32_t>(bitmap_.size())) != bytes) return;
    const int32_t cellW = doubleByte ? box_.size : (box_.size + 1) / 2, cellH = box_.size;
    const int32_t rowBytes = static_cast<int32_t>(PlatFont_RowBytes(m.blackBoxX));
    const int32_t top = PlatFont_Ascent(font_) - m.originY;
    const uint32_t colour = box_.colour;
    const uint8_t (*t)[256] = ImageBufferMultiply;
    for (int32_t gy = 0; gy < m.blackBoxY; ++gy) {
      const int32_t cy = top + gy;
      const int64_t ty = py + cy;
      if (cy < 0 || cy >= cellH || ty < 0 || ty >= target_->height) continue;
      for (int32_t gx = 0; gx < m.blackBoxX; ++gx) {
        const int32_t cx = m.originX + gx;
        const int64_t tx = px + cx;
        if (cx < 0 || cx >= cellW || tx < 0 || tx >= target_->width) continue;
        const int32_t level = bitmap_[static_cast<size_t>(gy) * rowBytes + gx];
        if (level == 0) continue;
        const int32_t g = level >= 64 ? 255 : level * 4;
        uint32_t* d = ImageBuffer_Pixel(target_, static_cast<int32_t>(tx), static_cast<int32_t>(ty));
        uint32_t out = static_cast<uint32_t>(g) << 24;
        for (int shift : {0, 8, 16}) {
          const uint32_t c = (colour >> shift) & 0xFF, o = (*d >> shift) & 0xFF;
          out |= static_cast<uint32_t>((t[g][c] + t[255 - g][o]) & 0xFF) << shift;
        }
        *d = out;
      }
    }
  }

 private:
  IMAGEBUFFER* target_;
  TEXTBOX box_;
  CPlatFont* font_ = nullptr;
  std::vector<uint8_t> bitmap_;
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void ImageBuffer_TextJob(IMAGEBUFFER* target, const char* text, const int32_t p[9]) {
  if (!target || !target->pixels || !text) return;
  const TEXTBOX box = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], static_cast<uint32_t>(p[8])};
  CGlyphPainter painter(target, box);
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  // Pen positions in 64 bits: script settings may be anything.
  int64_t px = box.x, py = box.y;
  bool inRuby = false;
  // Before each character: a full line moves the pen to the next one, or ends the text when
  // that line would leave the box.
  auto room = [&]() {
    if (px + box.size <= static_cast<int64_t>(box.x) + box.width) return true;
    if (py + box.lineHeight + box.size > static_cast<int64_t>(box.y) + box.height) return false;
    py += box.lineHeight;
    px = box.x;
    return true;
  };
  for (size_t i = 0; s[i];) {
    const uint8_t c = s[i];
    if (c == '\\' && s[i + 1]) {
      const uint8_t e = s[i + 1];
      if (std::strchr("CNRcnr\\", e)) {
        i += 2;
        continue;
      }
      if (e == 'F' || e == 'f') {
        i += 2;
        if (IsDigit(s[i])) ++i;
        continue;
      }
      if (e == '{') {
        inRuby = true;
        i += 2;
        continue;
      }
      if (e == 'G' || e == 'S' || e == 'g' || e == 's') {
        i += 2;
        int32_t n = -1;
        if (IsDigit(s[i])) {
          n = 0;
          while (IsDigit(s[i])) {
            if (n < 100000) n = n * 10 + (s[i] - '0');
            ++i;
          }
        }
        if (!room()) return;
        // External glyphs come from the bitmap fonts; the platform faces have none of them, so
        // only the pen moves here.
        px += box.advance;
        continue;
      }
    }
    if (inRuby && c == '|') {
      // The reading is skipped up to and including the closing brace.
      while (s[i] && s[i] != '}') i += PlatText_IsSjisLead(s[i]) && s[i + 1] ? 2 : 1;
      if (s[i]) ++i;
      inRuby = false;
      continue;
    }
    const bool twoBytes = PlatText_IsSjisLead(c) && s[i + 1];
    if (!room()) return;
    if (twoBytes) {
      painter.Draw(static_cast<uint16_t>(c << 8 | s[i + 1]), true, px, py);
      px += box.advance;
      i += 2;
    } else {
      painter.Draw(c, false, px, py);
      px += box.advance / 2;
      i += 1;
    }
  }
}
