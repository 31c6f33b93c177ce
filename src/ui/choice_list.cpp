/*
 * Keeps a column of story choices as parallel arrays indexed by row: text line, frame image, hover
 * image, style, id and target. SetStyles comes first, because AddChoice takes image names and
 * colours from the styles, measures the frame and then lays out every row again. Show and Hide
 * switch the images, the glyphs and the hit area together. The mouse, through the operation table,
 * and the keys, through OnKey, both end in Select and Decide. Decide records the choice's id as
 * taken and hands back its target.
 */
#include "ui/choice_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/seam_trace.h"
#include "core/hit_area.h"
#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/mouse_cursor.h"
#include "graphics/scene_list.h"
#include "sound/sound.h"
#include "vm/system_data.h"
#include "text/font.h"
#include "text/glyph_sprites.h"

CTextBrunch* ChoiceList = nullptr;

namespace {

constexpr int32_t kChoiceLayer = 32;
constexpr uint32_t kOutline = 0x00513974u;
// Top of the first row, indexed by the number of choices; entry 0 is a filler because Layout
// returns early for an empty list. Three choices start at 134 and, a row step of 79 apart, stand
// at 134, 213 and 292.
constexpr int32_t kFirstTop[6] = {0, 204, 172, 134, 95, 25};
constexpr int32_t kRowStep = 79;
constexpr int32_t kCentrePan = 0;

CTextBrunch* List(void* owner) { return static_cast<CTextBrunch*>(owner); }

// Callbacks that get the list as a plain pointer, so the owner registered under this kind must be
// a CTextBrunch. The item numbers passed in are row indexes, as set in Layout.
const HITAREAOWNEROPS kOps = [] {
  HITAREAOWNEROPS o;
  o.hasSelection = [](void* l) { return List(l)->HasSelection(); };
  o.select = [](void* l, int32_t item) { List(l)->Select(item); };
  o.decide = [](void* l, int32_t item) { return List(l)->Decide(item); };
  o.index = [](void* l) { return List(l)->Selected(); };
  return o;
}();

void CopyName(char (&out)[32], const char* name) {
  // Clearing first and copying at most 31 bytes keeps the name terminated; a longer one is cut. A
  // null name becomes empty, which MakeObject and PlaySound take as none.
  std::memset(out, 0, sizeof out);
  if (name) std::strncpy(out, name, sizeof out - 1);
}

void ShowObject(CDisplayObject* obj, bool on) {
  if (obj) CDisplayObject::SetVisibilityBits(obj, on, VIS_SCRIPT);
}

CDisplayObject* MakeObject(const char* name) {
  if (!name || !*name) return nullptr;
  const uint32_t id = SceneList_CreateObjectAtLayerEx(name, -1, kChoiceLayer, 0, nullptr);
  CDisplayObject* obj = id ? SceneList_FindById(id) : nullptr;
  // A new object starts hidden, so a choice added before Show stays off the screen. An id of 0
  // means that creation failed and gives null.
  ShowObject(obj, false);
  return obj;
}

void DeleteObject(CDisplayObject*& obj) {
  if (obj) SceneList_DeleteObject(obj);
  obj = nullptr;
}

void Corners(uint32_t out[4], uint32_t colour) {
  for (int i = 0; i < 4; ++i) out[i] = colour;
}

}  // namespace

// ---- text lines ----

