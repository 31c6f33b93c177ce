/*
 * Routes a key to the first layer, in list order, that maps it at the current level, and turns the
 * mapped value into either a plain answer or a decision by the bound widget. KeyLayers_Insert puts
 * an empty layer in the list, after which the caller binds a widget and maps codes. The list owns
 * its layers and starts at Head; KeyLayers_RemoveWidget and KeyLayers_FreeAll delete them.
 */
#include "ui/key_layers.h"

#include <new>

#include "core/hit_area.h"

namespace {
CKeyLayer* Head = nullptr;

bool RoutedKind(int32_t kind) {
  return kind == kHitOwnerChoiceList || kind == kHitOwnerButtonGroup || kind == kHitOwnerScrollBar ||
         kind == kHitOwnerMenuPanel;
}

// Decides item of the layer's widget; a menu panel deciding a value closes its chain from the
// root. The widget may remove layers meanwhile: nothing of the layer is read after the call.
int32_t DecideWidget(const CKeyLayer* layer, int32_t item) {
  const int32_t kind = layer->widgetKind;
  void* widget = layer->widget;
  const HITAREAOWNEROPS& ops = HitArea_GetOwnerOps(kind);
  if (!widget || !ops.decide) return -1;
  const int32_t result = ops.decide(widget, item);
  // Only a result of 0 or more closes the chain; -2, as when a sub-panel opens, leaves it
  // standing.
  if (kind == kHitOwnerMenuPanel && result >= 0 && ops.dismissRoot) ops.dismissRoot(widget);
  return result;
}

// Takes the layer out of the list without freeing it.
void Unlink(CKeyLayer* layer) {
  if (layer->prev)
    layer->prev->next = layer->next;
  else
    Head = layer->next;
  if (layer->next) layer->next->prev = layer->prev;
  layer->prev = layer->next = nullptr;
}
}  // namespace

bool CKeyLayer::MapCode(int32_t code, int32_t value) {
  if (code < 0 || code >= kKeyLayerCodes) return false;
  entries_[code].value = value;
  entries_[code].set = true;
  return true;
}

bool CKeyLayer::Lookup(int32_t code, int32_t level, int32_t* value) const {
  if (levelFilter >= 0 && levelFilter != level) return false;
  if (code < 0 || code >= kKeyLayerCodes || !entries_[code].set) return false;
  *value = entries_[code].value;
  return true;
}

CKeyLayer* KeyLayers_Insert(int32_t priority, int32_t levelFilter) {
  CKeyLayer* layer = new (std::nothrow) CKeyLayer();
  if (!layer) return nullptr;
  layer->priority = priority;
  layer->levelFilter = levelFilter;
  CKeyLayer* before = Head;
  CKeyLayer* last = nullptr;
  // The strict comparison stops at the first equal priority: with 0, 5, 5 in the list, a new 5
  // goes right after the 0.
  while (before && before->priority < priority) {
    last = before;
    before = before->next;
  }
  layer->prev = last;
  layer->next = before;
  if (last)
    last->next = layer;
  else
    Head = layer;
  if (before) before->prev = layer;
  return layer;
}

bool KeyLayer_IsActive(const CKeyLayer* layer) {
  if (!layer || !layer->widget || !RoutedKind(layer->widgetKind)) return false;
  const HITAREAOWNEROPS& ops = HitArea_GetOwnerOps(layer->widgetKind);
  return ops.hasSelection && ops.hasSelection(layer->widget);
}

int32_t KeyLayers_Dispatch(int32_t key, int32_t level) {
  for (CKeyLayer* layer = Head; layer; layer = layer->next) {
    int32_t value = 0;
    if (!layer->Lookup(key, level, &value)) continue;
    if (!RoutedKind(layer->widgetKind)) return value;
    // The first layer that maps the key ends the search, even when its widget answers -1.
    return DecideWidget(layer, value);
  }
  return -1;
}

int32_t KeyLayers_DecideActive() {
  // -2 asks the widget to decide whatever item it has highlighted.
  for (CKeyLayer* layer = Head; layer; layer = layer->next)
    if (KeyLayer_IsActive(layer)) return DecideWidget(layer, -2);
  return -1;
}

void KeyLayers_RemoveWidget(const void* widget) {
  for (CKeyLayer* layer = Head; layer; layer = layer->next) {
    if (layer->widget != widget) continue;
    Unlink(layer);
    delete layer;
    // Returning at once matters, since the loop would otherwise read next from the deleted layer.
    return;
  }
}

CKeyLayer* KeyLayers_First() { return Head; }

void KeyLayers_Clear() { Head = nullptr; }

void KeyLayers_FreeAll() {
  while (Head) {
    CKeyLayer* layer = Head;
    // Unlinking moves Head on, which is what ends the loop.
    Unlink(layer);
    delete layer;
  }
}
