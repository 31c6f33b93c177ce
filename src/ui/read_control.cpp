// Read control: skipping, auto mode, the automatic wait and the click-wait mark.
#include "ui/read_control.h"

#include "core/frame_clock.h"
#include "core/seam_trace.h"
#include "graphics/scene_list.h"
#include "vm/interpreter.h"
#include "vm/script_image.h"
#include "core/sys_settings.h"
#include "ui/button.h"

#include <string_view>

uint32_t ReadControl = 0;
uint32_t AutoWait = 0;
// The message counts as unread from the start, so a read skip cannot begin until operation 10, or
// operation 0 with value 0, clears the flag.
READCONTROLSTATE ReadCtlState = {0, -1, 0, 0, -1, 0, 1, 0, 0};

namespace {

constexpr int32_t kClickMarkLayer = 28;
constexpr uint32_t kSkipRead = 0x02;
constexpr uint32_t kSkipAll = 0x01;
constexpr uint32_t kPersistentRead = 0x40;
constexpr uint32_t kPersistentAll = 0x80;
constexpr uint32_t kPersistentBits = 0xF0;   // 0x10-0x80
constexpr uint32_t kSkipCode1 = 0xFFFF0001u;
constexpr uint32_t kSkipCode2 = 0xFFFF0002u;
constexpr uint32_t kSkipCode3 = 0xFFFF0003u;
constexpr uint32_t kSkipCode4 = 0xFFFF0004u;
constexpr int32_t kAutoVoiceLonger = 0x4000000;   // a voice longer than the text: wait for it
constexpr int32_t kAutoTextShorter = 0x1000000;   // a voice not longer: wait for the text

// Group 0, negative numbers such as kReadNoGroup and numbers past the table all mean no linked
// button. Slot 0 is therefore not usable for a link.
CButton* LinkedGroup(int32_t group) {
  if (group <= 0 || group >= kButtonGroupSlots) return nullptr;
  return ButtonGroups[group];
}

// The button operations of a linked entry; nothing without a linked group.
void ButtonOp(int32_t group, int32_t entry, const char* op) {
  // The mode bits are kept by the callers, so skip and auto work the same with no button linked.
  // An op name other than the three tested below unchecks.
  CButton* g = LinkedGroup(group);
  if (!g) return;
  const std::string_view o(op);
  // Reported to the call trace, so the mode tests can follow what the linked button was told.
  // The trace keeps the name's pointer: only names that live as long as the program.
  if (o == "Enable") {
    Seam_Call("CButton::Enable", {Seam_Ptr(g), entry});
    g->Enable(entry);
  } else if (o == "Disable") {
    Seam_Call("CButton::Disable", {Seam_Ptr(g), entry});
    g->Disable(entry);
  } else if (o == "Check") {
    Seam_Call("CButton::Check", {Seam_Ptr(g), entry});
    g->Check(entry);
  } else {
    Seam_Call("CButton::Uncheck", {Seam_Ptr(g), entry});
    g->Uncheck(entry);
  }
}

void SkipButton(const char* op) { ButtonOp(ReadCtlState.skipGroup, ReadCtlState.skipEntry, op); }
void AutoButton(const char* op) { ButtonOp(ReadCtlState.autoGroup, ReadCtlState.autoEntry, op); }
bool SkipCodeIs(uint32_t code) { return ReadCtlState.skipCode == code; }
bool SkipCodeIn(uint32_t a, uint32_t b) { return ReadCtlState.skipCode >= a && ReadCtlState.skipCode <= b; }
bool SkippingNow() { return (ReadControl & (kSkipAll | kSkipRead)) != 0; }

// The low 24 bits of AutoModeSettings are the time per character in units of 10 ms: 20 characters
// at a setting of 5 give 1000 ms. The product is formed in 64 bits and held to the largest
// uint32_t, and a negative count is taken as 0.
uint32_t TextTime(int32_t characters) {
  const uint64_t t = static_cast<uint64_t>(characters < 0 ? 0 : characters) *
                     static_cast<uint64_t>(AutoModeSettings & 0xFFFFFF) * 10u;
  return t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(t);
}

// Two settings bits choose between voice and text time. With a 3000 ms voice and 2000 ms of text
// the first bit gives 3000, its absence 2000; with a 1000 ms voice and the same text the second
// bit gives 2000, its absence 1000. Both set means the longer of the two, neither the shorter.
uint32_t WaitFor(int32_t voiceMs, int32_t characters) {
  const uint32_t t = TextTime(characters);
  if (voiceMs <= 0) return t;
  const auto v = static_cast<uint32_t>(voiceMs);
  if (v > t) return (AutoModeSettings & kAutoVoiceLonger) ? v : t;
  return (AutoModeSettings & kAutoTextShorter) ? t : v;
}

void StampWaitStart() {
  const int32_t level = InterpreterState.level;
  if (level >= 0 && level < kInterpLevels) InterpreterState.waitStart[level] = Clock_Now();
}

}  // namespace

