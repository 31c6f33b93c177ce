// The backlog view: the entries' heights, the view's slots, labels and buttons, scrolling, and
// opening and closing it one interpreter level up over the script.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/hit_area.h"
#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "vm/call_stack.h"
#include "vm/interpreter.h"
#include "vm/registries.h"
#include "vm/script_image.h"
#include "core/bytes.h"
#include "text/font.h"
#include "text/text_label.h"
#include "text/text_save.h"
#include "ui/backlog.h"
#include "ui/backlog_internal.h"
#include "ui/button.h"
#include "ui/message_window.h"
#include "ui/scroll_bar.h"

// Shows the recorded messages as a scrolling list built from a fixed table of slots, and holds the
// script one level up meanwhile. Backlog_OpenView calls Backlog_BuildView, which calls
// Backlog_LayoutView to fill slots with labels, images and buttons; a later layout at another
// scroll value moves the slots still in view instead of making them again. Entries are stacked by
// their stored heights, and Backlog_MeasureEntry works out a height by walking the text without
// drawing. Slots hold button indexes of the current group, so they must be released before that
// group is deleted. Backlog_CloseView undoes the two call-stack frames pushed on opening.
BACKLOGVIEWSTATE BacklogView = {};

namespace {

constexpr int32_t kViewTop = 45;      // the oldest shown entry never starts above this
constexpr int32_t kViewBottom = 675;  // the newest entry ends here at offset 0
constexpr int32_t kScreenHeight = 720;
// The sum of 45 above kViewTop and 720 - 675 = 45 below kViewBottom. It must change with either
// edge, or the scroll range no longer ends with the oldest entry's top at kViewTop.
constexpr int32_t kViewExtra = 90;    // the margins above and below the entries
constexpr int32_t kLabelHeight = 382;
constexpr int32_t kSlotButtons = 10;
constexpr int32_t kSpeakerLayer = 23;
constexpr int32_t kOverlayLayer = 35;
constexpr int32_t kLabelGlyphLayer = 1;  // drawn after the objects of the upper levels
// Used only when the scroll bar has no steps of its own. A page of 600 is 30 less than the 630
// pixels between kViewTop and kViewBottom, so one line step of overlap remains.
constexpr int32_t kDefaultLineStep = 30, kDefaultPageStep = 600;
constexpr uint32_t kMultiply = 1;  // draw mode of the darkening colour object
constexpr uint32_t kFixedHeightFlags = 0x80100000u;  // mode 2: own start point and line mode
// Bits an entry offers and a button definition asks for; one shared bit is enough for the button
// to appear.
constexpr int32_t kVoiceMask = 1, kStateMask = 2, kNameMask = 4;
// The caption flag is the same bit as kVoiceMask, so a definition meant for voiced entries also
// gets the label as its caption.
constexpr int32_t kFromSpeaker = 0x10000, kCaptionFlag = 0x1;

// One shown entry with everything made for it. The slot owns its label and images, while the
// buttons belong to the view group and are held here only by index.
struct VIEWSLOT {
  int32_t entry = -1;  // the entry's index; -1 free
  CDisplayObject* background = nullptr;
  CTextLabel* label = nullptr;
  float x = 0.0f, y = 0.0f;
  int32_t width = 0, height = 0;
  // Set during a layout for each slot still in use; a slot left at 0 at the end of the pass is
  // released.
  int32_t visited = 0;
  int32_t buttonCount = 0;
  int32_t buttons[kSlotButtons] = {};
  // Runs parallel to buttons: targets[k] is the script offset that goes with buttons[k].
  int32_t targets[kSlotButtons] = {};
  CDisplayObject* speaker = nullptr;
};

VIEWSLOT Slots[kBacklogViewSlots];
CDisplayObject* Background = nullptr;
CDisplayObject* Overlay = nullptr;
// Set by Backlog_BuildView before the first layout, because FillSlot derives the layers of its
// images from it.
int32_t ViewLevel = 1;

int32_t L(int32_t i) { return BacklogLayoutSettings[i]; }
bool FixedHeight() { return BacklogViewSaved[kBacklogCfgMode] == 2; }
int32_t LabelWidth() {
  return L(kBacklogViewWidth) - L(kBacklogRightMargin) - L(kBacklogLabelX) - L(kBacklogLeftMargin);
}

// Null for a missing or empty name and for a failed creation, so callers must check the result
// before placing the image.
CDisplayObject* CreateImage(const char* name, int32_t layer) {
  if (!name || !*name) return nullptr;
  const uint32_t id = SceneList_CreateObjectAtLayer(name, -1, 0, layer);
  return id ? SceneList_FindById(id) : nullptr;
}

void DeleteObject(CDisplayObject*& obj) {
  // The object is deleted only while the scene list still holds it, so a pointer whose object has
  // already left the scene is just cleared.
  if (obj && SceneList_Contains(obj)) SceneList_DeleteObject(obj);
  obj = nullptr;
}

// A null group means the button indexes are dropped without removing buttons, which is needed when
// they belong to an earlier group that no longer exists.
void ReleaseSlot(VIEWSLOT& s, CButton* group) {
  if (group)
    for (int32_t k = 0; k < s.buttonCount; ++k) group->Remove(s.buttons[k]);
  if (s.label) CTextLabel::Destroy(s.label);
  DeleteObject(s.background);
  DeleteObject(s.speaker);
  s = VIEWSLOT{};
}

void MoveSlot(VIEWSLOT& s, CButton* group, int32_t dy) {
  if (dy == 0) return;
  const float d = static_cast<float>(dy);
  if (s.label) CTextLabel::MoveBy(s.label, 0, dy);
  if (s.background) CDisplayObject::MoveBy(s.background, 0.0f, d, false);
  if (s.speaker) CDisplayObject::MoveBy(s.speaker, 0.0f, d, false);
  if (group)
    for (int32_t k = 0; k < s.buttonCount; ++k) group->MoveBy(s.buttons[k], 0, dy);
  // The next layout takes its shift from this value, so it must follow each move of the slot's
  // objects.
  s.y += d;
}

// The name of a snapshot as one string: its non-empty cells in order.
std::string NameText(const CBacklogEntry* e) {
  BACKLOGSNAPSHOTVIEW v;
  std::string out;
  if (!Backlog_ReadSnapshot(e->name, &v)) return out;
  for (int32_t i = 0; i < v.textLength; ++i)
    if (v.text[i] != 0) out.push_back(static_cast<char>(v.text[i]));
  return out;
}

TEXTLABELDESC LabelDesc() {
  TEXTLABELDESC d{};
  const uint32_t extra = FixedHeight() ? kFixedHeightFlags : 0;
  d.nameFlags = static_cast<uint32_t>(L(kBacklogNameFlags)) | extra;
  d.messageFlags = static_cast<uint32_t>(L(kBacklogMsgFlags)) | extra;
  d.nameColor = static_cast<uint32_t>(L(kBacklogNameColour));
  d.messageColor = d.rubyColor = static_cast<uint32_t>(L(kBacklogMsgColour));
  d.namePitchX = L(kBacklogNamePitchX);
  d.messagePitchX = L(kBacklogMsgPitchX);
  d.namePitchY = L(kBacklogNamePitchY);
  d.messagePitchY = L(kBacklogMsgPitchY);
  d.width = LabelWidth();
  d.height = kLabelHeight;
  d.nameFontType = static_cast<uint32_t>(L(kBacklogNameFont));
  d.messageFontType = static_cast<uint32_t>(L(kBacklogMsgFont));
  d.nameSize = L(kBacklogNameSize);
  d.messageSize = L(kBacklogMsgSize);
  // F0-F5 are the description's last six words: F0 and F1 are kept by the label unused (F1 is
  // the entry height of mode 2), F2-F5 place the name and the message in mode 2.
  const int32_t* f = BacklogLayoutSettings + kBacklogLabelExtra;
  d.reserved[0] = f[0];
  d.reserved[1] = f[1];
  d.nameOffsetX = f[2];
  d.nameY = f[3];
  d.messageOffsetX = f[4];
  d.messageOffsetY = f[5];
  return d;
}

// Fills slot s with entry e whose top is at top; false when the label cannot be made.
bool FillSlot(VIEWSLOT& s, const CBacklogEntry* e, int32_t top, CButton* group, const TEXTLABELDESC& desc) {
  CTextLabel* label = CTextLabel::Create(desc, kLabelGlyphLayer);
  if (!label) return false;
  BACKLOGSNAPSHOTVIEW name, text;
  const bool hasName = Backlog_ReadSnapshot(e->name, &name);
  Backlog_ReadSnapshot(e->text, &text);
  uint8_t header[kSnapshotRubyHead] = {};
  // A ruby size of 0 means no header is passed to the label; otherwise size, font type and offset
  // from the layout settings are written at bytes 4, 8 and 12.
  const bool ownRuby = L(kBacklogRubySize) != 0;
  if (ownRuby) {
    Storage_PutLeI32(header + 4, L(kBacklogRubySize));
    Storage_PutLeI32(header + 8, L(kBacklogRubyFont));
    Storage_PutLeI32(header + 12, L(kBacklogRubyOffset));
  }
  CTextLabel::Layout(label, hasName ? name.textLength : 0, reinterpret_cast<const char*>(name.text), text.textLength,
                     reinterpret_cast<const char*>(text.text), text.ruby, text.rubyBytes, ownRuby ? header : nullptr,
                     text.columns);
  s.entry = e->index;
  s.label = label;
  s.x = 0.0f;
  s.y = static_cast<float>(top);
  // Position, size and label must be in the slot before Backlog_PlaceVoiceButtons runs, since it
  // reads them to size, caption and place the buttons.
  s.width = label->width + L(kBacklogRightMargin) + L(kBacklogLabelX);
  s.height = e->height;
  s.visited = 1;
  const BACKLOGVIEWSETTINGS& set = BacklogSettings;
  if (set.entryImage[0] && (set.entryMode == 0 || set.entryMode == 1)) {
    s.background = CreateImage(set.entryImage, ViewLevel * kLayersPerLevel);
    // Mode 0 measures the offset from the entry's top, mode 1 from its bottom: with top 200,
    // height 80 and offset -5 the image goes to 195 or 275.
    const int32_t y = set.entryMode == 0 ? top + set.entryY : top + e->height + set.entryY;
    if (s.background)
      CDisplayObject::SetPosition(s.background, static_cast<float>(set.entryX), static_cast<float>(y), false);
  }
  if (e->speakerImage != 0) {
    s.speaker = CreateImage(Script_GetFileName(e->speakerImage), ViewLevel * kLayersPerLevel + kSpeakerLayer);
    if (s.speaker)
      CDisplayObject::MoveBy(s.speaker, static_cast<float>(L(kBacklogLeftMargin)), static_cast<float>(top), false);
  }
  CTextLabel::MoveTo(label, L(kBacklogLabelX), top + L(kBacklogLabelY));
  int32_t mask = 0;
  int32_t voiceId = -1;
  // Only the first voice name is looked up. When it is not found, the entry is treated like an
  // unvoiced one and offers the name bit if it has a name, so the voice and name bits never occur
  // together. An entry with a voice and a state copy gives 1 | 2 = 3.
  if (e->voiceCount > 0 && VoiceVolumes_Lookup(e->voiceNames[0], &voiceId) != 0)
    mask = kVoiceMask;
  else if (hasName)
    mask = kNameMask;
  if (e->state) mask |= kStateMask;
  const std::string speaker = hasName ? NameText(e) : std::string();
  // The slot number is worked out from the address, so s must be an element of Slots.
  Backlog_PlaceVoiceButtons(group, mask, static_cast<int32_t>(&s - Slots), speaker.empty() ? nullptr : speaker.c_str());
  return true;
}

}  // namespace

