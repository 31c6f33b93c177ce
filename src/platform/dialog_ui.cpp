/*
 * Paints dialogs in software and runs them modally in an SDL window of their own. Dlg_Run holds
 * the state (focus, pressed button, texts, caret), changes it as events arrive and marks the
 * picture dirty; Dlg_Render then repaints everything into a 32-bit buffer that is copied to the
 * window. Text goes through CDlgFont, whose glyph cache serves both measuring and drawing, so
 * wrapping, centring and the caret agree with what is painted. Focus, pressed button and hit
 * results are indices into the layout's items, with -1 for none.
 */
#include "platform/dialog_ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/font.h"
#include "platform/sjis.h"
#include "platform/window_internal.h"

namespace {

// The program's dialogs name this face; the font service maps it to the installed Japanese
// user-interface face.
constexpr char kFaceName[] = "Meiryo UI";
// Colours are 0xAARRGGBB, the layout of the ARGB8888 texture the finished picture is copied to.
constexpr uint32_t kFace = 0xFFF0F0F0;
constexpr uint32_t kFooter = 0xFFE4E4E8;
constexpr uint32_t kRule = 0xFFD0D0D8;
constexpr uint32_t kText = 0xFF101010;
constexpr uint32_t kGroupLine = 0xFFB8B8C0;
constexpr uint32_t kButtonFace = 0xFFFDFDFD;
constexpr uint32_t kButtonDown = 0xFFD8E6F8;
constexpr uint32_t kButtonEdge = 0xFF8A8A96;
constexpr uint32_t kFocusEdge = 0xFF3C78D8;
constexpr uint32_t kFieldFace = 0xFFFFFFFF;

// One cached character. left and top lead from the pen position on the baseline to the box's upper
// left corner, with top counted upwards. coverage holds width * height bytes without row padding,
// 0 to 255, and is empty for a character with no pixels.
struct GLYPH {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

// Mixes src over dst by cover (0 to 255) times the alpha of src; the result is opaque. The channel
// difference is signed, so darkening works as well: from 240 to 16 at cover 128 gives 240 - 112 =
// 128.
uint32_t Blend(uint32_t dst, uint32_t src, int cover) {
  if (cover <= 0) return dst;
  int a = ((src >> 24) * cover) / 255;
  auto mix = [a](uint32_t d, uint32_t s, int shift) {
    int dv = (d >> shift) & 0xFF, sv = (s >> shift) & 0xFF;
    return static_cast<uint32_t>(dv + ((sv - dv) * a) / 255) << shift;
  };
  return 0xFF000000u | mix(dst, src, 16) | mix(dst, src, 8) | mix(dst, src, 0);
}

// A drawing view on a buffer it does not own. Clipping relies on w and h alone, so the buffer must
// hold at least w * h pixels.
struct PICTURE {
  std::vector<uint32_t>& px;
  int w;
  int h;
  void Put(int x, int y, uint32_t c, int cover = 255) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint32_t& d = px[static_cast<size_t>(y) * w + x];
    d = Blend(d, c, cover);
  }
  // Overwrites without blending. The right and bottom edges are exclusive, and a rectangle that is
  // reversed or outside the picture draws nothing.
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Frame(const PLATRECT& r, uint32_t c) {
    Fill(r.left, r.top, r.right, r.top + 1, c);
    Fill(r.left, r.bottom - 1, r.right, r.bottom, c);
    Fill(r.left, r.top, r.left + 1, r.bottom, c);
    Fill(r.right - 1, r.top, r.right, r.bottom, c);
  }
  // A filled disc with a soft edge.
  void Disc(float cx, float cy, float radius, uint32_t c) {
    // The distance is taken from each pixel's centre, and the edge fades over one pixel: with
    // radius 10, a distance of 9.5 is fully covered, 10 is half covered and 10.5 is clear. The
    // extra pixel around the bounds leaves room for that fade.
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y) {
      for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
        float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
        float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
        Put(x, y, c, static_cast<int>(cover * 255));
      }
    }
  }
};

}  // namespace

// ---- font ------------------------------------------------------------------------------

// The dialogs' face is the one the platform's font service gives for the dialog font the
// program names; characters are drawn through it one by one, as the game's text is.
struct CDlgFont::Impl {
  std::map<int, PlatFontPtr> fonts;  // by pixel size
  std::unordered_map<uint64_t, GLYPH> glyphs;
  bool open = false;

