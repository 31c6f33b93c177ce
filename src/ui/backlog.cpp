// The backlog's lists: recording, committing, numbering, the pending voices, the jump-back
// snapshots, the settings and the block every numbered save carries.
#include "ui/backlog.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/seam_trace.h"
#include "sound/sound.h"
#include "core/bytes.h"
#include "storage/state_buffer.h"
#include "text/text_box.h"
#include "text/text_save.h"
#include "ui/backlog_internal.h"

// Records shown messages so they can be listed, replayed by voice and jumped back to. Backlog_Add
// copies the text boxes and the saved state into a new entry, Backlog_AppendToLast revises it, and
// Backlog_CommitLast makes it count and renumbers the list. A second list holds entries with only
// a saved state, and a separate entry collects pending voice names. Backlog_Create must have built
// these before anything is recorded; without them the recording calls do nothing. Saving writes
// the newest committed messages, and loading checks the whole block before it replaces the lists.
int32_t BacklogViewSaved[8] = {};
int32_t BacklogLayoutSettings[32] = {};
// Null until Backlog_Create succeeds and again after the lists are freed, so users test it first.
CBacklogList* BacklogMessages = nullptr;
CBacklogList* BacklogSnapshots = nullptr;
BACKLOGVIEWSETTINGS BacklogSettings;
int32_t BacklogSelectedIndex = -1;
int32_t BacklogSelectedTarget = 0;

namespace {

constexpr int32_t kMaxHeight = 1 << 20;
CBacklogEntry* PendingVoices = nullptr;  // only its voice names are used
// Asks the next Backlog_CommitLast to commit the newest snapshot as well.
bool SnapshotPending = false;

// ---- the saved block ----
constexpr uint32_t kOffTextSize = 0, kOffNameSize = 4, kOffStateSize = 8, kOffSpeaker = 20, kOffNameBox = 24,
                   kOffTextBox = 28, kOffVoiceCount = 44, kOffVoiceNames = 48, kOffHeight = 1076;
// The offsets are plain numbers while the header size is a constant of its own; changing the
// number or length of voice names stops the build here instead of shifting the saved layout.
static_assert(kOffVoiceNames + kBacklogVoices * kBacklogVoiceNameBytes + 8 == kBacklogSavedHeader);

// Copies name into a 64-byte field, cut and terminated.
void PutName(char (&field)[kBacklogVoiceNameBytes], const char* name) {
  std::memset(field, 0, sizeof field);
  if (name) std::memcpy(field, name, strnlen(name, sizeof field - 1));
}

// A box id of -1, an unknown box and a failed allocation all give an empty block, so callers need
// only test for that.
std::vector<uint8_t> Snapshot(int32_t boxId, bool fromPageMark) {
  if (boxId == -1) return {};
  try {
    return CTextBox_Snapshot(boxId, fromPageMark);
  } catch (...) {
    return {};
  }
}

bool CopyBytes(std::vector<uint8_t>* out, const uint8_t* data, uint32_t n) {
  try {
    out->assign(data, data + n);
  } catch (...) {
    return false;
  }
  return true;
}

// Walks a saved block; calls take(header, name, nameSize, text, textSize) per record. The bytes
// used, 0 for a damaged block (take is then not called at all: every record is checked first).
template <typename Take>
uint32_t WalkBlock(const uint8_t* data, uint32_t size, Take take) {
  if (!data || size < 4) return 0;
  const uint32_t n = Storage_GetLe32(data);
  // A count above what a save can carry marks the block as damaged.
  if (n > static_cast<uint32_t>(kBacklogSavedEntries)) return 0;
  uint32_t pos = 4;
  for (int pass = 0; pass < 2; ++pass) {
    pos = 4;
    for (uint32_t i = 0; i < n; ++i) {
      // pos never exceeds size, so the remainder cannot wrap. Lengths are compared with what is
      // left, because adding an untrusted length to pos could overflow.
      if (size - pos < kBacklogSavedHeader) return 0;
      const uint8_t* h = data + pos;
      const uint32_t textSize = Storage_GetLe32(h + kOffTextSize);
      const uint32_t nameSize = Storage_GetLe32(h + kOffNameSize);
      const int32_t voices = Storage_GetLeI32(h + kOffVoiceCount);
      if (voices < 0 || voices > kBacklogVoices) return 0;
      pos += kBacklogSavedHeader;
      if (nameSize > size - pos) return 0;
      const uint8_t* name = data + pos;
      pos += nameSize;
      if (textSize > size - pos) return 0;
      const uint8_t* text = data + pos;
      pos += textSize;
      if (pass == 1) take(h, name, nameSize, text, textSize);
    }
  }
  // An intact block without records gives 4, which keeps 0 free to mean damage.
  return pos;
}

void FreeLists() {
  delete BacklogMessages;
  delete BacklogSnapshots;
  delete PendingVoices;
  BacklogMessages = BacklogSnapshots = nullptr;
  PendingVoices = nullptr;
  // A request left over from the old lists must not commit an entry of the new ones.
  SnapshotPending = false;
}

}  // namespace

