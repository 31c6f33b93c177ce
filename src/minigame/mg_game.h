// What every mini-game offers the manager (minigame/minigame.h).
//
// The manager writes param (the partner, 1 to 4), stage (always 1) and extra (the script's third
// start operand; a game without one ignores it) immediately before Start. state is the game's
// state word: 0 not running, -1 finished, anything else the game's own state number; the
// manager reads it whenever it asks whether the game runs. Input arrives in board coordinates
// (the screen position minus the board's corner at (14, 40)); which handlers a type receives,
// and what the manager answers for it, is the manager's business.
#pragma once

#include <cstdint>

class CMgGame {
 public:
  virtual ~CMgGame() = default;

  int32_t state = 0;
  int32_t param = 0;
  int32_t stage = 0;
  int32_t extra = 0;

  // Sets the game up (board target, projection depth, data text, slots, music, greeting).
  // False leaves it not started.
  virtual bool Start() = 0;
  // One frame of the game's state machine; returns the new state (-1 ends the game).
  virtual int32_t Update() = 0;
  // Releases everything the game holds: sound, music, every board slot of its owner id and
  // the board target.
  virtual void End() = 0;

  virtual void OnMouseMove(int32_t x, int32_t y) { (void)x, (void)y; }
  // A left press (down 1) or release (0).
  virtual void OnButton(int32_t down, int32_t x, int32_t y) { (void)down, (void)x, (void)y; }
  virtual void OnWheel(int32_t delta) { (void)delta; }
  // An arrow key (virtual keys 0x25 to 0x28).
  virtual void OnKey(int32_t key) { (void)key; }
  // The decide key; true when the game used it.
  virtual bool OnDecide() { return true; }
};
