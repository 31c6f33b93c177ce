/*
 * Saves and loads syssvkw.dat with two fake owners, one for the records block and one for the item
 * list, and checks both the decoded bytes and the calls each owner receives. A save asks an owner
 * for its size, then has it fill a buffer of that size; a load hands the blocks back, or resets
 * the item list when the file cannot be used. The owners are globals that count their calls, so
 * the fixture renews them before each test. The last test goes through the system data, which
 * loads and saves the play data along with its own file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/net_time.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "core/bytes.h"
#include "storage/play_data.h"
#include "storage/save_codec.h"
#include "storage/save_folder.h"
#include "vm/system_data.h"
#include "support/game_folder.h"

namespace {

// Stand-ins for the mini-game records and the item list.
struct FakeOwner {
  std::vector<uint8_t> data;
  std::vector<uint8_t> got;
  int reads = 0;
  int resets = 0;
  int sizeSkew = 0;  // a writer that answers a size other than the one it announced
};
FakeOwner g_records, g_items;

// Taking the owner as a template argument gives each one its own plain functions with no captured
// state, and that works because both owners are globals.
template <FakeOwner& owner>
uint32_t WriteBlock(uint8_t* buffer, uint32_t capacity) {
  // A null buffer asks for the size alone. sizeSkew is added only to the answer of the filling
  // call, so the two answers can disagree.
  if (buffer) {
    EXPECT_EQ(capacity, owner.data.size());
    std::memcpy(buffer, owner.data.data(), owner.data.size());
    return static_cast<uint32_t>(owner.data.size() + owner.sizeSkew);
  }
  return static_cast<uint32_t>(owner.data.size());
}
template <FakeOwner& owner>
void ReadBlock(const uint8_t* data, uint32_t size) {
  owner.got.assign(data, data + size);
  ++owner.reads;
}
template <FakeOwner& owner>
void ResetBlock() {
  owner.got.clear();
  ++owner.resets;
}

class PlayData : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    PlatHeadless_SetDesktop(1920, 1080, {{1280, 720}});
    NetTime_SetServer(nullptr, 0);
    SaveFolder_Init();
    g_records = FakeOwner{};
    g_items = FakeOwner{};
    PlayData_SetOwners({WriteBlock<g_records>, ReadBlock<g_records>, ResetBlock<g_records>},
                       {WriteBlock<g_items>, ReadBlock<g_items>, ResetBlock<g_items>});
  }
  void TearDown() override {
    // The system data test leaves an image loaded; the owners are then unhooked so that later
    // tests do not call these fakes.
    SystemData_Free();
    PlayData_SetOwners({}, {});
    GameFolder::TearDown();
  }
  std::vector<uint8_t> DecodedFile() const {
    const std::string bytes = ReadBack("save/syssvkw.dat");
    std::vector<uint8_t> plain(SaveCodec_DecodedSize(bytes.size()));
    // A size of 0 means the file cannot be an encoded one, so decoding is skipped. Otherwise the
    // buffer shrinks to what was really decoded.
    plain.resize(plain.empty() ? 0
                               : SaveCodec_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), plain.data(),
                                                  bytes.size()));
    return plain;
  }
};

TEST_F(PlayData, BlocksRoundTrip) {
  g_records.data.assign(1000, 0);
  for (size_t i = 0; i < g_records.data.size(); ++i) g_records.data[i] = static_cast<uint8_t>(i * 7);
  g_items.data = {'I', 't', 'e', 'm', 'L', 'i', 's', 't', 0, 0, 0, 0, 16, 0, 0, 0};
  ASSERT_EQ(PlayData_Save(), 1);

  const std::vector<uint8_t> plain = DecodedFile();
  ASSERT_EQ(plain.size(), 1280u);  // 16 + 1000 + 16, in blocks of 256
  EXPECT_EQ(std::memcmp(plain.data(), "KWPLAYDT", 8), 0);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 8), 1000u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 12), 16u);

  ASSERT_EQ(PlayData_Load(), 1);
  EXPECT_EQ(g_records.got, g_records.data);
  EXPECT_EQ(g_items.got, g_items.data);
  // Loading a good file replaces the item list through its reader without a reset first.
  EXPECT_EQ(g_items.resets, 0);
}

TEST_F(PlayData, WithoutOwnersTheFileStillRoundTrips) {
  PlayData_SetOwners({}, {});
  ASSERT_EQ(PlayData_Save(), 1);
  const std::vector<uint8_t> plain = DecodedFile();
  // The 16-byte header alone still fills one block of 256.
  ASSERT_EQ(plain.size(), 256u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 8), 0u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 12), 0u);
  EXPECT_EQ(PlayData_Load(), 1);
}

TEST_F(PlayData, UnreadableFileResetsTheItemList) {
  EXPECT_EQ(PlayData_Load(), 0);  // missing
  EXPECT_EQ(g_items.resets, 1);
  EXPECT_EQ(g_records.reads, 0);

  // Block sizes beyond the data.
  std::vector<uint8_t> plain(256, 0);
  std::memcpy(plain.data(), "KWPLAYDT", 8);
  // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would seem to fit in 256 bytes. Magic and encoding
  // are valid here, so the size check has to refuse the file.
  Storage_PutLe32(plain.data() + 8, 0xFFFFFFF0u);
  Storage_PutLe32(plain.data() + 12, 0x20);  // wraps to a small sum in 32 bits
  std::vector<uint8_t> out(SaveCodec_EncodedSize(plain.size()));
  SaveCodec_EncodeWithSeed(plain.data(), out.data(), plain.size(), 3);
  Write("save/syssvkw.dat", out);
  EXPECT_EQ(PlayData_Load(), 0);
  EXPECT_EQ(g_items.resets, 2);
  EXPECT_EQ(g_records.reads, 0);
  EXPECT_TRUE(Exists("save/syssvkw.dat.BAD"));
}

TEST_F(PlayData, WriterThatBreaksItsSizeFailsTheSave) {
  g_records.data.assign(40, 1);
  // The writer announces 40 bytes and then answers 44, and the save must fail without leaving a
  // file.
  g_records.sizeSkew = 4;
  EXPECT_EQ(PlayData_Save(), 0);
  EXPECT_FALSE(Exists("save/syssvkw.dat"));
}

TEST_F(PlayData, SystemDataLoadResetsRecordsWhenPlayDataFails) {
  // A new system data clears the records once for the defaults and again for the missing
  // play data.
  ASSERT_EQ(SystemData_Load(2000, 10, 10, 10), 2);
  EXPECT_EQ(g_records.resets, 2);
  EXPECT_EQ(g_items.resets, 1);

  g_records.data.assign(8, 9);
  ASSERT_EQ(SystemData_Save(), 1);
  SystemData_Free();
  // The registered functions refer to these globals themselves, so assigning fresh owners zeroes
  // the counts and keeps the registration.
  g_records = FakeOwner{};
  g_items = FakeOwner{};
  ASSERT_EQ(SystemData_Load(2000, 10, 10, 10), 1);
  EXPECT_EQ(g_records.resets, 0);
  EXPECT_EQ(g_records.got, std::vector<uint8_t>(8, 9));
  // The item list was saved empty, yet its reader is still called, with a size of 0.
  EXPECT_EQ(g_items.reads, 1);
}

}  // namespace
