// Button groups. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

struct CDisplayObject;

inline constexpr int32_t kButtonGroupSlots = 64;
// A saved group: size, 255, the 32-byte name, 255 entries of 40 bytes, shown state, close mode.
inline constexpr uint32_t kButtonRecordBytes = 10248;

class CButton {
 public:
  CButton(int32_t id, int32_t ownerLevel, const char* name);
  virtual ~CButton();
  CButton(const CButton&) = delete;
  CButton& operator=(const CButton&) = delete;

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