TEXTLINE* TextLine_Layout(const char* text, uint32_t colour) {
  if (!text) text = "";
  const size_t bytes = std::strlen(text);
  TEXTLINE* line = new (std::nothrow) TEXTLINE;
  if (!line) return nullptr;
  // One entry per byte plus one is always enough, since a glyph uses at least one byte. The zeroed
  // spare entry is the terminator on which the other TextLine functions stop, even when the loop
  // below ends early.
  line->glyphs = static_cast<GLYPHSPRITE**>(std::calloc(bytes + 1, sizeof(GLYPHSPRITE*)));
  if (!line->glyphs) {
    delete line;
    return nullptr;
  }
  uint32_t colours[4], outline[4];
  Corners(colours, colour);
  Corners(outline, kOutline);
  int32_t x = 0;
  size_t n = 0;
  bool complete = true;
  for (size_t i = 0; i < bytes;) {
    const uint8_t b0 = static_cast<uint8_t>(text[i]);
    // A lead byte that is the very last byte has no partner and is taken as a single-byte
    // character, so the read never passes the end of the text.
    const bool wide = Sjis_IsDoubleByte(b0) && i + 1 < bytes;
    // The lead byte goes into the low half: bytes 0x82 0xA0 give 0xA082.
    const uint16_t code = wide ? static_cast<uint16_t>(b0 | static_cast<uint8_t>(text[i + 1]) << 8) : b0;
    GLYPHSPRITE* g = GlyphSprite_Create(code, colours, outline, nullptr, 0, 1, 0);
    if (!g) {
      // The glyphs made so far are kept and the line is still returned, but it stays at x 0
      // because its full width is unknown.
      complete = false;
      break;
    }
    GlyphSprite_SetPosition(g, x, 0);
    line->glyphs[n++] = g;
    // The default font may only be chosen by the first glyph: its size is read after it.
    const int32_t size = Font_DefaultSize();
    // Single-byte characters advance by half the font size, rounded up: 12 for size 24, 13 for
    // size 25.
    x += wide ? size : (size + 1) / 2;
    i += wide ? 2 : 1;
  }
  if (complete) {
    // Two double-byte characters and one single-byte character at size 24 are 60 wide, so the line
    // moves right by 610. A line wider than the screen gets a negative shift and sticks out
    // equally on both sides.
    const int32_t dx = (1280 - x) / 2;
    for (size_t k = 0; k < n; ++k) GlyphSprite_Move(line->glyphs[k], dx, 0);
  }
  return line;
}

void TextLine_SetY(TEXTLINE* line, int32_t y) {
  if (!line) return;
  // Glyphs can only be shifted here, so the distance is taken from the y stored last. Setting the
  // same y twice therefore moves nothing the second time.
  for (GLYPHSPRITE** g = line->glyphs; g && *g; ++g) GlyphSprite_Move(*g, 0, y - line->y);
  line->y = y;
}

void TextLine_SetColors(TEXTLINE* line, uint32_t colour) {
  if (!line) return;
  uint32_t c[4];
  Corners(c, colour);
  for (GLYPHSPRITE** g = line->glyphs; g && *g; ++g) GlyphSprite_SetColors(*g, c);
}

void TextLine_Show(TEXTLINE* line, bool show) {
  if (!line) return;
  for (GLYPHSPRITE** g = line->glyphs; g && *g; ++g) GlyphSprite_SetFlags(*g, show, kGlyphHiddenChoice);
}

void TextLine_Free(TEXTLINE* line) {
  if (!line) return;
  // The glyphs go before the array that is needed to reach them.
  for (GLYPHSPRITE** g = line->glyphs; g && *g; ++g) GlyphSprite_Destroy(*g);
  std::free(line->glyphs);
  delete line;
}

// ---- the list ----

CTextBrunch::CTextBrunch() {
  HitArea_SetOwnerOps(kHitOwnerChoiceList, &kOps);
  hit_ = HitArea_Create(kHitPriorityChoiceList, 0);
  if (hit_) {
    hit_->SetOwner(kHitOwnerChoiceList, this);
    // Failure here leaves the list without a hit area but still usable by key, which is why later
    // uses of hit_ test it. On success the area waits disabled until Show.
    if (!hit_->SetDataType(kHitDataRects, nullptr)) {
      HitArea_RemoveOwner(this, -1);
      hit_ = nullptr;
    } else {
      hit_->disabled = 1;
    }
  }
  valid_ = 1;
}

