// The backlog's lists and saved block without the engine: recycling past 512 entries and the
// numbering from the newest, the 16-voice limit, the block of the ten newest committed entries
// (byte for byte, read back, and refused whole when damaged), and the heights it measures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "sound/sound.h"
#include "support/backlog_probe.h"
#include "core/bytes.h"
#include "text/text_save.h"
#include "ui/backlog.h"
#include "ui/backlog_internal.h"

namespace {

// The helpers here build entries without any text box: a string becomes a snapshot, Record puts it
// into the global message list, and the tests then look at the list through its numbering or at
// the bytes the list serializes to. The lists, the layout settings and the view settings are
// shared globals, so each test starts from a reset and some steps depend on what earlier ones
// left. Numbers count from 1 at the newest committed entry, while the saved block runs the other
// way, oldest first.
std::vector<uint8_t> Snap(const std::string& text, int32_t columns = 60) { return BacklogProbe_Snapshot(text, columns); }

// Records an entry straight into the message list.
CBacklogEntry* Record(const std::string& name, const std::string& text, bool commit, const char* voice = nullptr) {
  CBacklogEntry* e = BacklogMessages->NewEntry();
  e->Adopt(name.empty() ? std::vector<uint8_t>{} : Snap(name), Snap(text), nullptr, 0);
  e->nameBoxId = name.empty() ? -1 : 1;
  e->textBoxId = 2;
  e->height = Backlog_MeasureRecorded(e);
  if (voice) e->AddVoiceName(voice);
  if (commit) e->Commit();
  return e;
}

// A missing entry and an unreadable snapshot both give "", so a failed lookup shows up as a text
// mismatch instead of a crash.
std::string TextOf(const CBacklogEntry* e) {
  BACKLOGSNAPSHOTVIEW v;
  if (!e || !Backlog_ReadSnapshot(e->text, &v)) return "";
  return std::string(reinterpret_cast<const char*>(v.text), static_cast<size_t>(v.textLength));
}

// Serializing takes two passes: a null target only returns the size, and the second call must
// write exactly that many bytes.
std::vector<uint8_t> Block() {
  std::vector<uint8_t> out(Backlog_Serialize(nullptr));
  EXPECT_EQ(Backlog_Serialize(out.data()), out.size());
  return out;
}

class Backlog : public ::testing::Test {
 protected:
  void SetUp() override { Backlog_Reset(); }
  void TearDown() override { Backlog_Destroy(); }
};

TEST_F(Backlog, KeepsTheNewest512AndNumbersFromTheNewest) {
  // Entry n from the newest holds m(600 - n): 1 is m599 and 512 is m88, so m0 to m87 have been
  // recycled.
  for (int i = 0; i < 600; ++i) Record("", "m" + std::to_string(i), true);
  Backlog_Prepare();
  EXPECT_EQ(BacklogMessages->Count(), kBacklogCapacity);
  EXPECT_EQ(Backlog_CommittedCount(), kBacklogCapacity);
  EXPECT_EQ(TextOf(BacklogMessages->Find(1)), "m599");
  EXPECT_EQ(TextOf(BacklogMessages->Find(512)), "m88");
  EXPECT_EQ(BacklogMessages->Find(513), nullptr);
  // A filled entry is not counted until it is committed; the commit numbers it 1.
  Record("", "new", false);
  Backlog_Prepare();
  EXPECT_EQ(TextOf(BacklogMessages->Find(1)), "m599");
  Backlog_CommitLast();
  EXPECT_EQ(TextOf(BacklogMessages->Find(1)), "new");
  EXPECT_EQ(TextOf(BacklogMessages->cursor), "new");
  // Truncating removes that entry and every newer one.
  Backlog_TruncateAfter(3);
  // Before the cut, "new" was 1, m599 was 2 and m598 was 3. All three go, so m597 moves up to 1.
  EXPECT_EQ(TextOf(BacklogMessages->Find(1)), "m597");
}

TEST_F(Backlog, SixteenVoicesAtMost) {
  CBacklogEntry* e = Record("", "x", true);
  // Voices can still be added after the commit. v0 to v15 fill the list, and the seventeenth name
  // is refused without disturbing them.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(e->AddVoiceName(("v" + std::to_string(i)).c_str()));
  EXPECT_FALSE(e->AddVoiceName("v16"));
  Backlog_Prepare();
  VOICELIST list;
  ASSERT_TRUE(Backlog_EntryVoiceNames(1, &list));
  EXPECT_EQ(list.count, 16);
  EXPECT_STREQ(list.names[15], "v15");
  EXPECT_FALSE(Backlog_EntryVoiceNames(2, &list));
  // The pending voices: reset to one name, then more.
  EXPECT_EQ(Backlog_ResetPendingVoice("a"), 1);
  // The 1 reports success, not a count: the list holds two names by now.
  EXPECT_EQ(Backlog_AddPendingVoice("b"), 1);
  ASSERT_TRUE(Backlog_PendingVoiceNames(&list));
  EXPECT_EQ(list.count, 2);
  EXPECT_STREQ(list.names[1], "b");
}

TEST_F(Backlog, TheSavedBlockHoldsTheTenNewestCommittedOldestFirst) {
  for (int i = 0; i < 10; ++i) Record("n", "t" + std::to_string(i), true);
  // If this uncommitted entry counted, it would be the eleventh and t0 would no longer be the
  // first record.
  Record("", "pending", false);
  Backlog_Prepare();
  const std::vector<uint8_t> b = Block();
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(Storage_GetLe32(b.data()), 10u);
  // The first record is the oldest.
  const uint32_t nameSize = Storage_GetLe32(b.data() + 4 + 4);
  const char* text = reinterpret_cast<const char*>(b.data() + 4 + kBacklogSavedHeader + nameSize + kSnapshotHead);
  EXPECT_EQ(std::string(text, 2), "t0");
}

TEST_F(Backlog, TheSavedBlockByteForByteAndBack) {
  CBacklogEntry* a = Record("", "ab", true, "voice01");
  a->speakerImage = 7;
  CBacklogEntry* b = Record("nm", "c", true);
  b->speakerImage = 9;
  Backlog_Prepare();
  const std::vector<uint8_t> block = Block();

  std::vector<uint8_t> want(4, 0);
  want[0] = 2;
  auto header = [&](uint32_t textSize, uint32_t nameSize, int32_t speaker, int32_t nameBox, const char* voice,
                    int32_t height) {
    // Starting from zeros makes the comparison cover the unnamed fields too: whatever is not set
    // below, including the unused voice names, must be saved as 0.
    std::vector<uint8_t> h(kBacklogSavedHeader, 0);
    Storage_PutLe32(h.data() + 0, textSize);
    Storage_PutLe32(h.data() + 4, nameSize);
    Storage_PutLeI32(h.data() + 20, speaker);
    Storage_PutLeI32(h.data() + 24, nameBox);
    Storage_PutLeI32(h.data() + 28, 2);
    if (voice) {
      Storage_PutLeI32(h.data() + 44, 1);
      std::memcpy(h.data() + 48, voice, std::strlen(voice));
    }
    Storage_PutLeI32(h.data() + 1076, height);
    want.insert(want.end(), h.begin(), h.end());
  };
  // A snapshot here is 28 bytes plus its characters: 30 for "ab", 29 for "c". An entry without a
  // name has name size 0 and contributes no name bytes.
  header(30, 0, 7, -1, "voice01", a->height);
  const std::vector<uint8_t> ta = Snap("ab");
  want.insert(want.end(), ta.begin(), ta.end());
  header(29, 30, 9, 1, nullptr, b->height);
  const std::vector<uint8_t> nb = Snap("nm"), tb = Snap("c");
  // The header gives the text size first, but the name's bytes come before the text's.
  want.insert(want.end(), nb.begin(), nb.end());
  want.insert(want.end(), tb.begin(), tb.end());
  EXPECT_EQ(block, want);

  // Read back into fresh lists: the same entries, committed, without state copies.
  Backlog_Reset();
  EXPECT_EQ(Backlog_SavedSize(block.data(), static_cast<uint32_t>(block.size())), block.size());
  EXPECT_EQ(Backlog_Deserialize(block.data(), static_cast<uint32_t>(block.size())), block.size());
  EXPECT_EQ(Backlog_CommittedCount(), 2);
  EXPECT_EQ(TextOf(BacklogMessages->Find(2)), "ab");
  EXPECT_EQ(BacklogMessages->Find(1)->speakerImage, 9);
  // Saving again must give identical bytes, which also covers the fields not checked one by one,
  // such as the voice name, box ids and heights.
  EXPECT_EQ(Block(), block);
}

TEST_F(Backlog, ADamagedBlockChangesNothing) {
  Record("", "kept", true);
  Backlog_Prepare();
  for (int i = 0; i < 2; ++i) Record("", "x", true);
  Backlog_Prepare();
  const std::vector<uint8_t> good = Block();
  struct CASE {
    const char* what;
    size_t at;  // 0: none
    uint32_t value;
    size_t cut;  // bytes cut from the end
  };
  // Each case overwrites one 32-bit word of a good three-entry block, then shortens it. Offset 0
  // is the entry count, so the last case writes back the 3 already there and only the cut does
  // damage. The cut header keeps 40 bytes: the count and 36 bytes of the first record. A size of
  // 0xFFFFFFF0 wraps to a small number once 16 or more is added in 32 bits, so an end computed
  // that way would seem to fit.
  const CASE cases[] = {
      {"eleven entries", 0, 11, 0},
      {"a cut header", 0, 2, good.size() - 40},
      {"a name larger than the block", 4 + 4, 0x10000, 0},
      {"a text running past the end", 4 + 0, 0xFFFFFFF0u, 0},
      {"seventeen voices", 4 + 44, 17, 0},
      {"a negative voice count", 4 + 44, 0xFFFFFFFFu, 0},
      {"the last record cut short", 0, 3, 3},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    Storage_PutLe32(bad.data() + c.at, c.value);
    bad.resize(bad.size() - c.cut);
    EXPECT_EQ(Backlog_Deserialize(bad.data(), static_cast<uint32_t>(bad.size())), 0u);
    // The cases share one set of lists with no reset between them, so a refused block must not
    // have added or removed anything before its fault was found.
    EXPECT_EQ(Backlog_CommittedCount(), 3);
  }
  // A count of 0 (what a state copy carries) leaves the backlog as it is.
  const uint8_t empty[4] = {};
  // The result is the number of bytes consumed, so an empty but valid block gives 4 where a
  // refusal gives 0.
  EXPECT_EQ(Backlog_Deserialize(empty, 4), 4u);
  EXPECT_EQ(Backlog_CommittedCount(), 3);
  EXPECT_EQ(Backlog_Deserialize(nullptr, 0), 0u);
}

TEST_F(Backlog, AVoiceNameFillingItsFieldIsCutShort) {
  Record("", "v", true);
  Backlog_Prepare();
  std::vector<uint8_t> block = Block();
  Storage_PutLeI32(block.data() + 4 + 44, 1);
  // All 64 bytes are filled, leaving no terminator in the field. The name read back has 63
  // characters because the last byte must end the string.
  std::memset(block.data() + 4 + 48, 'A', 64);
  ASSERT_NE(Backlog_Deserialize(block.data(), static_cast<uint32_t>(block.size())), 0u);
  VOICELIST list;
  ASSERT_TRUE(Backlog_EntryVoiceNames(1, &list));
  EXPECT_EQ(std::string(list.names[0]), std::string(63, 'A'));
}

TEST_F(Backlog, SnapshotsOfChoicesCommitAndDrop) {
  EXPECT_FALSE(Backlog_HasSnapshot());
  EXPECT_FALSE(Backlog_CommitSnapshot());
  Backlog_PushSnapshot();
  EXPECT_FALSE(Backlog_HasSnapshot()) << "filled, not committed";
  Backlog_SetSnapshotPending();
  Record("", "after the choice", false);
  Backlog_CommitLast();  // the next message commits the pending snapshot
  EXPECT_TRUE(Backlog_HasSnapshot());
  Backlog_PushSnapshot();
  // Here the snapshot is committed directly, without a message to do it.
  EXPECT_TRUE(Backlog_CommitSnapshot());
  EXPECT_EQ(BacklogSnapshots->Count(), 2);
  size_t size = 1;
  Backlog_NewestSnapshot(&size);  // no saved state here: the cursor still moves to the newest
  Backlog_DropSnapshot();
  EXPECT_EQ(BacklogSnapshots->Count(), 1);
}

// Heights with the default layout: label width 1240, message limit 1208, pitch 32, rows of 36,
// size 32, label and bottom margins 10 each: one row is 52 high.
TEST_F(Backlog, MeasuredHeights) {
  // In Shift-JIS this character takes two bytes, and the lengths passed below are byte counts. It
  // fills two columns, so ten of them in a box of 8 columns need three rows.
  const std::string wide = PlatText_Utf8ToSjis("あ");
  auto rep = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct CASE {
    const char* what;
    std::string name, text;
    int32_t nameFlags, messageFlags, columns, mode, want;
  };
  // One row is 10 + 32 + 10 = 52; each further text row adds 36, a separate name row 32. 37 wide
  // characters take 1184 of the 1208 pixels and fit, but two more, whether text or a name in
  // front, make 1248 and wrap.
  const std::vector<CASE> cases = {
      {"one row of text", "", rep(wide, 10), 0, 0, 60, 0, 52},
      {"39 wide characters wrap once", "", rep(wide, 39), 0, 0, 80, 0, 88},
      {"a name pushes the text along", rep(wide, 2), rep(wide, 37), 0, 0, 80, 0, 88},
      {"a name on its own row", rep(wide, 2), "a", 0xFFFF, 0, 80, 0, 84},
      {"no name but a name row", "", "a", 0x100000, 0, 80, 0, 84},
      {"line mode breaks at the box's columns", "", rep(wide, 10), 0, 0x100000, 8, 0, 52 + 36 * 2},
      {"line mode: empty cells keep the rows", "", rep(wide, 2) + std::string(6, '\0') + "ab", 0, 0x100000, 8, 0, 88},
      {"empty cells are skipped otherwise", "", rep(wide, 2) + std::string(6, '\0') + "ab", 0, 0, 8, 0, 52},
      {"mode 2: the fixed height", "", rep(wide, 90), 0, 0, 60, 2, 77},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // The defaults must be loaded before the case's own settings, or they would overwrite them;
    // loading them per case also clears the flags of the case before.
    Backlog_DefaultLayout();
    BacklogLayoutSettings[kBacklogNameFlags] = c.nameFlags;
    BacklogLayoutSettings[kBacklogMsgFlags] = c.messageFlags;
    BacklogLayoutSettings[kBacklogLabelExtra + 1] = 77;
    BacklogViewSaved[kBacklogCfgMode] = c.mode;
    const auto* name = reinterpret_cast<const uint8_t*>(c.name.data());
    const auto* text = reinterpret_cast<const uint8_t*>(c.text.data());
    EXPECT_EQ(Backlog_MeasureEntry(c.name.empty() ? nullptr : name, static_cast<int32_t>(c.name.size()), text,
                                   static_cast<int32_t>(c.text.size()), c.columns),
              c.want);
  }
  // The last case leaves mode 2 set, which gives a fixed height. Back in mode 0, an entry with
  // neither name nor text measures 0, without even its margins.
  BacklogViewSaved[kBacklogCfgMode] = 0;
  EXPECT_EQ(Backlog_MeasureEntry(nullptr, 0, nullptr, 0, 0), 0);
}

}  // namespace