// ---- measuring ----

int32_t Backlog_MeasureEntry(const uint8_t* name, int32_t nameLength, const uint8_t* text, int32_t textLength,
                             int32_t columns) {
  if (FixedHeight()) return L(kBacklogLabelExtra + 1);
  if (!name && !text) return 0;
  const int32_t w = LabelWidth();
  // A row may go on while the next glyph still fits. With width 600, size 24 and pitch 26 the
  // limit is 576: the 23rd glyph starts at 572 and fits, then x becomes 598 and the row wraps.
  const int32_t nameLimit = w - L(kBacklogNameSize), messageLimit = w - L(kBacklogMsgSize);
  const uint32_t nameFlags = static_cast<uint32_t>(L(kBacklogNameFlags));
  const uint32_t messageFlags = static_cast<uint32_t>(L(kBacklogMsgFlags));
  const int32_t l8 = L(kBacklogNamePitchX), l9 = L(kBacklogNamePitchY);
  const int32_t l2 = L(kBacklogMsgPitchX), l3 = L(kBacklogMsgPitchY);
  // The row of the last glyph is kept apart from y, because y may already have moved to a row that
  // stays empty. The value -1 means no glyph has been placed yet.
  int64_t x = 0, y = 0, advance = 0, lastRow = -1;

  // The name.
  if (name) {
    const bool field = (nameFlags & kLabelNameField) != 0, brackets = (nameFlags & kLabelNameBrackets) != 0;
    int64_t start = 0;
    if (field) {
      const int32_t u = static_cast<int32_t>(nameFlags & 0xFFFF);
      if (u == 0) return 0;
      int32_t n = 0;
      for (int32_t i = 0; i < nameLength; ++i) n += name[i] != 0;
      start = u / 2 - static_cast<int64_t>(l8) * ((n + 4 * (brackets ? 1 : 0) + n % 2) / 2);
      // With a name field the message starts at the field width however long the name is, so step
      // leaves advance alone in that case.
      advance = u;
    }
    x = start;
    auto step = [&](int32_t a) {
      lastRow = y;
      x += a;
      if (!field) advance += a;
      if (x > nameLimit) {
        x = start;
        y += l9;
        if (!field) advance = 0;
      }
    };
    if (brackets) {
      x += l8;
      if (!field) advance += l8;
      if (x > nameLimit) {
        y = l9;
        if (!field) advance = 0;
      }
    }
    for (int32_t i = 0; i < nameLength;) {
      if (name[i] == 0) {
        ++i;
        continue;
      }
      const bool wide = i + 1 < nameLength && Sjis_IsDoubleByte(Storage_GetLe16(name + i));
      step(wide ? l8 : l8 / 2);
      i += wide ? 2 : 1;
    }
    if (brackets) step(l8);
  } else if (nameFlags & kLabelNameLower) {
    // An entry without a name still starts its message one name row down when this flag is set.
    y = l9;
  }

  // The message.
  const int64_t rowStart = messageFlags & 0xFFFF;
  if (rowStart != 0) {
    x = rowStart;
  } else if ((nameFlags & 0xFFFF) == kLabelNameNewRow) {
    x = 0;
    if (name) y += l9;
  } else {
    x = advance;
  }
  const bool lineMode = (messageFlags & kLabelLineMode) != 0;
  int32_t column = 0;
  auto wrap = [&] {
    // In line mode the row also breaks where the message box broke it. With 40 columns that is
    // after 20 double-byte characters. A break forced by the width leaves column running, so the
    // box's own row end is still found.
    const bool atSource = lineMode && columns > 0 && column >= columns;
    if (x > messageLimit || atSource) {
      x = rowStart;
      y += l3;
      if (atSource) column = 0;
    }
  };
  // The indent is one full cell, which counts as two columns so that line mode stays in step with
  // the box.
  if (!name && (messageFlags & kLabelIndent)) {
    x += l2;
    if (lineMode) column += 2;
    wrap();
  }
  if (text) {
    for (int32_t i = 0; i < textLength;) {
      if (text[i] == 0) {
        // Outside line mode empty cells take no room. In line mode one zero before a character is
        // a half cell, and two zeros, or one at the very end, are a full cell. Neither touches
        // lastRow, so trailing blanks add no height.
        if (!lineMode) {
          ++i;
        } else if (i + 1 < textLength && text[i + 1] != 0) {
          x += l2 / 2;
          column += 1;
          i += 1;
        } else {
          x += l2;
          column += 2;
          i += 2;
          wrap();
        }
        continue;
      }
      const bool wide = i + 1 < textLength && Sjis_IsDoubleByte(Storage_GetLe16(text + i));
      lastRow = y;
      x += wide ? l2 : l2 / 2;
      column += wide ? 2 : 1;
      i += wide ? 2 : 1;
      wrap();
    }
  }
  if (lastRow < 0) lastRow = 0;
  // Three rows at pitch 30 put lastRow at 60; with size 24, label offset 10 and bottom margin 12
  // the height is 106. Text without a glyph counts as one row.
  const int64_t h = lastRow + L(kBacklogMsgSize) + L(kBacklogLabelY) + L(kBacklogBottomMargin);
  return static_cast<int32_t>(std::clamp<int64_t>(h, 0, 1 << 20));
}