CTextBrunch::~CTextBrunch() {
  if (valid_) {
    // Hide has to run while the slots and valid_ are intact: it lifts the cursor's auto-hide
    // block, and after DestroyChoices it would return at once.
    if (shown_) Hide();
    DestroyChoices();
  }
  HitArea_RemoveOwner(this, -1);
  hit_ = nullptr;
}

void CTextBrunch::SetStyles(const CHOICESTYLEDESC& normal, const CHOICESTYLEDESC& chosen) {
  if (!valid_) return;
  auto fill = [](CHOICESTYLE& s, const CHOICESTYLEDESC& d) {
    CopyName(s.hoverImage, d.hoverImage);
    CopyName(s.frameImage, d.frameImage);
    s.normalColour = static_cast<uint32_t>(d.normalColour);
    s.hoverColour = static_cast<uint32_t>(d.hoverColour);
    s.decideColour = static_cast<uint32_t>(d.decideColour);
    CopyName(s.hoverSound, d.hoverSound);
    CopyName(s.decideSound, d.decideSound);
    s.valid = 1;
  };
  fill(normal_, normal);
  fill(taken_, chosen);
  CopyName(showSound_, normal.showSound);
  shown_ = 0;
}

// Copes with a half-filled slot, since each release accepts null, so AddChoice can use it to back
// out at any stage. It does not change count_; the caller does.
void CTextBrunch::FreeSlot(uint32_t i) {
  TextLine_Free(lines_[i]);
  lines_[i] = nullptr;
  DeleteObject(hovers_[i]);
  DeleteObject(frames_[i]);
  styles_[i] = nullptr;
  texts_[i] = nullptr;
  ids_[i] = 0;
  targets_[i] = 0;
  std::memset(rects_[i], 0, sizeof rects_[i]);
}

int32_t CTextBrunch::AddChoice(const char* text, int32_t target, int32_t choiceId) {
  if (!valid_ || count_ >= static_cast<uint32_t>(kChoiceMax)) return -1;
  const uint32_t i = count_;
  CHOICESTYLE* style = &normal_;
  // The taken style needs a non-zero id and both styles set; otherwise the normal style is used
  // without asking the system data.
  if (choiceId != 0 && normal_.valid && taken_.valid && SystemData_IsChoiceTaken(choiceId)) style = &taken_;
  styles_[i] = style;
  ids_[i] = choiceId;
  texts_[i] = text;
  targets_[i] = target;
  hovers_[i] = MakeObject(style->hoverImage);
  frames_[i] = MakeObject(style->frameImage);
  // The size is measured once per style and shared by all its choices, so later frames of that
  // style are assumed to be equally large.
  if ((style->frameWidth == 0 || style->frameHeight == 0) && frames_[i]) {
    int32_t w = 0, h = 0;
    CDisplayObject::GetSize(frames_[i], &w, &h);
    style->frameWidth = w;
    style->frameHeight = h;
  }
  lines_[i] = TextLine_Layout(text, style->normalColour);
  // count_ has not been raised yet, so clearing the slot is enough to undo the attempt.
  if (!lines_[i]) {
    FreeSlot(i);
    return -1;
  }
  if (!shown_) TextLine_Show(lines_[i], false);
  ++count_;
  // From six choices on the rows close up until they fit; without room the choice goes.
  const int32_t n = static_cast<int32_t>(count_);
  const int32_t h = style->frameHeight;
  const int32_t H = clip_[3] - clip_[1];
  if (n >= 6) {
    // Finds the largest gap, at most 4, with which all rows fit. Eight rows of height 90 need 752
    // at gap 4 and exactly 720 at gap 0, so they are accepted; nine would need gap -10 and the new
    // one is refused. The 64-bit product cannot overflow.
    int32_t gap = 4;
    while (static_cast<int64_t>(n) * (h + gap) > H) --gap;
    // Refusing before Layout runs leaves the earlier rows where they were.
    if (gap < 0) {
      --count_;
      FreeSlot(i);
      return -1;
    }
  }
  // Every row moves, not just the new one, because the first top and the step depend on the count.
  Layout();
  if (shown_) {
    ShowObject(frames_[i], true);
    TextLine_Show(lines_[i], true);
  }
  return n - 1;
}

