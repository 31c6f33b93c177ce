// Bringing the weather of a loaded game back from the records the effect commands kept.
#include "core/seam_trace.h"
#include "graphics/layer_effect.h"
#include "graphics/weather.h"
#include "script/gfx_commands.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"

// Only loads the image and sets parameters; RestartSpinning clears the effect before the call and
// starts it afterwards. Any kind other than 101 gets the leaf image.
void Effects_StartSpinPreset(int32_t kind, const int32_t v[7]) {
  SpinSpriteEffect_Load(kind == 101 ? "sys_confetti.epa" : "sys_leaf.epa");
  if (kind == 101) SpinSpriteEffect_SetParam(12, 2);
  // Parameter numbers in the order of v: v[0] goes to parameter 3, v[1] to 9, v[6] to 5.
  static constexpr int32_t kTypes[7] = {3, 9, 4, 8, 10, 11, 5};
  for (int i = 0; i < 7; ++i) SpinSpriteEffect_SetParam(kTypes[i], v[i]);
}

namespace {

void RestartFalling() {
  const SCREENEFFECTRECORDS& r = ScreenEffectRecords;
  SpriteFallEffect_Clear();
  SpriteFallEffect_Load("snow.epa");
  // fallDensity packs two settings: a value above 99 switches on parameter 8, and the last two
  // digits choose a step from 0 to 8.
  if (r.fallDensity > 99) SpriteFallEffect_SetParam(8, 240);
  const int32_t density = r.fallDensity % 100;
  if (density >= 0 && density <= 8) {
    // The step is a 3 by 3 grid with the count changing fastest: 105 gives step 5, so count 256 (5
    // % 3 = 2) and speed 120 (5 / 3 = 1).
    static constexpr int32_t kCounts[3] = {32, 128, 256};
    static constexpr int32_t kSpeeds[3] = {60, 120, 240};
    SpriteFallEffect_SetParam(5, kCounts[density % 3]);
    SpriteFallEffect_SetParam(4, kSpeeds[density / 3]);
  }
  SpriteFallEffect_SetParam(3, r.fallParamA);
  SpriteFallEffect_SetParam(7, r.fallParamB);
  SpriteFallEffect_Start(100);
}

void RestartStreaks() {
  const int32_t* p = ScreenEffectRecords.streakParams;
  StreakEffect_Clear();
  StreakEffect_Reset();
  static constexpr int32_t kTypes[6] = {3, 5, 9, 10, 7, 4};
  for (int i = 0; i < 6; ++i) StreakEffect_SetParam(kTypes[i], p[i]);
  StreakEffect_Start(0);
}

void RestartSpinning(int32_t kind) {
  const int32_t* p = ScreenEffectRecords.spinParams;
  SpinSpriteEffect_Clear();
  if (kind == 100 || kind == 101) {
    Effects_StartSpinPreset(kind, p);
  } else {
    struct SHEET {
      const char* image;
      int32_t param3, param8;
    };
    // Indexed by kind - 1; kind 4 shares the image of kind 1 with parameter 8 negated.
    static constexpr SHEET kSheets[4] = {
        {"sakura.epa", 0, 10}, {"sakura2.epa", 900, 0}, {"sakura3.epa", 0, 10}, {"sakura.epa", 0, -10}};
    if (kind >= 1 && kind <= 4) {
      const SHEET& s = kSheets[kind - 1];
      SpinSpriteEffect_Load(s.image);
      SpinSpriteEffect_SetParam(3, s.param3);
      SpinSpriteEffect_SetParam(8, s.param8);
    }
    // These kinds use only the first three recorded values, and in another order than the presets
    // do.
    SpinSpriteEffect_SetParam(5, p[2]);
    SpinSpriteEffect_SetParam(4, p[1]);
    SpinSpriteEffect_SetParam(9, p[0]);
    SpinSpriteEffect_SetParam(10, 314);
    SpinSpriteEffect_SetParam(11, 2);
  }
  SpinSpriteEffect_Start(100);
}

}  // namespace

int32_t Effects_RestartAfterLoad(int32_t flags, int32_t effectFlags) {
  // Reported to the call trace: the load's tests see the effects restarted.
  Seam_Call("Effects_RestartAfterLoad", {flags, effectFlags});
  // With animations off nothing restarts, and the caller gets its flags back unchanged.
  if (!(ConfigFlags & kConfigAnimations)) return effectFlags;
  const SCREENEFFECTRECORDS& r = ScreenEffectRecords;
  if (flags & kContextLayerEffect) {
    // The wait is a throwaway local, so whatever LayerEffect_Start stores there does not hold up
    // the script. Its changes to effectFlags do reach the caller, through the return value.
    int32_t wait = kWaitRun;
    LayerEffect_Start(-1, 0, 0, 0, 0, &wait, &effectFlags);
  }
  // The flag alone is not enough: the record must also name an effect to rebuild, otherwise the
  // bit is not added to the result.
  if ((flags & kContextFallingSprites) && r.fallKind == 3) {
    RestartFalling();
    effectFlags |= kContextFallingSprites;
  }
  if ((flags & kContextStreaks) && r.streakActive) {
    RestartStreaks();
    effectFlags |= kContextStreaks;
  }
  if ((flags & kContextSpinningSprites) && r.spinKind != 0) {
    RestartSpinning(r.spinKind);
    effectFlags |= kContextSpinningSprites;
  }
  return effectFlags;
}