// ---- the view ----

int32_t Backlog_PlaceVoiceButtons(CButton* group, int32_t mask, int32_t slot, const char* speakerName) {
  if (!group || slot < 0 || slot >= kBacklogViewSlots) return 0;
  VIEWSLOT& s = Slots[slot];
  int32_t added = 0;
  for (const BACKLOGVOICEBUTTON& def : BacklogSettings.buttons) {
    // Only the low three flag bits choose entries; the higher ones change how the button is made.
    if (!def.used || !(def.flags & mask & 7) || s.buttonCount >= kSlotButtons) continue;
    const char* image = def.image;
    // The speaker's own image replaces the definition's image, and the fallback stands in when the
    // speaker has none. Without a speaker name the definition's image is kept.
    if ((def.flags & kFromSpeaker) && speakerName) {
      const char* own = Script_GetFileName(static_cast<int32_t>(CharacterTable_GetFirst(speakerName)));
      image = own ? own : def.fallback;
    }
    if (!image || !*image) continue;
    BUTTONDESC d{};
    d.image = image;
    d.left = def.x;
    d.top = def.y;
    // A width or height of 0 stretches the button over the whole entry.
    d.right = def.x + (def.width ? def.width : s.width);
    d.bottom = def.y + (def.height ? def.height : s.height);
    d.code = static_cast<int32_t>(kBacklogVoiceButtonCode);
    const int32_t index = group->AddButton(kButtonEntries, d);
    if (index < 0) continue;
    if ((def.flags & kCaptionFlag) && s.label)
      group->SetCaption(index, kCaptionLabel, reinterpret_cast<intptr_t>(s.label),
                        static_cast<uint32_t>(L(kBacklogNameColour)), static_cast<uint32_t>(L(kBacklogNameHover)),
                        static_cast<uint32_t>(L(kBacklogMsgColour)), static_cast<uint32_t>(L(kBacklogMsgHover)));
    // The rectangle was given relative to the entry, so the button is now moved to the slot: a
    // definition y of 10 in a slot at 645 ends at 655.
    group->MoveBy(index, static_cast<int32_t>(s.x), static_cast<int32_t>(s.y));
    s.buttons[s.buttonCount] = index;
    s.targets[s.buttonCount] = def.target;
    ++s.buttonCount;
    ++added;
  }
  return added;
}

