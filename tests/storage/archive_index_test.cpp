/*
 * Builds small archives in memory and checks how their index is parsed, looked up and validated,
 * together with the name table behind it and the function that strips folders from a path. Archive
 * bytes go through Parsed, and DataOf cuts an entry's contents back out, so one comparison covers
 * name matching, offset and size. The refusal tests bend counts, fields and lengths; the name
 * tests need no archive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/archive_index.h"
#include "storage/name_table.h"
#include "support/archive_writer.h"

namespace {

// Passes the byte count twice, as the bytes at hand and as the archive's full size; other tests
// call Parse directly to make the two differ. The index comes back even when parsing was meant to
// fail.
CArchiveIndex Parsed(const std::vector<uint8_t>& bytes, bool expectOk = true) {
  CArchiveIndex index;
  EXPECT_EQ(index.Parse(bytes.data(), bytes.size(), bytes.size()), expectOk);
  return index;
}

std::string DataOf(const std::vector<uint8_t>& bytes, const ARCHIVEENTRY* e) {
  // A missing entry becomes a plain text, so a failed lookup shows up as a mismatch and not as a
  // null dereference.
  if (!e) return "<none>";
  return std::string(bytes.begin() + static_cast<long>(e->dataOffset),
                     bytes.begin() + static_cast<long>(e->dataOffset + e->size));
}

TEST(ArchiveIndex, BothNameWidths) {
  // 27 letters and ".epa" make 31 characters, the longest name that leaves room for a terminator
  // in a 32-byte field; the 15-character name below does the same for 16.
  const std::string name31(27, 'n');
  auto wide = ArchiveWriter(32).Add("title.epa", "TITLE").Add(name31 + ".epa", "LONG").Build();
  EXPECT_EQ(wide[11], '2');
  CArchiveIndex w = Parsed(wide);
  EXPECT_EQ(DataOf(wide, w.Find("TITLE.EPA")), "TITLE");
  EXPECT_EQ(DataOf(wide, w.Find(name31 + ".EPA")), "LONG");

  auto narrow = ArchiveWriter(16).Add("abcdefghijk.ogg", "15").Add("se01.ogg", "SE").Build();
  EXPECT_NE(narrow[11], '2');
  CArchiveIndex s = Parsed(narrow);
  EXPECT_EQ(DataOf(narrow, s.Find("ABCDEFGHIJK.OGG")), "15");
  EXPECT_EQ(DataOf(narrow, s.Find("Se01.Ogg")), "SE");
  EXPECT_EQ(s.Find("se02.ogg"), nullptr);
}

TEST(ArchiveIndex, FirstEntryOfANameWins) {
  auto bytes = ArchiveWriter().Add("a.txt", "first").Add("A.TXT", "second").Add("b.txt", "b").Build();
  CArchiveIndex index = Parsed(bytes);
  EXPECT_EQ(DataOf(bytes, index.Find("a.txt")), "first");
  std::vector<std::string> names;
  index.Names().ForEach([&](std::string_view n, uint32_t) { names.emplace_back(n); });
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST(ArchiveIndex, HostileHeadersAndEntries) {
  // A count whose index cannot fit in the archive refuses the archive.
  auto tooMany = ArchiveWriter().Add("a", "x").SetCount(2).Build();
  Parsed(tooMany, false);
  auto huge = ArchiveWriter().Add("a", "x").SetCount(0xFFFFFFFFu).Build();
  Parsed(huge, false);
  std::vector<uint8_t> shortHeader(15, 0);
  CArchiveIndex index;
  EXPECT_FALSE(index.Parse(shortHeader.data(), shortHeader.size(), shortHeader.size()));
  // Header bytes given but the index itself is cut short.
  auto whole = ArchiveWriter().Add("a", "x").Build();
  EXPECT_FALSE(index.Parse(whole.data(), 20, whole.size()));

  auto bytes = ArchiveWriter()
                   .Add("good.bin", "ok")
                   .AddRaw(std::string(32, 'x'), 0, 2)           // no terminator in the field
                   .AddRaw("past.bin", 1, 0xFFFFFFF0u)           // reaches past the end
                   .AddRaw("far.bin", 0xFFFFFFF0u, 1)            // starts past the end
                   .AddRaw("empty.bin", 0, 0)                    // size 0
                   .AddRaw(std::string("\0hidden", 7), 0, 2)     // no name at all
                   .Build();
  CArchiveIndex h = Parsed(bytes);
  EXPECT_EQ(DataOf(bytes, h.Find("good.bin")), "ok");
  EXPECT_EQ(h.Find(std::string(32, 'x')), nullptr);
  EXPECT_EQ(h.Find(std::string(31, 'x')), nullptr);
  ASSERT_NE(h.Find("past.bin"), nullptr);
  EXPECT_FALSE(h.Find("past.bin")->usable);
  EXPECT_FALSE(h.Find("far.bin")->usable);
  EXPECT_FALSE(h.Find("empty.bin")->usable);
  EXPECT_TRUE(h.Find("good.bin")->usable);
  EXPECT_EQ(h.Find(""), nullptr);
  // good, past, far and empty are registered; the two entries without a valid name are not.
  EXPECT_EQ(h.Names().Size(), 4u);

  // An entry that ends exactly at the end of the archive is usable.
  auto exact = ArchiveWriter().Add("last", "tail").Build();
  EXPECT_TRUE(Parsed(exact).Find("last")->usable);
  CArchiveIndex cut;
  // All bytes are given but the stated size is one less, so the index parses while "last" now ends
  // one byte outside.
  ASSERT_TRUE(cut.Parse(exact.data(), exact.size(), exact.size() - 1));
  EXPECT_FALSE(cut.Find("last")->usable);
}

TEST(NameTable, CaseAndShiftJis) {
  CNameTable t;
  EXPECT_TRUE(t.Insert("Title.epa", 1));
  EXPECT_FALSE(t.Insert("TITLE.EPA", 2));  // first registration wins
  EXPECT_TRUE(t.Insert("\x83\x61.epa", 3));  // trail byte 'a' is not a letter
  EXPECT_EQ(*t.Find("title.EPA"), 1u);
  EXPECT_EQ(*t.Find("\x83\x61.EPA"), 3u);
  // Folding the second byte 0x61 to 0x41 would make these two different characters one name.
  EXPECT_EQ(t.Find("\x83\x41.epa"), nullptr);
  std::string longName(2000, 'q');
  EXPECT_TRUE(t.Insert(longName, 4));
  EXPECT_EQ(*t.Find(std::string(2000, 'Q')), 4u);
  for (uint32_t i = 0; i < 5000; ++i) t.Insert("f" + std::to_string(i), 10 + i);
  EXPECT_EQ(*t.Find("F4999"), 5009u);
  EXPECT_EQ(*t.Find("title.epa"), 1u);
  t.Clear();
  EXPECT_EQ(t.Find("title.epa"), nullptr);
}

TEST(NameTable, BareNames) {
  EXPECT_EQ(Storage_BareName("C:\\game\\graph\\a.epa"), "a.epa");
  EXPECT_EQ(Storage_BareName("/game/graph\\sub/b.ogg"), "b.ogg");
  EXPECT_EQ(Storage_BareName("plain.txt"), "plain.txt");
  EXPECT_EQ(Storage_BareName("graph\\"), "");
  // 0x955C has a backslash as its trail byte.
  EXPECT_EQ(Storage_BareName("graph\\\x95\x5C.epa"), "\x95\x5C.epa");
  // A prefix that is not Shift-JIS (a UTF-8 folder) is not scanned.
  std::string base = "/home/\xE3\x81\x82/";
  // A scan that took 0x82 for a lead byte would swallow the slash after it and return the folder's
  // bytes too, so the prefix length is passed in.
  EXPECT_EQ(Storage_BareName(base + "archive.ini", base.size()), "archive.ini");
}

}  // namespace
