// A masked panel of the dungeon game's menus: its content is composed into one tall texture
// and scrolled with the wheel (status, confirmation and result screens). Calling order:
// Create, AddImage any number of times, Finish, Open, wheel input, Close. Main thread.
#pragma once

#include <cstdint>

struct MGSPRITEDEF;

class CGBScrollPanel {
 public:
  // kind 0 status, 1 confirmation, 2 result.
  void Create(int32_t kind);
  void AddImage(const MGSPRITEDEF& def, int32_t x, int32_t y);
  void Finish();
  void Open();
  void Close();
  void OnWheel(int32_t delta);
  void SetupBar(int32_t barSlot, int32_t thumbSlot, float top, float bottom);
  void ShowBar(bool on);
  void UpdateThumb();

  uint8_t open = 0;
  int32_t kind = 0;
  int32_t position = 0;
  int32_t maximum = 0;
  float textureX = 0.0f, textureY = 0.0f;
  int32_t contentHeight = 0;
  int32_t visibleHeight = 0;
  int32_t barSlot = 0, thumbSlot = 0;
  float thumbTop = 0.0f, thumbBottom = 0.0f, range = 0.0f, thumbX = 0.0f;
};