// ---- entries and lists ----

CBacklogEntry::~CBacklogEntry() { SaveState_FreeCopy(state); }

// Brings an entry back to empty so that NewEntry can use it again; Adopt refuses one that is not
// empty.
void CBacklogEntry::Clear() {
  // Swapping with a temporary releases the memory, which clear() would keep.
  std::vector<uint8_t>().swap(text);
  std::vector<uint8_t>().swap(name);
  SaveState_FreeCopy(state);
  // The destructor frees state too, so a pointer left here would be freed twice.
  state = nullptr;
  stateSize = 0;
  voiceCount = 0;
  std::memset(voiceNames, 0, sizeof voiceNames);
  textBoxId = nameBoxId = -1;
  speakerImage = 0;
  height = 0;
  index = -1;
  status = kEmpty;
}

// Takes ownership of stateCopy whatever the result: a filled entry refuses the blocks but still
// frees the copy, so the caller must not use or free it afterwards.
bool CBacklogEntry::Adopt(std::vector<uint8_t>&& nameBlock, std::vector<uint8_t>&& textBlock, uint8_t* stateCopy,
                          size_t stateBytes) {
  if (status != kEmpty) {
    SaveState_FreeCopy(stateCopy);
    return false;
  }
  name = std::move(nameBlock);
  text = std::move(textBlock);
  SaveState_FreeCopy(state);
  state = stateCopy;
  stateSize = stateCopy ? stateBytes : 0;
  status = kFilled;
  return true;
}

bool CBacklogEntry::AddVoiceName(const char* voice) {
  // A null or empty name, or a full list, changes nothing; ResetPending relies on this to leave
  // the list empty when it is given no name.
  if (!voice || !*voice || voiceCount >= kBacklogVoices) return false;
  PutName(voiceNames[voiceCount++], voice);
  return true;
}

void CBacklogEntry::CopyVoices(VOICELIST* list) const {
  *list = VOICELIST{};
  // The count and the terminators are enforced in the copy, so a reader can use the names as
  // strings without checks of its own.
  list->count = std::clamp(voiceCount, 0, kBacklogVoices);
  for (int32_t i = 0; i < list->count; ++i) {
    std::memcpy(list->names[i], voiceNames[i], kBacklogVoiceNameBytes);
    list->names[i][kBacklogVoiceNameBytes - 1] = '\0';
  }
}

// Returns an empty entry at the newest end, or null when memory runs out. At capacity the oldest
// entry is recycled, so a pointer kept to it would then show the new message.
CBacklogEntry* CBacklogList::NewEntry() {
  if (nodes_.Count() >= kBacklogCapacity) {
    CBacklogEntry* oldest = nodes_.First();
    // The cursor must not follow the recycled entry to the other end of the list.
    if (cursor == oldest) cursor = nullptr;
    nodes_.Unlink(oldest);
    oldest->Clear();
    nodes_.Append(oldest);
    return oldest;
  }
  CBacklogEntry* e = new (std::nothrow) CBacklogEntry;
  if (e) nodes_.Append(e);
  return e;
}

CBacklogEntry* CBacklogList::NewestCommitted() const {
  for (CBacklogEntry* e = Newest(); e; e = Older(e))
    if (e->Committed()) return e;
  return nullptr;
}

CBacklogEntry* CBacklogList::Find(int32_t index) const {
  // Numbers start at 1 for the newest committed entry, and uncommitted ones carry -1, so smaller
  // values match nothing.
  if (index < 1) return nullptr;
  for (CBacklogEntry* e = Newest(); e; e = Older(e))
    if (e->Committed() && e->index == index) return e;
  return nullptr;
}

