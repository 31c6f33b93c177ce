// Category 0x00: the player's settings (group 0x10 sets, group 0x20 reads the same setting
// number back), skip and auto (0x30), the computer's clock (0x40), the total play time (0x41)
// and the main window (0x50); and 0xF4000101, the game clock's seconds since the last call.
//
// Most settings are words of SysSettings, so a change lasts across runs once the system data
// is written; SaveFlags and the duck levels belong to the saved game. Every operand these
// commands evaluate is strict: one that names no valid source ends the script.
#include "core/frame_clock.h"
#include "core/game_clock.h"
#include "core/shell.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "script/command_table.h"
#include "vm/variables.h"
#include "graphics/movie.h"
#include "sound/sound.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "ui/read_control.h"

namespace {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

// Set and Get both switch on the kind. Get sends kinds it doesn't name to a plain read of *word,
// so a new kind needs either a word of its own or a case there.
enum class Kind {
  Constant,        // nothing to set; the getter answers 1 (0x00 leaves its operand alone)
  FullScreen,
  SkipMode,        // the getter leaves the result register alone
  Volume,          // sent to the sound thread, then stored
  MovieVolume,     // stored, then applied
  Flag,
  Field,
  AutoWaitKind,    // through the read control, which keeps it
  DuckMode,
  DuckLevel,
  FullScreenType,
  RevealSpeed,     // also resets the text display mode
  AutoSpeed,       // also resets the auto-wait kind
};

// The two voice sinks make the same call and differ only in its second argument, -1 or -2; the two
// effect sinks differ in the group number.
enum class Sink { None, Bgm, Voice, VoiceMinus2, Effects0, Effects1 };

struct SETTING {
  uint8_t n;
  Kind kind;
  // Null only for the kinds that never read it: Constant, SkipMode and DuckLevel.
  int32_t* word;
  int shift;
  uint32_t mask;  // of the field, after the shift (1 for a flag)
  Sink sink;
  // False only for setting 0x00: an operand that names no valid source doesn't end the script
  // there.
  bool evaluates;  // the setter evaluates its operand
};

// Positions inside ConfigFlags: the text mode takes bits 4-7, the duck mode bits 18-19 and the
// auto-wait kind bits 24-27.
constexpr int32_t kTextModeShift = 4, kAutoKindShift = 24, kDuckShift = 18;
constexpr uint32_t kDuckBit19 = 1u << 19, kDuckBit18 = 1u << 18;
// Limits the speed to the low 24 bits of autoMode, because settings 0x15, 0x16 and 0x1A keep their
// flags in bits 24, 25 and 26 of the same word.
constexpr uint32_t kAutoSpeedMask = 0x00FFFFFF;

// Settings may share a field, as 0x0A and 0x0E do, but each number should appear once, since Find
// stops at the first match. Kinds that move the whole word have a mask of 0 and must not go
// through Bits or SetBits.
const SETTING kSettings[] = {
    {0x00, Kind::Constant, nullptr, 0, 0, Sink::None, false},
    {0x01, Kind::FullScreen, &SysSettings.ConfigFlags, 31, 1, Sink::None, true},
    {0x02, Kind::SkipMode, nullptr, 0, 0, Sink::None, true},
    {0x03, Kind::Constant, nullptr, 0, 0, Sink::None, true},
    {0x04, Kind::Volume, &SysSettings.bgmVolume, 0, 0, Sink::Bgm, true},
    {0x05, Kind::Volume, &SysSettings.voiceVolume, 0, 0, Sink::Voice, true},
    {0x06, Kind::Volume, &SysSettings.seVolume, 0, 0, Sink::Effects0, true},
    {0x07, Kind::Flag, &SysSettings.ConfigFlags, 23, 1, Sink::None, true},
    {0x08, Kind::Field, &SysSettings.ConfigFlags, 20, 7, Sink::None, true},
    {0x09, Kind::Field, &SysSettings.ConfigFlags, kTextModeShift, 15, Sink::None, true},
    {0x0A, Kind::AutoWaitKind, &SysSettings.ConfigFlags, kAutoKindShift, 15, Sink::None, true},
    {0x0B, Kind::DuckMode, &SysSettings.ConfigFlags, kDuckShift, 3, Sink::None, true},
    {0x0C, Kind::Flag, &SysSettings.ConfigFlags, 28, 1, Sink::None, true},
    {0x0D, Kind::DuckLevel, nullptr, 0, 0, Sink::None, true},  // BgmDuckFallback
    {0x0E, Kind::AutoWaitKind, &SysSettings.ConfigFlags, kAutoKindShift, 15, Sink::None, true},
    {0x0F, Kind::Flag, &SysSettings.SystemFlags, 0, 1, Sink::None, true},
    {0x10, Kind::Flag, &SysSettings.SystemFlags, 1, 1, Sink::None, true},
    {0x11, Kind::MovieVolume, &SysSettings.movieVolume, 0, 0, Sink::None, true},
    {0x12, Kind::FullScreenType, &SysSettings.FullScreenType, 0, 0, Sink::None, true},
    {0x13, Kind::RevealSpeed, &SysSettings.textSpeed, 0, 0, Sink::None, true},
    {0x14, Kind::AutoSpeed, &SysSettings.autoMode, 0, kAutoSpeedMask, Sink::None, true},
    {0x15, Kind::Flag, &SysSettings.autoMode, 24, 1, Sink::None, true},
    {0x16, Kind::Flag, &SysSettings.autoMode, 25, 1, Sink::None, true},
    {0x17, Kind::Flag, &SysSettings.PauseOptions, 0, 1, Sink::None, true},
    {0x18, Kind::Flag, &SysSettings.PauseOptions, 1, 1, Sink::None, true},
    {0x19, Kind::Volume, &SysSettings.voiceVolume2, 0, 0, Sink::VoiceMinus2, true},
    {0x1A, Kind::Flag, &SysSettings.autoMode, 26, 1, Sink::None, true},
    // The skip options: the four bits cleared, then v & 15 (0 leaves them clear).
    {0x1B, Kind::Field, &SysSettings.SystemFlags, 8, 15, Sink::None, true},
    {0x1C, Kind::Volume, &SysSettings.seVolume2, 0, 0, Sink::Effects1, true},
    {0x1D, Kind::Flag, &SaveFlags, 8, 1, Sink::None, true},
    {0x1E, Kind::Field, &SysSettings.SystemFlags, 12, 15, Sink::None, true},
    {0x20, Kind::Field, &SysSettings.SystemFlags, 4, 15, Sink::None, true},
    {0x80, Kind::Flag, &SysSettings.PauseOptions, 16, 1, Sink::None, true},
};

const SETTING* Find(uint32_t code) {
  // The setting number is the second-lowest byte, in setter and getter codes alike: 0x00100402 and
  // 0x00200401 both give 4.
  const uint32_t n = (code >> 8) & 0xFF;
  for (const SETTING& s : kSettings)
    if (s.n == n) return &s;
  // Set and Get take null to mean that the instruction does nothing and the script goes on.
  return nullptr;
}

bool Eval1(In in, int32_t* v) { return Script_EvalOperand(Script_OperandWord(in, 0), v); }

// The shift binds before the mask: 0x00500000 with shift 20 and mask 7 gives 5. The unsigned cast
// keeps a set bit 31 from spreading downwards.
uint32_t Bits(const SETTING& s) { return static_cast<uint32_t>(*s.word) >> s.shift & s.mask; }

void SetBits(const SETTING& s, uint32_t value) {
  // Only this field of the word changes. The value is masked too, so 9 written to a field with
  // mask 7 stores 1 instead of spilling into its neighbour.
  const uint32_t field = s.mask << s.shift;
  *s.word = static_cast<int32_t>((static_cast<uint32_t>(*s.word) & ~field) | (value & s.mask) << s.shift);
}

bool InFullScreen() { return (ConfigFlags & kConfigFullScreen) != 0; }

void SendVolume(Sink sink, int32_t v) {
  switch (sink) {
    case Sink::Bgm: Sound_SetBgmVolume(v); break;
    case Sink::Voice: Sound_SetVoiceVolume(v, -1); break;
    case Sink::VoiceMinus2: Sound_SetVoiceVolume(v, -2); break;
    case Sink::Effects0: Sound_SetGroupVolume(v, 0); break;
    case Sink::Effects1: Sound_SetGroupVolume(v, 1); break;
    case Sink::None: break;
  }
}

void SetSkipMode(int32_t v) {
  constexpr int32_t kSkipStop = 8, kSkipModeFirst = 11;
  if (v == 0) ReadCtl_Skip(kSkipStop, 0);
  // Modes 1 to 4 become requests 11 to 14, and 0 becomes the stop request 8. Other values are
  // ignored.
  if (v >= 1 && v <= 4) ReadCtl_Skip(kSkipModeFirst + v - 1, 0);
}

const uint8_t* Set(In in, Ctx) {
  const SETTING* s = Find(in.code);
  // An unlisted number is passed over before its operand is evaluated, so it can't end the script.
  if (!s) return in.next;
  int32_t v = 0;
  if (s->evaluates && !Eval1(in, &v)) return nullptr;
  switch (s->kind) {
    case Kind::Constant:
      break;
    // The flag isn't written here; Get goes on answering with the current mode until the switch
    // has been made.
    case Kind::FullScreen:
      // The window switches when it handles the message; it is told the mode asked for.
      if ((v != 0) != InFullScreen()) PlatWindow_Post(WMU_TOGGLEFULLSCREEN, v != 0 ? 1 : 0, 0);
      break;
    case Kind::SkipMode:
      SetSkipMode(v);
      break;
    case Kind::Volume:
      SendVolume(s->sink, v);
      *s->word = v;
      break;
    case Kind::MovieVolume:
      *s->word = v;
      Movie_SetVolume(nullptr, v);
      break;
    case Kind::Flag:
    case Kind::Field:
      // Flags are reduced to 0 or 1 first, because SetBits masks its value: a plain 2 would be
      // stored as 0, though the script meant on.
      SetBits(*s, s->kind == Kind::Flag ? (v != 0 ? 1u : 0u) : static_cast<uint32_t>(v));
      break;
    case Kind::AutoWaitKind:
      // Nothing is stored here. Get reads the value back from bits 24-27 of ConfigFlags.
      ReadCtl_Auto(4, v);
      break;
    case Kind::DuckMode:
      // Mode 1 sets bit 19 alone, mode 2 bit 18 alone, and other values clear both. Get undoes
      // this mapping, so change the two together. The bits are stored before the level is applied.
      SetBits(*s, v == 1 ? kDuckBit19 >> kDuckShift : v == 2 ? kDuckBit18 >> kDuckShift : 0);
      Sound_ApplyBgmDuckLevel();
      break;
    case Kind::DuckLevel:
      BgmDuckFallback = static_cast<uint32_t>(v);
      Sound_ApplyBgmDuckLevel();
      break;
    case Kind::FullScreenType:
      // An unchanged type must stop here, or a full-screen window would leave and re-enter its
      // mode for nothing.
      if (v == *s->word) break;
      if (InFullScreen()) {
        // The window leaves full screen while the old type is still stored and enters again after
        // the new one is, so each toggle runs with the type that belongs to it.
        Window_ToggleFullScreen();
        *s->word = v;
        Window_ToggleFullScreen();
      } else {
        *s->word = v;
      }
      break;
    case Kind::RevealSpeed:
      *s->word = v;
      ConfigFlags &= ~(15 << kTextModeShift);
      break;
    case Kind::AutoSpeed:
      SetBits(*s, static_cast<uint32_t>(v));
      // This clears the kind in ConfigFlags. The flags at the same bit positions in autoMode are a
      // different word and were kept by the mask in SetBits.
      ConfigFlags &= ~(15 << kAutoKindShift);
      break;
  }
  return in.next;
}

// Reads no operand and so never ends the script, even for the two getter codes that carry an
// operand word.
const uint8_t* Get(In in, Ctx) {
  const SETTING* s = Find(in.code);
  if (!s) return in.next;
  switch (s->kind) {
    case Kind::Constant: ResultRegister = 1; break;
    // Gives the masked word without shifting it down, so a script should compare it with 0 and not
    // with 1.
    case Kind::FullScreen: ResultRegister = ConfigFlags & kConfigFullScreen; break;
    case Kind::SkipMode: break;
    case Kind::Flag:
    case Kind::Field:
    case Kind::AutoWaitKind:
    case Kind::AutoSpeed: ResultRegister = static_cast<int32_t>(Bits(*s)); break;
    case Kind::DuckMode: {
      const uint32_t bits = static_cast<uint32_t>(ConfigFlags) & (kDuckBit18 | kDuckBit19);
      // Exactly one bit must be set to give mode 1 or 2; none or both read as 0.
      ResultRegister = bits == kDuckBit19 ? 1 : bits == kDuckBit18 ? 2 : 0;
      break;
    }
    case Kind::DuckLevel: ResultRegister = static_cast<int32_t>(BgmDuckFallback); break;
    default: ResultRegister = *s->word; break;
  }
  return in.next;
}

// ---- skip and auto ----

const uint8_t* IsSkipping(In in, Ctx) {
  // One of these four bits is enough to count as skipping.
  ResultRegister = (ReadControl & (0x01 | 0x02 | 0x40 | 0x80)) != 0 ? 1 : 0;
  return in.next;
}

const uint8_t* IsAuto(In in, Ctx) {
  ResultRegister = (ReadControl & kReadAuto) != 0 ? 1 : 0;
  return in.next;
}

const uint8_t* AutoOn(In in, Ctx) {
  ReadCtl_Auto(6, 0);
  AutoWait = 0;  // the next wait is computed afresh
  return in.next;
}

const uint8_t* AutoOff(In in, Ctx) {
  ReadCtl_Auto(5, 0);
  return in.next;
}

// ---- the computer's clock ----

template <int kField>
const uint8_t* LocalTime(In in, Ctx) {
  PLATLOCALTIME t;
  PlatClock_GetLocalTime(&t);
  // The order fixes which clock command returns what: kField is an index into this array, and the
  // table uses 0 to 5.
  const int32_t fields[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  ResultRegister = fields[kField];
  return in.next;
}

// ---- the total play time ----

const uint8_t* SetPlayTime(In in, Ctx) {
  int32_t v;
  if (!Eval1(in, &v)) return nullptr;
  // The operand is decimal digits, hours then two each for minutes and seconds: 123456 gives 12
  // hours and (34 * 60 + 56) * 1000 = 2096000 ms.
  const uint32_t u = static_cast<uint32_t>(v);
  PlayTime.totalHours = u / 10000;
  PlayTime.totalMs = ((u / 100) % 100 * 60 + u % 100) * 1000;
  return in.next;
}

const uint8_t* ReadPlayTime(In in, Ctx) {
  int32_t v[2];  // unit, part
  if (!Script_EvalOperand(Script_OperandWord(in, 0), &v[0]) ||
      !Script_EvalOperand(Script_OperandWord(in, 1), &v[1]))
    return nullptr;
  // totalMs holds the time below the whole hours, which are counted apart. Both are widened to 64
  // bits so that the sums below can't overflow. The examples that follow use 26 hours and 2096000
  // ms.
  const int64_t ms = PlayTime.totalMs, h = PlayTime.totalHours;
  const int32_t unit = v[0], part = v[1];
  // A part outside 0-3 leaves the result register alone, as an unknown unit does.
  if (part < 0 || part > 3) return in.next;
  constexpr int64_t kNothing = -1;
  int64_t r = kNothing;
  switch (unit) {
    // Milliseconds: part 1 is within the second (0), part 2 within the minute (56000), and parts 0
    // and 3 give the whole 2096000.
    case 0: r = part == 1 ? ms % 1000 : part == 2 ? ms % 60000 : ms; break;
    // Seconds: part 1 is within the minute (56), part 3 within the day (2 * 3600 + 2096 = 9296),
    // and parts 0 and 2 give 2096.
    case 1: r = part == 1 ? ms / 1000 % 60 : part == 3 ? (h % 24) * 3600 + ms / 1000 : ms / 1000; break;
    // Minutes: part 2 is within the day (2 * 60 + 34 = 154), parts 0 and 1 give 34, and part 3 has
    // no answer.
    case 2: r = part == 3 ? kNothing : part == 2 ? (h % 24) * 60 + ms / 60000 : ms / 60000; break;
    // Hours: part 1 is within the day (2), part 2 within a week of 168 hours (26), and part 0 is
    // the total.
    case 3: r = part == 3 ? kNothing : part == 1 ? h % 24 : part == 2 ? h % 168 : h; break;
    // Whole days (1), whatever the part.
    case 4: r = h / 24; break;
    default: break;
  }
  // The -1 of a combination with no answer is dropped here, so the register keeps its earlier
  // value.
  if (r >= 0) ResultRegister = static_cast<int32_t>(static_cast<uint32_t>(r));
  return in.next;
}

// ---- the main window ----

const uint8_t* Minimise(In in, Ctx) {
  PlatWindow_Post(PLAT_WM_SYSCOMMAND, PLAT_SC_MINIMIZE, 0);
  return in.next;
}

const uint8_t* Foreground(In in, Ctx) {
  int32_t v;
  if (!Eval1(in, &v)) return nullptr;
  // The window below ours has no counterpart on a Linux desktop: v = 0 does nothing.
  if (v != 0) PlatWindow_Raise();
  return in.next;
}

const uint8_t* ShowWindow(In in, Ctx) {
  int32_t v;
  if (!Eval1(in, &v)) return nullptr;
  if (v != 0) {
    PlatWindow_Show();
  } else {
    PlatWindow_Hide();
  }
  return in.next;
}

const uint8_t* SetCaption(In in, Ctx) {
  // The operand is a text offset, used as it stands without evaluation. If it leads to no text,
  // the title stays.
  if (const char* text = Script_GetText(Script_OperandWord(in, 0))) PlatWindow_SetTitle(text);
  return in.next;
}

const uint8_t* SecondsSinceLast(In in, Ctx) {
  ResultRegister = GameClock_SecondsSinceLast();
  return in.next;
}

// Puts the setting number in bits 8-15: Setter(0x12) is 0x00101202. The low byte is 02 for the one
// operand, against 01 in Getter, which has none.
constexpr SCRIPTCOMMAND Setter(uint32_t n) { return {0x00100002u | n << 8, Set}; }
constexpr SCRIPTCOMMAND Getter(uint32_t n) { return {0x00200001u | n << 8, Get}; }

// A setting needs its row in kSettings as well as its entries here; without the row, Set and Get
// do nothing. Getters 0x0C and 0x1B are written out because their codes end in 02, which Getter
// can't produce.
constexpr SCRIPTCOMMAND kCommands[] = {
    Setter(0x00), Setter(0x01), Setter(0x02), Setter(0x03), Setter(0x04), Setter(0x05), Setter(0x06),
    Setter(0x07), Setter(0x08), Setter(0x09), Setter(0x0A), Setter(0x0B), Setter(0x0C), Setter(0x0D),
    Setter(0x0E), Setter(0x0F), Setter(0x10), Setter(0x11), Setter(0x12), Setter(0x13), Setter(0x14),
    Setter(0x15), Setter(0x16), Setter(0x17), Setter(0x18), Setter(0x19), Setter(0x1A), Setter(0x1B),
    Setter(0x1C), Setter(0x1D), Setter(0x1E), Setter(0x20), Setter(0x80),
    Getter(0x00), Getter(0x01), Getter(0x02), Getter(0x03), Getter(0x04), Getter(0x05), Getter(0x06),
    Getter(0x07), Getter(0x08), Getter(0x09), Getter(0x0A), Getter(0x0B), {0x00200C02, Get}, Getter(0x0D),
    Getter(0x0E), Getter(0x0F), Getter(0x10), Getter(0x11), Getter(0x12), Getter(0x13), Getter(0x14),
    Getter(0x15), Getter(0x16), Getter(0x17), Getter(0x18), Getter(0x19), Getter(0x1A), {0x00201B02, Get},
    Getter(0x1C), Getter(0x1D), Getter(0x1E), Getter(0x20), Getter(0x80),
    {0x00300001, IsSkipping},
    {0x00300101, IsAuto},
    {0x00300201, AutoOn},
    {0x00300301, AutoOff},
    {0x00400001, LocalTime<0>},
    {0x00400101, LocalTime<1>},
    {0x00400201, LocalTime<2>},
    {0x00400301, LocalTime<3>},
    {0x00400401, LocalTime<4>},
    {0x00400501, LocalTime<5>},
    {0x00410002, SetPlayTime},
    {0x00410103, ReadPlayTime},
    {0x00500001, Minimise},
    {0x00500102, Foreground},
    {0x00500202, ShowWindow},
    {0x00500302, SetCaption},
    {0xF4000101, SecondsSinceLast},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Settings() { return kCommands; }