void ReadCtl_Skip(int32_t operation, int32_t value) {
  Seam_Call("ReadCtl_Skip", {operation, value});
  // The unsigned form lets the mode codes from 0xFFFF0001 up stand as case labels beside the small
  // operation numbers.
  const auto op = static_cast<uint32_t>(operation);
  switch (op) {
    case 0:
      ReadCtlState.skipCode = 0;
      ReadCtlState.unread = value;
      break;
    case 1:
      ReadCtlState.skipGroup = value;
      break;
    case 2:
      ReadCtlState.skipEntry = value;
      break;
    case 3:
      ReadCtlState.skipCode = static_cast<uint32_t>(value);
      // A zero code also drops the group, so SkipButton finds nothing to act on afterwards.
      if (value == 0) ReadCtlState.skipGroup = 0;
      break;
    case 4:
    case 5:
      // Operation 4 acts only while a skip is running; operation 5 acts regardless. With only 0x40
      // set, a read skip paused on unread text, 4 leaves it pending and 5 ends it.
      if (op == 4 && !SkippingNow()) break;
      if (SkipCodeIn(kSkipCode1, kSkipCode4)) SkipButton("Uncheck");
      // The whole low byte goes, the Ctrl bit and the persistent bits included. Auto mode at 0x800
      // is untouched.
      ReadControl &= ~0xFFu;
      break;
    case 6:
      // A persistent read skip is left running here, and so is a skip of all text, which does not
      // depend on the read state.
      if ((ReadControl & kSkipRead) && !(ReadControl & kPersistentRead)) {
        if (SkipCodeIs(kSkipCode1)) SkipButton("Disable");
        ReadControl &= ~kSkipRead;
      }
      ReadCtlState.unread = 1;
      break;
    case 7:
      // One of the bits 0x10-0x80 carries the skip past a choice: 0x02 becomes 0, while 0x42 stays
      // as it is.
      if (SkippingNow() && !(ReadControl & kPersistentBits)) {
        if (SkipCodeIs(kSkipCode1) || SkipCodeIs(kSkipCode3)) SkipButton("Uncheck");
        ReadControl &= ~0x0Fu;
      }
      break;
    case 8:
      if (SkipCodeIs(kSkipCode1)) {
        SkipButton("Uncheck");
        if (ReadCtlState.unread) SkipButton("Disable");
      } else if (SkipCodeIn(kSkipCode2, kSkipCode4)) {
        SkipButton("Uncheck");
      }
      ReadControl &= ~0xFFu;
      break;
    case 9:
      // A nonzero value records the unread state and nothing else. With 0 the button and the skip
      // bit follow, but only on the change from read to unread.
      if (value != 0) {
        ReadCtlState.unread = 1;
      } else if (!ReadCtlState.unread) {
        if (SkipCodeIs(kSkipCode1)) {
          SkipButton("Uncheck");
          SkipButton("Disable");
        }
        ReadCtlState.unread = 1;
        // The persistent bit stays behind so that operation 10 can resume: 0x42 drops to 0x40 on
        // unread text and returns to 0x42 at the next read message.
        ReadControl &= ~kSkipRead;
      }
      break;
    case 10:
      if (ReadCtlState.unread) {
        if (SkipCodeIs(kSkipCode1)) SkipButton("Enable");
        ReadCtlState.unread = 0;
      }
      if (ReadControl & kPersistentRead) ReadControl |= kSkipRead;
      break;
    case 11:
    case kSkipCode1:
      // A plain read skip is refused on unread text, and nothing is remembered of the request.
      if (!ReadCtlState.unread) {
        if (SkipCodeIs(kSkipCode1)) SkipButton("Check");
        ReadControl |= kSkipRead;
      }
      break;
    case 12:
    case kSkipCode2:
      if (SkipCodeIn(kSkipCode1, kSkipCode4)) SkipButton("Check");
      // On unread text only the persistent bit is set; the skip itself then waits for operation
      // 10.
      if (!ReadCtlState.unread) ReadControl |= kSkipRead;
      ReadControl |= kPersistentRead;
      break;
    case 13:
    case kSkipCode3:
      SkipButton("Check");
      ReadControl |= kSkipAll;
      break;
    case 14:
    case kSkipCode4:
      SkipButton("Check");
      ReadControl |= kSkipAll | kPersistentAll;
      break;
    case 15:
      // A running skip shows as checked whatever the linked code. Otherwise the code decides: the
      // first follows the read state, the second and fourth follow the persistent bits, so a
      // paused persistent skip still shows as checked.
      if (SkippingNow()) {
        SkipButton("Enable");
        SkipButton("Check");
      } else if (SkipCodeIs(kSkipCode1)) {
        if (ReadCtlState.unread) {
          SkipButton("Disable");
        } else {
          SkipButton("Enable");
          SkipButton("Uncheck");
        }
      } else if (SkipCodeIs(kSkipCode2) || SkipCodeIs(kSkipCode4)) {
        SkipButton("Enable");
        SkipButton((ReadControl & kPersistentBits) ? "Check" : "Uncheck");
      } else if (SkipCodeIs(kSkipCode3)) {
        SkipButton("Enable");
        SkipButton("Uncheck");
      }
      break;
    default:
      break;
  }
}