// Deletes e and every newer entry, committed or not; null does nothing.
void CBacklogList::RemoveFrom(CBacklogEntry* e) {
  while (e) {
    // The link has to be read before e is unlinked and deleted.
    CBacklogEntry* next = Newer(e);
    if (cursor == e) cursor = nullptr;
    nodes_.Unlink(e);
    delete e;
    e = next;
  }
}

// The view points into block and owns nothing, so it is valid only while the vector is alive and
// unchanged.
bool Backlog_ReadSnapshot(const std::vector<uint8_t>& block, BACKLOGSNAPSHOTVIEW* out) {
  *out = BACKLOGSNAPSHOTVIEW{};
  const size_t size = block.size();
  if (size < kSnapshotHead) return false;
  const uint8_t* b = block.data();
  const uint32_t textAt = Storage_GetLe32(b + 8);
  const uint32_t length = Storage_GetLe32(b + 12);
  const uint32_t rubyAt = Storage_GetLe32(b + 20);
  // The first test keeps the subtraction in the second from wrapping, and the third keeps the
  // length within int32_t.
  if (textAt > size || length > size - textAt || length > 0x7FFFFFFFu) return false;
  out->text = b + textAt;
  out->textLength = static_cast<int32_t>(length);
  out->columns = Storage_GetLeI32(b + 24);
  // A ruby section that does not fit is left out of the view; the text is still usable, so the
  // result stays true.
  if (rubyAt != 0 && rubyAt <= size && size - rubyAt >= kSnapshotRubyHead) {
    out->ruby = b + rubyAt;
    out->rubyBytes = static_cast<uint32_t>(size - rubyAt);
  }
  return true;
}

int32_t Backlog_MeasureRecorded(const CBacklogEntry* e) {
  // Backlog_ReadSnapshot resets its view before checking anything, so the lengths passed below are
  // defined even when a block is empty.
  BACKLOGSNAPSHOTVIEW name, text;
  const bool hasName = Backlog_ReadSnapshot(e->name, &name);
  const bool hasText = Backlog_ReadSnapshot(e->text, &text);
  return Backlog_MeasureEntry(hasName ? name.text : nullptr, name.textLength, hasText ? text.text : nullptr,
                              text.textLength, text.columns);
}

// Numbers the committed entries from the newest: with one message still open and three committed,
// the order newest to oldest is -1, 1, 2, 3. It has to run after a commit or removal, since Find
// compares these stored numbers.
void Backlog_Prepare() {
  if (!BacklogMessages) return;
  int32_t n = 0;
  for (CBacklogEntry* e = BacklogMessages->Newest(); e; e = BacklogMessages->Older(e))
    e->index = e->Committed() ? ++n : -1;
  BacklogMessages->cursor = BacklogMessages->NewestCommitted();
}

int32_t Backlog_CommittedCount() {
  if (!BacklogMessages) return 0;
  int32_t n = 0;
  for (CBacklogEntry* e = BacklogMessages->Oldest(); e; e = BacklogMessages->Newer(e)) n += e->Committed();
  return n;
}

// ---- recording ----

namespace {
int32_t ResetPending(const char* name) {
  if (!PendingVoices) return 0;
  PendingVoices->voiceCount = 0;
  std::memset(PendingVoices->voiceNames, 0, sizeof PendingVoices->voiceNames);
  PendingVoices->AddVoiceName(name);
  return 1;
}
}  // namespace

