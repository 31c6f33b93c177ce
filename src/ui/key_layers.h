// Key layers: a widget claims input codes (virtual-key codes 0-255), each mapped to a value. The
// layers form one list in ascending priority; a new layer goes before the layers of its own
// priority, so among equals the one bound last answers first. A layer names its widget by the
// widget's hit-area owner kind (1 choice list, 2 button group, 4 scroll bar, 5 menu panel) and
// reaches it through that kind's hit-area operations (core/hit_area.h); a layer of any other
// kind is a bare mapping that answers its values. Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t kKeyLayerCodes = 256;

class CKeyLayer {
 public:
  CKeyLayer* prev = nullptr;
  CKeyLayer* next = nullptr;
  int32_t priority = 0;
  int32_t levelFilter = -1;  // the interpreter level it answers at; -1 every level
  int32_t widgetKind = 0;
  void* widget = nullptr;

  void BindWidget(int32_t kind, void* w) {
    widgetKind = kind;
    widget = w;
  }
  // False for a code outside 0-255; else the code maps to value.
  bool MapCode(int32_t code, int32_t value);
  // The value mapped to code at level; false when the layer does not answer at that level or
  // the code is not mapped (a code mapped to 0 answers 0).
  bool Lookup(int32_t code, int32_t level, int32_t* value) const;

 private:
  struct ENTRY {
    int32_t value = 0;
    bool set = false;
  };
  ENTRY entries_[kKeyLayerCodes];
};

// A new empty layer in the list; null when it cannot be allocated.
CKeyLayer* KeyLayers_Insert(int32_t priority, int32_t levelFilter);
// The bound widget has a hovered item.
bool KeyLayer_IsActive(const CKeyLayer* layer);
// The first layer that maps key at level decides its widget's item: that decision (a script
// offset, a mode code, ...), -2 when the widget used the key itself, -1 when no layer maps it.
// A menu panel that decides a value of 0 or more closes its whole chain.
int32_t KeyLayers_Dispatch(int32_t key, int32_t level);
// Enter: the first layer whose widget has a hovered item decides that item; -1 when none.
int32_t KeyLayers_DecideActive();
// Unlinks and frees the first layer bound to widget.
void KeyLayers_RemoveWidget(const void* widget);
// The first layer of the list, for tests; null when empty.
CKeyLayer* KeyLayers_First();
// Forgets the layer list (engine initialisation).
void KeyLayers_Clear();
// Frees every layer (shutdown).
void KeyLayers_FreeAll();
