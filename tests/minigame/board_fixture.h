// Graphics started on the headless platform for the board tests (software device, an empty
// game folder with a graph folder), the board reset before and after, and helpers that make
// board images and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigame/board.h"
#include "support/game_folder.h"

class BoardTest : public GameFolder {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Starts graphics, windowed or full screen of a type on a desktop of w x h.
  void StartGraphics(bool fullScreen = false, int32_t type = 1, int32_t deskW = 1280, int32_t deskH = 720);
  void StopGraphics();

  // A blank board image of w x h filled with the pixels (0xAARRGGBB, rows top-down) and
  // uploaded, at (x, y).
  static CDisplayObject* Sprite(uint32_t owner, int32_t slot, int32_t w, int32_t h, const std::vector<uint32_t>& px,
                                float x = 0.0f, float y = 0.0f);
  static CDisplayObject* Solid(uint32_t owner, int32_t slot, int32_t w, int32_t h, uint32_t argb, float x = 0.0f,
                               float y = 0.0f) {
    return Sprite(owner, slot, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb), x, y);
  }
  // An opaque image file graph/<name>.bmp of one colour.
  void WriteImage(const std::string& name, int32_t w, int32_t h, uint32_t argb);
  // The pixels (without border) of a slot's graphic.
  static std::vector<uint32_t> Pixels(int32_t slot);
  // The whole back buffer (0xFFRRGGBB).
  static std::vector<uint32_t> BackBuffer();

 private:
  bool started_ = false;
};