int32_t Backlog_Add(int32_t nameBoxId, int32_t speakerImage, int32_t messageBoxId, const char* voice,
                    int32_t continuous) {
  Seam_Call("Backlog_Add", {nameBoxId, speakerImage, messageBoxId, Seam_Ptr(voice), continuous});
  if (!BacklogMessages || messageBoxId == -1) return 0;
  const bool fromMark = continuous != 0;
  // The text is taken before an entry is requested, so an empty snapshot does not cost the oldest
  // message its place in a full list.
  std::vector<uint8_t> text = Snapshot(messageBoxId, fromMark);
  if (text.empty()) return 0;
  std::vector<uint8_t> name = Snapshot(nameBoxId, fromMark);
  CBacklogEntry* e = BacklogMessages->NewEntry();
  if (!e) return 0;
  size_t stateSize = 0;
  uint8_t* state = SaveState_Copy(&stateSize);
  e->Adopt(std::move(name), std::move(text), state, stateSize);
  e->nameBoxId = nameBoxId;
  e->textBoxId = messageBoxId;
  // Without a name box the speaker image passed in is ignored.
  if (nameBoxId != -1) e->speakerImage = speakerImage;
  if (voice) e->AddVoiceName(voice);
  // The pending voices start over with this message's voice, or empty when it has none.
  ResetPending(voice);
  // Measuring reads the stored name and text, so it must follow Adopt.
  e->height = Backlog_MeasureRecorded(e);
  return 1;
}

// Takes fresh snapshots in place of the old ones instead of joining them; a snapshot that comes
// back empty leaves the stored one as it was. The voice is added to those already there. The
// newest entry is changed even if it is already committed.
void Backlog_AppendToLast(int32_t nameBoxId, int32_t messageBoxId, const char* voice, int32_t continuous) {
  Seam_Call("Backlog_AppendToLast", {nameBoxId, messageBoxId, Seam_Ptr(voice), continuous});
  CBacklogEntry* e = BacklogMessages ? BacklogMessages->Newest() : nullptr;
  if (!e || e->status == CBacklogEntry::kEmpty) return;
  const bool fromMark = continuous != 0;
  if (messageBoxId != -1) {
    std::vector<uint8_t> text = Snapshot(messageBoxId, fromMark);
    if (!text.empty()) {
      e->text = std::move(text);
      e->textBoxId = messageBoxId;
    }
  }
  if (nameBoxId != -1) {
    std::vector<uint8_t> name = Snapshot(nameBoxId, fromMark);
    if (!name.empty()) {
      e->name = std::move(name);
      e->nameBoxId = nameBoxId;
    }
  }
  if (voice) e->AddVoiceName(voice);
  e->height = Backlog_MeasureRecorded(e);
}

void Backlog_CommitLast() {
  Seam_Call("Backlog_CommitLast");
  if (!BacklogMessages) return;
  // Handled before the message is looked at, so a pending snapshot is committed even when there is
  // no new message to commit.
  if (SnapshotPending) {
    SnapshotPending = false;
    if (CBacklogEntry* s = BacklogSnapshots ? BacklogSnapshots->Newest() : nullptr) s->Commit();
  }
  CBacklogEntry* e = BacklogMessages->Newest();
  if (!e || e->Committed()) return;
  e->Commit();
  // The new entry becomes number 1 and the older ones each move up by one.
  Backlog_Prepare();
}

int32_t Backlog_ResetPendingVoice(const char* name) {
  Seam_Call("Backlog_ResetPendingVoice", {Seam_Ptr(name)});
  return ResetPending(name);
}

int32_t Backlog_AddPendingVoice(const char* name) {
  return PendingVoices && PendingVoices->AddVoiceName(name) ? 1 : 0;
}

bool Backlog_PendingVoiceNames(VOICELIST* list) {
  if (!list) return false;
  *list = VOICELIST{};
  if (!PendingVoices) return false;
  PendingVoices->CopyVoices(list);
  return true;
}

// ---- snapshots ----

void Backlog_PushSnapshot() {
  Seam_Call("Backlog_PushSnapshot");
  if (!BacklogSnapshots) return;
  CBacklogEntry* e = BacklogSnapshots->NewEntry();
  if (!e) return;
  size_t size = 0;
  uint8_t* state = SaveState_Copy(&size);
  // The entry carries only the state, and does not count as a snapshot until
  // Backlog_CommitSnapshot or a pending request commits it.
  e->Adopt({}, {}, state, size);
}

void Backlog_SetSnapshotPending() {
  if (BacklogSnapshots) SnapshotPending = true;
}

bool Backlog_CommitSnapshot() {
  Seam_Call("Backlog_CommitSnapshot");
  // The commit happens here, so a waiting request must not commit another snapshot later.
  SnapshotPending = false;
  CBacklogEntry* e = BacklogSnapshots ? BacklogSnapshots->Newest() : nullptr;
  if (!e) return false;
  e->Commit();
  return true;
}

