// The scene: one list of root display objects sorted by ascending layer (objects of equal
// layer in insertion order), drawn in list order so that higher layers cover lower ones, and
// the copy of it taken after each frame (the scene last shown, which transitions fade from).
//
// Every root object has a 32-bit id: one the script gives, or an automatic one. Deletion is
// deferred: a deleted object is only marked; it stays in the snapshot of the frame last shown
// and is destroyed by the sweep that follows the next snapshot. Objects whose current state is
// marked deleted or new count as absent for lookups unless stated.
//
// Every function returns at once (0, null or nothing) while graphics are not running.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/display_object.h"

inline constexpr int kSceneSlots = 768;
inline constexpr int kSceneInsertLimit = 767;  // the inserting operations refuse at this count

struct SCENELIST {
  CDisplayObject* slots[kSceneSlots];  // 0 .. count-1 used, the rest null
  int32_t count;
};
extern SCENELIST SceneList;
extern SCENELIST SnapshotSceneList;  // the list as last shown, drawn with snapshot states

// ---- Frame passes ----
// Destroys the objects whose snapshot is marked deleted, and the marked children of roots
// whose snapshot says a descendant was deleted.
void SceneList_Sweep();
// Copies the list into the snapshot list and each object's current state into its snapshot.
void SceneList_SnapshotAll();
// Before a saved game is restored: every object of a saved layer or of layer 40 and above
// goes (through sweep and snapshot at once); layers 0, 23, 30, 32 and negative layers stay.
void SceneList_ClearForLoad();
// Destroys every listed object now, clears both lists and the save-blocking count.
void SceneList_DestroyAll();

// ---- Insertion and creation: the id, or 0 / null on failure ----
// id 0: an automatic id. A given id that a live object holds marks that object deleted.
uint32_t SceneList_Insert(CDisplayObject* object, uint32_t id);
uint32_t SceneList_CreateObject(const char* name, int32_t standCode, uint32_t id, int32_t layerOffset);
CDisplayObject* SceneList_CreateObjectPtr(const char* name, int32_t standCode, uint32_t id,
                                          int32_t layerOffset);
uint32_t SceneList_CreateObjectAtLayer(const char* name, int32_t standCode, uint32_t id, int32_t layer);
uint32_t SceneList_CreateObjectAtLayerEx(const char* name, int32_t standCode, int32_t layer,
                                         uint32_t id, const SAVEDOBJECT* saved);
// A 1280 x 720 object of one colour.
uint32_t SceneList_CreateColourObject(uint32_t drawMode, uint32_t argb, int32_t layer, uint32_t id);
uint32_t SceneList_CreateObjectFromPixels(const uint32_t* pixels, int32_t width, int32_t height,
                                          int32_t layer, uint32_t id);
// A render target on layer 0 and, on the given layer, a wrapper that shows what was drawn into
// it with the draw mode (0x60508 monochrome, 0x60608 sepia). The wrapper's id.
uint32_t SceneList_CreateColourFilter(uint32_t drawMode, int32_t layer, uint32_t id);
// An object holding the 1280 x 720 game picture last drawn into the back buffer, on layer
// 1 + layerOffset; it blocks saving while it exists.
uint32_t SceneList_CaptureScreenObject(uint32_t id, int32_t layerOffset);
uint32_t SceneList_CloneObject(CDisplayObject* object, uint32_t id, int32_t layerOffset, uint32_t flags);
// The first listed object of the id not yet swept away gets a new image (the new object takes
// its id and slot; the old one is deleted). False when no replacement could be built.
bool SceneList_ReplaceImageById(uint32_t id, const char* name, int32_t standCode);
int32_t SceneList_ConvertObjectById(uint32_t id, int32_t colourType);

// ---- Lookups ----
CDisplayObject* SceneList_FindById(uint32_t id);
// The n-th object; with a limit of 0 or more only objects before the first one whose layer
// reaches the limit count.
CDisplayObject* SceneList_GetNth(int32_t n, int32_t layerLimit);
// From *cursor (or 0 without a cursor); the cursor moves past the match.
CDisplayObject* SceneList_FindByLayer(int32_t layer, int32_t* cursor);
CDisplayObject* SceneList_FindInLayerRange(int32_t a, int32_t b, int32_t* cursor);  // a <= layer <= b
// Exact name comparison; deleted objects included.
CDisplayObject* SceneList_FindByLayerAndName(int32_t layer, const char* name);
bool SceneList_Contains(const CDisplayObject* object);
void SceneList_ShowLayer(int32_t layer, int32_t on);
void SceneList_ShowLayerRange(int32_t a, int32_t b, int32_t on);  // a <= layer <= b
// Listed objects owned by object get object's own owner.
void SceneList_ReplaceOwner(CDisplayObject* object);

// ---- Order ----
// Moves the object with the id up to |n| places (n < 0 towards the front), only past
// neighbours of its own layer. 1, or 0 when the id is not listed.
int32_t SceneList_MoveInOrder(uint32_t id, int32_t n);

// ---- Deletion (marks; the sweep destroys) ----
void SceneList_DeleteObject(CDisplayObject* object);
void SceneList_DeleteLayer(int32_t layer);
void SceneList_DeleteFromLayer(int32_t layer);               // layer >= n
void SceneList_DeleteLayerRange(int32_t a, int32_t b);       // a <= layer < b
void SceneList_DeleteWrappers();
// Marks every object deleted and empties the list; they are destroyed after the next snapshot.
void SceneList_DeleteAll();

// ---- Saved games ----
// The saved-game block of the root objects of saved layers (up to the layer limit): a u32
// count and one SAVEDOBJECT each. Without a buffer only the size; 0 when the list is empty.
// The buffer must hold the size the call without a buffer returned.
uint32_t SceneList_Serialise(uint8_t* buffer, int32_t layerLimit);
// Rebuilds the objects of such a block (after SceneList_ClearForLoad). 1, or 0 when the block
// is shorter than its count says (the records it holds are restored).
int32_t SceneList_RestoreFromSave(const uint8_t* data, size_t size);
