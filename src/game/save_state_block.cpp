// The fixed block of the saved state: gathered from the live variables, written and read
// field by field, and applied back in the two steps of a load.
#include <cstddef>
#include <cstring>

#include "vm/input_events.h"
#include "vm/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "vm/saved_records.h"
#include "sound/sound.h"
#include "core/bytes.h"
#include "storage/config.h"
#include "game/save_state.h"
#include "text/text_system.h"
#include "ui/backlog.h"
#include "ui/message_window.h"


// Moves the game state between three forms: the live variables, a SAVESTATEBLOCK and its 17,500
// stored bytes. Gather fills the block and ToBytes stores it; a load goes back through FromBytes,
// ApplyFirst and ApplySecond. Both byte directions share Walk, so the stored order is spelled out
// once. These checks pin offsets as well as the total, because two swapped fields of equal size
// would leave the total unchanged. A new field needs a place in the struct, in Walk, in Gather and
// in one of the two apply steps.
static_assert(offsetof(SAVESTATEBLOCK, storyCalendar) == 264);
static_assert(offsetof(SAVESTATEBLOCK, bank1) == 296);
static_assert(offsetof(SAVESTATEBLOCK, bank3) == 8296);
static_assert(offsetof(SAVESTATEBLOCK, result) == 16296);
static_assert(offsetof(SAVESTATEBLOCK, inputEvents) == 16340);
static_assert(offsetof(SAVESTATEBLOCK, currentBgm) == 16720);
static_assert(offsetof(SAVESTATEBLOCK, loopingIds) == 16800);
static_assert(offsetof(SAVESTATEBLOCK, voiceValues) == 16876);
static_assert(offsetof(SAVESTATEBLOCK, saveArgument) == 16884);
static_assert(offsetof(SAVESTATEBLOCK, msgWinState) == 16892);
static_assert(offsetof(SAVESTATEBLOCK, saveFlags) == 17020);
static_assert(offsetof(SAVESTATEBLOCK, effectWords) == 17024);
static_assert(offsetof(SAVESTATEBLOCK, backlogView) == 17120);
static_assert(offsetof(SAVESTATEBLOCK, backlogLayout) == 17152);
static_assert(offsetof(SAVESTATEBLOCK, thumbWidth) == 17280);
static_assert(offsetof(SAVESTATEBLOCK, displaySettings) == 17288);
static_assert(offsetof(SAVESTATEBLOCK, levelEntry) == 17416);
static_assert(offsetof(SAVESTATEBLOCK, playerName) == 17424);
static_assert(offsetof(SAVESTATEBLOCK, reserved) == 17492);
// InputEvents_Save and InputEvents_Load receive only a pointer, so the array's size has to agree
// with the table's here.
static_assert(kInputEventTableBytes == sizeof(SAVESTATEBLOCK::inputEvents));
// The name is copied both ways with the block's size as the length; a shorter live buffer would be
// overrun on load.
static_assert(sizeof(SysSettings.playerName) == sizeof(SAVESTATEBLOCK::playerName));
// Eight single words plus the two eight-word parameter arrays, 96 bytes in all; a member added to
// the record without a place in the block stops the build.
static_assert(sizeof(SCREENEFFECTRECORDS) == 3 * 8 * 4);

namespace {

// N comes from the destination array alone. The source is a bare pointer, so it must hold at least
// N words.
template <size_t N>
void CopyWords(int32_t (&to)[N], const int32_t* from) {
  std::memcpy(to, from, sizeof to);
}

// Assigns each word by member name, so the stored order does not depend on how the record is laid
// out.
void EffectsToWords(const SCREENEFFECTRECORDS& r, int32_t words[8]) {
  const int32_t w[8] = {r.swayKind, r.fallKind, r.spinKind, r.streakActive,
                        r.fallDensity, r.fallParamA, r.fallParamB, r.spare};
  std::memcpy(words, w, sizeof w);
}

// Must mirror EffectsToWords index for index: fallDensity, for example, is word 4 in both.
void WordsToEffects(const int32_t w[8], SCREENEFFECTRECORDS* r) {
  r->swayKind = w[0];
  r->fallKind = w[1];
  r->spinKind = w[2];
  r->streakActive = w[3];
  r->fallDensity = w[4];
  r->fallParamA = w[5];
  r->fallParamB = w[6];
  r->spare = w[7];
}

// Cursor over the stored bytes; every field goes through the little-endian helpers.
struct WRITER {
  // Next byte to write. Nothing here checks for the end of the buffer; the caller provides room
  // for the whole walk.
  uint8_t* p;
  void Words(const int32_t* w, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4) Storage_PutLeI32(p, w[i]);
  }
  void Word(int32_t w) { Words(&w, 1); }
  void Bytes(const void* b, size_t n) {
    std::memcpy(p, b, n);
    p += n;
  }
};