// The bytes stay owned by the entry and are gone once it is recycled or removed. The call also
// sets the cursor, which is what Backlog_DropSnapshot removes.
const uint8_t* Backlog_NewestSnapshot(size_t* size) {
  if (size) *size = 0;
  if (!BacklogSnapshots) return nullptr;
  CBacklogEntry* e = BacklogSnapshots->NewestCommitted();
  BacklogSnapshots->cursor = e;
  if (!e || !e->state) return nullptr;
  if (size) *size = e->stateSize;
  return e->state;
}

bool Backlog_HasSnapshot() { return BacklogSnapshots && BacklogSnapshots->NewestCommitted(); }

void Backlog_DropSnapshot() {
  // Newer snapshots go too, even uncommitted ones. The removal clears the cursor, so another drop
  // does nothing until Backlog_NewestSnapshot has chosen again.
  if (BacklogSnapshots && BacklogSnapshots->cursor) BacklogSnapshots->RemoveFrom(BacklogSnapshots->cursor);
}

// ---- the entries by index ----

bool Backlog_EntryVoiceNames(int32_t entry, VOICELIST* list) {
  const CBacklogEntry* e = BacklogMessages ? BacklogMessages->Find(entry) : nullptr;
  if (!e || !list) return false;
  e->CopyVoices(list);
  return true;
}

bool Backlog_CursorVoiceNames(VOICELIST* list) {
  const CBacklogEntry* e = BacklogMessages ? BacklogMessages->cursor : nullptr;
  if (!e || !list) return false;
  e->CopyVoices(list);
  return true;
}

// With nothing selected the index is -1, which Find rejects, so the result is false and the list
// is untouched.
bool Backlog_SelectedVoiceNames(VOICELIST* list) { return Backlog_EntryVoiceNames(BacklogSelectedIndex, list); }

int32_t Backlog_SelectedEntry() { return BacklogSelectedIndex; }
int32_t Backlog_SelectedButton() { return BacklogSelectedTarget; }

const uint8_t* Backlog_SelectedSnapshot(size_t* size) {
  if (size) *size = 0;
  const CBacklogEntry* e = BacklogMessages ? BacklogMessages->Find(BacklogSelectedIndex) : nullptr;
  // Entries loaded from a saved block have no state, so they can be shown but give null here.
  if (!e || !e->state) return nullptr;
  if (size) *size = e->stateSize;
  return e->state;
}

// Entry index itself goes as well as every newer one: for index 3, entries 3, 2 and 1 and an open
// message are deleted, and the former 4 becomes 1.
void Backlog_TruncateAfter(int32_t index) {
  CBacklogEntry* e = BacklogMessages ? BacklogMessages->Find(index) : nullptr;
  if (!e) return;
  BacklogMessages->RemoveFrom(e);
  Backlog_Prepare();
}

// ---- settings ----

void Backlog_DefaultLayout() {
  static constexpr int32_t kDefaults[kBacklogLayoutValues] = {
      0, 1260, 32, 36, 32, 1, 0xFFFFFF, 0x80FFFF, 32, 32, 32, 1, 0xFFFFFF, 0x80FFFF, 10, 10, 10, 10, 0, 0};
  std::fill(std::begin(BacklogLayoutSettings), std::end(BacklogLayoutSettings), 0);
  std::copy(std::begin(kDefaults), std::end(kDefaults), BacklogLayoutSettings);
}

void Backlog_SetLayout(const int32_t* values, int32_t n) {
  if (!values) return;
  // Only the first n values are replaced; the others keep what they had.
  n = std::clamp(n, 0, kBacklogLayoutValues);
  std::copy(values, values + n, BacklogLayoutSettings);
}

bool Backlog_SetRubyFont(int32_t textBoxId) {
  const CTextBox* box = TextBoxes_Find(textBoxId);
  // Without a box, with ruby off or with a ruby size of 0, all three settings become 0, so no ruby
  // font from an earlier box remains.
  const bool ruby = box && box->rubyOn && box->rubySize != 0;
  BacklogLayoutSettings[kBacklogRubyFont] = ruby ? static_cast<int32_t>(box->fontType) : 0;
  BacklogLayoutSettings[kBacklogRubySize] = ruby ? box->rubySize : 0;
  BacklogLayoutSettings[kBacklogRubyOffset] = ruby ? box->rubyOffset : 0;
  return ruby;
}

