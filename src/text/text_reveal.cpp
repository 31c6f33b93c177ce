// The per-character reveal.
#include "text/text_reveal.h"

#include <algorithm>

#include "platform/crt.h"
#include "core/sys_settings.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"

namespace {

// Fades the glyphs of a text box in one after another. Each added glyph gets a start time one
// delay after the last, so the speeds must be set before glyphs are added. Start hides the waiting
// glyphs, then each Update compares their starts with the clock, turns an entry's state count into
// alpha and moves the clock on. Finish jumps to the end of that path, and Reset forgets the glyphs
// without touching their alpha.
void SetAlpha(GLYPHSPRITE* g, int32_t a) {
  const auto v = static_cast<uint32_t>(std::clamp(a, 0, 255));
  GlyphSprite_SetAlpha(g, v, v, v, v);
}

int32_t TextMode() { return (static_cast<uint32_t>(ConfigFlags) >> 4) & 0xF; }

}  // namespace

// Delay divided by step gives the frames between two glyphs: mode 2 starts two glyphs a frame,
// mode 3 six. Only mode 0 looks at s.
bool TextReveal_Speeds(int32_t mode, int32_t s, int32_t* delay, int32_t* step, int32_t* fade) {
  switch (mode) {
    case 0:
      if (s == 0) {
        *delay = *step = *fade = 0;
      } else {
        const int64_t left = 100 - static_cast<int64_t>(s);
        // For s = 40, left is 60 and m is capped at 10: delay 60, step 20, fade 5, so a glyph
        // starts every 3 frames. For s = 95, all three follow 5: delay 5, step 10, fade 2.
        const int32_t m = left < 0 || left > 10 ? 10 : static_cast<int32_t>(left);
        *delay = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
        *step = 2 * m;
        *fade = m / 2;
      }
      return true;
    case 1: *delay = 3, *step = 2, *fade = 2; return true;
    case 2: *delay = 3, *step = 6, *fade = 1; return true;
    case 3: *delay = 1, *step = 6, *fade = 1; return true;
    default: return false;
  }
}

CTextReveal::CTextReveal(CTextBox* owner, int32_t n) : capacity(n), body(static_cast<size_t>(n)), ruby(static_cast<size_t>(n)), box(owner) {}

void CTextReveal::AddGlyph(GLYPHSPRITE* glyph) {
  if (!glyph || bodyCount >= capacity) return;
  body[static_cast<size_t>(bodyCount++)] = ENTRY{glyph, nextStart, 0};
  nextStart += delay;
}

void CTextReveal::AddRubyGlyph(GLYPHSPRITE* glyph, bool explicitStart, int32_t start) {
  if (!glyph || rubyCount >= capacity) return;
  // Without an explicit start, ruby follows the previous ruby glyph by one delay; the first takes
  // the start the next body glyph will get. nextStart itself does not move.
  if (!explicitStart) start = rubyCount > 0 ? ruby[static_cast<size_t>(rubyCount - 1)].start + delay : nextStart;
  ruby[static_cast<size_t>(rubyCount++)] = ENTRY{glyph, start, 0};
}

void CTextReveal::RemoveGlyph(GLYPHSPRITE* glyph) {
  int32_t i = 0;
  while (i < bodyCount && body[static_cast<size_t>(i)].glyph != glyph) ++i;
  if (i >= bodyCount) return;
  // The glyphs after it move up; the entries keep their start times and states, so each later
  // glyph takes the start of the one before it.
  for (; i + 1 < bodyCount; ++i) body[static_cast<size_t>(i)].glyph = body[static_cast<size_t>(i + 1)].glyph;
  body[static_cast<size_t>(bodyCount - 1)] = ENTRY{};
  --bodyCount;
  // With delay 3 and starts 0, 3, 6, removing one glyph leaves 0, 3 and the next added glyph
  // starts at 6 again.
  nextStart -= delay;
}

void CTextReveal::Reset() {
  std::fill(body.begin(), body.end(), ENTRY{});
  std::fill(ruby.begin(), ruby.end(), ENTRY{});
  bodyCount = rubyCount = 0;
  clock = nextStart = 0;
  restartCountdown = 0;
  active = paused = false;
}

