// The concert game with a fake music clock for the tests: the music's frame is whatever the
// test sets, and the lines the game would say are collected.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "minigame/concert_game.h"

class CTestConcert : public CMiniGameConcert {
 public:
  int32_t clock = -60;
  bool playing = true;
  bool hasMusic = true;
  int pauseToggles = 0;
  std::vector<std::string> lines;

  // Updates until the state is want (or n updates ran); true when it was reached.
  bool UpdateUntil(int32_t want, int n = 200) {
    for (int i = 0; i < n && state != want; ++i) Update();
    return state == want;
  }
  void Click(int32_t x, int32_t y) {
    OnClick(1, x, y);
    OnClick(0, x, y);
  }
  int DancerLines() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.size() > 5 && std::stoi(l.substr(l.size() - 5)) < 10090;  // lines 10068-10076
    }));
  }

 protected:
  bool StartStageMusic() override { return hasMusic; }
  bool ReadMusicFrame(int32_t* frame) override {
    if (!hasMusic || !playing) return false;
    *frame = clock;
    return true;
  }
  void ToggleMusicPause() override { ++pauseToggles; }
  void Say(const char* line) override { lines.emplace_back(line); }
};
