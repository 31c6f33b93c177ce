#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base_folder.h"
#include "storage/archive.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/archive_writer.h"
#include "support/game_folder.h"

namespace {

using DataFileLookup = GameFolder;

TEST_F(DataFileLookup, LooseFileAtThePathBeatsEveryArchive) {
  Write("archive.ini", "file = listed.dat\n");
  Write("listed.dat", ArchiveWriter().Add("title.epa", "LISTED").Build());
  Write("archive.dat", ArchiveWriter().Add("title.epa", "DEFAULT").Add("only.epa", "D").Build());
  Write("graph/title.epa", "LOOSE");
  StartDataFiles();
  EXPECT_EQ(Open("graph\\title.epa", "archive.dat"), "LOOSE");
  // graph/title.epa has the same bare name, yet the loose folders come after the archives, so the
  // list answers.
  EXPECT_EQ(Open("title.epa", "archive.dat"), "LISTED");  // no file at this path
}

TEST_F(DataFileLookup, ArchiveListBeatsTheDefaultArchive) {
  Write("archive.ini", "; archives\nfile = first.dat\nlabel = x\nfile = \"second.dat\"\n");
  Write("first.dat", ArchiveWriter().Add("a.txt", "FIRST").Add("empty.txt", "").Build());
  Write("second.dat", ArchiveWriter(16).Add("a.txt", "SECOND").Add("b.txt", "B2").Add("empty.txt", "E").Build());
  Write("archive.dat", ArchiveWriter().Add("a.txt", "DEF").Add("b.txt", "DEF-B").Add("c.txt", "DEF-C")
                           .Add("empty.txt", "DEF-E").Build());
  StartDataFiles();
  EXPECT_EQ(Open("graph\\a.txt", "archive.dat"), "FIRST");   // the earlier listed archive wins
  EXPECT_EQ(Open("graph\\b.txt", "archive.dat"), "B2");
  EXPECT_EQ(Open("graph\\c.txt", "archive.dat"), "DEF-C");   // no listed archive has it
  // Without a default archive named, archive.dat is not searched, as archive.ini does not list it.
  EXPECT_EQ(Open("graph\\c.txt"), "<none>");
  // The list assigns empty.txt to first.dat, whose entry is empty: the search ends there.
  EXPECT_EQ(Open("graph\\empty.txt", "archive.dat"), "<none>");

  std::string owner;
  EXPECT_TRUE(Archive_FindFor(Path("x\\B.TXT").c_str(), &owner));
  EXPECT_EQ(owner, BaseFolder + "second.dat");
  EXPECT_FALSE(Archive_FindFor(Path("c.txt").c_str(), &owner));
  // A miss also clears the owner left by the lookup before.
  EXPECT_EQ(owner, "");
}

TEST_F(DataFileLookup, LooseFoldersServeLastInByteOrder) {
  Write("bgm/sub/track01.ogg", "TRACK");
  Write("graph/B/dup.txt", "GRAPH-B");  // 'B' sorts before 'a'
  Write("graph/a/dup.txt", "GRAPH-A");
  Write("se/dup.txt", "SE");
  Write("se/se.txt", "SE-ONLY");
  Write("graph/in.dat", "LOOSE");
  Write("BGM.dat", ArchiveWriter().Add("in.dat", "ARCHIVED").Build());
  StartDataFiles();
  EXPECT_EQ(Open("bgm\\TRACK01.OGG", "BGM.dat"), "TRACK");
  EXPECT_EQ(Open("anywhere\\Track01.Ogg"), "TRACK");
  // 'B' is 0x42 and 'a' is 0x61, so graph/B comes first; an order that ignored case would give
  // GRAPH-A. The copy in se loses to both.
  EXPECT_EQ(Open("x\\dup.txt"), "GRAPH-B");
  EXPECT_EQ(Open("voice\\se.txt"), "SE-ONLY");
  EXPECT_EQ(Open("bgm\\in.dat", "BGM.dat"), "ARCHIVED");  // the default archive comes first
  EXPECT_EQ(Open("bgm\\missing.ogg", "BGM.dat"), "<none>");

  std::string found;
  EXPECT_TRUE(LooseFiles_Find(Path("DUP.TXT").c_str(), &found));
  // The query is upper case, but the path returned keeps the spelling on disk.
  EXPECT_NE(found.find("dup.txt"), std::string::npos);
  EXPECT_EQ(LooseFiles_MakeKey("ab\x83\x61.c"), "AB\x83\x61.C");
}

TEST_F(DataFileLookup, NamesMatchWithoutRegardToCase) {
  // The list's spelling differs from the file's, so opening the archive has to ignore case as
  // well.
  Write("archive.ini", "file = Pack.DAT\n");
  Write("pack.dat", ArchiveWriter().Add("Title.Epa", "T").Add("\x83\x5C.epa", "SO").Build());
  Write("GRAPH/Sub/Loose.Ogg", "L");
  StartDataFiles();
  EXPECT_EQ(Open("graph\\TITLE.EPA"), "T");
  EXPECT_EQ(Open("graph\\title.epa"), "T");
  EXPECT_EQ(Open("graph\\\x83\x5C.EPA"), "SO");  // trail byte 0x5C is no separator
  EXPECT_EQ(Open("bgm\\loose.ogg"), "L");
}

TEST_F(DataFileLookup, PlainFileWithoutAnyArchive) {
  Write("GAME.ini", "gametitle = x\n");
  Write("save/save000.sav", "SLOT");
  StartDataFiles();
  EXPECT_EQ(Open("GAME.ini"), "gametitle = x\n");
  EXPECT_EQ(Open("save\\save000.sav"), "SLOT");
  EXPECT_EQ(Open("graph\\"), "<none>");
}

TEST_F(DataFileLookup, ArchiveListComesFromTheDefaultArchiveWhenNotLoose) {
  Write("archive.dat", ArchiveWriter().Add("archive.ini", "file = inner.dat").Build());
  Write("inner.dat", ArchiveWriter().Add("x.bin", "INNER").Build());
  StartDataFiles();
  // No default archive is passed, so this can only succeed through the list read out of
  // archive.dat.
  EXPECT_EQ(Open("x.bin"), "INNER");
}

TEST_F(DataFileLookup, BrokenArchiveLists) {
  // A "file" line without "=" voids the whole list.
  Write("archive.ini", "file = one.dat\nfile one.dat\n");
  Write("one.dat", ArchiveWriter().Add("x.bin", "ONE").Build());
  StartDataFiles();
  EXPECT_EQ(Open("x.bin"), "<none>");
  EXPECT_EQ(ArchiveManager->ArchiveCount(), 0u);

  // A listed archive that is missing keeps its place; the next one still serves.
  Write("archive.ini", "file = missing.dat\nfile = one.dat\n");
  // The rewritten list takes effect through a second Archive_Init.
  ASSERT_TRUE(Archive_Init());
  EXPECT_EQ(ArchiveManager->ArchiveCount(), 2u);
  EXPECT_EQ(Open("x.bin"), "ONE");
}

TEST_F(DataFileLookup, HostileArchivesAreRefusedNotRead) {
  Write("archive.ini", "file = bad.dat\nfile = count.dat\n");
  Write("bad.dat", ArchiveWriter()
                       .Add("ok.bin", "OK")
                       .AddRaw("past.bin", 0, 1000)       // reaches past the end
                       .AddRaw(std::string(32, 'n'), 0, 2)  // no terminator
                       .Build());
  Write("count.dat", ArchiveWriter().Add("c.bin", "C").SetCount(50).Build());
  Write("archive.dat", ArchiveWriter().Add("past.bin", "DEFAULT").Add("c.bin", "DEF-C").Build());
  StartDataFiles();
  EXPECT_EQ(Open("ok.bin", "archive.dat"), "OK");
  // bad.dat owns the name since its index lists it, so the search ends there and does not fall
  // back to the copy in archive.dat.
  EXPECT_EQ(Open("past.bin", "archive.dat"), "<none>");  // listed, but unusable
  EXPECT_EQ(Open(std::string(31, 'n'), "archive.dat"), "<none>");
  EXPECT_EQ(Open("c.bin", "archive.dat"), "DEF-C");      // count.dat registered nothing
}

TEST_F(DataFileLookup, ReadsStayInsideTheEntry) {
  Write("archive.dat", ArchiveWriter().Add("a.bin", "ABCD").Add("b.bin", "EFGH").Build());
  StartDataFiles();
  DATAFILE* f = DataFile_Open(Path("a.bin").c_str(), "archive.dat");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->inArchive, 1u);
  EXPECT_EQ(DataFile_GetSize(f), 4u);
  char buf[16];
  // The filler shows how far a read wrote: after the short read, bytes 4 and 5 must still be dots
  // and not the E and F of b.bin.
  std::memset(buf, '.', sizeof buf);
  EXPECT_TRUE(DataFile_Read(f, buf, 2));
  EXPECT_EQ(DataFile_WaitRead(f), 1);
  // Asks for 10 bytes with 2 left: the call reports failure, yet C and D are still delivered and
  // counted, so a caller can tell a short read from an empty one.
  EXPECT_FALSE(DataFile_Read(f, buf + 2, 10));  // only two bytes are left
  EXPECT_EQ(DataFile_WaitRead(f), 0);
  EXPECT_EQ(std::string(buf, 6), "ABCD..");
  EXPECT_EQ(f->requested, 10u);
  EXPECT_EQ(f->delivered, 2u);

