// The backlog block of a numbered save: up to ten entries of a 1,080-byte header, a name
// snapshot and a text snapshot. Read into fresh lists, written back, the entries measured from
// their snapshots and their voice names read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/sound.h"
#include "core/bytes.h"
#include "ui/backlog.h"
#include "ui/backlog_internal.h"

namespace {

std::vector<uint8_t> Entry(const char* text, uint32_t nameSize, int32_t voices) {
  std::vector<uint8_t> e(kBacklogSavedHeader, 0);
  const uint32_t t = static_cast<uint32_t>(std::strlen(text));
  Storage_PutLe32(e.data(), 28 + t);
  Storage_PutLe32(e.data() + 4, nameSize);
  Storage_PutLeI32(e.data() + 44, voices);
  std::memcpy(e.data() + 48, "voice", 5);
  Storage_PutLeI32(e.data() + 1076, 52);
  e.resize(e.size() + nameSize, 0);
  std::vector<uint8_t> snap(28 + t, 0);
  Storage_PutLe32(snap.data() + 8, 28);
  Storage_PutLe32(snap.data() + 12, t);
  Storage_PutLeI32(snap.data() + 24, 40);
  std::memcpy(snap.data() + 28, text, t);
  e.insert(e.end(), snap.begin(), snap.end());
  return e;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<uint8_t> two = {2, 0, 0, 0};
  for (const auto& e : {Entry("hello", 0, 1), Entry("\x82\xa0\x82\xa2", 28, 0)}) two.insert(two.end(), e.begin(), e.end());
  return {two, std::vector<uint8_t>(4, 0), {11, 0, 0, 0}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Backlog_Reset();
  if (Backlog_Deserialize(data, static_cast<uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size)) != 0) {
    std::vector<uint8_t> out(Backlog_Serialize(nullptr));
    Backlog_Serialize(out.data());
    VOICELIST list;
    for (int32_t i = 1; i <= Backlog_CommittedCount(); ++i) {
      Backlog_EntryVoiceNames(i, &list);
      Backlog_MeasureRecorded(BacklogMessages->Find(i));
    }
  }
  Backlog_Destroy();
  return 0;
}