void ReadCtl_Auto(int32_t operation, int32_t value) {
  Seam_Call("ReadCtl_Auto", {operation, value});
  const auto op = static_cast<uint32_t>(operation);
  switch (op) {
    case 0:
      // A reset touches neither the button nor the click mark, unlike operation 5.
      ReadControl &= ~kReadAuto;
      ReadCtlState.autoCode = 0;
      break;
    case 1:
      ReadCtlState.autoGroup = value;
      break;
    case 2:
      ReadCtlState.autoEntry = value;
      break;
    case 3:
      ReadCtlState.autoCode = static_cast<uint32_t>(value);
      if (value == 0) ReadCtlState.autoGroup = 0;
      break;
    // The kind sits in bits 24-27 of ConfigFlags, where ReadCtl_DefaultAutoWait reads it; a value
    // above 15 loses its upper bits.
    case 4:
      // Kept in the settings, as the settings screen reads it back.
      ConfigFlags = (ConfigFlags & ~0x0F000000) | (value & 15) << 24;
      break;
    case 5:
      if (ReadControl & kReadAuto) {
        if (ReadCtlState.autoCode == kReadModeAuto) AutoButton("Uncheck");
        ReadControl &= ~kReadAuto;
        ReadCtl_RefreshClickMark();
      }
      break;
    case 6:
    case kReadModeAuto:
      if (!(ReadControl & kReadAuto)) {
        if (ReadCtlState.autoCode == kReadModeAuto) AutoButton("Check");
        // The bit must change before the refresh, because ReadCtl_ShowClickMark picks the image by
        // it.
        ReadControl |= kReadAuto;
        ReadCtl_RefreshClickMark();
      }
      break;
    case 7:
      AutoButton("Enable");
      AutoButton((ReadControl & kReadAuto) ? "Check" : "Uncheck");
      break;
    default:
      break;
  }
}

