// Helpers shared by the display-object and scene-list sources.
#pragma once

#include <cstdint>

#include "graphics/display_object.h"

// A zero-filled record, or null without memory.
CDisplayObject* Dobj_Alloc();
// Frees the record alone (nothing it refers to).
void Dobj_FreeRecord(CDisplayObject* object);
// The state every creator starts from: origin at half the size, alpha and colour 255,
// scale 100, clip (0, 0, width, height), visibility 7, visible area 1, modulate 0xFFFFFFFF,
// dirty bits 7.
void Dobj_InitState(CDisplayObject* object, int32_t width, int32_t height);
// New motion links for the object; false without memory.
bool Dobj_AttachMotionLinks(CDisplayObject* object);

// Current state marked deleted or new: absent for lookups.
inline bool Dobj_IsAbsent(const CDisplayObject* object) {
  return (object->cur.stateFlags & (DSTATE_DELETED | DSTATE_NEW)) != 0;
}

// The effective alpha into the modulate colour and, for coloured quads, the shown colours.
void Dobj_ApplyAlpha(CDisplayObject* object);
// The three colour channels into the modulate colour (its alpha byte stays).
void Dobj_PackColour(CDisplayObject* object);
// AddQuad without the ready check.
int32_t Dobj_AddQuad(CDisplayObject* object, const int32_t corners[8], const uint32_t colours[4]);

// 32-bit integer arithmetic that wraps as the stored values always have, instead of
// overflowing (script values are arbitrary).
inline int32_t Dobj_AddWrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Dobj_SubWrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Empties both lists and restarts the automatic ids (graphics start-up).
void SceneList_ResetForStartup();