// Every view button carries the same code, so only its index tells which entry and target were
// meant. A button found in no slot leaves the earlier selection as it was.
bool Backlog_HitVoiceButton(int32_t button) {
  for (const VIEWSLOT& s : Slots) {
    if (s.entry < 0) continue;
    for (int32_t k = 0; k < s.buttonCount; ++k) {
      if (s.buttons[k] != button) continue;
      BacklogSelectedIndex = s.entry;
      BacklogSelectedTarget = s.targets[k];
      return true;
    }
  }
  return false;
}

void Backlog_LayoutView(int32_t value, CButton* view) {
  Seam_Call("Backlog_LayoutView", {value, Seam_Ptr(view)});
  if (value < 0 || !BacklogMessages || !view) return;
  const TEXTLABELDESC desc = LabelDesc();
  // The first entry shown: the newest whose top lies above the offset.
  CBacklogEntry* e = BacklogMessages->NewestCommitted();
  int64_t sum = 0;
  // Entries lying wholly below the offset are skipped. With heights 100 and 80 from the newest and
  // value 150, the first is skipped (100 <= 150) and the second is kept (180 > 150).
  while (e && sum + e->height <= value) {
    sum += e->height;
    do e = BacklogMessages->Older(e);
    while (e && !e->Committed());
  }
  // In that example the bottom is 675 + 150 - 100 = 725, so the entry's top is 645 and its lower
  // part runs past kViewBottom.
  int64_t bottom = kViewBottom + static_cast<int64_t>(value) - sum;
  view->Hide();
  for (VIEWSLOT& s : Slots) s.visited = 0;
  for (; e && bottom > kViewTop; e = BacklogMessages->Older(e)) {
    if (!e->Committed()) continue;
    bottom -= e->height;
    // Up to 2^24 a float holds whole numbers exactly, so the top kept in the slot converts back to
    // the same integer at the next layout.
    const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(bottom, -(1 << 24), 1 << 24));
    VIEWSLOT* shown = nullptr;
    // Slots are matched by entry index, so the entries must keep their numbers between layouts.
    // The visited test stops one slot from serving two entries in a pass.
    for (VIEWSLOT& s : Slots)
      if (s.entry == e->index && s.label && !s.visited) shown = &s;
    if (shown) {
      MoveSlot(*shown, view, top - static_cast<int32_t>(shown->y));
      shown->visited = 1;
      continue;
    }
    VIEWSLOT* free = nullptr;
    for (VIEWSLOT& s : Slots)
      if (s.entry < 0 && !s.label) {
        free = &s;
        break;
      }
    // Slots scrolled out of view are released only after this loop, so the table has to hold the
    // old and the new ones together for a moment. When it is full, the older entries are not shown
    // in this pass.
    if (!free) break;
    if (!FillSlot(*free, e, top, view, desc)) break;
  }
  for (VIEWSLOT& s : Slots)
    if (!s.visited && (s.entry >= 0 || s.label)) ReleaseSlot(s, view);
  // Space left above the last placed entry is closed by moving everything up, so a backlog shorter
  // than the view starts at kViewTop instead of hanging at the bottom.
  if (bottom > kViewTop) {
    const int32_t up = static_cast<int32_t>(std::min<int64_t>(bottom - kViewTop, 1 << 24));
    for (VIEWSLOT& s : Slots)
      if (s.visited) MoveSlot(s, view, -up);
  }
  view->Show(1);
}

