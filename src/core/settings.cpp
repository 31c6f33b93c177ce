/*
 * Holds the live settings, builds the defaults for a new system data, and converts the structure
 * to and from its stored bytes. Writer and reader both walk the fields through ForEachWord, so a
 * single list fixes the order for both directions. The name is copied as raw bytes behind the
 * words.
 */
#include "core/settings.h"

#include <cstring>
#include <type_traits>

#include "core/bytes.h"

namespace {

// Every word of a new system data but the two that depend on the desktop.
constexpr SYSSETTINGS NewSettings() {
  SYSSETTINGS s{};
  s.ConfigFlags = 0x30B00000;
  s.clickMark = -1;
  s.SystemFlags = 0x13;
  s.PauseOptions = kPauseClockLaunchMode;
  s.autoClickMark = -1;
  s.FullScreenType = 1;
  s.windowOpacity = 255;
  s.textSpeed = 50;
  s.autoMode = 0x14;
  s.movieVolume = 10000;
  s.bgmVolume = 10000;
  s.voiceVolume = 10000;
  s.seVolume = 10000;
  s.seVolume2 = 10000;
  return s;
}

}  // namespace

// constinit makes the compiler reject a run-time initialiser, so the defaults stand before any
// dynamic initialiser in another file can read them.
constinit SYSSETTINGS SysSettings = NewSettings();

void SysSettings_SetNew(SYSSETTINGS* s, int desktopWidth, int desktopHeight) {
  *s = NewSettings();
  // Centred on the desktop; the divisions truncate toward zero, as they always have.
  const int32_t x = (desktopWidth - 1280) / 2;
  const int32_t y = (desktopHeight - 720) / 2;
  const int32_t bottom = (desktopHeight + 720) / 2;
  // On a 1920 x 1080 desktop x is 320 and y is 180, packed as 0x014000B4. The mask stops a
  // negative y, from a desktop lower than 720, from overwriting the bits of x.
  s->WindowPosition = static_cast<int32_t>((static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFF));
  // The same left edge with the bottom edge in the low half: 900 in that example, so 0x01400384.
  s->reserved22 = static_cast<int32_t>((static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(bottom) & 0xFFFF));
}

namespace {

// Visits the 32 word fields in stored order; the player name follows them.
template <typename Settings, typename Visit>
void ForEachWord(Settings& s, Visit visit) {
  // This order is the stored format. The visits must come to exactly 32 words, because the name
  // sits at the fixed kNameOffset, not where the walk ends.
  visit(s.WindowPosition);
  visit(s.ConfigFlags);
  visit(s.clickMark);
  visit(s.SystemFlags);
  visit(s.PauseOptions);
  visit(s.autoClickMark);
  visit(s.playTime.totalMs);
  visit(s.playTime.totalHours);
  visit(s.playTime.runMs);
  visit(s.playTime.runHours);
  visit(s.FullScreenType);
  visit(s.windowOpacity);
  visit(s.cursorShape);
  visit(s.cursorHideFrames);
  visit(s.textSpeed);
  visit(s.autoMode);
  visit(s.movieVolume);
  visit(s.bgmVolume);
  visit(s.voiceVolume);
  visit(s.seVolume);
  visit(s.seVolume2);
  visit(s.voiceVolume2);
  visit(s.reserved22);
  visit(s.firstStart);
  visit(s.lastLaunch);
  visit(s.lastReading);
  for (auto& w : s.reserved26) visit(w);
  visit(s.word31);
}

constexpr size_t kNameOffset = 32 * 4;
static_assert(kNameOffset + sizeof(SYSSETTINGS::playerName) == kSysSettingsBytes);

}  // namespace

void SysSettings_ToBytes(const SYSSETTINGS& s, uint8_t out[kSysSettingsBytes]) {
  uint8_t* p = out;
  ForEachWord(s, [&p](auto w) {
    Storage_PutLe32(p, static_cast<uint32_t>(w));
    p += 4;
  });
  std::memcpy(out + kNameOffset, s.playerName, sizeof s.playerName);
}

void SysSettings_FromBytes(const uint8_t in[kSysSettingsBytes], SYSSETTINGS* s) {
  const uint8_t* p = in;
  ForEachWord(*s, [&p](auto& w) {
    w = static_cast<std::remove_reference_t<decltype(w)>>(Storage_GetLe32(p));
    p += 4;
  });
  std::memcpy(s->playerName, in + kNameOffset, sizeof s->playerName);
  s->playerName[sizeof s->playerName - 1] = '\0';
}
