// Category 0x04 group 0x04: image buffers, found by the key the script gave them; every post
// hands a job to the graphics worker and returns at once, and a post to a missing buffer does
// nothing. Group 0x06: movie objects.
#include <cstdint>

#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/image_buffer.h"
#include "script/gfx_operands.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "text/text_box.h"

namespace {
using namespace gfxcmd;

// MessageText accepts only an instruction with exactly this code word, length byte included.
constexpr uint32_t kMessageCommand = 0x80000307;
constexpr size_t kPlayerNameOffset = 36;  // the current name within the player-name block

IMAGEBUFFER* Buffer(In in, uint32_t i = 0) { return ImageBuffer_Find(Val(in, i)); }

// The nine text settings from operand `first` on.
void Settings(In in, uint32_t first, int32_t out[9]) {
  // Reads nine consecutive operands: first = 1 covers operands 1 to 9, first = 2 covers 2 to 10.
  for (uint32_t i = 0; i < 9; ++i) out[i] = Val(in, first + i);
}

// The operand word is used as it stands, without evaluation. The result can be null, so callers
// test it before use.
const char* FileName(In in, uint32_t i) { return Script_GetFileName(static_cast<int32_t>(Raw(in, i))); }

// A buffer is listed under a non-zero key only: one made under key 0 could never be found or
// freed again, so none is made and the answer is 0.
const uint8_t* CreateEmpty(In in, Ctx) {
  const int32_t key = Val(in, 0);
  // A null object asks for a buffer with no source picture. Operands 1 and 2 go where
  // CreateFromObject passes its operands 4 and 5. Under key 0 they are not evaluated at all.
  IMAGEBUFFER* b = key ? ImageBuffer_CreateFromObject(nullptr, 0, 0, Val(in, 1), Val(in, 2), key) : nullptr;
  ResultRegister = b ? key : 0;
  return in.next;
}

const uint8_t* CreateFromName(In in, Ctx) {
  const int32_t key = Val(in, 0);
  const char* name = FileName(in, 1);
  IMAGEBUFFER* b = key && name ? ImageBuffer_CreateFromName(name, key) : nullptr;
  // The script gets its own key back on success and 0 on failure, so it can test the result before
  // using the buffer.
  ResultRegister = b ? key : 0;
  return in.next;
}

const uint8_t* CreateFromObject(In in, Ctx) {
  const int32_t key = Val(in, 0);
  CDisplayObject* obj = Obj(in, 1);
  // Both a non-zero key and an existing object are required; if either is missing, operands 2 to 5
  // stay unevaluated and the result is 0.
  IMAGEBUFFER* b =
      key && obj ? ImageBuffer_CreateFromObject(obj, Val(in, 2), Val(in, 3), Val(in, 4), Val(in, 5), key) : nullptr;
  ResultRegister = b ? key : 0;
  return in.next;
}

const uint8_t* Free(In in, Ctx) {
  ImageBuffer_Free(Buffer(in));
  return in.next;
}

const uint8_t* SetPosition(In in, Ctx) {
  ImageBuffer_PostSetPosition(Buffer(in), Val(in, 1), Val(in, 2));
  return in.next;
}

const uint8_t* Move(In in, Ctx) {
  ImageBuffer_PostMove(Buffer(in), Val(in, 1), Val(in, 2));
  return in.next;
}

// The mode is fixed by the code word, not by an operand. The table binds 0x04040603 to mode 0,
// 0x04040703 to mode 2 and 0x04040803 to mode 1, so the modes do not follow the order of the
// codes.
template <int32_t kMode>
const uint8_t* Copy(In in, Ctx) {
  ImageBuffer_PostCopy(Buffer(in, 0), Buffer(in, 1), kMode);
  return in.next;
}

const uint8_t* CopyFromObject(In in, Ctx) {
  IMAGEBUFFER* b = Buffer(in);
  CDisplayObject* obj = Obj(in, 1);
  if (b && obj) ImageBuffer_CopyFromObject(b, obj, Val(in, 2), Val(in, 3));
  return in.next;
}

const uint8_t* WriteToObject(In in, Ctx) {
  IMAGEBUFFER* b = Buffer(in);
  CDisplayObject* obj = Obj(in, 1);
  // The object comes first here, while ImageBuffer_CopyFromObject takes the buffer first.
  if (b && obj) ImageBuffer_WriteToObject(obj, b);
  return in.next;
}

const uint8_t* Blend(In in, Ctx) {
  const char* name = FileName(in, 1);
  // Without a file name nothing is posted, and operands 2 and 3 are not evaluated.
  if (name) ImageBuffer_PostBlend(Buffer(in), name, Val(in, 2), Val(in, 3));
  return in.next;
}

const uint8_t* Capture(In in, Ctx) {
  IMAGEBUFFER* b = Buffer(in);
  // The capture writes into the buffer's pixel memory, so a buffer that has a graphic, or has no
  // pixels, is left as it is.
  if (!b || b->graphic || !b->pixels) return in.next;
  // This command writes the pixels itself instead of posting a job. Jobs already queued for the
  // buffer must finish first, or they could touch the same pixels during the capture.
  ImageBuffer_WaitJobs(b);
  // The last argument is the row length in bytes at four bytes per pixel: a width of 800 gives
  // 3200.
  Renderer_CaptureScene(b->pixels, b->width, b->height, b->width * 4);
  return in.next;
}

// Draws the text of the last message by going back to its instruction in the script: the saved
// message id leads to the instruction, which is decoded again, and its operand 2 holds the text
// offset.
const uint8_t* MessageText(In in, Ctx) {
  int32_t s[9];
  Settings(in, 1, s);
  IMAGEBUFFER* b = Buffer(in);
  SCRIPTINSTR msg;
  // The order of the tests matters: msg is filled by Script_Decode, so its code may be read only
  // after decoding succeeds.
  if (!b || !Script_Decode(Script_FindMessage(SaveState_LastMessageId()), &msg) || msg.code != kMessageCommand)
    return in.next;
  const uint32_t offset = Script_OperandWord(msg, 2);
  // Offset 0 means the message has no text, and nothing is posted.
  if (offset != 0) ImageBuffer_PostText(b, Script_GetText(offset), s);
  return in.next;
}

const uint8_t* Exists(In in, Ctx) {
  ResultRegister = Buffer(in) ? 1 : 0;
  return in.next;
}

const uint8_t* Thumbnail(In in, Ctx) {
  ImageBuffer_PostSaveThumbnail(Buffer(in), Val(in, 1));
  return in.next;
}

const uint8_t* StringText(In in, Ctx) {
  int32_t s[9];
  Settings(in, 1, s);
  ImageBuffer_PostText(Buffer(in), StringRegister, s);
  return in.next;
}

const uint8_t* BlendMode(In in, Ctx) {
  const char* name = FileName(in, 1);
  if (name) ImageBuffer_PostBlendMode(Buffer(in), name, Val(in, 2), Val(in, 3), Val(in, 4));
  return in.next;
}

const uint8_t* ScriptText(In in, Ctx) {
  int32_t s[9];
  // The settings start at operand 2 because operand 1 is the text offset. They are evaluated even
  // when that offset is 0 and nothing is drawn.
  Settings(in, 2, s);
  const uint32_t offset = Raw(in, 1);
  if (offset != 0) ImageBuffer_PostText(Buffer(in), Script_GetText(offset), s);
  return in.next;
}

const uint8_t* PlayerNameText(In in, Ctx) {
  int32_t s[9];
  Settings(in, 1, s);
  // The pointer skips the first 36 places of the block, so the text starts at the current name.
  ImageBuffer_PostText(Buffer(in), SysSettings.playerName + kPlayerNameOffset, s);
  return in.next;
}

const uint8_t* TextBoxText(In in, Ctx) {
  int32_t s[9];
  Settings(in, 2, s);
  IMAGEBUFFER* b = Buffer(in);
  CTextBox* box = TextBoxes_Find(Val(in, 1));
  // Both lookups must succeed, since GetText is called on the box found. This command uses
  // ImageBuffer_PostTextCopy, while the other text commands here use ImageBuffer_PostText.
  if (b && box) ImageBuffer_PostTextCopy(b, CTextBox::GetText(box), s);
  return in.next;
}

// ---- group 0x06: movie objects ----

const uint8_t* MovieLoop(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t value = Val(in, 1);
  // The value is passed on unchecked; only the object is tested.
  if (obj) CDisplayObject::MovieLoopControl(obj, value);
  return in.next;
}

// Evaluates its operands and looks the object up; nothing follows.
const uint8_t* MovieNothing(In in, Ctx) {
  Obj(in, 0);
  Val(in, 1);
  return in.next;
}

const uint8_t* MovieJump(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t clip = Val(in, 1);
  Val(in, 2);  // evaluated; the jump takes only the clip
  if (obj) CDisplayObject::MovieJumpToClip(obj, clip);
  return in.next;
}

// The low byte of a code counts the instruction's words, the code word included: CreateEmpty has
// three operands and ends in 04, ScriptText has eleven and ends in 0C. A handler that reads
// another operand needs a code with a matching length. Every handler here returns in.next, so a
// missing buffer, object or name does not end the script.
constexpr SCRIPTCOMMAND kBufferCommands[] = {
    {0x04040004, CreateEmpty},   {0x04040103, CreateFromName}, {0x04040207, CreateFromObject},
    {0x04040302, Free},          {0x04040404, SetPosition},    {0x04040504, Move},
    {0x04040603, Copy<0>},       {0x04040703, Copy<2>},        {0x04040803, Copy<1>},
    {0x04040905, CopyFromObject}, {0x04040A03, WriteToObject}, {0x04040B05, Blend},
    {0x04040C02, Capture},       {0x04040D0B, MessageText},    {0x04040E02, Exists},
    {0x04041003, Thumbnail},     {0x0404110B, StringText},     {0x04041206, BlendMode},
    {0x0404130C, ScriptText},    {0x0404140B, PlayerNameText}, {0x0404150C, TextBoxText},
    {0x04060103, MovieLoop},     {0x04060203, MovieNothing},   {0x04060304, MovieJump},
};
}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_ImageBuffers() { return kBufferCommands; }
