// Group 0x0103: writing, loading, copying and deleting save slots, save points, thumbnails, the
// system-data write, and what the save and load screens read of a slot (its texts, its story
// date and time, its file time, its bank 1).
//
// Every operand these commands evaluate is strict: one that names no valid source ends the
// script.
#include <cstdio>
#include <cstring>

#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "graphics/weather.h"
#include "platform/clock.h"
#include "vm/call_stack.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "script/sound_commands.h"
#include "sound/sound.h"
#include "game/save_game.h"
#include "storage/save_slot.h"
#include "game/save_state.h"
#include "vm/system_data.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/message_window.h"
#include "script/save_commands.h"

namespace {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

// PrintMessageTexts checks an instruction against this code before it reads operand words 1 and 2
// as text offsets.
constexpr uint32_t kMessageCode = 0x80000307u;
constexpr int32_t kThumbLayerInLevel = 30;
constexpr int32_t kLoopingPanPreset = 3;
// CurrentBgm packs flags above the file number: 0xC0000005 means file 5, looping and paused. This
// mask drops bits 28-31 before the name lookup.
constexpr int32_t kBgmFileMask = 0x0FFFFFFF;
constexpr uint32_t kBgmLoop = 0x80000000u;
constexpr uint32_t kBgmPaused = 0x40000000u;

// Evaluates operands first .. first + n - 1; false when one names no valid source.
bool Eval(In in, uint32_t first, uint32_t n, int32_t* out) {
  // Stops at the first operand that fails, so out may then be only partly filled; callers return
  // null at once and don't read it. out needs room for n values.
  for (uint32_t i = 0; i < n; ++i)
    if (!Script_EvalOperand(Script_OperandWord(in, first + i), &out[i])) return false;
  return true;
}

// ---- the date vocabulary (Shift-JIS) ----
constexpr char kYear[] = "\x94\x4E";              // 年
constexpr char kMonth[] = "\x8C\x8E";             // 月
constexpr char kDay[] = "\x93\xFA";               // 日
constexpr char kDayCount[] = "\x93\xFA\x96\xDA";  // 日目
constexpr char kSlash[] = "\x81\x5E";             // ／
constexpr char kColon[] = "\x81\x46";             // ：
constexpr char kHour[] = "\x8E\x9E";              // 時
constexpr char kMinute[] = "\x95\xAA";            // 分
constexpr char kSecond[] = "\x95\x62";            // 秒
constexpr char kAm[] = "\x8C\xDF\x91\x4F";        // 午前
constexpr char kPm[] = "\x8C\xDF\x8C\xE3";        // 午後
constexpr char kAmLatin[] = "\x82\x60\x82\x6C";   // ＡＭ
constexpr char kPmLatin[] = "\x82\x6F\x82\x6C";   // ＰＭ
// Follows one of kWeekdays, so weekday 1 prints as 月曜.
constexpr char kWeekdaySuffix[] = "\x97\x6A";     // 曜
// 日 月 火 水 木 金 土
constexpr const char* kWeekdays[7] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                      "\x96\xD8", "\x8B\xE0", "\x93\x79"};

// Null for a code outside 0-5, 10 and 11; PrintTime then prints nothing.
const char* TimeOfDayWord(int32_t code) {
  switch (code) {
    case 0: return "\x91\x81\x92\xA9";  // 早朝
    case 1: return "\x92\xA9";          // 朝
    case 2: return "\x92\x8B";          // 昼
    case 3: return "\x97\x5B\x95\xFB";  // 夕方
    case 4: return "\x96\xE9";          // 夜
    case 5: return "\x90\x5B\x96\xE9";  // 深夜
    case 10: return kAm;
    case 11: return kPm;
    default: return nullptr;
  }
}

// What the printing commands print into: one box, full-width numbers.
struct PRINTER {
  // Borrowed, and not null here: the commands check the box before they build a PRINTER.
  CTextBox* box;
  void Text(const char* s) const { CTextBox::Print(box, s, true); }
  void N(int32_t v) const { CTextBox::PrintNumber(box, v, true); }
  void N2(int32_t v) const { CTextBox::PrintNumberWidth(box, v, 2, true); }
  void N4(int32_t v) const { CTextBox::PrintNumberWidth(box, v, 4, true); }
};

