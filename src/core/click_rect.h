// Click rectangles: script rectangles that enter one script offset when the pointer enters them
// and another when it leaves. Each registers a hit area (core/hit_area.h): while it waits for
// the pointer to enter, a rectangle-table area of priority 17 (owner kind 34); once entered, an
// area of priority 18 (kind 35) that hits while the pointer is outside. A mouse move that
// crosses the edge swaps the two and queues decision 10 with the offset to enter; the input
// handler enters it like a bound event (app/input.h).
//
// Rectangles are kept in the order they were added, found by their key, and saved with the game
// as 32-byte records (the clip rectangle is not saved). Main thread only.
#pragma once

#include <cstdint>

#include "core/util.h"

inline constexpr uint32_t kClickRectRecordBytes = 32;

class CClickRect {
 public:
  CClickRect* prev = nullptr;
  CClickRect* next = nullptr;
  IRECT rect{0, 0, 0, 0};
  int32_t enterOffset = -1;
  int32_t leaveOffset = -1;
  int32_t key = -1;
  int32_t level = -1;  // level filter of its hit areas
  IRECT clip{0, 0, 1280, 720};

  // Waits for the pointer to enter: replaces the hit areas with the enter area over the visible
  // part (the rectangle within the clip; none visible: a rectangle far off the screen). Returns
  // the leave offset (the pointer has just left, when called from a move).
  int32_t Activate();
  // Waits for the pointer to leave, likewise. Returns the enter offset.
  int32_t ActivateOutside();
  // Removes its hit areas (and decisions still queued for it).
  void Deactivate();
  // New rectangle and offsets; waits for the pointer to enter.
  void Set(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t enter, int32_t leave);
  void MoveBy(int32_t dx, int32_t dy);

 private:
  IRECT Visible() const;
};

// Updates the rectangle of the key (its level unchanged) or appends a new one at the level;
// either way it then waits for the pointer to enter. Null when it cannot be allocated.
CClickRect* ClickRects_Add(int32_t key, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t enterOffset, int32_t leaveOffset, int32_t level);
CClickRect* ClickRects_Find(int32_t key);
CClickRect* ClickRects_First();
void ClickRects_Remove(int32_t key);
void ClickRects_Offset(int32_t key, int32_t dx, int32_t dy);
// The clip takes effect at the rectangle's next activation.
void ClickRects_SetClip(int32_t key, int32_t left, int32_t top, int32_t right, int32_t bottom);
void ClickRects_FreeAll();
// Empty list (engine start; nothing is freed).
void ClickRects_ResetList();

// Saved form, little-endian int32: count, then per rectangle left, top, right, bottom, enter
// offset, leave offset, key, level. Returns 4 + 32 * count; a null buffer only measures.
uint32_t ClickRects_Serialize(uint8_t* buffer);
// Replaces every rectangle with the saved ones, each waiting to be entered again. Returns the
// bytes used, or 0 with nothing changed when the count is negative or the records do not fit
// in size bytes. A rectangle that cannot be allocated is left out.
uint32_t ClickRects_Restore(const uint8_t* buffer, uint32_t size);
