/*
 * Keeps the state and its backlog in two buffers each, one published and one spare, so that a
 * build in progress leaves the last finished one intact. A build calls StateBuffer_PrepareSpare,
 * fills the memory, sets its length with StateBuffer_SetSpareLength and ends with
 * StateBuffer_Publish. The SaveState_ readers look at the published pair, where length 0 means
 * there is nothing.
 */
#include "storage/state_buffer.h"

#include <cstdlib>
#include <cstring>

int32_t SaveFlags = 0;
int32_t ThumbWidth = 160;
int32_t ThumbHeight = 90;
int32_t SavedLevelEntry = 0;
int32_t SavedInterpreterCounter = 0;

namespace {

constexpr size_t kGrowStep = 1024;

// One growable zero-filled buffer.
struct STATEBUFFER {
  uint8_t* data = nullptr;
  size_t capacity = 0;
  size_t length = 0;
};

STATEBUFFER State;
STATEBUFFER Spare;
STATEBUFFER Backlog;
STATEBUFFER BacklogSpare;

void Free(STATEBUFFER* b) {
  std::free(b->data);
  *b = STATEBUFFER{};
}

// Makes room for n bytes (rounded up to whole steps, zero-filled); false leaves it as it was.
bool Reserve(STATEBUFFER* b, size_t n) {
  if (n <= b->capacity && b->data) return true;
  // 1 byte gives 1024 and 1025 give 2048; 0 stays 0 and is raised to one step below.
  const size_t capacity = (n + kGrowStep - 1) / kGrowStep * kGrowStep;
  uint8_t* fresh = static_cast<uint8_t*>(std::calloc(capacity == 0 ? kGrowStep : capacity, 1));
  if (!fresh) return false;
  // The old block goes only after the new one exists. Its bytes are not carried over, so callers
  // must refill the buffer.
  std::free(b->data);
  b->data = fresh;
  b->capacity = capacity == 0 ? kGrowStep : capacity;
  return true;
}

void Swap(STATEBUFFER* a, STATEBUFFER* b) {
  const STATEBUFFER t = *a;
  *a = *b;
  *b = t;
}

STATEBUFFER* SpareOf(StateBufferKind kind) { return kind == StateBufferKind::State ? &Spare : &BacklogSpare; }

}  // namespace

uint8_t* StateBuffer_PrepareSpare(StateBufferKind kind, size_t n) {
  STATEBUFFER* b = SpareOf(kind);
  b->length = 0;
  if (!Reserve(b, n)) return nullptr;
  // A reused block still holds an earlier build's bytes.
  std::memset(b->data, 0, n);
  return b->data;
}

void StateBuffer_SetSpareLength(StateBufferKind kind, size_t n) { SpareOf(kind)->length = n; }

// Both pairs change places, so a build must prepare the backlog spare too, or an older backlog
// returns with its old length.
void StateBuffer_Publish() {
  Swap(&State, &Spare);
  Swap(&Backlog, &BacklogSpare);
}

// Only the lengths are reset; the memory stays for the next build.
void StateBuffer_Clear() { State.length = Spare.length = Backlog.length = BacklogSpare.length = 0; }

void SaveState_FreeBuffers() {
  Free(&State);
  Free(&Spare);
  Free(&Backlog);
  Free(&BacklogSpare);
}

const uint8_t* SaveState_Data() { return State.length ? State.data : nullptr; }
size_t SaveState_Length() { return State.length; }
const uint8_t* SaveState_BacklogData() { return Backlog.length ? Backlog.data : nullptr; }
size_t SaveState_BacklogLength() { return Backlog.length; }

uint8_t* SaveState_Copy(size_t* size) {
  if (size) *size = 0;
  if (State.length == 0) return nullptr;
  // The copy ends in four zero bytes that count in the reported size: 1000 bytes of state give
  // 1004. The caller releases it with SaveState_FreeCopy.
  uint8_t* copy = static_cast<uint8_t*>(std::calloc(State.length + 4, 1));
  if (!copy) return nullptr;
  std::memcpy(copy, State.data, State.length);
  if (size) *size = State.length + 4;
  return copy;
}

void SaveState_FreeCopy(uint8_t* copy) { std::free(copy); }