  // A font that could not be created is stored as null too, so a missing size is not requested
  // again for each character.
  CPlatFont* At(int px) {
    auto it = fonts.find(px);
    if (it != fonts.end()) return it->second.get();
    CPlatFont* f = PlatFont_Create(kFaceName, px, 400, false);
    fonts.emplace(px, PlatFontPtr(f));
    return f;
  }

  const GLYPH& Get(char32_t cp, int px) {
    // The size fills the upper 32 bits and the character the lower 32, so no two pairs share a
    // key: 'A' at 16 pixels is 0x0000001000000041.
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    GLYPH g;
    CPlatFont* f = At(px);
    // The service takes Shift-JIS codes; a character outside it shows as '?', which is also
    // what it becomes when the engine receives the text.
    std::string sjis = PlatText_Utf8ToSjis(Dlg_Utf32ToUtf8(std::u32string(1, cp)));
    // Two bytes are packed with the lead byte high, so 0x82 0xA0 becomes 0x82A0. A conversion of
    // any other length leaves '?'.
    uint16_t code = '?';
    if (sjis.size() == 1) code = static_cast<unsigned char>(sjis[0]);
    if (sjis.size() == 2)
      code = static_cast<uint16_t>(static_cast<unsigned char>(sjis[0]) << 8 | static_cast<unsigned char>(sjis[1]));
    PLATGLYPHMETRICS m{};
    // The first call passes no buffer and only asks for the size. Zero means a character with an
    // advance but no pixels, such as a space; a negative size is a failure and leaves an empty
    // glyph of no width, which is cached as well.
    int32_t size = f != nullptr ? PlatFont_GetGlyph(f, code, &m, nullptr, 0) : -1;
    if (size >= 0) {
      g.advance = m.advanceX;
      g.left = m.originX;
      g.top = m.originY;
      if (size > 0) {
        std::vector<uint8_t> grey(static_cast<size_t>(size));
        PlatFont_GetGlyph(f, code, &m, grey.data(), static_cast<uint32_t>(size));
        g.width = m.blackBoxX;
        g.height = m.blackBoxY;
        // The service's rows can be longer than the box is wide, so source rows are stepped by
        // this length while the cached rows are packed tightly.
        uint32_t row = PlatFont_RowBytes(m.blackBoxX);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
          for (int x = 0; x < g.width; ++x) {
            uint8_t v = grey[static_cast<size_t>(y) * row + x];  // 0..64
            // Scales 65 levels to a byte: 32 becomes 128 and 63 becomes 252. The top level is
            // handled apart because 64 * 4 = 256 would wrap to 0 and leave holes in solid strokes.
            g.coverage[static_cast<size_t>(y) * g.width + x] = v >= 64 ? 255 : static_cast<uint8_t>(v * 4);
          }
        }
      }
    }
    // References into an unordered_map survive later insertions, so a returned glyph stays valid
    // while others are added.
    return glyphs.emplace(key, std::move(g)).first->second;
  }

  int Ascent(int px) {
    CPlatFont* f = At(px);
    return f != nullptr ? PlatFont_Ascent(f) : px;
  }
};

CDlgFont::CDlgFont() : impl_(std::make_unique<Impl>()) {}
CDlgFont::~CDlgFont() = default;

bool CDlgFont::IsOpen() const { return impl_->open; }

bool CDlgFont::Open() {
  // Being able to make the standard text size decides whether the font counts as open. After a
  // failure the stored null keeps it closed on later calls.
  if (!impl_->open) impl_->open = impl_->At(kDlgTextPx) != nullptr;
  return impl_->open;
}

int CDlgFont::Measure(const std::u32string& text, int px) {
  if (!IsOpen()) return 0;
  int w = 0;
  // Width is the plain sum of advances, the same steps Draw takes, so text can be measured in
  // pieces and the pieces added up.
  for (char32_t c : text) w += impl_->Get(c, px).advance;
  return w;
}