// Word takes an address here, where WRITER takes a value, because the reader has to fill the
// field.
struct READER {
  const uint8_t* p;
  void Words(int32_t* w, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4) w[i] = Storage_GetLeI32(p);
  }
  void Word(int32_t* w) { Words(w, 1); }
  void Bytes(void* b, size_t n) {
    std::memcpy(b, p, n);
    p += n;
  }
};

// One walk over the fields in stored order, for both directions.
template <typename IO, typename Block>
void Walk(IO& io, Block& b) {
  // The order of these calls is the file format. The position is the sum of what went before: 4 +
  // 4 + 256 puts storyCalendar at 264, and its 32 bytes put bank1 at 296.
  io.Word(&b.marker);
  io.Word(&b.scenarioVersion);
  io.Bytes(b.stringRegister, sizeof b.stringRegister);
  io.Words(b.storyCalendar, 8);
  io.Words(b.bank1, 2000);
  io.Words(b.bank3, 2000);
  io.Word(&b.result);
  io.Words(b.nameBoxIds, 5);
  io.Words(b.messageBoxIds, 5);
  io.Bytes(b.inputEvents, sizeof b.inputEvents);
  io.Word(&b.currentBgm);
  io.Words(b.loopingFiles, 19);
  io.Words(b.loopingIds, 19);
  io.Words(b.voiceValues, 2);
  io.Word(&b.saveArgument);
  io.Word(&b.msgWinWord);
  io.Words(b.msgWinState, 32);
  io.Word(&b.saveFlags);
  io.Words(b.effectWords, 8);
  io.Words(b.effectParamsA, 8);
  io.Words(b.effectParamsB, 8);
  io.Words(b.backlogView, 8);
  io.Words(b.backlogLayout, 32);
  io.Word(&b.thumbWidth);
  io.Word(&b.thumbHeight);
  io.Words(b.displaySettings, 32);
  io.Word(&b.levelEntry);
  io.Word(&b.counter);
  io.Bytes(b.playerName, sizeof b.playerName);
  // These last 8 bytes bring the walk from 17,492 to the full 17,500.
  io.Bytes(b.reserved, sizeof b.reserved);
}

// The writer walks a const block through the same member list.
struct CONSTWRITER {
  // Walk passes the address of each field, which is const when storing, so this adapter
  // dereferences it for WRITER::Word.
  WRITER w;
  void Word(const int32_t* v) { w.Word(*v); }
  void Words(const int32_t* v, size_t n) { w.Words(v, n); }
  void Bytes(const void* b, size_t n) { w.Bytes(b, n); }
};

}  // namespace

void SaveStateBlock_ToBytes(const SAVESTATEBLOCK& in, uint8_t out[kSaveStateBlockBytes]) {
  CONSTWRITER io{{out}};
  Walk(io, in);
}

void SaveStateBlock_FromBytes(const uint8_t in[kSaveStateBlockBytes], SAVESTATEBLOCK* out) {
  // Every word is taken as it stands, the marker included; judging the contents is left to the
  // caller.
  READER io{in};
  Walk(io, *out);
}