  // Seek 0 is the entry's first byte, not the archive's.
  EXPECT_EQ(DataFile_Seek(f, 0), static_cast<uint32_t>(f->baseOffset));
  EXPECT_TRUE(DataFile_Read(f, buf, 1));
  EXPECT_EQ(buf[0], 'A');
  // Position 4 equals the size and is accepted as the end position; 5 is refused with 0xFFFFFFFF.
  EXPECT_NE(DataFile_Seek(f, 4), 0xFFFFFFFFu);
  EXPECT_EQ(DataFile_Seek(f, 5), 0xFFFFFFFFu);
  // A seek returns the offset within the archive, so position 3 gives baseOffset + 3.
  EXPECT_EQ(DataFile_Seek(f, 3), static_cast<uint32_t>(f->baseOffset + 3));
  EXPECT_FALSE(DataFile_ReadAll(f, buf));  // from position 3 only one byte remains
  DataFile_Close(f);

  // A null handle gives 0 here, not the 0xFFFFFFFF of a refused seek.
  EXPECT_EQ(DataFile_Seek(nullptr, 0), 0u);
  EXPECT_EQ(DataFile_WaitRead(nullptr), 0);
  EXPECT_FALSE(DataFile_Read(nullptr, buf, 1));
  EXPECT_EQ(DataFile_GetSize(nullptr), 0u);
  DataFile_Close(nullptr);
}

