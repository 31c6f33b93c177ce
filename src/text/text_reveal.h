// The per-character reveal of one text box: every glyph the box places gets a start time;
// the reveal clock advances once per drawn frame, and each glyph fades in over a few frames
// once the clock reaches its start. Speeds come from the player's text display mode and text
// speed whenever the box is cleared. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct GLYPHSPRITE;
class CTextBox;

class CTextReveal {
 public:
  struct ENTRY {
    GLYPHSPRITE* glyph = nullptr;
    int32_t start = 0;
    int32_t state = 0;  // 0 waiting, n >= 1 frames of fading, -1 done
  };

  CTextReveal(CTextBox* box, int32_t capacity);

  bool active = false;
  bool paused = false;
  int32_t capacity = 0;
  std::vector<ENTRY> body;  // in use: the first bodyCount entries
  std::vector<ENTRY> ruby;
  int32_t bodyCount = 0;
  int32_t rubyCount = 0;
  CTextBox* box = nullptr;
  int32_t nextStart = 0;
  int32_t delay = 0;
  int32_t clock = 0;
  int32_t clockStep = 0;
  int32_t fadeFrames = 0;
  int32_t restartCountdown = 0;

  void AddGlyph(GLYPHSPRITE* glyph);
  void AddRubyGlyph(GLYPHSPRITE* glyph, bool explicitStart, int32_t start);
  void RemoveGlyph(GLYPHSPRITE* glyph);
  void Reset();
  // Speeds from the text display mode (ConfigFlags bits 4-7) and the text speed setting.
  void SetSpeedFromSettings();
  void Start();
  void Finish();
  void Suspend(bool on);
  // One drawn frame.
  void Update();
  // Finishes a running reveal and empties the lists.
  void Free();
};

// The speeds of a mode and text speed: delay, clock step, fade frames. False for a mode that
// leaves them unchanged.
bool TextReveal_Speeds(int32_t mode, int32_t speed, int32_t* delay, int32_t* step, int32_t* fade);