void SaveStateBlock_Gather(SAVESTATEBLOCK* b, int32_t saveArgument) {
  // Nothing below fills reserved, so this is what makes its bytes zero in the file.
  std::memset(b, 0, sizeof *b);
  b->marker = kSaveStateMarker;
  b->scenarioVersion = ScenarioVersion;
  std::memcpy(b->stringRegister, StringRegister, sizeof b->stringRegister);
  CopyWords(b->storyCalendar, InterpreterState.storyCalendar);
  CopyWords(b->bank1, VarBanks[0]);
  // The bank numbers count from 1 and the array from 0, so bank3 is VarBanks[2]. VarBanks[1] is
  // not part of this block.
  CopyWords(b->bank3, VarBanks[2]);
  b->result = ResultRegister;
  CopyWords(b->nameBoxIds, MsgWinNameBoxIds);
  CopyWords(b->messageBoxIds, MsgWinMessageBoxIds);
  InputEvents_Save(b->inputEvents);
  b->currentBgm = CurrentBgm;
  // Entry i of both arrays describes the same effect, and ApplyFirst pairs them again by that
  // index.
  for (int i = 0; i < kLoopingEffects; ++i) {
    b->loopingFiles[i] = LoopingEffects[i].file;
    b->loopingIds[i] = LoopingEffects[i].id;
  }
  // The block holds signed words; ApplyFirst casts back to uint32_t, so a value such as 0xFFFFFFFF
  // is stored as -1 and returns unchanged.
  b->voiceValues[0] = static_cast<int32_t>(BgmDuckLevel);
  b->voiceValues[1] = static_cast<int32_t>(BgmDuckFallback);
  b->saveArgument = saveArgument;
  b->msgWinWord = MsgWinSaveWord;
  CopyWords(b->msgWinState, MsgWinStateBlock);
  b->saveFlags = SaveFlags;
  EffectsToWords(ScreenEffectRecords, b->effectWords);
  CopyWords(b->effectParamsA, ScreenEffectRecords.spinParams);
  CopyWords(b->effectParamsB, ScreenEffectRecords.streakParams);
  CopyWords(b->backlogView, BacklogViewSaved);
  CopyWords(b->backlogLayout, BacklogLayoutSettings);
  b->thumbWidth = ThumbWidth;
  b->thumbHeight = ThumbHeight;
  CopyWords(b->displaySettings, DisplaySettings);
  b->levelEntry = SavedLevelEntry;
  b->counter = SavedInterpreterCounter;
  std::memcpy(b->playerName, SysSettings.playerName, sizeof b->playerName);
}

// saveArgument is not copied to a live variable here or in ApplySecond; a caller that needs it
// reads it from the block.
void SaveStateBlock_ApplyFirst(const SAVESTATEBLOCK& b) {
  std::memcpy(StringRegister, b.stringRegister, sizeof b.stringRegister);
  CopyWords(InterpreterState.storyCalendar, b.storyCalendar);
  CopyWords(VarBanks[0], b.bank1);
  CopyWords(VarBanks[2], b.bank3);
  ResultRegister = b.result;
  CopyWords(MsgWinNameBoxIds, b.nameBoxIds);
  CopyWords(MsgWinMessageBoxIds, b.messageBoxIds);
  InputEvents_Load(b.inputEvents);
  CurrentBgm = b.currentBgm;
  // This sets only the records; the loop itself starts no sound.
  for (int i = 0; i < kLoopingEffects; ++i) LoopingEffects[i] = {b.loopingFiles[i], b.loopingIds[i]};
  BgmDuckLevel = static_cast<uint32_t>(b.voiceValues[0]);
  BgmDuckFallback = static_cast<uint32_t>(b.voiceValues[1]);
  MsgWinSaveWord = b.msgWinWord;
  CopyWords(MsgWinStateBlock, b.msgWinState);
  SaveFlags = b.saveFlags;
  CopyWords(DisplaySettings, b.displaySettings);
}

void SaveStateBlock_ApplySecond(const SAVESTATEBLOCK& b) {
  WordsToEffects(b.effectWords, &ScreenEffectRecords);
  CopyWords(ScreenEffectRecords.spinParams, b.effectParamsA);
  CopyWords(ScreenEffectRecords.streakParams, b.effectParamsB);
  CopyWords(BacklogViewSaved, b.backlogView);
  CopyWords(BacklogLayoutSettings, b.backlogLayout);
  ThumbWidth = b.thumbWidth;
  ThumbHeight = b.thumbHeight;
  SavedLevelEntry = b.levelEntry;
  SavedInterpreterCounter = b.counter;
  std::memcpy(SysSettings.playerName, b.playerName, sizeof b.playerName);
  // The name comes from a file and may fill all 68 bytes without a terminator. Forcing the last
  // byte to NUL keeps later string reads inside the buffer, at the cost of a 68th character.
  SysSettings.playerName[sizeof SysSettings.playerName - 1] = '\0';
}
