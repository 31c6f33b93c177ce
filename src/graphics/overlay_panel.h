// The overlay panel. Stand-in bodies: graphics/seams_frame.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

// Steps the panel's motion to logical time now (kMotionFinishAll finishes it); 1 when finished.
int32_t OverlayPanel_Update(uint32_t now);
struct CDisplayObject;
// Sets up the panel from four file numbers; all 0 leaves it inactive (graphics start-up).
void OverlayPanel_Setup(int32_t file1, int32_t file2, int32_t file3, int32_t file4);
// Draws objects 1 to 4 of the active panel (current or snapshot state, screen-mapped or not).
void OverlayPanel_Draw(bool live, bool map);
// Destroys the panel's objects and makes it inactive.
void OverlayPanel_Free();
// Object 1 to 4 of the panel while it is active, else null (kept in the frame snapshot).
CDisplayObject* OverlayPanel_Object(int32_t index);

// Writes the 52-byte record (zeros when inactive) when out is given; 52.
inline constexpr size_t kOverlayPanelSaveBytes = 52;
size_t OverlayPanel_Save(uint8_t* out);
// Rebuilds the panel of a saved record of size bytes; the bytes read (52, or 0 when short).
size_t OverlayPanel_Restore(const uint8_t* block, size_t size);
