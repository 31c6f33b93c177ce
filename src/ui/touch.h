// The touch interaction: one character image whose three zones the player strokes with the
// mouse. Each stroke adds a random amount to a system variable and plays a reaction (a new
// picture, a new zone mask and a voice); left alone, the character plays an idle reaction.
// Everything comes from one definition text. At most one interaction runs (TouchAction).
#pragma once

#include <cstddef>
#include <cstdint>

struct CHitArea;

// Starts the interaction of the definition file on display object id (ending a running one
// first): 1, or 0 when the definition or its pictures fail (the interaction then stays, inactive).
int32_t Touch_Begin(int32_t objectId, const char* fileName);
// Releases and frees the interaction (nothing without one).
void Touch_End();
// A stroke over zone (a mouse move with the button held over the character).
void Touch_OnClick(int32_t zone);
// The zone under the pointer (-2 keeps it, -1 none); whether one is hovered.
void Touch_SetHover(int32_t zone);
bool Touch_HasHover();
// One frame of the interaction (nothing when none runs or it is inactive).
void Touch_Frame();

// ---- The touch definition text -----------------------------------------------------------
inline constexpr int32_t kTouchSets = 8;   // file sets of a list, area images
inline constexpr size_t kTouchNameBytes = 32;

struct TOUCHFILESETS {
  char images[kTouchSets][kTouchNameBytes];
  char voices[kTouchSets][kTouchNameBytes];
  int32_t areaSets[kTouchSets];
  int32_t count;
};

struct TOUCHZONE {
  int32_t valueMin;
  int32_t valueMax;
  TOUCHFILESETS success;
  TOUCHFILESETS failure;
};

struct TOUCHDEF {
  char areaImages[kTouchSets][kTouchNameBytes];  // by area number; 0 is the standing image's mask
  int32_t flagNo;
  int32_t flagMax;
  int32_t voiceChannel;
  char chara[kTouchNameBytes];
  TOUCHFILESETS leave;
  TOUCHFILESETS maximum;
  TOUCHZONE zones[3];  // head, bust, crotch: zones 1-3
};

// Reads a definition text (NUL-terminated) into *def, cleared first. False when a line the
// section reads has no "=", a name is not closed by its quote, or a file set's area number
// cannot be read. A ninth file set of a list and an area number outside 0-7 are ignored.
bool Touch_ParseDefinition(const char* text, TOUCHDEF* def);

// ---- The interaction -----------------------------------------------------------------------
inline constexpr int32_t kTouchLayer = 4;            // the character layer
inline constexpr int32_t kTouchLockFrames = 300;     // after a reaction, strokes are ignored
inline constexpr int32_t kTouchIdleFrames = 180;     // standing untouched this long: the idle reaction

class CTouchAction {
 public:
  CTouchAction();
  ~CTouchAction();
  CTouchAction(const CTouchAction&) = delete;
  CTouchAction& operator=(const CTouchAction&) = delete;

  bool LoadDefinition(const char* fileName);
  bool Start(int32_t objectId, const char* fileName);
  // The picture under the remembered id on the character layer, its origin at (200, 360).
  bool ShowImage(const char* imageName);
  // The zone bytes of the area image into the hit mask at the character's place.
  bool PaintMask(const char* areaImage);
  void PlayReaction(const TOUCHFILESETS& list);
  void OnTouch(int32_t zone);
  void Frame();
  void Release();

  bool Active() const { return active_; }
  int32_t State() const { return state_; }
  int32_t Hovered() const { return hovered_; }
  void SetHovered(int32_t zone) { hovered_ = zone; }
  int32_t ReactionTimer() const { return timer_; }
  int32_t IdleCounter() const { return idle_; }
  const TOUCHDEF& Definition() const { return def_; }
  CHitArea* HitNode() const { return hit_; }
  // The voice of the last reaction played ("" none yet).
  const char* LastVoice() const { return lastVoice_; }

 private:
  const char* AreaImage(int32_t area) const;

  bool active_ = false;
  int32_t state_ = 0;
  int32_t objectId_ = 0;
  CHitArea* hit_ = nullptr;
  int32_t hovered_ = -1;
  int32_t idle_ = 0;
  int32_t timer_ = 0;
  TOUCHDEF def_{};
  bool imageShown_ = false;
  int32_t voiceId_ = 0;   // the voice id reactions play on
  bool voicePlayed_ = false;
  char lastVoice_[kTouchNameBytes] = {};
};

// The running interaction, or null.
extern CTouchAction* TouchAction;
