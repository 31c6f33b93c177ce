// The compiled scenario: the code image (scenario.dat), the file-name table (filename.dat) and
// the text image (textdata.bin), their loading, addressing, instruction decoding and the scans
// over the code.
//
// Script positions are pointers into the code image; a position's offset is its distance in
// bytes from the start of scenario.dat, so the first instruction is at offset 32. Every lookup
// checks what the images say against their sizes: a file number, text offset or position
// outside its image gives "no name", "no text" or the end of the script, never a read outside.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/instruction_size.h"
#include "core/bytes.h"

inline constexpr uint32_t kScriptHeaderSize = 32;     // code image header; instructions follow
inline constexpr uint32_t kFileTableHeaderSize = 16;  // file-name table header; records follow
inline constexpr uint32_t kFileRecordSize = 32;       // one NUL-terminated Shift-JIS file name

// Little-endian 32-bit word at p. Image positions need not be aligned.
inline uint32_t Script_LoadWord(const uint8_t* p) { return Storage_GetLe32(p); }

// The data version of the loaded scenario, set by start-up (written into every save).
extern int32_t ScenarioVersion;

// Loads the three images from BaseFolder through the data-file access routine, with
// "archive.dat" as the default archive, and unscrambles the text image; then loads the system
// data (storage/system_data.h) with the sizes of Script_ComputeSystemDataSizes, so SaveFolder
// must be set first. False when a file cannot be opened, allocated or read; the images loaded
// before stay as they were, and the system data is not loaded.
bool Script_Load();
// The same from memory: the three files as stored (the text still scrambled). Used by Script_Load
// and by tools and tests that build images in memory.
bool Script_AttachImages(const uint8_t* code, size_t codeSize, const uint8_t* names,
                         size_t namesSize, const uint8_t* text, size_t textSize);
void Script_FreeImages();
bool Script_IsLoaded();

// The code image from offset 0, and the bytes of scenario.dat it holds (at least the header:
// a shorter file reads as if padded with zeros). Four zero bytes always follow, so a walk over
// the code meets a zero word at the end. Null and 0 when nothing is loaded.
const uint8_t* Script_GetCodeImage();
uint32_t Script_GetCodeSize();
// The first instruction (offset 32); null when nothing is loaded.
const uint8_t* Script_GetCodeStart();
// The position at a byte offset (jump targets, return offsets, saved positions); null when no
// code word can be read there.
const uint8_t* Script_PositionAt(uint32_t offset);
// Offset of a position inside the code image; 0 for null or a pointer outside it.
uint32_t Script_OffsetOf(const uint8_t* position);

// The engine's own code outside the scenario image: the backlog view's idle loop (a one-frame
// wait and a jump back to it). Its positions decode like the image's and have offsets from
// kBuiltinCodeBase up, above any offset of an image.
inline constexpr uint32_t kBuiltinCodeBase = 0xFFFFFFC0u;
const uint8_t* Script_IdleLoop();

// The highest message number the scenario uses (header word at byte 12).
uint32_t Script_GetMaxMessageNumber();

// The record of 1-based file number n as a NUL-terminated Shift-JIS name of at most 31 bytes;
// null for n <= 0, a record that starts past the table's end, or one with no terminating NUL.
const char* Script_GetFileName(int32_t n);
// Record count from the file-name table's header (word at byte 12).
uint32_t Script_GetFileCount();

// The NUL-terminated text at a byte offset of the text image; null for offset 0 and for
// offsets at or past the image's end. A text cut short by the end of the image ends there.
const char* Script_GetText(uint32_t offset);
uint32_t Script_GetTextSize();

// One decoded instruction.
struct SCRIPTINSTR {
  const uint8_t* at;    // its code word
  uint32_t code;        // the code word, length byte included
  uint32_t words;       // words it occupies as executed (Script_InstructionWords)
  const uint8_t* next;  // the position after it
};

// Where the loaded code lies: the image from offset 0 and the bytes of scenario.dat it holds
// (null and 0 when nothing is loaded). Kept by the loader for the decoder, which runs for
// every instruction; read it, never write it.
struct SCRIPTCODEVIEW {
  const uint8_t* begin = nullptr;
  uint32_t size = 0;
};
extern SCRIPTCODEVIEW ScriptCodeView;

// Decodes the instruction at position. False when the script must end there: no position, a
// zero code word or a code that cannot be stepped over, or an instruction that does not fit
// entirely inside scenario.dat's bytes.
// The same for a position outside the loaded image: the built-in code block, else false.
bool Script_DecodeBuiltin(const uint8_t* position, SCRIPTINSTR* out);
inline bool Script_Decode(const uint8_t* position, SCRIPTINSTR* out) {
  const uint8_t* begin = ScriptCodeView.begin;
  if (!position) return false;
  if (!begin || position < begin || position > begin + ScriptCodeView.size) return Script_DecodeBuiltin(position, out);
  const auto at = static_cast<uint32_t>(position - begin);
  const uint32_t code = Script_LoadWord(position);  // at most the padding word: inside the buffer
  if (code == 0) return false;
  const uint32_t words = Script_InstructionWords(code);
  if (words == 0 || static_cast<uint64_t>(at) + words * 4u > ScriptCodeView.size) return false;
  out->at = position;
  out->code = code;
  out->words = words;
  out->next = position + words * 4u;
  return true;
}
// Operand word i (0-based) of a decoded instruction as stored; 0 past its last operand.
inline uint32_t Script_OperandWord(const SCRIPTINSTR& instr, uint32_t i) {
  if (i + 1 >= instr.words) return 0;
  return Script_LoadWord(instr.at + 4u * (i + 1));
}

// Scans over the code from the first instruction, stepping as the interpreter does; each stops
// at a zero word, a code that cannot be stepped over or an instruction cut short by the end.
//
// The first message instruction for id: 0x01030D02 with operand 0 == id, or 0x80000307 with
// operand 3 == id. Null when there is none.
const uint8_t* Script_FindMessage(int32_t id);
// Whether an instruction 0xFFFF0001 (the older scenario version's marker) exists.
bool Script_HasVersionMarker();
// The raw operand word n (0-based) of the first instruction with code; false when none.
bool Script_FindOperand(uint32_t code, uint32_t n, uint32_t* value);
// The largest raw operand word n, compared unsigned, over the instructions with code whose
// operand n is an immediate (bits 28-31 clear); 0 when there is none.
uint32_t Script_MaxImmediateOperand(uint32_t code, uint32_t n);

// The four sizes the system data is built with.
struct SCRIPTSYSDATASIZES {
  uint32_t bankValues;   // values of the system bank (2000)
  uint32_t messageBits;  // highest message number + 1
  uint32_t fileBits;     // file-name record count + 1
  uint32_t choiceBits;   // see Script_ComputeSystemDataSizes
};
// Choice bits: operand 0 of the first instruction 0x01010902 plus 1 when there is one; else the
// largest immediate operand 0 of the instructions 0x01010804 plus 1, at least 1024. A header
// count of 0xFFFFFFFF gives 0xFFFFFFFF rather than wrapping to 0.
SCRIPTSYSDATASIZES Script_ComputeSystemDataSizes();