// Numbers go out through N, with no width given: 2004, 3, 7 in format 10 prints 2004／3／7. Formats
// below 10 use the date characters, 10 and up use slashes, and an unknown format prints nothing.
void PrintStoryDate(const PRINTER& p, int32_t format, int32_t y, int32_t m, int32_t d) {
  switch (format) {
    case 0: p.N(y); p.Text(kYear); p.N(m); p.Text(kMonth); p.N(d); p.Text(kDay); break;
    case 1: p.N(m); p.Text(kMonth); p.N(d); p.Text(kDay); break;
    case 2: p.N(d); p.Text(kDay); break;
    // Prints the day as a running count (日目) instead of a day of the month.
    case 3: p.N(d); p.Text(kDayCount); break;
    case 10: p.N(y); p.Text(kSlash); p.N(m); p.Text(kSlash); p.N(d); break;
    case 11: p.N(m); p.Text(kSlash); p.N(d); break;
    case 12: p.N(d); break;
    default: break;
  }
}

// Uses fixed widths through N2 and N4. The format numbers don't line up with PrintStoryDate: 1 has
// a two-digit year here but no year there, and 12 is month and day here but the day alone there.
void PrintFileDate(const PRINTER& p, int32_t format, int32_t y, int32_t m, int32_t d) {
  switch (format) {
    case 0: p.N4(y); p.Text(kYear); p.N2(m); p.Text(kMonth); p.N2(d); p.Text(kDay); break;
    // The remainder gives the two-digit year: 2024 prints as 24.
    case 1: p.N2(y % 100); p.Text(kYear); p.N2(m); p.Text(kMonth); p.N2(d); p.Text(kDay); break;
    case 2: p.N2(m); p.Text(kMonth); p.N2(d); p.Text(kDay); break;
    case 10: p.N4(y); p.Text(kSlash); p.N2(m); p.Text(kSlash); p.N2(d); break;
    case 11: p.N2(y % 100); p.Text(kSlash); p.N2(m); p.Text(kSlash); p.N2(d); break;
    case 12: p.N2(m); p.Text(kSlash); p.N2(d); break;
    default: break;
  }
}

// Times: the file time prints the formats with minutes; the story time every one, and 40.
void PrintTime(const PRINTER& p, int32_t format, int32_t h, int32_t mi, int32_t s, bool story) {
  const bool pm = h >= 12;
  // The twelve-hour clock here runs from 0 to 11: 0 stays 0, 12 becomes 0 and 13 becomes 1, so
  // noon prints as 午後 with hour 0.
  const int32_t hh = h <= 11 ? h : h - 12;
  const char* kanji = pm ? kPm : kAm;
  const char* latin = pm ? kPmLatin : kAmLatin;
  // Formats shared by file and story times return from inside this switch, so the code below it
  // sees only the others.
  switch (format) {
    case 0: p.N2(h); p.Text(kHour); p.N2(mi); p.Text(kMinute); p.N2(s); p.Text(kSecond); return;
    case 1: p.N2(h); p.Text(kHour); p.N2(mi); p.Text(kMinute); return;
    case 10: p.Text(kanji); p.N2(hh); p.Text(kHour); p.N2(mi); p.Text(kMinute); p.N2(s); p.Text(kSecond); return;
    case 11: p.Text(kanji); p.N2(hh); p.Text(kHour); p.N2(mi); p.Text(kMinute); return;
    case 20: p.N2(h); p.Text(kColon); p.N2(mi); p.Text(kColon); p.N2(s); return;
    case 21: p.N2(h); p.Text(kColon); p.N2(mi); return;
    case 30: p.Text(latin); p.N2(hh); p.Text(kColon); p.N2(mi); p.Text(kColon); p.N2(s); return;
    case 31: p.Text(latin); p.N2(hh); p.Text(kColon); p.N2(mi); return;
    default: break;
  }
  // Keeps the hour-only, word-only and time-of-day formats from printing for a file time.
  if (!story) return;
  switch (format) {
    case 2: p.N2(h); p.Text(kHour); break;
    case 12: p.Text(kanji); p.N2(hh); p.Text(kHour); break;
    case 13: p.Text(kanji); break;
    case 22: p.N2(h); break;
    case 32: p.Text(latin); p.N2(hh); break;
    case 33: p.Text(latin); break;
    // Here s isn't seconds but a code for TimeOfDayWord: the story calendar's last word serves
    // both uses, and the format decides which one applies.
    case 40:
      if (const char* word = TimeOfDayWord(s)) p.Text(word);
      break;
    default: break;
  }
}

