// What the backlog's list code and its view share. Not for other modules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/node_list.h"
#include "ui/backlog.h"

struct CDisplayObject;
class CTextLabel;

// One recorded message (or, in the snapshot list, one state copy).
struct CBacklogEntry {
  enum : int32_t { kEmpty = 0, kFilled = 1, kCommitted = 2 };

  CBacklogEntry* prev = nullptr;
  CBacklogEntry* next = nullptr;
  std::vector<uint8_t> text;  // snapshot of the message box
  std::vector<uint8_t> name;  // snapshot of the name box; empty: none
  uint8_t* state = nullptr;   // copy of the saved state (SaveState_Copy); null none
  size_t stateSize = 0;
  int32_t voiceCount = 0;
  char voiceNames[kBacklogVoices][kBacklogVoiceNameBytes] = {};
  int32_t textBoxId = -1;
  int32_t speakerImage = 0;
  int32_t nameBoxId = -1;
  int32_t height = 0;
  int32_t index = -1;
  int32_t status = kEmpty;

  CBacklogEntry() = default;
  ~CBacklogEntry();
  CBacklogEntry(const CBacklogEntry&) = delete;
  CBacklogEntry& operator=(const CBacklogEntry&) = delete;

  // Frees the blocks and names; empty again.
  void Clear();
  // Takes the blocks (replacing older ones; state is freed by the entry) and becomes filled;
  // false (nothing taken, state freed) when the entry is not empty.
  bool Adopt(std::vector<uint8_t>&& nameBlock, std::vector<uint8_t>&& textBlock, uint8_t* stateCopy,
             size_t stateBytes);
  // False for a 17th name or an empty one. Names are cut to 63 bytes.
  bool AddVoiceName(const char* voice);
  void Commit() {
    if (status == kFilled) status = kCommitted;
  }
  bool Committed() const { return status == kCommitted; }
  void CopyVoices(VOICELIST* list) const;
};

// A list of entries, oldest first, of at most 512; the 513th takes the oldest one's place.
class CBacklogList {
 public:
  CBacklogList() { nodes_.SetCapacity(kBacklogCapacity); }
  // A fresh entry at the newest end; null without memory.
  CBacklogEntry* NewEntry();
  CBacklogEntry* Oldest() const { return nodes_.First(); }
  CBacklogEntry* Newest() const { return nodes_.Last(); }
  CBacklogEntry* Older(const CBacklogEntry* e) const { return nodes_.Prev(e); }
  CBacklogEntry* Newer(const CBacklogEntry* e) const { return nodes_.Next(e); }
  // The newest committed entry; null none.
  CBacklogEntry* NewestCommitted() const;
  // The committed entry numbered index; null none.
  CBacklogEntry* Find(int32_t index) const;
  // Removes e and every newer entry.
  void RemoveFrom(CBacklogEntry* e);
  int32_t Count() const { return nodes_.Count(); }

  CBacklogEntry* cursor = nullptr;

 private:
  CNodeList<CBacklogEntry> nodes_;
};

// The lists (null before Backlog_Create and after Backlog_Destroy).
extern CBacklogList* BacklogMessages;
extern CBacklogList* BacklogSnapshots;

// A text snapshot's parts (text/text_save.h); false for a block too short for its fields.
struct BACKLOGSNAPSHOTVIEW {
  const uint8_t* text = nullptr;
  int32_t textLength = 0;
  const uint8_t* ruby = nullptr;  // the ruby section; null none
  uint32_t rubyBytes = 0;
  int32_t columns = 0;
};
bool Backlog_ReadSnapshot(const std::vector<uint8_t>& block, BACKLOGSNAPSHOTVIEW* out);

// The height of a recorded entry, measured from its own snapshots.
int32_t Backlog_MeasureRecorded(const CBacklogEntry* e);

// The entry-background and voice-button settings, and the view's clip rectangle.
struct BACKLOGVOICEBUTTON {
  int32_t used = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t flags = 0;
  char image[32] = {};
  char fallback[32] = {};
  int32_t target = 0;
};
struct BACKLOGVIEWSETTINGS {
  char entryImage[32] = {};
  int32_t entryMode = -1;
  int32_t entryX = 0, entryY = 0;
  BACKLOGVOICEBUTTON buttons[kBacklogVoiceButtonDefs];
  int32_t clipSet = 0;
  int32_t clip[4] = {0, 0, 1280, 720};
};
extern BACKLOGVIEWSETTINGS BacklogSettings;

// The selection made by Backlog_HitVoiceButton.
extern int32_t BacklogSelectedIndex;
extern int32_t BacklogSelectedTarget;

// View slot i: the index of the entry it shows and its top; false for a free slot.
bool Backlog_ViewSlotAt(int32_t i, int32_t* entry, int32_t* top);