void Backlog_SetViewOverlay(const char* image, int32_t mode, int32_t x, int32_t y) {
  std::memset(BacklogSettings.entryImage, 0, sizeof BacklogSettings.entryImage);
  // The field was zeroed and the copy stops one byte short, so a long name is cut but still
  // terminated.
  if (image) std::strncpy(BacklogSettings.entryImage, image, sizeof BacklogSettings.entryImage - 1);
  BacklogSettings.entryMode = mode;
  BacklogSettings.entryX = x;
  BacklogSettings.entryY = y;
}

void Backlog_ClearVoiceButtons() {
  for (BACKLOGVOICEBUTTON& b : BacklogSettings.buttons) b = BACKLOGVOICEBUTTON{};
}

// Takes the first free slot; false when all are in use.
bool Backlog_AddVoiceButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags, const char* image,
                            const char* fallback, int32_t target) {
  for (BACKLOGVOICEBUTTON& b : BacklogSettings.buttons) {
    if (b.used) continue;
    // The empty braces zero both name fields, which leaves a terminator after the cut copies
    // below.
    b = BACKLOGVOICEBUTTON{1, x, y, width, height, flags, {}, {}, target};
    if (image) std::strncpy(b.image, image, sizeof b.image - 1);
    if (fallback) std::strncpy(b.fallback, fallback, sizeof b.fallback - 1);
    return true;
  }
  return false;
}

void Backlog_SetViewConfig(const int32_t* values, int32_t count) {
  // Missing values become -1: with count 2, the last four of the six do. The remaining elements of
  // the array are not touched.
  for (int32_t i = 0; i < 6; ++i) BacklogViewSaved[i] = values && i < count ? values[i] : -1;
}

void Backlog_SetViewClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  BacklogSettings.clipSet = 1;
  BacklogSettings.clip[0] = left;
  BacklogSettings.clip[1] = top;
  BacklogSettings.clip[2] = right;
  BacklogSettings.clip[3] = bottom;
}

// values must point to six readable numbers; neither null nor a shorter array is checked for.
void Backlog_SetLabelExtra(const int32_t values[6]) {
  std::copy(values, values + 6, BacklogLayoutSettings + kBacklogLabelExtra);
}

// ---- life ----

void Backlog_Create() {
  FreeLists();
  BacklogMessages = new (std::nothrow) CBacklogList;
  BacklogSnapshots = new (std::nothrow) CBacklogList;
  PendingVoices = new (std::nothrow) CBacklogEntry;
  // All or nothing: if one allocation fails, the others are released too, so the lists and the
  // pending voices exist together or not at all.
  if (!BacklogMessages || !BacklogSnapshots || !PendingVoices) FreeLists();
  BacklogSelectedIndex = -1;
  BacklogSelectedTarget = 0;
}

void Backlog_Reset() {
  Seam_Call("Backlog_Reset");
  Sound_SetVoiceBacklog(Backlog_ResetPendingVoice);
  Backlog_Create();
  Backlog_DefaultLayout();
  BacklogSettings = BACKLOGVIEWSETTINGS{};
  std::fill(std::begin(BacklogViewSaved), std::end(BacklogViewSaved), 0);
  // 0 would be a set value for these two, so they are put to -1 after the fill.
  BacklogViewSaved[kBacklogCfgBackground] = -1;
  BacklogViewSaved[kBacklogCfgOverlay] = -1;
}

void Backlog_Destroy() {
  Seam_Call("Backlog_Destroy");
  FreeLists();
}

// ---- saved games ----