// ---- writing, loading and managing slots ----

const uint8_t* Write(In in, Ctx) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  // Scripts expect no result; a failed write keeps the slot's previous file.
  if (!SaveSlot_Write(slot)) std::fprintf(stderr, "The game could not be saved to slot %d; the slot keeps its previous save.\n", slot);
  return in.next;
}

// Only has the state built for the given id; naming a slot and writing its file is left to Write.
const uint8_t* SavePoint(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  SaveState_Build(id);
  return in.next;
}

// The music and the looping effects of the restored state play again.
void ReplaySound() {
  // Null both when no music was playing and when the file number has no name; both cases end in
  // the stop below.
  const char* music = CurrentBgm != 0 ? Script_GetFileName(CurrentBgm & kBgmFileMask) : nullptr;
  if (music) {
    Sound_LoadBgm(music, (static_cast<uint32_t>(CurrentBgm) & kBgmLoop) ? 1 : 0);
    Sound_StartBgm();
    // The track is loaded and started first, then paused, so music saved as paused comes back
    // present but paused.
    if (static_cast<uint32_t>(CurrentBgm) & kBgmPaused) Sound_PauseBgm(0, 0);
  } else {
    // Without this, music from before the restore would play on into a state that has none.
    Sound_StopBgm();
  }
  // Runs before the loop so that it acts on what was loaded before the restore and not on the
  // effects reloaded below.
  Sound_Unload(-1, 0);
  for (const LOOPINGEFFECT& e : LoopingEffects) {
    // A file number of 0 marks an entry with no effect in it.
    if (e.file == 0) continue;
    const char* name = Script_GetFileName(e.file);
    // An effect whose file has no name is skipped alone; the remaining entries still play.
    if (!name) continue;
    Sound_LoadEffect(name, e.id, kLoopingPanPreset, 0);
    Sound_Play(e.id, 1);
  }
}

// Shared body of Load and LoadAndCall. A target of 0 simply resumes the restored message; another
// value is the code offset of a handler to run before it.
const uint8_t* LoadSlot(In in, Ctx c, int32_t slot, uint32_t target) {
  int32_t messageId = 0;
  // A load replaces everything the open backlog view shows (a refused one ends the game).
  if (BacklogView.open) Backlog_AbandonView();
  if (SaveSlot_LoadForScript(slot, &messageId) < 0) {
    // Unreadable or newer than this scenario: the dispatcher shows why and ends the game.
    *c.waitState = kWaitRefusedLoad;
    // Not null, which is the answer for a bad operand: the refusal travels in the wait state set
    // above.
    return in.next;
  }
  // Execution goes on at a position in the restored state, so nothing after the load instruction
  // runs unless the restored script leads there.
  return Script_ResumeRestored(messageId, target, true, c.contextFlags);
}

const uint8_t* Load(In in, Ctx c) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  return LoadSlot(in, c, slot, 0);
}

const uint8_t* LoadAndCall(In in, Ctx c) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  // The second word is a raw code offset and is not evaluated as an operand. It is read before
  // LoadSlot starts replacing state.
  return LoadSlot(in, c, slot, Script_OperandWord(in, 1));
}

const uint8_t* Exists(In in, Ctx) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  ResultRegister = SaveSlot_Exists(slot);
  return in.next;
}

const uint8_t* Newest(In in, Ctx) {
  ResultRegister = SaveSlot_FindNewest();
  return in.next;
}

const uint8_t* NewestInRange(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  ResultRegister = SaveSlot_FindNewestInRange(v[0], v[1]);
  return in.next;
}

const uint8_t* Copy(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  // Failure is reported as 0 in the result register and the script runs on; only a bad operand
  // ends it. Delete and DeleteThumb answer in the same way.
  ResultRegister = SaveSlot_Copy(v[0], v[1]) ? 1 : 0;
  return in.next;
}

const uint8_t* Delete(In in, Ctx) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  ResultRegister = SaveSlot_Delete(slot) ? 1 : 0;
  return in.next;
}

const uint8_t* DeleteThumb(In in, Ctx) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  ResultRegister = SaveSlot_DeleteThumb(slot) ? 1 : 0;
  return in.next;
}

