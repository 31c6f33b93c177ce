// Button groups: up to 255 image buttons the script shows together, hovered and pressed with
// the mouse (owner kind 2 of the hit-area list) or the keys. Each button's ANM shows its state.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/anm.h"
#include "graphics/motion_links.h"

struct CDisplayObject;
struct CHitArea;

inline constexpr int32_t kButtonGroupSlots = 64;
inline constexpr int32_t kButtonEntries = 255;  // entries 0-254; a higher index: first free / all
inline constexpr size_t kButtonBlockBytes = 10248;
inline constexpr size_t kButtonRecordBytes = 40;
static_assert(8 + 32 + kButtonEntries * kButtonRecordBytes + 8 == kButtonBlockBytes);

// Entry states.
enum : int32_t {
  kButtonDisabled = 0,
  kButtonIdle = 1,
  kButtonHovered = 2,
  kButtonLeaving = 3,
  kButtonPressed = 4,
  kButtonAppearing = 5,
  kButtonChecking = 6,
  kButtonCheckedIdle = 7,
  kButtonCheckedHovered = 8,
  kButtonCheckedLeaving = 9,
  kButtonUnchecking = 10,
};
inline constexpr uint32_t kButtonModeFlag = 0x80000000u;
inline constexpr uint32_t kButtonChecked = 1;

// What AddButton makes an entry from. Held in memory only.
struct BUTTONDESC {
  int32_t noHit;          // 1: no hit rectangle (the entry cannot be moved)
  const char* image;      // image file name; null none
  int32_t objectId;       // an existing display object used instead of the image; 0 none
  int32_t left, top, right, bottom;  // hit rectangle
  int32_t enabled;        // the extra value kept with the entry
  int32_t code;           // returned when the entry is decided
  int32_t modeTarget;     // script target run after a mode button switched the mode
};

// Caption kinds of an entry.
enum : int32_t { kCaptionNone = 0, kCaptionTextBox = 1, kCaptionLabel = 2 };

struct BUTTONENTRY {
  int32_t noHit = 0;
  uint32_t flags = 0;  // kButtonModeFlag, kButtonChecked
  int32_t rect[4] = {};
  int32_t code = 0;
  int32_t modeTarget = 0;
  CDisplayObject* object = nullptr;
  int32_t state = 0;
  char objectName[32] = {};
  int32_t captionMode = 0;
  intptr_t caption = 0;  // text box id or CTextLabel*
  uint32_t normalColour = 0, hoverColour = 0;
  uint32_t labelNormalColour = 0, labelHoverColour = 0;
};

class CButton : public CAnmEventListener, public CObjectLinkUser {
 public:
  CButton(int32_t id, int32_t ownerLevel, const char* name);
  virtual ~CButton();
  CButton(const CButton&) = delete;
  CButton& operator=(const CButton&) = delete;

  // Adds (or replaces) the entry at index (above 254: the first free); the index, or -1.
  virtual int32_t AddButton(int32_t entry, const BUTTONDESC& desc);
  void Remove(int32_t entry);
  // Takes the entry that shows obj out of the group (the object is being destroyed).
  void RemoveByObject(CDisplayObject* obj);
  // The animations of entry index have run up to the event it sent: the entry goes to state 1
  // (event kind 1) or 2 (kind 7).
  void OnAnmEventReached(uint32_t kind, int32_t index) override;
  // An entry's display object is being destroyed.
  void OnLinkedObjectDestroyed(CDisplayObject* object) override { RemoveByObject(object); }
  void RemoveAll();
  void Enable(int32_t entry);
  void Disable(int32_t entry);
  void Check(int32_t entry);
  void Uncheck(int32_t entry);
  void Toggle(int32_t entry);
  // False for an empty entry or one without a hit rectangle. An index above 254 moves every entry.
  bool MoveTo(int32_t entry, int32_t x, int32_t y);
  bool MoveBy(int32_t entry, int32_t dx, int32_t dy);
  // The entry's display object; null when none.
  CDisplayObject* GetObject(int32_t entry);
  // The centre of the entry's rectangle; false when the entry does not exist.
  bool GetCentre(int32_t entry, int32_t* x, int32_t* y);
  int32_t GetModeTarget(int32_t entry) const;
  // The mode target of the first entry with code; 0 when none.
  int32_t FindModeTarget(int32_t code) const;
  // Hit rectangles are cut to it.
  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Text shown on the entry, recoloured with the hover.
  void SetCaption(int32_t entry, int32_t mode, intptr_t caption, uint32_t normal, uint32_t hover,
                  uint32_t labelNormal, uint32_t labelHover);