TEST_F(DataFileLookup, OpenEntryAndSeekArchiveEntry) {
  Write("pack.dat", ArchiveWriter(16).Add("one", "1").Add("two", "22").Build());
  Write("two", "PLAIN");
  std::string pack = Path("pack.dat");
  DATAFILE* f = DataFile_OpenEntry(Path("sub\\one").c_str(), pack.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->inArchive, 1u);
  EXPECT_EQ(DataFile_GetSize(f), 1u);
  // Moves the open handle to another entry of the same archive, by bare name and ignoring case.
  uint32_t size = DataFile_SeekArchiveEntry(f, "x\\TWO");
  EXPECT_EQ(size, 2u);
  char buf[2];
  // The handle was opened on a one-byte entry, so the caller stores the returned size before it
  // reads two.
  f->size = size;
  EXPECT_TRUE(DataFile_Read(f, buf, 2));
  EXPECT_EQ(std::string(buf, 2), "22");
  EXPECT_EQ(DataFile_SeekArchiveEntry(f, "three"), 0u);
  DataFile_Close(f);

  f = DataFile_OpenEntry(Path("two").c_str(), pack.c_str());  // the plain file comes first
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->inArchive, 0u);
  EXPECT_EQ(DataFile_GetSize(f), 5u);
  DataFile_Close(f);
  EXPECT_EQ(DataFile_OpenEntry(Path("three").c_str(), pack.c_str()), nullptr);
  EXPECT_EQ(DataFile_OpenEntry(Path("three").c_str(), nullptr), nullptr);
}

