// The text job: a Shift-JIS text drawn into an image buffer within a box, wrapped at the box's
// width, ruby readings left out, the control escapes skipped and external glyphs drawn. Glyphs
// come from the bitmap fonts where they answer, else from the font of the job's type; both are
// the text room's, lent through ImageBuffer_SetTextFonts. Runs on the graphics worker.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "graphics/image_buffer.h"
#include "graphics/image_buffer_internal.h"
#include "platform/font.h"

namespace {

// What the text room lent. A job holds the lock while it runs, so the fonts cannot be taken
// back (and freed) under it.
std::mutex g_fontsLock;
const IMAGETEXTFONTS* g_fonts = nullptr;

constexpr uint16_t kExternalGlyph = 0xFF00;
constexpr int32_t kExternalGlyphs = 256;
// "\G11" is drawn as this pair side by side, or as the single glyph when the pair does not fit.
constexpr uint16_t kPairLeft = 0xFF64, kPairRight = 0xFF66, kPairSingle = 0xFF65;
constexpr int32_t kPairNumber = 11;

// The text settings of a job.
struct TEXTBOX {
  int32_t x, y, width, height, advance, lineHeight, size;
  uint32_t font;
  uint32_t colour;
};

class CGlyphPainter {
 public:
  CGlyphPainter(IMAGEBUFFER* target, const TEXTBOX& box, const IMAGETEXTFONTS& fonts)
      : target_(target), box_(box), fonts_(fonts) {
    font_ = fonts.create(box.font, box.size);
  }
  ~CGlyphPainter() { PlatFont_Delete(font_); }

  // One glyph with its cell's top-left at (px, py): from the bitmap fonts when they answer for
  // the font and code (a code the file lacks stays empty), else rasterised by the font into a
  // size x size cell, (size + 1) / 2 wide for a single byte.
  void Draw(uint16_t code, bool doubleByte, int64_t px, int64_t py) {
    if (fonts_.covers(box_.font, code)) {
      int32_t size = box_.size;
      uint32_t bytes = 0, singleWidth = 0;
      const uint8_t* bitmap = fonts_.findGlyph(box_.font, code, &size, &bytes, &singleWidth);
      const int64_t w = doubleByte ? size : singleWidth;
      if (!bitmap || size <= 0 || w <= 0 || static_cast<uint64_t>(w) * static_cast<uint64_t>(size) > bytes) return;
      Blend(bitmap, static_cast<int32_t>(w), size, px, py);
      return;
    }
    // Without a font the cell stays empty; the font's size bounds the cell.
    const int32_t h = box_.size, w = doubleByte ? box_.size : (box_.size + 1) / 2;
    if (!font_ || h <= 0 || w <= 0 || !Overlaps(w, h, px, py)) return;
    cell_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    fonts_.rasterize(font_, box_.font, box_.size, doubleByte, h, w, code, cell_.data());
    Blend(cell_.data(), w, h, px, py);
  }

 private:
  bool Overlaps(int32_t w, int32_t h, int64_t px, int64_t py) const {
    return px < target_->width && py < target_->height && px + w > 0 && py + h > 0;
  }

  // Every pixel of the w x h coverage at (px, py) with coverage g > 0 takes the colour by g
  // over what was there, and g as its alpha. Only the part inside the target is visited.
  void Blend(const uint8_t* coverage, int32_t w, int32_t h, int64_t px, int64_t py) {
    if (!Overlaps(w, h, px, py)) return;
    const uint8_t (*t)[256] = ImageBufferMultiply;
    const uint32_t colour = box_.colour;
    const int32_t x0 = static_cast<int32_t>(px < 0 ? -px : 0), y0 = static_cast<int32_t>(py < 0 ? -py : 0);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(w, target_->width - px));
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(h, target_->height - py));
    for (int32_t cy = y0; cy < y1; ++cy) {
      const int64_t ty = py + cy;
      for (int32_t cx = x0; cx < x1; ++cx) {
        const int64_t tx = px + cx;
        const uint8_t g = coverage[static_cast<size_t>(cy) * w + cx];
        if (g == 0) continue;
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

  IMAGEBUFFER* target_;
  TEXTBOX box_;
  const IMAGETEXTFONTS& fonts_;
  CPlatFont* font_ = nullptr;
  std::vector<uint8_t> cell_;
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void ImageBuffer_SetTextFonts(const IMAGETEXTFONTS* fonts) {
  std::lock_guard<std::mutex> guard(g_fontsLock);
  g_fonts = fonts;
}

void ImageBuffer_TextJob(IMAGEBUFFER* target, const char* text, const int32_t p[9]) {
  if (!target || !target->pixels || !text) return;
  std::lock_guard<std::mutex> guard(g_fontsLock);
  if (!g_fonts) return;
  const IMAGETEXTFONTS& fonts = *g_fonts;
  const TEXTBOX box = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], static_cast<uint32_t>(p[7]), static_cast<uint32_t>(p[8])};
  CGlyphPainter painter(target, box, fonts);
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  // A character's two bytes, the first low; the second is 0 at the end of the text.
  auto twoBytes = [&](size_t i) { return s[i + 1] && fonts.isDoubleByte(static_cast<uint16_t>(s[i] | s[i + 1] << 8)); };
  // Pen positions in 64 bits: script settings may be anything.
  int64_t px = box.x, py = box.y;
  const int64_t right = static_cast<int64_t>(box.x) + box.width;
  bool inRuby = false;
  // Before each character: a full line moves the pen to the next one, or ends the text when
  // that line would leave the box.
  auto room = [&]() {
    if (px + box.size <= right) return true;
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
        int32_t n = 0;
        while (IsDigit(s[i])) {
          if (n < kExternalGlyphs) n = n * 10 + (s[i] - '0');
          ++i;
        }
        if (!room()) return;
        if (n == kPairNumber && px + box.advance + box.size <= right) {
          painter.Draw(kPairLeft, true, px, py);
          px += box.advance;
          painter.Draw(kPairRight, true, px, py);
        } else if (n == kPairNumber) {
          painter.Draw(kPairSingle, true, px, py);
        } else if (n < kExternalGlyphs) {
          painter.Draw(static_cast<uint16_t>(kExternalGlyph + n), true, px, py);
        }
        px += box.advance;
        continue;
      }
    }
    if (inRuby && c == '|') {
      // The reading is skipped up to and including the closing brace.
      while (s[i] && s[i] != '}') i += twoBytes(i) ? 2 : 1;
      if (s[i]) ++i;
      inRuby = false;
      continue;
    }
    const bool wide = twoBytes(i);
    if (!room()) return;
    if (wide) {
      painter.Draw(static_cast<uint16_t>(c | s[i + 1] << 8), true, px, py);
      px += box.advance;
      i += 2;
    } else {
      painter.Draw(c, false, px, py);
      px += box.advance / 2;
      i += 1;
    }
  }
}