void CDlgFont::Draw(std::vector<uint32_t>& pic, int picW, int picH, int x, int y, const std::u32string& text, int px,
                    uint32_t colour) {
  if (!IsOpen()) return;
  PICTURE p{pic, picW, picH};
  // y is the top of the line, not the baseline. Space beyond the pixel size is split evenly: a
  // line height of 20 at 16 pixels would move the text down by 2.
  int baseline = y + impl_->Ascent(px) + (LineHeight(px) - px) / 2;
  for (char32_t c : text) {
    const GLYPH& g = impl_->Get(c, px);
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        p.Put(x + g.left + gx, baseline - g.top + gy, colour, g.coverage[static_cast<size_t>(gy) * g.width + gx]);
    x += g.advance;
  }
}

// ---- text helpers -----------------------------------------------------------------------

std::u32string Dlg_Utf8ToUtf32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The lead byte gives the length and its own low bits; each following byte adds six. E3 81 82
    // goes 0x3, 0xC1, 0x3042.
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // A character cut off at the end of the string is dropped.
    if (i + n > s.size()) break;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string Dlg_Utf32ToUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Fills lines greedily and can break between any two characters, as Japanese text needs, but
// prefers the last space in the line. Line feeds force a break and carriage returns are ignored.
// The result has at least one line, even for empty text.
std::vector<std::u32string> Dlg_WrapText(CDlgFont& font, const std::u32string& text, int px, int maxWidth) {
  std::vector<std::u32string> lines;
  std::u32string line;
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\r') continue;
    if (c == U'\n') {
      lines.push_back(line);
      line.clear();
      width = 0;
      continue;
    }
    int cw = font.Measure(std::u32string(1, c), px);
    // The check for an empty line lets a character wider than maxWidth stand alone instead of
    // putting an empty line before it.
    if (!line.empty() && width + cw > maxWidth) {
      size_t space = line.rfind(U' ');
      // If five equal characters fit, "ab cdef" overflows at 'e': "ab" is stored, "cd" moves to
      // the next line and 'e' follows it. When the overflowing character is itself a space, the
      // whole line is stored and that space dropped.
      if (c != U' ' && space != std::u32string::npos && space > 0) {
        lines.push_back(line.substr(0, space));
        line = line.substr(space + 1);
      } else {
        lines.push_back(line);
        line.clear();
      }
      // The carried-over part has a new width, so it is measured afresh before the next character
      // is added.
      width = font.Measure(line, px);
      if (c == U' ' && line.empty()) continue;  // no line starts with the space that broke it
    }
    line.push_back(c);
    width += cw;
  }
  lines.push_back(line);
  return lines;
}

// ---- drawing ----------------------------------------------------------------------------

namespace {

void DrawIcon(CDlgFont& font, PICTURE& p, const PLATRECT& r, DlgIcon icon) {
  float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
  // The radius keeps one pixel free inside the shorter side: a 32-pixel box gives 15, and from
  // that a symbol size of 19.
  float radius = std::min(r.right - r.left, r.bottom - r.top) / 2.0f - 1.0f;
  uint32_t symbolColour = 0xFFFFFFFF;
  std::u32string symbol;
  switch (icon) {
    case DlgIcon::Error:
      p.Disc(cx, cy, radius, 0xFFD83B3B);
      symbol = U"×";
      break;
    case DlgIcon::Question:
      p.Disc(cx, cy, radius, 0xFF2F6FD0);
      symbol = U"?";
      break;
    case DlgIcon::Information:
      p.Disc(cx, cy, radius, 0xFF2F6FD0);
      symbol = U"i";
      break;
    case DlgIcon::Warning: {
      // A rounded-off yellow triangle.
      for (int y = r.top; y < r.bottom; ++y) {
        float t = (y + 0.5f - r.top) / (r.bottom - r.top);
        // Half the triangle's width grows from nothing at the top to radius at the bottom,
        // softened at the sides in the same way as the disc.
        float half = t * radius;
        for (int x = r.left; x < r.right; ++x) {
          float d = std::fabs(x + 0.5f - cx);
          p.Put(x, y, 0xFFF2C12E, static_cast<int>(std::clamp(half - d + 0.5f, 0.0f, 1.0f) * 255));
        }
      }
      symbol = U"!";
      symbolColour = kText;
      // The triangle is widest near its base, so the mark is moved down from the middle of the
      // box.
      cy += radius * 0.2f;
      break;
    }
    case DlgIcon::None: return;
  }
  int px = static_cast<int>(radius * 1.3f);
  int w = font.Measure(symbol, px);
  font.Draw(p.px, p.w, p.h, static_cast<int>(cx - w / 2.0f), static_cast<int>(cy - font.LineHeight(px) / 2.0f), symbol,
            px, symbolColour);
}

}  // namespace