TEST_F(DataFileLookup, ReplacedDefaultArchiveIsReadThroughItsNewIndex) {
  Write("archive.dat", ArchiveWriter().Add("x.bin", "OLD").Build());
  StartDataFiles();
  EXPECT_EQ(Open("x.bin", "archive.dat"), "OLD");
  // x.bin moves behind a new entry and grows from 3 to 5 bytes, so an index kept from the first
  // open would give the wrong place and length.
  Write("archive.dat", ArchiveWriter().Add("pad.bin", "PADDING").Add("x.bin", "NEWER").Build());
  EXPECT_EQ(Open("x.bin", "archive.dat"), "NEWER");
}

TEST_F(DataFileLookup, WithoutTablesOnlyPathsAndArchivesServe) {
  LooseFiles_Destroy();
  FileLock_Delete();
  Write("graph/a.txt", "A");
  Write("archive.dat", ArchiveWriter().Add("b.txt", "B").Build());
  EXPECT_EQ(Open("graph\\a.txt"), "A");
  EXPECT_EQ(Open("b.txt", "archive.dat"), "B");
  // The file exists as graph/a.txt, but only the loose-file table could find it from its bare
  // name.
  EXPECT_EQ(Open("a.txt"), "<none>");
  EXPECT_FALSE(LooseFiles_RegisterFolder("graph"));
  std::string out;
  EXPECT_FALSE(LooseFiles_Find("a.txt", &out));
  EXPECT_FALSE(Archive_FindFor("b.txt", &out));
}

TEST_F(DataFileLookup, ManagerOperations) {
  CArchiveManager m;
  // No archive has been added yet, so index 0 refers to nothing and is refused.
  EXPECT_FALSE(m.AddEntry(0, "x"));
  EXPECT_EQ(m.AddArchive("/a.dat"), 0u);
  EXPECT_EQ(m.AddArchive("/b.dat"), 1u);
  EXPECT_TRUE(m.AddEntry(1, "name.txt"));
  EXPECT_TRUE(m.AddEntry(0, "NAME.TXT"));  // accepted, but the first registration stays
  std::string out;
  EXPECT_TRUE(m.FindArchive("dir\\Name.txt", &out));
  EXPECT_EQ(out, "/b.dat");
  EXPECT_FALSE(m.FindArchive(nullptr, &out));
  EXPECT_FALSE(m.LoadIndex(Path("none.dat").c_str()));
  // The failed load still added its archive, which makes three: a missing file keeps its number.
  EXPECT_EQ(m.ArchiveCount(), 3u);
  m.Clear();
  EXPECT_FALSE(m.FindArchive("name.txt", &out));

  std::vector<std::string> list;
  // Blanks before the keyword, CR LF and text after the closing quote are accepted; "files" is a
  // different word and is skipped without voiding the list.
  EXPECT_TRUE(Archive_ParseList("file=a.dat\r\n  file = \"b c.dat\" trailing\nfiles = x\n", &list));
  EXPECT_EQ(list, (std::vector<std::string>{"a.dat", "b c.dat"}));
}

}  // namespace
