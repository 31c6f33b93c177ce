/*
 * Builds backlog entries by hand and hands them to the engine's two lists, messages and snapshots,
 * leaving them for the code under test to commit. The adding functions do nothing when their list
 * does not exist.
 */
#include "support/backlog_probe.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bytes.h"
#include "text/text_save.h"
#include "ui/backlog_internal.h"

std::vector<uint8_t> BacklogProbe_Snapshot(const std::string& text, int32_t columns) {
  // The text follows the head without a terminator; its length is stored in the head instead.
  std::vector<uint8_t> b(kSnapshotHead + text.size(), 0);
  Storage_PutLeI32(b.data() + 0, 2);
  Storage_PutLeI32(b.data() + 4, 1);
  Storage_PutLe32(b.data() + 8, kSnapshotHead);
  Storage_PutLe32(b.data() + 12, static_cast<uint32_t>(text.size()));
  Storage_PutLeI32(b.data() + 16, static_cast<int32_t>(text.size()));
  Storage_PutLeI32(b.data() + 24, columns);
  std::memcpy(b.data() + kSnapshotHead, text.data(), text.size());
  return b;
}

void BacklogProbe_AddMessage(const std::string& text) {
  if (!BacklogMessages) return;
  CBacklogEntry* e = BacklogMessages->NewEntry();
  if (!e) return;
  e->Adopt({}, BacklogProbe_Snapshot(text), nullptr, 0);
  e->textBoxId = 2;
  // Measured last, when the entry already holds its snapshot block and text box id.
  e->height = Backlog_MeasureRecorded(e);
}

void BacklogProbe_AddSnapshot() {
  if (!BacklogSnapshots) return;
  if (CBacklogEntry* e = BacklogSnapshots->NewEntry()) e->Adopt({}, {}, nullptr, 0);
}

bool BacklogProbe_MessageCommitted() {
  // A list that does not exist and a null newest entry both end up as false.
  const CBacklogEntry* e = BacklogMessages ? BacklogMessages->Newest() : nullptr;
  return e && e->Committed();
}

bool BacklogProbe_SnapshotCommitted() {
  const CBacklogEntry* e = BacklogSnapshots ? BacklogSnapshots->Newest() : nullptr;
  return e && e->Committed();
}