uint32_t Backlog_Serialize(uint8_t* buffer) {
  const CBacklogEntry* chosen[kBacklogSavedEntries];
  int32_t n = 0;
  if (BacklogMessages)
    for (const CBacklogEntry* e = BacklogMessages->Newest(); e && n < kBacklogSavedEntries; e = BacklogMessages->Older(e))
      if (e->Committed()) chosen[n++] = e;
  uint32_t size = 4;
  for (int32_t i = 0; i < n; ++i)
    size += kBacklogSavedHeader + static_cast<uint32_t>(chosen[i]->name.size() + chosen[i]->text.size());
  if (!buffer) return size;
  Storage_PutLeI32(buffer, n);
  uint8_t* p = buffer + 4;
  // Loading appends each record as the newest, so this order brings the list back the same way
  // round.
  for (int32_t i = n - 1; i >= 0; --i) {  // oldest first
    const CBacklogEntry* e = chosen[i];
    // Clears the header bytes that no field below fills, so they do not carry old memory into the
    // save.
    std::memset(p, 0, kBacklogSavedHeader);
    Storage_PutLe32(p + kOffTextSize, static_cast<uint32_t>(e->text.size()));
    Storage_PutLe32(p + kOffNameSize, static_cast<uint32_t>(e->name.size()));
    // Only the size of the state is stored; its bytes are neither written nor counted in the
    // block.
    Storage_PutLe32(p + kOffStateSize, static_cast<uint32_t>(e->stateSize));
    Storage_PutLeI32(p + kOffSpeaker, e->speakerImage);
    Storage_PutLeI32(p + kOffNameBox, e->nameBoxId);
    Storage_PutLeI32(p + kOffTextBox, e->textBoxId);
    Storage_PutLeI32(p + kOffVoiceCount, e->voiceCount);
    std::memcpy(p + kOffVoiceNames, e->voiceNames, sizeof e->voiceNames);
    Storage_PutLeI32(p + kOffHeight, e->height);
    p += kBacklogSavedHeader;
    if (!e->name.empty()) std::memcpy(p, e->name.data(), e->name.size());
    p += e->name.size();
    if (!e->text.empty()) std::memcpy(p, e->text.data(), e->text.size());
    p += e->text.size();
  }
  return size;
}

uint32_t Backlog_SavedSize(const uint8_t* data, uint32_t size) {
  return WalkBlock(data, size, [](const uint8_t*, const uint8_t*, uint32_t, const uint8_t*, uint32_t) {});
}

uint32_t Backlog_Deserialize(const uint8_t* data, uint32_t size) {
  Seam_Call("Backlog_Deserialize", {Seam_Ptr(data), size});
  // The block is checked in full before Backlog_Create throws the current lists away, so a damaged
  // one leaves them as they are. An empty block keeps them too and returns 4.
  const uint32_t used = Backlog_SavedSize(data, size);
  if (used == 0 || Storage_GetLe32(data) == 0) return used;
  Backlog_Create();
  // Even without memory for the lists the length is returned, since the block itself was intact.
  if (!BacklogMessages) return used;
  WalkBlock(data, size, [](const uint8_t* h, const uint8_t* name, uint32_t nameSize, const uint8_t* text,
                           uint32_t textSize) {
    CBacklogEntry* e = BacklogMessages->NewEntry();
    if (!e) return;
    std::vector<uint8_t> n, t;
    if (!CopyBytes(&n, name, nameSize) || !CopyBytes(&t, text, textSize)) {
      // The entry is the newest, so this removes it alone, and the following records are still
      // loaded.
      BacklogMessages->RemoveFrom(e);
      return;
    }
    e->Adopt(std::move(n), std::move(t), nullptr, 0);
    e->speakerImage = Storage_GetLeI32(h + kOffSpeaker);
    e->nameBoxId = Storage_GetLeI32(h + kOffNameBox);
    e->textBoxId = Storage_GetLeI32(h + kOffTextBox);
    // A height is only ever a few screens; a hostile one must not overflow the layout's sums.
    e->height = std::clamp(Storage_GetLeI32(h + kOffHeight), 0, kMaxHeight);
    const int32_t voices = Storage_GetLeI32(h + kOffVoiceCount);
    // WalkBlock has already refused counts outside 0 to kBacklogVoices, so i stays within both
    // arrays.
    for (int32_t i = 0; i < voices; ++i) {
      char name64[kBacklogVoiceNameBytes];
      std::memcpy(name64, h + kOffVoiceNames + i * kBacklogVoiceNameBytes, sizeof name64);
      // A saved name may fill all 64 bytes, and PutName needs a terminated string.
      name64[kBacklogVoiceNameBytes - 1] = '\0';
      PutName(e->voiceNames[i], name64);
    }
    e->voiceCount = voices;
    e->Commit();
  });
  // Numbers are not saved; they are given once all the records are committed.
  Backlog_Prepare();
  return used;
}
