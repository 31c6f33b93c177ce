// A mini-game that records what the manager hands it, for tests that need a running game.
//
//   CProbeGame game;
//   CProbeGameSlot slot(3, &game);       // type 3 runs the probe until the slot goes away
//   MiniGame_Start(3, 1, 0);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigame/mg_game.h"
#include "minigame/minigame.h"

class CProbeGame final : public CMgGame {
 public:
  struct EVENT {
    std::string what;  // "start", "end", "move", "button", "wheel", "key", "decide"
    int32_t a = 0, b = 0, c = 0;
    bool operator==(const EVENT&) const = default;
  };

  bool startResult = true;
  int32_t runningState = 5;   // the state Start sets
  int32_t nextState = 0;      // what Update returns (0: keep the state)
  bool decideResult = false;  // what OnDecide returns
  int updates = 0;
  std::vector<EVENT> events;

  bool Start() override {
    events.push_back({"start", param, stage, extra});
    if (!startResult) return false;
    state = runningState;
    return true;
  }
  int32_t Update() override {
    ++updates;
    if (nextState != 0) state = nextState;
    return state;
  }
  void End() override {
    events.push_back({"end"});
    state = 0;
  }
  void OnMouseMove(int32_t x, int32_t y) override { events.push_back({"move", x, y}); }
  void OnButton(int32_t down, int32_t x, int32_t y) override { events.push_back({"button", down, x, y}); }
  void OnWheel(int32_t delta) override { events.push_back({"wheel", delta}); }
  void OnKey(int32_t key) override { events.push_back({"key", key}); }
  bool OnDecide() override {
    events.push_back({"decide"});
    return decideResult;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const EVENT& e : events) n += e.what == what;
    return n;
  }
};

// Puts a game into a type's slot for its lifetime; ends whatever runs on the way out.
class CProbeGameSlot {
 public:
  CProbeGameSlot(int32_t type, CMgGame* game) : type_(type) { MiniGame_SetGame(type, game); }
  ~CProbeGameSlot() {
    MiniGame_Stop();
    MiniGame_SetGame(type_, nullptr);
  }
  CProbeGameSlot(const CProbeGameSlot&) = delete;
  CProbeGameSlot& operator=(const CProbeGameSlot&) = delete;

 private:
  int32_t type_;
};