  // Shows the entries and keeps the close mode applied after a press.
  virtual void Show(int32_t closeMode);
  void Hide();
  // Marks the group closing and deactivates its hit area.
  void BeginClose();
  // True when the pressed entry has no running animation.
  bool IsPressDone();
  // Hovers entry (-1 none, -2 the first selectable entry when none is hovered).
  void Select(int32_t entry);
  bool HasSelection() const { return hovered_ != -1; }
  // The code of the pressed entry (-2: the hovered one), or -1.
  int32_t Decide(int32_t entry);
  // 1 while the group is shown and not closing.
  int32_t IsShown() const { return shown_ == 1 ? 1 : 0; }
  int32_t ShownState() const { return shown_; }
  // A key to the shown group: moves the hover or presses the hovered entry (its code; -1
  // otherwise). *pressed, when given, is set to 1 when a press animation started.
  virtual int32_t OnKey(int32_t key, int32_t* pressed);
  // Removes the press effect objects of the hovered entry's image.
  void DropPressEffect();

  // Sets an entry's state; apply 0 only records it (the animation players' end reports).
  // The entry index, or -1.
  int32_t SetState(int32_t index, int32_t state, int32_t apply);
  // The entry, or null.
  const BUTTONENTRY* Entry(int32_t index) const;

  // The saved block (10,248 bytes; with no buffer only its size).
  size_t Serialize(uint8_t* out) const;
  // Rebuilds the entries of a block (size bytes); the block's size field, or 0 when the block
  // is not a whole button block.
  static int32_t Restore(CButton* group, const uint8_t* block, size_t size);
  // The group name of a block (at most 31 bytes), empty when the block is too short.
  static void SavedName(const uint8_t* block, size_t size, char out[32]);

  // 0 delete the group, 1 keep it, 2 hide it, 3 close it at once.
  int32_t CloseMode() const { return closeMode_; }
  // The interpreter level that created the group.
  int32_t OwnerLevel() const { return ownerLevel_; }
  int32_t Slot() const { return id_; }
  int32_t Hovered() const { return hovered_; }
  int32_t Pressed() const { return pressed_; }
  const char* Name() const { return name_; }

  // A group that survives loads is neither saved nor deleted by a load (slot 0 aside).
  bool SurvivesLoad() const { return survivesLoad_; }

 private:
  // What the display objects' link lists hold for this group: the link-user side of it.
  void* LinkUser() { return static_cast<CObjectLinkUser*>(this); }
  void RemoveEntry(int32_t index, bool release);
  void ChangeHover(int32_t from, int32_t to);
  void SetHitItem(int32_t index);
  void SetCaptionColours(const BUTTONENTRY* e, bool hover);
  bool MoveOne(int32_t index, int32_t dx, int32_t dy);

  BUTTONENTRY* entries_[kButtonEntries] = {};
  int32_t hovered_ = -1;
  int32_t pressed_ = -1;
  int32_t id_;
  CHitArea* hit_ = nullptr;
  int32_t clip_[4] = {0, 0, 1280, 720};
  int32_t shown_ = 0;
  int32_t closeMode_ = 0;
  bool survivesLoad_ = false;
  int32_t ownerLevel_;
  char name_[32] = {};
};

// The script's button groups by slot; null = empty.
extern CButton* ButtonGroups[kButtonGroupSlots];
