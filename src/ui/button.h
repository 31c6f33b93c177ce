// Button groups. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

struct CDisplayObject;

inline constexpr int32_t kButtonGroupSlots = 64;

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

  // Sets an entry's state; apply 0 only records it (the animation players' start reports).
  // The entry index, or -1.
  int32_t SetState(int32_t index, int32_t state, int32_t apply);

  // 0 delete the group, 2 hide it, 3 begin closing, any other value: nothing.
  int32_t CloseMode() const { return closeMode_; }
  // The interpreter level that created the group.
  int32_t OwnerLevel() const { return ownerLevel_; }

 private:
  int32_t id_;
  int32_t ownerLevel_;
  int32_t closeMode_ = 0;
};

// The script's button groups by slot; null = empty.
extern CButton* ButtonGroups[kButtonGroupSlots];