// Each row takes its width from its own style, but all rows share the height of the last choice's
// style. AddChoice tests the gap with that same height, so the two must stay in agreement.
void CTextBrunch::Layout() {
  const int32_t n = static_cast<int32_t>(count_);
  if (n == 0) return;
  const CHOICESTYLE* last = styles_[n - 1];
  const int32_t h = last->frameHeight;
  const int32_t W = clip_[2] - clip_[0];
  const int32_t H = clip_[3] - clip_[1];
  int32_t first = 0, step = kRowStep;
  if (n <= 5) {
    first = kFirstTop[n];
  } else {
    // Repeats the search of AddChoice, which has already refused any count needing a negative gap.
    // Six rows of height 100 keep gap 4, step 104 and start at (720 - 624) / 2 = 48.
    int32_t gap = 4;
    while (static_cast<int64_t>(n) * (h + gap) > H) --gap;
    step = h + gap;
    first = (H - n * step) / 2 + clip_[1];
  }
  const int32_t fontSize = Font_DefaultSize();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t fw = styles_[i]->frameWidth;
    const int32_t x = (W - fw) / 2;
    const int32_t y = first + i * step;
    int32_t* r = rects_[i];
    r[0] = x;
    r[1] = y;
    r[2] = x + fw;
    r[3] = y + h;
    if (hit_) {
      // The item number is the row index, which is what the hit area later passes to Select and
      // Decide. If the new rectangle is refused the item is cleared.
      if (!hit_->SetRect(IRECT{r[0], r[1], r[2], r[3]}, i)) hit_->ClearItem(i);
    }
    for (CDisplayObject* o : {hovers_[i], frames_[i]})
      if (o) CDisplayObject::SetPosition(o, static_cast<float>(x), static_cast<float>(y), false);
    // Centres the text in the frame's height: a frame of 60 with font size 24 puts it 18 below the
    // frame's top.
    TextLine_SetY(lines_[i], y + (h - fontSize) / 2);
  }
}

void CTextBrunch::PlaySound(const char* name) const {
  if (!name || !*name) return;
  const int32_t id = Sound_LoadEffect(name, -1, kCentrePan, 1);
  // A negative id means the sound did not load; the list goes on silently.
  if (id >= 0) Sound_Play(id, 0);
}

void CTextBrunch::Show() {
  Seam_Call("CTextBrunch::Show", {Seam_Ptr(this)});
  if (!valid_ || shown_) return;
  for (uint32_t i = 0; i < count_; ++i) {
    ShowObject(frames_[i], true);
    TextLine_Show(lines_[i], true);
  }
  PlaySound(showSound_);
  if (MouseCursor) {
    MouseCursor->BlockAutoHide(true);
    // Puts the pointer on the middle of the first row; the rectangles are ready because AddChoice
    // ran Layout.
    if (count_ > 0) MouseCursor->MoveTo((rects_[0][0] + rects_[0][2]) / 2, (rects_[0][1] + rects_[0][3]) / 2);
  }
  if (hit_) hit_->disabled = 0;
  shown_ = 1;
}

void CTextBrunch::Hide() {
  // The shown_ test pairs each release of the cursor block with an earlier Show. The choices and
  // selected_ are kept.
  if (!valid_ || !shown_) return;
  for (uint32_t i = 0; i < count_; ++i) {
    ShowObject(hovers_[i], false);
    ShowObject(frames_[i], false);
    TextLine_Show(lines_[i], false);
  }
  if (MouseCursor) MouseCursor->BlockAutoHide(false);
  if (hit_) hit_->disabled = 1;
  shown_ = 0;
}

