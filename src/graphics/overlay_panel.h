// The overlay panel: up to four display objects that the script shows and hides as one unit,
// for instance a top and a bottom bar that slide in from the screen edges while they fade in.
// Its objects are not in the scene list: the renderer draws them between the back and the
// middle layer bands, the snapshot takes their state with the scene's, and the panel's record
// travels in every save. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct CDisplayObject;
class CMotionManager;

inline constexpr size_t kOverlayPanelBytes = 52;

struct OVERLAYPANEL {
  uint8_t shown;
  CDisplayObject* objects[4];
  float height1, height2;  // heights of objects 1 and 2: how far they slide
  int32_t mode;            // 0 instant, 1 slide and fade
  int32_t files[4];        // 1-based file numbers, 0 for none
  CMotionManager* motion;  // the running show or hide, null when none
};

// Sets up the panel from four file numbers (shown, mode 0); file 1 = 0 leaves it inactive
// (graphics start-up).
void OverlayPanel_Setup(int32_t file1, int32_t file2, int32_t file3, int32_t file4);
// Shows (1) or hides (0) at once. 0 when the panel already was so, else 1.
int32_t OverlayPanel_Show(int32_t show);
// The same through motions from start over duration ms in mode 1. False when the panel
// already was so.
bool OverlayPanel_ShowAnimated(int32_t show, uint32_t start, int32_t duration);
// Steps the panel's motion to logical time now (kMotionFinishAll finishes it); 1 when there is
// nothing (more) to wait for.
int32_t OverlayPanel_Update(uint32_t now);
void OverlayPanel_SetMode(int32_t mode);
// Draws objects 1 to 4 of the active panel (current or snapshot state, screen-mapped or not).
void OverlayPanel_Draw(bool live, bool map);
// Writes the 52-byte record (zeros when inactive) when out is given; 52.
size_t OverlayPanel_Save(uint8_t* out);
// Rebuilds the panel of a saved record of size bytes; the bytes read (52, or 0 when short).
size_t OverlayPanel_Restore(const uint8_t* block, size_t size);
// Destroys the panel's objects and makes it inactive.
void OverlayPanel_Free();
// Object 1 to 4 of the panel while it is active, else null (kept in the frame snapshot).
CDisplayObject* OverlayPanel_Object(int32_t index);
bool OverlayPanel_Active();
const OVERLAYPANEL& OverlayPanel_Record();