// Leaves the result register as it was, so a script learns nothing here about how the write went.
const uint8_t* SaveSystemData(In in, Ctx) {
  SystemData_Save();
  return in.next;
}

const uint8_t* LoadBank1(In in, Ctx) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  // The part number selects what is read: 1 the string register, 2 the story calendar, 3 bank 1, 4
  // the message id. Part 3 gets no buffer from here, and its outcome is dropped, so the script
  // runs on either way.
  SaveSlot_ReadPart(slot, nullptr, 3);
  return in.next;
}

const uint8_t* ClearSaveBlock(In in, Ctx) {
  SaveBlock_Clear();
  return in.next;
}

const uint8_t* SetSaveBlock(In in, Ctx) {
  SaveBlock_Set();
  return in.next;
}

// ---- thumbnails ----

const uint8_t* SetThumbSize(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  // These two also set the size of the blank object that ThumbOrBlank creates, so a script should
  // set them before asking for one.
  ThumbWidth = v[0];
  ThumbHeight = v[1];
  return in.next;
}

// Follows the interpreter level: at level 0 the layer is 30, and each further level adds
// kLayersPerLevel.
int32_t ThumbLayer() { return InterpreterState.level * kLayersPerLevel + kThumbLayerInLevel; }

// Returns the id of the new object, or 0 when there is none; callers test for 0 before they use
// it. The id passed in is the one requested by the script.
uint32_t CreateThumbObject(int32_t id, int32_t slot) {
  const std::string name = SaveSlot_GetThumbFileName(slot);
  if (name.empty()) return 0;
  return SceneList_CreateObjectAtLayerEx(name.c_str(), 0, ThumbLayer(), static_cast<uint32_t>(id), nullptr);
}

const uint8_t* ShowThumb(In in, Ctx) {
  int32_t v[4];  // id, slot, x, y
  if (!Eval(in, 0, 4, v)) return nullptr;
  const uint32_t id = CreateThumbObject(v[0], v[1]);
  // Creation gives back an id and not a pointer, so the object is looked up again to be placed.
  // With no thumbnail the position is ignored and the result is 0.
  if (id != 0) CDisplayObject::SetPosition(SceneList_FindById(id), static_cast<float>(v[2]), static_cast<float>(v[3]), false);
  ResultRegister = static_cast<int32_t>(id);
  return in.next;
}

// Without the image, a blank object of the thumbnail size stands in unless fallback says no.
void ThumbOrBlank(int32_t objectId, int32_t slot, int32_t fallback) {
  uint32_t id = CreateThumbObject(objectId, slot);
  // Only a fallback of 0 allows the blank. ThumbObject passes 0 at all times, while ThumbObjectOr
  // passes its third operand, so a script can ask for a result of 0 instead of a blank.
  if (id == 0 && fallback == 0)
    id = SceneList_CreateObjectFromPixels(nullptr, ThumbWidth, ThumbHeight, ThumbLayer(), static_cast<uint32_t>(objectId));
  ResultRegister = static_cast<int32_t>(id);
}

const uint8_t* ThumbObject(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  ThumbOrBlank(v[0], v[1], 0);
  return in.next;
}

const uint8_t* ThumbObjectOr(In in, Ctx) {
  int32_t v[3];
  if (!Eval(in, 0, 3, v)) return nullptr;
  ThumbOrBlank(v[0], v[1], v[2]);
  return in.next;
}

const uint8_t* WriteThumb(In in, Ctx) {
  int32_t v[2];  // object id, slot
  if (!Eval(in, 0, 2, v)) return nullptr;
  // The operands arrive as object id, then slot, and the call takes them the other way round.
  ResultRegister = SaveSlot_WriteThumb(v[1], SceneList_FindById(static_cast<uint32_t>(v[0])));
  return in.next;
}

// ---- reading a slot for the save screens ----

// Finds the box and moves its cursor; null when there is no box.
CTextBox* PlaceCursor(int32_t box, int32_t x, int32_t y) {
  CTextBox* b = TextBoxes_Find(box);
  // The cursor moves before the slot is read, so it has moved even when the slot then yields
  // nothing to print.
  if (b) CTextBox::SetCursor(b, x, y);
  return b;
}

