// Button groups. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

struct CDisplayObject;

inline constexpr int32_t kButtonGroupSlots = 64;
inline constexpr int32_t kButtonEntries = 255;  // entries 0-254; a higher index: first free / all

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

// A saved group: size, 255, the 32-byte name, 255 entries of 40 bytes, shown state, close mode.
inline constexpr uint32_t kButtonRecordBytes = 10248;

class CButton {
 public:
  CButton(int32_t id, int32_t ownerLevel, const char* name);
  virtual ~CButton();
  CButton(const CButton&) = delete;
  CButton& operator=(const CButton&) = delete;

  // Adds (or replaces) the entry at index (above 254: the first free); the index, or -1.
  int32_t AddButton(int32_t entry, const BUTTONDESC& desc);
  void Remove(int32_t entry);
  void Enable(int32_t entry);
  void Disable(int32_t entry);
  void MoveTo(int32_t entry, int32_t x, int32_t y);
  // An index above 254 moves every entry.
  void MoveBy(int32_t entry, int32_t dx, int32_t dy);
  // The entry's display object; null when none.
  CDisplayObject* GetObject(int32_t entry);
  // The centre of the entry's rectangle; false when the entry does not exist.
  bool GetCentre(int32_t entry, int32_t* x, int32_t* y);
  // Hit rectangles are cut to it.
  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // Shows the entries and keeps the close mode applied after a press.
  void Show(int32_t closeMode);
  void Hide();
  // Marks the group closing and deactivates its hit area.
  void BeginClose();
  // True when the pressed entry has no running animation.
  bool IsPressDone();
  // Takes the entry that shows obj out of the group (the object is being destroyed).
  void RemoveByObject(CDisplayObject* obj);
  // Hovers entry (-1 none, -2 the first selectable entry when none is hovered).
  void Select(int32_t entry);
  // 1 while the group is shown.
  int32_t IsShown();
  // A key to the shown group: moves the hover or presses the hovered entry (its code; -1
  // otherwise). *pressed, when given, is set to 1 on a press.
  int32_t OnKey(int32_t key, int32_t* pressed);

  // Sets an entry's state; apply 0 only records it (the animation players' start reports).
  // The entry index, or -1.
  int32_t SetState(int32_t index, int32_t state, int32_t apply);

  // 0 delete the group, 2 hide it, 3 begin closing, any other value: nothing.
  int32_t CloseMode() const { return closeMode_; }
  // The interpreter level that created the group.
  int32_t OwnerLevel() const { return ownerLevel_; }

  // ---- saved games ----
  // A group that survives loads is neither saved nor deleted by a load (slot 0 aside).
  bool SurvivesLoad();
  // The group's record (its own size as the first u32); without a buffer only the size.
  uint32_t Serialize(uint8_t* buffer);
  // Re-adds the saved entries of a record and shows or begins closing the group as saved.
  void Restore(const uint8_t* record, uint32_t size);
  // The group name kept in a record (32 bytes at offset 8), NUL-terminated.
  static void SavedName(const uint8_t* record, uint32_t size, char name[33]);

 private:
  int32_t id_;
  int32_t ownerLevel_;
  int32_t closeMode_ = 0;
};

// The script's button groups by slot; null = empty.
extern CButton* ButtonGroups[kButtonGroupSlots];
