#include "vm/script_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/base_folder.h"
#include "core/util.h"
#include "morva_config.h"
#include "vm/instruction_size.h"
#include "vm/variables.h"
#include "storage/datafile.h"
#include "vm/system_data.h"

int32_t ScenarioVersion = 0;

SCRIPTCODEVIEW ScriptCodeView;

namespace {
// Zero bytes kept after each image: a zero word ends every walk over the code, a whole record
// can be read at any record start, and the last text always ends.
constexpr size_t kCodePad = 4;
constexpr size_t kNamesPad = kFileRecordSize;
constexpr size_t kTextPad = 4;
// Images are addressed by 32-bit offsets.
constexpr size_t kMaxImageSize = 0xFFFFFFFFu - 64;

struct SCRIPTIMAGE {
  std::vector<uint8_t> code;   // max(stored size, header) + kCodePad bytes
  uint32_t codeSize = 0;       // max(stored size, header)
  std::vector<uint8_t> names;  // max(stored size, header) + kNamesPad bytes
  uint32_t namesSize = 0;      // stored size
  std::vector<uint8_t> text;   // stored size + kTextPad bytes, unscrambled
  uint32_t textSize = 0;       // stored size
};

SCRIPTIMAGE Image;

// The engine's own code, run from outside the image: the backlog view's idle loop, a type-0
// transition (one drawn frame) and a relative jump of -6 words back to it. Offsets of these
// bytes count from kBuiltinCodeBase, above every offset an image can have.
constexpr uint8_t kBuiltin[] = {
    0x04, 0x00, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x80010004 0 0 0
    0x02, 0x80, 0x00, 0x01, 0xFA, 0xFF, 0xFF, 0xFF,              // 0x01008002 -6
    0, 0, 0, 0,                                                  // the end word
};
constexpr uint32_t kBuiltinSize = sizeof kBuiltin - 4;
static_assert(kBuiltinCodeBase > kMaxImageSize);

bool InBuiltin(const uint8_t* p) { return p >= kBuiltin && p <= kBuiltin + kBuiltinSize; }

constexpr uint32_t SaturatingIncrement(uint32_t v) { return v == 0xFFFFFFFFu ? v : v + 1; }

// A zero-filled buffer of max(size, minimum) + pad bytes; false when it cannot be allocated.
bool AllocateImage(std::vector<uint8_t>* out, size_t size, size_t minimum, size_t pad) {
  try {
    out->assign(std::max(size, minimum) + pad, 0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Reads BaseFolder + name whole into a zero-filled buffer laid out as AllocateImage does.
bool ReadImageFile(const char* name, size_t minimum, size_t pad, std::vector<uint8_t>* out,
                   uint32_t* size) {
  const std::string path = BaseFolder + name;
  DATAFILE* file = DataFile_Open(path.c_str(), "archive.dat");
  if (!file) return false;
  const uint32_t n = DataFile_GetSize(file);
  bool ok = n <= kMaxImageSize && AllocateImage(out, n, minimum, pad);
  if (ok && n > 0) ok = DataFile_ReadAll(file, out->data());
  DataFile_Close(file);
  if (!ok) {
    std::vector<uint8_t>().swap(*out);
    return false;
  }
  *size = n;
  return true;
}

void InstallImages(std::vector<uint8_t>&& code, uint32_t codeStored, std::vector<uint8_t>&& names,
                   uint32_t namesStored, std::vector<uint8_t>&& text, uint32_t textStored) {
  Util_DescrambleText(text.data(), textStored, MorvaConfig::kTextScrambleStart);
  Image.code = std::move(code);
  Image.codeSize = std::max(codeStored, kScriptHeaderSize);
  ScriptCodeView = SCRIPTCODEVIEW{Image.code.data(), Image.codeSize};
  Image.names = std::move(names);
  Image.namesSize = namesStored;
  Image.text = std::move(text);
  Image.textSize = textStored;
}

bool InImage(const uint8_t* p) {
  return p && !Image.code.empty() && p >= Image.code.data() &&
         p <= Image.code.data() + Image.codeSize;
}

// Calls match on each instruction from the first; returns the first one it accepts.
template <typename Match>
const uint8_t* ScanCode(Match match) {
  SCRIPTINSTR ins;
  for (const uint8_t* p = Script_GetCodeStart(); Script_Decode(p, &ins); p = ins.next)
    if (match(ins)) return ins.at;
  return nullptr;
}
}  // namespace

bool Script_Load() {
  std::vector<uint8_t> code, names, text;
  uint32_t codeStored = 0, namesStored = 0, textStored = 0;
  if (!ReadImageFile("scenario.dat", kScriptHeaderSize, kCodePad, &code, &codeStored) ||
      !ReadImageFile("filename.dat", kFileTableHeaderSize, kNamesPad, &names, &namesStored) ||
      !ReadImageFile("textdata.bin", 0, kTextPad, &text, &textStored))
    return false;
  InstallImages(std::move(code), codeStored, std::move(names), namesStored, std::move(text),
                textStored);
  // The system data is sized by the scenario: its read, seen and choice bits.
  const SCRIPTSYSDATASIZES sizes = Script_ComputeSystemDataSizes();
  SystemData_Load(sizes.bankValues, sizes.messageBits, sizes.fileBits, sizes.choiceBits);
  return true;
}

bool Script_AttachImages(const uint8_t* code, size_t codeSize, const uint8_t* names,
                         size_t namesSize, const uint8_t* text, size_t textSize) {
  if (codeSize > kMaxImageSize || namesSize > kMaxImageSize || textSize > kMaxImageSize)
    return false;
  if ((codeSize && !code) || (namesSize && !names) || (textSize && !text)) return false;
  std::vector<uint8_t> c, n, t;
  if (!AllocateImage(&c, codeSize, kScriptHeaderSize, kCodePad) ||
      !AllocateImage(&n, namesSize, kFileTableHeaderSize, kNamesPad) ||
      !AllocateImage(&t, textSize, 0, kTextPad))
    return false;
  if (codeSize) std::memcpy(c.data(), code, codeSize);
  if (namesSize) std::memcpy(n.data(), names, namesSize);
  if (textSize) std::memcpy(t.data(), text, textSize);
  InstallImages(std::move(c), static_cast<uint32_t>(codeSize), std::move(n),
                static_cast<uint32_t>(namesSize), std::move(t), static_cast<uint32_t>(textSize));
  return true;
}

void Script_FreeImages() {
  Image = SCRIPTIMAGE();
  ScriptCodeView = SCRIPTCODEVIEW{};
}

bool Script_IsLoaded() { return !Image.code.empty(); }

const uint8_t* Script_GetCodeImage() { return Image.code.empty() ? nullptr : Image.code.data(); }

uint32_t Script_GetCodeSize() { return Image.codeSize; }

const uint8_t* Script_GetCodeStart() {
  return Image.code.empty() ? nullptr : Image.code.data() + kScriptHeaderSize;
}

const uint8_t* Script_PositionAt(uint32_t offset) {
  if (offset >= kBuiltinCodeBase) return offset - kBuiltinCodeBase <= kBuiltinSize ? kBuiltin + (offset - kBuiltinCodeBase) : nullptr;
  // Any offset from which a code word can be read; the padding word at the end reads as zero.
  if (Image.code.empty() || offset > Image.codeSize) return nullptr;
  return Image.code.data() + offset;
}

uint32_t Script_OffsetOf(const uint8_t* position) {
  if (InBuiltin(position)) return kBuiltinCodeBase + static_cast<uint32_t>(position - kBuiltin);
  return InImage(position) ? static_cast<uint32_t>(position - Image.code.data()) : 0;
}

const uint8_t* Script_IdleLoop() { return kBuiltin; }

uint32_t Script_GetMaxMessageNumber() {
  return Image.code.empty() ? 0 : Script_LoadWord(Image.code.data() + 12);
}

const char* Script_GetFileName(int32_t n) {
  if (n <= 0 || Image.names.empty()) return nullptr;
  const uint64_t start =
      kFileTableHeaderSize + static_cast<uint64_t>(n - 1) * kFileRecordSize;
  if (start >= Image.namesSize) return nullptr;
  // The padding after the table keeps a whole record readable from any start inside it.
  const char* record = reinterpret_cast<const char*>(Image.names.data() + start);
  if (!std::memchr(record, 0, kFileRecordSize)) return nullptr;
  return record;
}

uint32_t Script_GetFileCount() {
  return Image.names.empty() ? 0 : Script_LoadWord(Image.names.data() + 12);
}

const char* Script_GetText(uint32_t offset) {
  if (offset == 0 || offset >= Image.textSize) return nullptr;
  return reinterpret_cast<const char*>(Image.text.data() + offset);
}

uint32_t Script_GetTextSize() { return Image.textSize; }

bool Script_DecodeBuiltin(const uint8_t* position, SCRIPTINSTR* out) {
  if (!InBuiltin(position)) return false;
  const uint32_t at = static_cast<uint32_t>(position - kBuiltin);
  const uint32_t code = Script_LoadWord(position);  // at most the padding word: inside the block
  if (code == 0) return false;
  const uint32_t words = Script_InstructionWords(code);
  if (words == 0 || static_cast<uint64_t>(at) + words * 4u > kBuiltinSize) return false;
  out->at = position;
  out->code = code;
  out->words = words;
  out->next = position + words * 4u;
  return true;
}

const uint8_t* Script_FindMessage(int32_t id) {
  const uint32_t want = static_cast<uint32_t>(id);
  return ScanCode([want](const SCRIPTINSTR& ins) {
    return (ins.code == 0x01030D02u && Script_OperandWord(ins, 0) == want) ||
           (ins.code == 0x80000307u && Script_OperandWord(ins, 3) == want);
  });
}

bool Script_HasVersionMarker() {
  return ScanCode([](const SCRIPTINSTR& ins) { return ins.code == 0xFFFF0001u; }) != nullptr;
}

bool Script_FindOperand(uint32_t code, uint32_t n, uint32_t* value) {
  const uint8_t* at = ScanCode([code](const SCRIPTINSTR& ins) { return ins.code == code; });
  if (!at) return false;
  SCRIPTINSTR ins;
  if (!Script_Decode(at, &ins) || n + 1 >= ins.words) return false;
  if (value) *value = Script_OperandWord(ins, n);
  return true;
}

uint32_t Script_MaxImmediateOperand(uint32_t code, uint32_t n) {
  uint32_t best = 0;
  ScanCode([&](const SCRIPTINSTR& ins) {
    if (ins.code == code && n + 1 < ins.words) {
      const uint32_t w = Script_OperandWord(ins, n);
      if ((w >> 28) == 0 && w > best) best = w;
    }
    return false;
  });
  return best;
}

SCRIPTSYSDATASIZES Script_ComputeSystemDataSizes() {
  SCRIPTSYSDATASIZES s;
  s.bankValues = kVarBankSize;
  s.messageBits = SaturatingIncrement(Script_GetMaxMessageNumber());
  s.fileBits = SaturatingIncrement(Script_GetFileCount());
  uint32_t first = 0;
  if (Script_FindOperand(0x01010902u, 0, &first))
    s.choiceBits = SaturatingIncrement(first);
  else
    s.choiceBits = std::max<uint32_t>(Script_MaxImmediateOperand(0x01010804u, 0) + 1, 1024);
  return s;
}