const uint8_t* PrintStringRegister(In in, Ctx) {
  int32_t v[4];  // slot, box, x, y
  if (!Eval(in, 0, 4, v)) return nullptr;
  CTextBox* box = PlaceCursor(v[1], v[2], v[3]);
  // One byte longer than the register and zero-filled, so a text that fills all
  // kStringRegisterSize bytes still ends in a zero.
  char text[kStringRegisterSize + 1] = {};
  if (box && SaveSlot_ReadPart(v[0], text, 1)) CTextBox::Print(box, text, true);
  return in.next;
}

const uint8_t* PrintMessageTexts(In in, Ctx) {
  int32_t v[7];  // slot, box 1, x 1, y 1, box 2, x 2, y 2
  if (!Eval(in, 0, 7, v)) return nullptr;
  int32_t id = 0;
  // The slot supplies only the id of its message; the texts themselves are taken from the scenario
  // now loaded.
  if (!SaveSlot_ReadPart(v[0], &id, 4)) return in.next;
  SCRIPTINSTR message;
  // The order of the tests matters: message.code has a meaning only once decoding has succeeded.
  // An id that leads to some other instruction prints nothing.
  if (!Script_Decode(Script_FindMessage(id), &message) || message.code != kMessageCode) return in.next;
  // Part 0 takes operand word 1 and the box and position in v[1] to v[3]; part 1 takes word 2 and
  // v[4] to v[6].
  for (int part = 0; part < 2; ++part) {
    const uint32_t offset = Script_OperandWord(message, 1 + part);
    if (offset == 0) continue;
    const char* text = Script_GetText(offset);
    CTextBox* box = TextBoxes_Find(v[1 + 3 * part]);
    // A part with no text or no box is skipped before its cursor moves, and the other part is
    // still printed.
    if (!text || !box) continue;
    CTextBox::SetCursor(box, v[2 + 3 * part], v[3 + 3 * part]);
    CTextBox::Print(box, text, true);
  }
  return in.next;
}

// The slot's story calendar; false when the slot cannot be read.
bool ReadCalendar(int32_t slot, int32_t calendar[kStoryCalendarWords]) {
  return SaveSlot_ReadPart(slot, calendar, 2) == 1;
}

// The printer is a template argument, so each calendar command is a separate plain function that
// fits the command table while the operand handling is written once.
template <void (*Print)(const PRINTER&, int32_t, const int32_t*)>
const uint8_t* PrintCalendar(In in, Ctx) {
  int32_t v[5];  // slot, box, x, y, format
  if (!Eval(in, 0, 5, v)) return nullptr;
  CTextBox* box = PlaceCursor(v[1], v[2], v[3]);
  int32_t calendar[kStoryCalendarWords];
  // calendar is uninitialised until ReadCalendar succeeds, so the printer must stay behind this
  // test.
  if (box && ReadCalendar(v[0], calendar)) Print(PRINTER{box}, v[4], calendar);
  return in.next;
}

// The calendar words are year, month, day, weekday, hour, minute, second, at indexes 0 to 6.
// CalendarWord hands out the same indexes.
void StoryDate(const PRINTER& p, int32_t format, const int32_t* c) { PrintStoryDate(p, format, c[0], c[1], c[2]); }
void StoryTime(const PRINTER& p, int32_t format, const int32_t* c) { PrintTime(p, format, c[4], c[5], c[6], true); }
void StoryWeekday(const PRINTER& p, int32_t format, const int32_t* c) {
  if (format != 0 && format != 1) return;
  // The range test keeps the index inside the seven names, which start with 日 at 0.
  if (c[3] >= 0 && c[3] <= 6) p.Text(kWeekdays[c[3]]);
  p.Text(kWeekdaySuffix);
}

template <bool kDate>
const uint8_t* PrintFileTime(In in, Ctx) {
  int32_t v[5];  // slot, box, x, y, format
  if (!Eval(in, 0, 5, v)) return nullptr;
  CTextBox* box = PlaceCursor(v[1], v[2], v[3]);
  PLATLOCALTIME t;
  if (!box || !SaveSlot_GetTime(v[0], &t)) return in.next;
  if (kDate) {
    PrintFileDate(PRINTER{box}, v[4], t.year, t.month, t.day);
  } else {
    // The false limits a file time to the formats with minutes; format 40 would otherwise take its
    // seconds for a time-of-day code.
    PrintTime(PRINTER{box}, v[4], t.hour, t.minute, t.second, false);
  }
  return in.next;
}