// Paints the whole picture from layout and state without changing either. Items are drawn in list
// order, so a later item covers an earlier one where they overlap.
void Dlg_Render(CDlgFont& font, const DLGLAYOUT& layout, const DLGSTATE& state, std::vector<uint32_t>& pic) {
  pic.assign(static_cast<size_t>(layout.width) * layout.height, kFace);
  PICTURE p{pic, layout.width, layout.height};
  // A footerTop of 0 means the dialog has no footer strip.
  if (layout.footerTop > 0) {
    p.Fill(0, layout.footerTop, layout.width, layout.height, kFooter);
    p.Fill(0, layout.footerTop, layout.width, layout.footerTop + 1, kRule);
  }
  const int lh = font.LineHeight(kDlgTextPx);
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const DLGITEM& it = layout.items[i];
    const PLATRECT& r = it.rect;
    bool focused = state.focus == static_cast<int>(i);
    switch (it.kind) {
      case DlgItemKind::Text: {
        int y = r.top;
        for (const std::u32string& line :
             Dlg_WrapText(font, Dlg_Utf8ToUtf32(it.textUtf8), kDlgTextPx, r.right - r.left)) {
          int x = it.rightAligned ? r.right - font.Measure(line, kDlgTextPx) : r.left;
          font.Draw(pic, layout.width, layout.height, x, y, line, kDlgTextPx, kText);
          y += lh;
        }
        break;
      }
      case DlgItemKind::Group: {
        // The frame's top edge runs through the middle of the label's line. The fill before the
        // label then clears the part of that edge behind the text.
        p.Frame(PLATRECT{r.left, r.top + lh / 2, r.right, r.bottom}, kGroupLine);
        if (!it.textUtf8.empty()) {
          std::u32string label = Dlg_Utf8ToUtf32(it.textUtf8);
          int w = font.Measure(label, kDlgTextPx);
          p.Fill(r.left + 6, r.top, r.left + 14 + w, r.top + lh, kFace);
          font.Draw(pic, layout.width, layout.height, r.left + 10, r.top, label, kDlgTextPx, kText);
        }
        break;
      }
      case DlgItemKind::Button: {
        bool down = state.pressed == static_cast<int>(i);
        p.Fill(r.left, r.top, r.right, r.bottom, down ? kButtonDown : kButtonFace);
        // The default button is marked while no button has the focus, because Enter would press it
        // then. Once a button has the focus, Enter goes to that one and the default loses its
        // mark.
        bool highlight =
            focused || (it.isDefault && (state.focus < 0 || layout.items[state.focus].kind != DlgItemKind::Button));
        p.Frame(r, highlight ? kFocusEdge : kButtonEdge);
        if (focused) p.Frame(PLATRECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFocusEdge);
        std::u32string label = Dlg_Utf8ToUtf32(it.textUtf8);
        int w = font.Measure(label, kDlgTextPx);
        font.Draw(pic, layout.width, layout.height, (r.left + r.right - w) / 2, (r.top + r.bottom - lh) / 2, label,
                  kDlgTextPx, kText);
        break;
      }
      case DlgItemKind::Edit: {
        p.Fill(r.left, r.top, r.right, r.bottom, kFieldFace);
        p.Frame(r, focused ? kFocusEdge : kButtonEdge);
        std::u32string text = Dlg_Utf8ToUtf32(state.editUtf8);
        std::u32string comp = Dlg_Utf8ToUtf32(state.compositionUtf8);
        // Four pixels are kept free on each side. A 324-pixel field leaves 316, so text 330 wide
        // scrolls by 330 + 2 - 316 = 16 and the caret lands at 314, still inside.
        int inner = r.right - r.left - 8;
        int tw = font.Measure(text, kDlgTextPx), cw = font.Measure(comp, kDlgTextPx);
        // Scroll so the end of the text (where the caret is) stays in view.
        int scroll = std::max(0, tw + cw + 2 - inner);
        // The text is drawn into a buffer of its own so that scrolled text is cut at the field's
        // inner edge; drawn straight into the picture it would run over its surroundings.
        std::vector<uint32_t> field(static_cast<size_t>(inner) * (r.bottom - r.top - 2), kFieldFace);
        int fh = r.bottom - r.top - 2;
        int ty = (fh - lh) / 2;
        font.Draw(field, inner, fh, -scroll, ty, text, kDlgTextPx, kText);
        // Text still being composed follows the entered text in another colour and underlined,
        // since it is not yet part of the result.
        font.Draw(field, inner, fh, tw - scroll, ty, comp, kDlgTextPx, kFocusEdge);
        PICTURE f{field, inner, fh};
        if (!comp.empty()) f.Fill(tw - scroll, ty + lh - 2, tw + cw - scroll, ty + lh - 1, kFocusEdge);
        if (focused && state.caretOn) f.Fill(tw + cw - scroll, ty + 1, tw + cw - scroll + 1, ty + lh - 1, kText);
        for (int y = 0; y < fh; ++y)
          for (int x = 0; x < inner; ++x)
            p.Put(r.left + 4 + x, r.top + 1 + y, field[static_cast<size_t>(y) * inner + x]);
        break;
      }
      case DlgItemKind::Icon: DrawIcon(font, p, r, it.icon); break;
    }
  }
}