void Backlog_ReleaseView() {
  // Needs the group alive to remove the buttons from it, so it has to run before BacklogView.view
  // is deleted.
  for (VIEWSLOT& s : Slots) ReleaseSlot(s, BacklogView.view);
  DeleteObject(Background);
  DeleteObject(Overlay);
}

int32_t Backlog_BuildView(CButton* group, int32_t level) {
  if (!BacklogMessages || !group) return 0;
  // The numbering must be done before the layout, which uses the numbers to recognise entries
  // already shown.
  Backlog_Prepare();
  int64_t total = 0;
  for (CBacklogEntry* e = BacklogMessages->Oldest(); e; e = BacklogMessages->Newer(e))
    if (e->Committed()) total += e->height;
  if (!BacklogMessages->NewestCommitted()) return 0;
  // The group is new, so indexes left in the slots from an earlier one must not be removed from
  // it.
  for (VIEWSLOT& s : Slots) ReleaseSlot(s, nullptr);
  DeleteObject(Background);
  DeleteObject(Overlay);
  ViewLevel = level;
  const int32_t band = level * kLayersPerLevel;
  if (BacklogViewSaved[kBacklogCfgBackground] != -1) {
    Background = CreateImage(Script_GetFileName(BacklogViewSaved[kBacklogCfgBackground]), band);
  } else {
    const int32_t percent = std::clamp(BacklogViewSaved[kBacklogCfgDarkness], 0, 100);
    // A larger percentage gives a lighter grey: 50 becomes 127 and the colour 0xFF7F7F7F, 0 gives
    // black and 100 white.
    const uint32_t g = static_cast<uint32_t>(percent * 255 / 100);
    const uint32_t id = SceneList_CreateColourObject(kMultiply, 0xFF000000u + g * 0x010101u, band + 1, 0);
    Background = id ? SceneList_FindById(id) : nullptr;
  }
  if (BacklogViewSaved[kBacklogCfgOverlay] != -1)
    Overlay = CreateImage(Script_GetFileName(BacklogViewSaved[kBacklogCfgOverlay]), band + kOverlayLayer);
  Backlog_LayoutView(0, group);
  return static_cast<int32_t>(std::min<int64_t>(total + kViewExtra, 1 << 30));
}