void CTextReveal::SetSpeedFromSettings() { TextReveal_Speeds(TextMode(), SysSettings.textSpeed, &delay, &clockStep, &fadeFrames); }

// Glyphs already fading or done keep their alpha, and the clock is not rewound, so text added to a
// partly revealed box carries on from there.
void CTextReveal::Start() {
  for (int32_t i = 0; i < bodyCount; ++i)
    if (body[static_cast<size_t>(i)].state == 0) SetAlpha(body[static_cast<size_t>(i)].glyph, 0);
  for (int32_t i = 0; i < rubyCount; ++i)
    if (ruby[static_cast<size_t>(i)].state == 0) SetAlpha(ruby[static_cast<size_t>(i)].glyph, 0);
  paused = false;
  active = true;
}

void CTextReveal::Finish() {
  const int32_t a = box ? box->glyphAlpha : 255;
  for (int32_t i = 0; i < bodyCount; ++i) {
    SetAlpha(body[static_cast<size_t>(i)].glyph, a);
    body[static_cast<size_t>(i)].state = -1;
  }
  for (int32_t i = 0; i < rubyCount; ++i) {
    SetAlpha(ruby[static_cast<size_t>(i)].glyph, a);
    ruby[static_cast<size_t>(i)].state = -1;
  }
  // Glyphs added later start from nextStart, so they need not wait for the clock to catch up.
  clock = nextStart;
  restartCountdown = 0;
  active = paused = false;
}

void CTextReveal::Suspend(bool on) {
  for (int32_t i = 0; i < bodyCount; ++i) GlyphSprite_SetFlags(body[static_cast<size_t>(i)].glyph, !on, kGlyphHiddenEffect);
  for (int32_t i = 0; i < rubyCount; ++i) {
    GlyphSprite_SetFlags(ruby[static_cast<size_t>(i)].glyph, !on, kGlyphHiddenEffect);
    ruby[static_cast<size_t>(i)].state = 0;
  }
  paused = on;
}

void CTextReveal::Update() {
  if (!active) {
    // Mode 0 with speed 0 has no fade to repeat. Otherwise the finished text stands for 60 frames
    // before it is hidden and revealed again.
    if (box && (box->style & kTextStyleRepeatReveal) && (TextMode() != 0 || SysSettings.textSpeed != 0)) {
      restartCountdown = 60;
      active = true;
    }
    return;
  }
  if (paused) return;
  if (restartCountdown > 0) {
    if (--restartCountdown == 0) {
      for (int32_t i = 0; i < bodyCount; ++i) {
        body[static_cast<size_t>(i)].state = 0;
        SetAlpha(body[static_cast<size_t>(i)].glyph, 0);
      }
      for (int32_t i = 0; i < rubyCount; ++i) {
        ruby[static_cast<size_t>(i)].state = 0;
        SetAlpha(ruby[static_cast<size_t>(i)].glyph, 0);
      }
      clock = 0;
    }
    return;
  }
  const int32_t target = box ? box->glyphAlpha : 255;
  bool allDone = true;
  auto step = [&](ENTRY& e) {
    if (e.state == -1) return;
    if (e.state == 0) {
      if (e.start <= clock) e.state = 1;
      allDone = false;
      return;
    }
    // With target 255 and 5 fade frames the alpha runs 51, 102, 153, 204, 255. MulDiv returns -1
    // for a divisor of 0, which the next line turns into full alpha.
    int32_t a = MulDiv(e.state, target, fadeFrames);
    if (a > 255 || a == -1) a = 255;
    SetAlpha(e.glyph, a);
    if (e.state >= fadeFrames) {
      e.state = -1;
    } else {
      e.state += 1;
      allDone = false;
    }
  };
  for (int32_t i = 0; i < bodyCount; ++i) step(body[static_cast<size_t>(i)]);
  for (int32_t i = 0; i < rubyCount; ++i) step(ruby[static_cast<size_t>(i)]);
  if (allDone)
    active = false;
  else
    clock += clockStep;
}

void CTextReveal::Free() {
  // Reset only drops the entries, so glyphs still fading must be brought to their final alpha
  // first.
  if (active) Finish();
  Reset();
}