// ---- running ----------------------------------------------------------------------------

namespace {

bool Focusable(const DLGITEM& it) { return it.kind == DlgItemKind::Button || it.kind == DlgItemKind::Edit; }

// Only buttons and edit fields can be hit, so clicks on text, groups and icons give -1. Right and
// bottom edges are exclusive.
int HitItem(const DLGLAYOUT& layout, int x, int y) {
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const DLGITEM& it = layout.items[i];
    if (Focusable(it) && x >= it.rect.left && x < it.rect.right && y >= it.rect.top && y < it.rect.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

int NextFocus(const DLGLAYOUT& layout, int from, int step, bool buttonsOnly) {
  int n = static_cast<int>(layout.items.size());
  for (int k = 1; k <= n; ++k) {
    // The double remainder keeps the index in range when stepping backwards: with 7 items, going
    // back from 0 gives (-1 + 7) % 7 = 6. The last step returns to the starting item, and with no
    // candidate the focus stays where it was.
    int i = ((from + step * k) % n + n) % n;
    const DLGITEM& it = layout.items[i];
    if (buttonsOnly ? it.kind == DlgItemKind::Button : Focusable(it)) return i;
  }
  return from;
}

size_t CountChars(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Keeps the first `limit` characters of text (all of it for 0), dropping control characters.
std::string Admit(const std::string& current, const char* text, int limit) {
  std::string out = current;
  std::u32string add = Dlg_Utf8ToUtf32(text);
  for (char32_t c : add) {
    if (c < 0x20 || c == 0x7F) continue;
    // The limit covers the text already present: with a limit of 30 and 28 characters entered, an
    // input of five adds its first two.
    if (limit > 0 && CountChars(out) >= static_cast<size_t>(limit)) break;
    out += Dlg_Utf32ToUtf8(std::u32string(1, c));
  }
  return out;
}

void DropLastChar(std::string& utf8) {
  // Removes bytes from the end up to and including the lead byte, so a three-byte character
  // disappears in one step and no broken sequence is left.
  while (!utf8.empty()) {
    unsigned char c = static_cast<unsigned char>(utf8.back());
    utf8.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

// The font is opened at the first call and then shared by all dialogs. A failure is remembered as
// well, so later calls return null without trying again.
CDlgFont* Dlg_Font() {
  static CDlgFont* font = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto* f = new CDlgFont();
    if (f->Open())
      font = f;
    else
      delete f;
  }
  return font;
}

// Blocks until a button or a cancel closes the dialog and returns that id, or -1 when no window,
// font or renderer is available. The edit text is written back on every normal close, cancel
// included, so callers must look at the result before using it.
int Dlg_Run(const DLGLAYOUT& layout, std::string* editUtf8) {
  // A dialog nobody can see would wait for ever.
  if (layout.width <= 0 || layout.height <= 0 || !PlatWin_CanShowWindows()) return -1;
  CDlgFont* font = Dlg_Font();
  if (font == nullptr) return -1;

  SDL_Window* owner = layout.owned ? PlatWin_SdlWindow() : nullptr;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (owner != nullptr) {
    int ox, oy, ow, oh;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    // Centres the dialog on its owner: for an owner at 100 that is 640 wide, a 360-wide dialog
    // starts at 240. Without an owner SDL centres it on the display.
    x = ox + (ow - layout.width) / 2;
    y = oy + (oh - layout.height) / 2;
  }
  SDL_Window* win = SDL_CreateWindow(layout.titleUtf8.c_str(), x, y, layout.width, layout.height,
                                     SDL_WINDOW_HIDDEN | (owner != nullptr ? SDL_WINDOW_SKIP_TASKBAR : 0));
  if (win == nullptr) return -1;
  // The software renderer draws into the window's surface, which SDL would otherwise hand to the
  // display through an OpenGL texture: on a machine without a graphics device that loads the
  // software OpenGL libraries (some 60 MB, kept to the end) for a message box.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* tex = ren != nullptr ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                        layout.width, layout.height)
                                    : nullptr;
  // tex is null when either the renderer or the texture failed, so this one exit cleans up after
  // both.
  if (tex == nullptr) {
    if (ren != nullptr) SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    return -1;
  }
  if (owner != nullptr) SDL_SetWindowModalFor(win, owner);
  uint32_t id = SDL_GetWindowID(win);

  DLGSTATE st;
  if (editUtf8 != nullptr) st.editUtf8 = *editUtf8;
  // The first edit field gets the focus, so typing can start at once. Without one it goes to the
  // default button, or to the first button if none is marked as default.
  for (size_t i = 0; i < layout.items.size(); ++i) {
    if (layout.items[i].kind == DlgItemKind::Edit) {
      st.focus = static_cast<int>(i);
      break;
    }
  }
  if (st.focus < 0) {
    for (size_t i = 0; i < layout.items.size(); ++i) {
      if (layout.items[i].kind == DlgItemKind::Button && (st.focus < 0 || layout.items[i].isDefault))
        st.focus = static_cast<int>(i);
    }
  }

  // Must run whenever the focus may enter or leave an edit field. Text input is on only while a
  // field has the focus, and the rectangle tells the input method where to place its own window.
  auto syncTextInput = [&]() {
    if (st.focus >= 0 && layout.items[st.focus].kind == DlgItemKind::Edit) {
      const PLATRECT& r = layout.items[st.focus].rect;
      SDL_Rect ir{r.left, r.top, r.right - r.left, r.bottom - r.top};
      SDL_SetTextInputRect(&ir);
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  };

  SDL_ShowWindow(win);
  SDL_RaiseWindow(win);
  SDL_SetWindowInputFocus(win);
  syncTextInput();

  std::vector<uint32_t> pic;
  // INT32_MIN stands for "still open", so no button or cancel id may have that value.
  int result = INT32_MIN;
  bool dirty = true;
  uint32_t caretFlip = SDL_GetTicks() + 500;
  // Only sets the result; the loop ends at its next check, and everything is released in one place
  // below. An index of -1 or an edit field does nothing.
  auto activate = [&](int index) {
    if (index >= 0 && layout.items[index].kind == DlgItemKind::Button) result = layout.items[index].id;
  };
  auto defaultButton = [&]() {
    int first = -1;
    for (size_t i = 0; i < layout.items.size(); ++i) {
      if (layout.items[i].kind != DlgItemKind::Button) continue;
      if (layout.items[i].isDefault) return static_cast<int>(i);
      if (first < 0) first = static_cast<int>(i);
    }
    return first;
  };

  while (result == INT32_MIN) {
    if (dirty) {
      Dlg_Render(*font, layout, st, pic);
      // The row length is given in bytes, four for each pixel.
      SDL_UpdateTexture(tex, nullptr, pic.data(), layout.width * 4);
      SDL_RenderClear(ren);
      SDL_RenderCopy(ren, tex, nullptr, nullptr);
      SDL_RenderPresent(ren);
      dirty = false;
    }
    SDL_Event e;
    // The wait is limited so that the caret can blink without input. It flips only when a wait
    // ends with no event.
    if (!SDL_WaitEventTimeout(&e, 250)) {
      // The signed difference stays right when the tick counter wraps: 5 - 0xFFFFFFF0 is 21, so
      // the moment counts as passed.
      if (static_cast<int32_t>(SDL_GetTicks() - caretFlip) >= 0) {
        st.caretOn = !st.caretOn;
        caretFlip = SDL_GetTicks() + 500;
        dirty = true;
      }
      continue;
    }
    bool ours = false;
    // Text events are taken whatever window they name, and keys also when they name none. Window
    // and mouse events must carry this dialog's id, since their meaning and coordinates belong to
    // one window.
    switch (e.type) {
      case SDL_WINDOWEVENT: ours = e.window.windowID == id; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: ours = e.key.windowID == id || e.key.windowID == 0; break;
      case SDL_TEXTINPUT: ours = true; break;
      case SDL_TEXTEDITING: ours = true; break;
      case SDL_MOUSEMOTION: ours = e.motion.windowID == id; break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: ours = e.button.windowID == id; break;
      default: break;
    }
    if (!ours) {
      PlatWin_HandleEventWhileModal(e);
      continue;
    }
    bool inEdit = st.focus >= 0 && layout.items[st.focus].kind == DlgItemKind::Edit;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        // With a cancelId of -1 the close box and Esc do nothing, and the player has to choose a
        // button.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && layout.cancelId != -1) result = layout.cancelId;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) dirty = true;
        if (e.window.event == SDL_WINDOWEVENT_TAKE_FOCUS) SDL_SetWindowInputFocus(win);
        break;
      case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        bool composing = !st.compositionUtf8.empty();
        if (composing) break;  // keys belong to the input method while it composes
        if (k == SDLK_TAB) {
          st.focus = NextFocus(layout, st.focus, (e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1, false);
          syncTextInput();
        } else if ((k == SDLK_LEFT || k == SDLK_UP || k == SDLK_RIGHT || k == SDLK_DOWN) && !inEdit) {
          // Arrows move between buttons only and never into an edit field, so text input needs no
          // update here.
          st.focus = NextFocus(layout, st.focus, (k == SDLK_LEFT || k == SDLK_UP) ? -1 : 1, true);
        } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
          // Enter presses the focused button; from an edit field it presses the default one.
          activate(!inEdit && st.focus >= 0 ? st.focus : defaultButton());
        } else if (k == SDLK_SPACE && !inEdit) {
          activate(st.focus);
        } else if (k == SDLK_ESCAPE) {
          if (layout.cancelId != -1) result = layout.cancelId;
        } else if (k == SDLK_BACKSPACE && inEdit) {
          DropLastChar(st.editUtf8);
        }
        dirty = true;
        break;
      }
      case SDL_TEXTINPUT:
        if (inEdit) st.editUtf8 = Admit(st.editUtf8, e.text.text, layout.editLimit);
        // Committed text replaces the composition. If it were kept, the same characters would show
        // twice and keys would still be held back for the input method.
        st.compositionUtf8.clear();
        dirty = true;
        break;
      case SDL_TEXTEDITING:
        if (inEdit) st.compositionUtf8 = e.edit.text;
        dirty = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          int hit = HitItem(layout, e.button.x, e.button.y);
          if (hit >= 0) {
            st.focus = hit;
            if (layout.items[hit].kind == DlgItemKind::Button) st.pressed = hit;
            syncTextInput();
            dirty = true;
          }
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && st.pressed >= 0) {
          // A button acts on release, and only if the pointer is still over it, so a press can be
          // taken back by dragging away.
          if (HitItem(layout, e.button.x, e.button.y) == st.pressed) activate(st.pressed);
          st.pressed = -1;
          dirty = true;
        }
        break;
      default: break;
    }
  }

  SDL_StopTextInput();
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  // The owner is used again only if it is still the main window, so a pointer to a window that has
  // gone never reaches SDL.
  if (owner != nullptr && PlatWin_SdlWindow() == owner) {
    SDL_RaiseWindow(owner);
    SDL_SetWindowInputFocus(owner);
  }
  if (editUtf8 != nullptr) *editUtf8 = st.editUtf8;
  return result;
}