bool Backlog_OpenView() {
  if (BacklogView.open) return true;
  INTERPRETERSTATE& s = InterpreterState;
  SCRIPTINSTR current;
  if (!BacklogMessages || s.level < 0 || s.level + 1 >= kInterpLevels || !Script_Decode(s.ip, &current)) return false;
  const int32_t level = s.level + 1;
  delete BacklogView.view;
  // The group is stored in BacklogView at once because Backlog_ReleaseView finds it there when a
  // later step fails.
  BacklogView.view = new (std::nothrow) CButton(0, level, nullptr);
  CButton* group = BacklogView.view;
  if (!group) return false;
  if (BacklogSettings.clipSet) {
    const int32_t* c = BacklogSettings.clip;
    group->SetClipRect(c[0], c[1], c[2], c[3]);
  }
  const int32_t total = Backlog_BuildView(group, level);
  const uint32_t next = Script_OffsetOf(current.next);
  // This first frame keeps the script's own wait state, selector and level, with the offset after
  // the current instruction. The frame pushed above it only marks the place for Backlog_CloseView,
  // which pops down to the marker and then takes this one.
  if (total == 0 || !CallStack_Push(next, s.waitState, s.frameSelector, s.level)) {
    Backlog_ReleaseView();
    delete group;
    BacklogView.view = nullptr;
    return false;
  }
  if (!CallStack_Push(next, kWaitBacklogCloseB, s.frameSelector, s.level)) {
    // Takes back the first frame, so a failed opening leaves the call stack as it was.
    CallStack_Pop(nullptr, nullptr, nullptr);
    Backlog_ReleaseView();
    delete group;
    BacklogView.view = nullptr;
    return false;
  }
  MsgWin_Show(0, 1, 0);
  HitArea_ClearAllHover();
  s.level = level;
  s.ip = Script_IdleLoop();
  s.waitState = kWaitRun;
  BacklogView.scrollBar = nullptr;
  const int32_t slot = BacklogViewSaved[kBacklogCfgScrollSlot];
  CScrollBar* bar = slot >= 0 && slot < kScrollBarSlots ? ScrollBars[slot] : nullptr;
  if (total > kScreenHeight && bar) {
    bar->SetDepth(level);
    // At the highest value the oldest entry's top is at kViewTop. Entries adding up to 1000 give a
    // total of 1090 and a maximum of 370, and 675 + 370 - 1000 = 45.
    bar->SetRange(0, total - kScreenHeight);
    int32_t line, page;
    if (!bar->GetSteps(&line, &page)) bar->SetSteps(kDefaultLineStep, kDefaultPageStep);
    bar->SetValue(0);
    bar->Show();
    BacklogView.scrollBar = bar;
  }
  BacklogView.open = 1;
  return true;
}