void ReadCtl_AutoWait(int32_t kind, int32_t a, int32_t b) {
  Seam_Call("ReadCtl_AutoWait", {kind, a, b});
  switch (kind) {
    case 0:
      ReadCtlState.voiceMs = 0;
      ReadCtlState.characters = 0;
      AutoWait = 0;
      break;
    case 1:
      AutoWait = WaitFor(a, b);
      ReadCtlState.voiceMs = a;
      ReadCtlState.characters = b;
      StampWaitStart();
      break;
    case 2:
      // A voice that comes with appended text replaces the remembered message and restarts the
      // wait.
      if (a > 0) {
        AutoWait = WaitFor(a, b);
        ReadCtlState.voiceMs = a;
        ReadCtlState.characters = b;
        StampWaitStart();
      } else if (b == 0 || ReadCtlState.voiceMs > 0) {
        // Nothing to add, or the voice already decides the wait.
      } else if (ReadCtlState.characters > 0) {
        ReadCtlState.characters = ReadCtlState.characters > INT32_MAX - b ? INT32_MAX : ReadCtlState.characters + b;
        // The wait start is not stamped again: 10 characters followed by 5 more give the time of
        // 15, counted from the first stamp.
        AutoWait = WaitFor(0, ReadCtlState.characters);
      } else {
        ReadCtlState.characters = b;
        AutoWait = TextTime(b);
        StampWaitStart();
      }
      break;
    case 4:
      // Uses the current AutoModeSettings, so a changed setting takes effect on the message
      // already waiting. Its start stamp stays.
      AutoWait = WaitFor(ReadCtlState.voiceMs, ReadCtlState.characters);
      break;
    default:
      break;
  }
}

uint32_t ReadCtl_DefaultAutoWait() {
  // Stands for kind 2 and for the kinds 4-15, which have no case of their own.
  uint32_t ms = 3000;
  switch ((ConfigFlags >> 24) & 15) {
    case 0: ms = static_cast<uint32_t>(AutoModeSettings & 0xFFFFFF) * 10u; break;
    case 1: ms = 1000; break;
    case 3: ms = 5000; break;
    default: break;
  }
  return static_cast<uint32_t>(Seam_Call("ReadCtl_DefaultAutoWait", {}, ms));
}

void ReadCtl_ShowClickMark(int32_t show) {
  Seam_Call("ReadCtl_ShowClickMark", {show});
  if (!show) {
    int32_t cursor = 0;
    if (CDisplayObject* mark = SceneList_FindByLayer(kClickMarkLayer, &cursor)) SceneList_DeleteObject(mark);
    ReadCtlState.markShown = 0;
    return;
  }
  SceneList_DeleteLayer(kClickMarkLayer);
  // Cleared before the early returns below, so the flag is 1 only when an object was really
  // created.
  ReadCtlState.markShown = 0;
  int32_t file = ClickMarkFile;
  if ((ReadControl & kReadAuto) && SysSettings.autoClickMark != -1) file = SysSettings.autoClickMark;
  if (file == -1) return;
  const char* name = Script_GetFileName(file);
  if (!name) return;
  if (SceneList_CreateObjectAtLayerEx(name, -1, kClickMarkLayer, 0, nullptr) != 0) ReadCtlState.markShown = 1;
}

void ReadCtl_RefreshClickMark() {
  if (ReadCtlState.markShown) ReadCtl_ShowClickMark(1);
}