void CTextBrunch::Select(int32_t index) {
  if (!valid_) return;
  // -2 is resolved before the range test, which would otherwise reject it as below -1.
  if (index == -2) {
    if (selected_ != -1 || count_ == 0) return;
    index = 0;
  }
  if (index >= static_cast<int32_t>(count_) || index < -1) return;
  if (selected_ >= 0 && selected_ < static_cast<int32_t>(count_)) {
    const uint32_t o = static_cast<uint32_t>(selected_);
    // A row with a hover image swaps it with its frame; a row without one keeps the frame and only
    // changes its text colour. The old row is restored before selected_ changes, as its index
    // comes from there.
    if (hovers_[o]) {
      ShowObject(hovers_[o], false);
      ShowObject(frames_[o], true);
    }
    TextLine_SetColors(lines_[o], styles_[o]->normalColour);
  }
  selected_ = index;
  if (index >= 0) {
    const uint32_t s = static_cast<uint32_t>(index);
    if (hovers_[s]) {
      ShowObject(hovers_[s], true);
      ShowObject(frames_[s], false);
    }
    TextLine_SetColors(lines_[s], styles_[s]->hoverColour);
    PlaySound(styles_[s]->hoverSound);
  }
}

int32_t CTextBrunch::Decide(int32_t index) {
  if (!valid_) return -1;
  // Select is skipped for the row already highlighted, as it would play the hover sound again. An
  // index of -1 clears the highlight and so ends in -1 below.
  if (index != -2 && index != selected_) Select(index);
  if (selected_ < 0 || selected_ >= static_cast<int32_t>(count_)) return -1;
  const uint32_t s = static_cast<uint32_t>(selected_);
  TextLine_SetColors(lines_[s], styles_[s]->decideColour);
  PlaySound(styles_[s]->decideSound);
  SystemData_SetChoiceTaken(ids_[s]);
  return targets_[s];
}

int32_t CTextBrunch::OnKey(int32_t key) {
  if (!valid_) return -1;
  const int32_t n = static_cast<int32_t>(count_);
  // With nothing highlighted, any key only highlights the first row, so Enter cannot decide a
  // choice that has not been marked.
  if (selected_ == -1) {
    if (n > 0) Select(0);
    return -1;
  }
  switch (key) {
    case 13:
    case 32:
      return Decide(-2);
    // Left and Up go back, Right and Down go forward, and both wrap: with four rows, Up on row 0
    // goes to row 3.
    case 37:
    case 38:
      Select(selected_ == 0 ? n - 1 : selected_ - 1);
      return -1;
    case 39:
    case 40:
      Select(selected_ >= n - 1 ? 0 : selected_ + 1);
      return -1;
    default:
      return -1;
  }
}

void CTextBrunch::DestroyChoices() {
  for (uint32_t i = 0; i < count_; ++i) FreeSlot(i);
  count_ = 0;
  // The list is finished after this: Show, Select, Decide and AddChoice all return early once
  // valid_ is 0.
  valid_ = 0;
  selected_ = -1;
}

bool CTextBrunch::GetRect(int32_t i, int32_t rect[4]) const {
  if (i < 0 || i >= static_cast<int32_t>(count_)) return false;
  std::memcpy(rect, rects_[i], sizeof rects_[i]);
  return true;
}

const TEXTLINE* CTextBrunch::Line(int32_t i) const {
  return i >= 0 && i < static_cast<int32_t>(count_) ? lines_[i] : nullptr;
}

bool CTextBrunch::IsTakenStyle(int32_t i) const {
  return i >= 0 && i < static_cast<int32_t>(count_) && styles_[i] == &taken_;
}

void TextBrunch_AddChoice(const char* text, int32_t target) {
  if (ChoiceList) ChoiceList->AddChoice(text, target, 0);
}