template <int kWord>
const uint8_t* CalendarWord(In in, Ctx) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  int32_t calendar[kStoryCalendarWords];
  // A slot that can't be read leaves the result register unchanged, unlike FileTimeField, which
  // sets it to 0.
  if (ReadCalendar(slot, calendar)) ResultRegister = calendar[kWord];
  return in.next;
}

// The order must match the fields array in FileTimeField, which is indexed by these values.
enum class FileField { Year, Month, Day, Hour, Minute, Second };

template <FileField kField>
const uint8_t* FileTimeField(In in, Ctx) {
  int32_t slot;
  if (!Eval(in, 0, 1, &slot)) return nullptr;
  PLATLOCALTIME t;
  if (!SaveSlot_GetTime(slot, &t)) {
    ResultRegister = 0;
    return in.next;
  }
  const int32_t fields[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  ResultRegister = fields[static_cast<int>(kField)];
  return in.next;
}

// The low byte of each code is one more than the number of operand words its handler reads: Newest
// reads none and ends in 01, PrintMessageTexts reads seven and ends in 08. Keep the two in step
// when adding a command.
constexpr SCRIPTCOMMAND kCommands[] = {
    {0x01030002, Write},
    {0x01030D02, SavePoint},
    {0x01030102, Load},
    {0x01030F03, LoadAndCall},
    {0x01030202, Exists},
    {0x01030301, Newest},
    {0x01031503, NewestInRange},
    {0x01031303, Copy},
    {0x01031402, Delete},
    {0x01031702, DeleteThumb},
    {0x01031001, SaveSystemData},
    {0x01030A02, LoadBank1},
    {0x01033701, ClearSaveBlock},
    {0x01033801, SetSaveBlock},
    {0x01030903, SetThumbSize},
    {0x01030405, ShowThumb},
    {0x01031203, ThumbObject},
    {0x01031204, ThumbObjectOr},
    {0x01031103, WriteThumb},
    {0x01030505, PrintStringRegister},
    {0x01030E08, PrintMessageTexts},
    {0x01030606, PrintCalendar<StoryDate>},
    {0x01030B06, PrintCalendar<StoryWeekday>},
    {0x01030C06, PrintCalendar<StoryTime>},
    {0x01030706, PrintFileTime<true>},
    {0x01030806, PrintFileTime<false>},
    {0x01032002, CalendarWord<0>},
    {0x01032102, CalendarWord<1>},
    {0x01032202, CalendarWord<2>},
    {0x01032302, CalendarWord<3>},
    {0x01032402, CalendarWord<4>},
    {0x01032502, CalendarWord<5>},
    {0x01032602, CalendarWord<6>},
    {0x01033002, FileTimeField<FileField::Year>},
    {0x01033102, FileTimeField<FileField::Month>},
    {0x01033202, FileTimeField<FileField::Day>},
    {0x01033402, FileTimeField<FileField::Hour>},
    {0x01033502, FileTimeField<FileField::Minute>},
    {0x01033602, FileTimeField<FileField::Second>},
};

}  // namespace

// Expects the saved state to be in place already, since it rebuilds sound and effects from the
// restored variables.
const uint8_t* Script_ResumeRestored(int32_t messageId, uint32_t handler, bool loaded, int32_t* contextFlags) {
  InterpreterState.level = 0;
  *contextFlags = Effects_RestartAfterLoad(-1, 0);
  ReplaySound();
  BacklogView.open = 0;
  if (loaded) {
    MsgWinMessageHold = 0;
    MsgWinFullShowPending = 1;
  }
  const uint8_t* resume = Script_FindMessage(messageId);
  // With no message to come back to, the handler isn't run either, and the caller gets null.
  if (!resume || handler == 0) return resume;
  // If the frame can't be pushed, the handler is skipped and the message resumes directly, because
  // the handler would have no way back to it.
  if (!CallStack_Push(Script_OffsetOf(resume), kWaitRun, 0, InterpreterState.level)) return resume;
  return Script_CodeAt(handler);
}

// The table has static storage, so the span stays valid for the whole run.
std::span<const SCRIPTCOMMAND> ScriptCommands_Saves() { return kCommands; }