void Backlog_CloseView() {
  Seam_Call("Backlog_CloseView");
  if (!BacklogView.open) return;
  INTERPRETERSTATE& s = InterpreterState;
  struct FRAME {
    uint32_t offset;
    int32_t wait, level, selector;
  };
  // Frames pushed while the view was open lie above the marker and are dropped with it. They are
  // kept here until the marker turns up; without one they are pushed back last popped first, which
  // restores their order.
  std::vector<FRAME> popped;
  bool found = false;
  while (CallStack_Count() > 0) {
    FRAME f{};
    // Pop returns wait, level and selector in that order, whereas Push takes the selector before
    // the level.
    f.offset = CallStack_Pop(&f.wait, &f.level, &f.selector);
    popped.push_back(f);
    if (f.wait == kWaitBacklogCloseB) {
      found = true;
      break;
    }
  }
  FRAME back{};
  if (found && CallStack_Count() > 0) back.offset = CallStack_Pop(&back.wait, &back.level, &back.selector);
  const uint8_t* resume = back.offset != 0 ? Script_CodeAt(back.offset) : nullptr;
  if (resume) {
    // A saved level outside the interpreter's range falls back to 0, so it cannot be used as a bad
    // level after the return.
    const int32_t level = back.level >= 0 && back.level < kInterpLevels ? back.level : 0;
    if (level != s.level) HitArea_ClearAllHover();
    s.level = level;
    s.ip = resume;
    s.waitState = back.wait;
    s.frameSelector = back.selector;
  } else {
    // No way back was left on the stack: the script stays where it is, and a closing wait
    // state does not come round again.
    if (!found)
      for (auto it = popped.rbegin(); it != popped.rend(); ++it) CallStack_Push(it->offset, it->wait, it->selector, it->level);
    if (s.waitState == kWaitBacklogClose || s.waitState == kWaitBacklogCloseB || found)
      s.waitState = kWaitRun;
  }
  Backlog_AbandonView();
  MsgWin_Show(1, 1, 0);
}

void Backlog_AbandonView() {
  Backlog_ReleaseView();
  delete BacklogView.view;
  BacklogView.view = nullptr;
  // The bar comes from the ScrollBars table and not from the view, so it is hidden and let go, not
  // deleted.
  if (BacklogView.scrollBar) BacklogView.scrollBar->Hide();
  BacklogView.scrollBar = nullptr;
  BacklogView.open = 0;
}

// When the answer is false, entry and top are left unwritten.
bool Backlog_ViewSlotAt(int32_t i, int32_t* entry, int32_t* top) {
  if (i < 0 || i >= kBacklogViewSlots || Slots[i].entry < 0) return false;
  *entry = Slots[i].entry;
  *top = static_cast<int32_t>(Slots[i].y);
  return true;
}
