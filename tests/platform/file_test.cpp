#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards. Test code writes fixtures with the standard
// library so the layer is checked against what is really on disk.
class PlatFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "morva-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A path below the root in the engine's style; rel may use `\`.
  std::string P(const std::string& rel) const { return root_ + "\\" + rel; }
  fs::path Disk(const std::string& rel) const { return fs::path(root_) / rel; }

  void Put(const std::string& rel, const std::string& content) const {
    fs::create_directories(Disk(rel).parent_path());
    std::ofstream(Disk(rel), std::ios::binary) << content;
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The whole content through the layer, or "<missing>".
  static std::string ReadAll(const std::string& path) {
    PLATFILE* f = PlatFile_Open(path.c_str(), PlatFileMode::Read);
    if (!f) return "<missing>";
    std::string s(static_cast<size_t>(PlatFile_Size(f)), '\0');
    int64_t got = PlatFile_Read(f, s.data(), s.size());
    PlatFile_Close(f);
    return got == static_cast<int64_t>(s.size()) ? s : "<short>";
  }
  static bool WriteAll(const std::string& path, PlatFileMode mode, const std::string& content) {
    PLATFILE* f = PlatFile_Open(path.c_str(), mode);
    if (!f) return false;
    bool ok = PlatFile_Write(f, content.data(), content.size());
    PlatFile_Close(f);
    return ok;
  }
  size_t CountEntries(const std::string& rel) const {
    size_t n = 0;
    for (auto it = fs::directory_iterator(Disk(rel)); it != fs::directory_iterator(); ++it) ++n;
    return n;
  }

  std::string root_;
};

// Shift-JIS and UTF-8 spellings used below.
const std::string kSjisSo = "\x83\x5C";            // katakana so: trail byte is a backslash
const std::string kUtf8So = "\xE3\x82\xBD";
const std::string kSjisA = "\x83\x41";             // katakana a: trail byte 'A'
const std::string kSjisSmallYa = "\x83\x61";       // a different character: trail byte 'a'
const std::string kSjisHyou = "\x95\x5C";          // a kanji whose trail byte is a backslash
const std::string kSjisHiraA = "\x82\xA0";
const std::string kUtf8HiraA = "\xE3\x81\x82";

}  // namespace

TEST_F(PlatFileTest, PathsResolveWithoutRegardToCaseOrSeparator) {
  Put("Graph/BG01.epa", "bg01");
  Put("Graph/Sub/x.txt", "x");
  Put("Graph/" + kUtf8So + ".txt", "so-utf8");            // what Linux tools write
  Put("Graph/" + kSjisA + ".dat", "a-raw-sjis");          // raw Shift-JIS bytes on disk
  Put(kSjisHyou + "/a.txt", "in-hyou");                   // raw folder with a 0x5C trail byte
  Put("Graph/dup.txt", "lower");
  Put("Graph/DUP.txt", "upper");
  Put("Graph/Dup.txt", "mixed");

  struct Case { std::string path; std::string want; };
  const Case cases[] = {
      {P("graph\\bg01.EPA"), "bg01"},
      {P("GRAPH/sub\\X.TXT"), "x"},
      {root_ + "/graph//SUB/./x.txt", "x"},
      {P("graph\\" + kSjisSo + ".TXT"), "so-utf8"},       // 0x5C inside a character is no separator
      {P("graph\\" + kSjisA + ".DAT"), "a-raw-sjis"},
      {P("graph\\" + kSjisSmallYa + ".dat"), "<missing>"},  // a trail byte is never folded
      {P(kSjisHyou + "\\A.TXT"), "in-hyou"},
      {P("graph\\Dup.txt"), "mixed"},                     // the exact spelling wins
      {P("graph\\dUP.TXT"), "upper"},                     // else the first in byte order
      {P("graph\\DUP.txt"), "upper"},
      {P("graph\\dup.txt"), "lower"},
      {P("graph\\bg01.epa\\x"), "<missing>"},
      {P("nothing\\bg01.epa"), "<missing>"},
      {P("graph"), "<missing>"},                          // a folder is not a file
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.path), c.want) << c.path;

  EXPECT_TRUE(PlatFile_Exists(P("GRAPH\\SUB").c_str()));
  EXPECT_TRUE(PlatFile_IsFolder(P("GRAPH\\SUB").c_str()));
  EXPECT_FALSE(PlatFile_IsFolder(P("graph\\bg01.epa").c_str()));
  EXPECT_FALSE(PlatFile_Exists(""));
  EXPECT_EQ(PlatFile_NativePath(P("graph\\sub\\X.TXT").c_str()), root_ + "/Graph/Sub/x.txt");
}

TEST_F(PlatFileTest, CreatingFindsAnExistingNameAndWritesNewNamesAsUtf8) {
  Put("Save/Slot.dat", "old");
  ASSERT_TRUE(WriteAll(P("SAVE\\slot.DAT"), PlatFileMode::Create, "new"));
  EXPECT_EQ(Slurp(Disk("Save/Slot.dat")), "new");
  EXPECT_EQ(CountEntries("Save"), 1u);  // no second file in another case

  ASSERT_TRUE(WriteAll(P("save\\" + kSjisHiraA + ".txt"), PlatFileMode::Create, "hira"));
  EXPECT_EQ(Slurp(Disk("Save/" + kUtf8HiraA + ".txt")), "hira");
  EXPECT_EQ(ReadAll(P("SAVE\\" + kSjisHiraA + ".TXT")), "hira");

  EXPECT_FALSE(WriteAll(P("SAVE\\SLOT.dat"), PlatFileMode::CreateNew, "x"));
  EXPECT_EQ(Slurp(Disk("Save/Slot.dat")), "new");
  EXPECT_FALSE(WriteAll(P("missing\\a.dat"), PlatFileMode::Create, "x"));  // folders are not made
}

TEST_F(PlatFileTest, ReadWriteSeekAndSize) {
  PLATFILE* f = PlatFile_Open(P("data.bin").c_str(), PlatFileMode::Create);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(PlatFile_Write(f, "0123456789", 10));
  EXPECT_EQ(PlatFile_Size(f), 10);
  EXPECT_TRUE(PlatFile_Flush(f));
  EXPECT_EQ(PlatFile_Seek(f, 4, PlatSeek::Begin), 4);
  char buf[16] = {};
  EXPECT_EQ(PlatFile_Read(f, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "456");
  EXPECT_EQ(PlatFile_Tell(f), 7);
  EXPECT_EQ(PlatFile_Read(f, buf, sizeof buf), 3);  // short only at the end
  EXPECT_EQ(PlatFile_Read(f, buf, sizeof buf), 0);
  EXPECT_EQ(PlatFile_Seek(f, -2, PlatSeek::End), 8);
  EXPECT_EQ(PlatFile_Seek(f, -1, PlatSeek::Current), 7);
  EXPECT_EQ(PlatFile_Seek(f, -8, PlatSeek::Current), -1);  // before the start
  EXPECT_EQ(PlatFile_Tell(f), 7);
  PlatFile_Close(f);

  f = PlatFile_Open(P("DATA.BIN").c_str(), PlatFileMode::Update);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(PlatFile_Write(f, "ab", 2));
  PlatFile_Close(f);
  EXPECT_EQ(Slurp(Disk("data.bin")), "ab23456789");

  f = PlatFile_Open(P("data.bin").c_str(), PlatFileMode::OpenAlways);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PlatFile_Size(f), 10);  // kept
  PlatFile_Close(f);
  f = PlatFile_Open(P("fresh.bin").c_str(), PlatFileMode::OpenAlways);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PlatFile_Size(f), 0);
  PlatFile_Close(f);

  EXPECT_EQ(PlatFile_Open(P("none.bin").c_str(), PlatFileMode::Read), nullptr);
  EXPECT_EQ(PlatFile_Open(P("none.bin").c_str(), PlatFileMode::Update), nullptr);
  EXPECT_EQ(PlatFile_Open(root_.c_str(), PlatFileMode::Read), nullptr);
  EXPECT_EQ(PlatFile_Open(nullptr, PlatFileMode::Read), nullptr);
  EXPECT_EQ(PlatFile_Read(nullptr, buf, 1), -1);
  EXPECT_FALSE(PlatFile_Write(nullptr, "x", 1));
  PlatFile_Close(nullptr);
}

TEST_F(PlatFileTest, InfoGivesSizeKindAndTimes) {
  Put("f.txt", "12345");
  timespec times[2] = {{1600000000, 250000000}, {1500000000, 125000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, Disk("f.txt").c_str(), times, 0), 0);
  PLATFILEINFO info{};
  ASSERT_TRUE(PlatFile_GetInfo(P("F.TXT").c_str(), &info));
  EXPECT_FALSE(info.isFolder);
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.writeTime, 1500000000125);
  EXPECT_EQ(info.accessTime, 1600000000250);
  EXPECT_GT(info.createTime, 0);

  PLATFILE* f = PlatFile_Open(P("f.txt").c_str(), PlatFileMode::Read);
  ASSERT_NE(f, nullptr);
  PLATFILEINFO viaHandle{};
  ASSERT_TRUE(PlatFile_GetInfoOf(f, &viaHandle));
  EXPECT_EQ(viaHandle.writeTime, info.writeTime);
  PlatFile_Close(f);

  ASSERT_TRUE(PlatFile_GetInfo(root_.c_str(), &info));
  EXPECT_TRUE(info.isFolder);
  EXPECT_FALSE(PlatFile_GetInfo(P("none").c_str(), &info));
}

TEST_F(PlatFileTest, CopyKeepsTimeAndNeverHalfWritesOrSelfCopies) {
  Put("a.txt", "alpha");
  Put("b.txt", "bravo");
  timespec times[2] = {{1500000000, 0}, {1500000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Disk("a.txt").c_str(), times, 0), 0);

  EXPECT_FALSE(PlatFile_Copy(P("a.txt").c_str(), P("B.TXT").c_str(), true));
  EXPECT_EQ(Slurp(Disk("b.txt")), "bravo");
  EXPECT_TRUE(PlatFile_Copy(P("A.TXT").c_str(), P("B.TXT").c_str(), false));  // replaces b.txt itself
  EXPECT_EQ(Slurp(Disk("b.txt")), "alpha");
  EXPECT_TRUE(PlatFile_Copy(P("a.txt").c_str(), P("c.txt").c_str(), true));
  EXPECT_EQ(Slurp(Disk("c.txt")), "alpha");
  PLATFILEINFO info{};
  ASSERT_TRUE(PlatFile_GetInfo(P("c.txt").c_str(), &info));
  EXPECT_EQ(info.writeTime, 1500000000000);

  EXPECT_FALSE(PlatFile_Copy(P("a.txt").c_str(), P("A.txt").c_str(), false));  // onto itself
  EXPECT_EQ(Slurp(Disk("a.txt")), "alpha");
  EXPECT_FALSE(PlatFile_Copy(P("none.txt").c_str(), P("d.txt").c_str(), false));
  EXPECT_FALSE(PlatFile_Copy(root_.c_str(), P("d.txt").c_str(), false));  // a folder
  EXPECT_FALSE(PlatFile_Copy(P("a.txt").c_str(), P("no\\d.txt").c_str(), false));
  EXPECT_EQ(CountEntries(""), 3u);  // a, b, c: no temporary left behind
}

TEST_F(PlatFileTest, MoveFailsOnAnExistingTargetButMayChangeCase) {
  Put("a.txt", "alpha");
  Put("b.txt", "bravo");
  Put("dir/x.txt", "x");

  EXPECT_FALSE(PlatFile_Move(P("a.txt").c_str(), P("B.TXT").c_str()));
  EXPECT_EQ(Slurp(Disk("a.txt")), "alpha");
  EXPECT_EQ(Slurp(Disk("b.txt")), "bravo");

  EXPECT_TRUE(PlatFile_Move(P("A.txt").c_str(), P("c.txt").c_str()));
  EXPECT_FALSE(fs::exists(Disk("a.txt")));
  EXPECT_EQ(Slurp(Disk("c.txt")), "alpha");

  EXPECT_TRUE(PlatFile_Move(P("c.txt").c_str(), P("C.TXT").c_str()));  // a change of case only
  EXPECT_TRUE(fs::exists(Disk("C.TXT")));
  EXPECT_FALSE(fs::exists(Disk("c.txt")));

  EXPECT_TRUE(PlatFile_Move(P("DIR").c_str(), P("moved").c_str()));  // folders move too
  EXPECT_EQ(Slurp(Disk("moved/x.txt")), "x");
  EXPECT_FALSE(PlatFile_Move(P("none").c_str(), P("other").c_str()));
}

TEST_F(PlatFileTest, ReplaceRenameSwapsInTheNewFile) {
  Put("sys.dat", "old");
  Put("sys.tmp", "new");
  EXPECT_TRUE(PlatFile_ReplaceRename(P("SYS.TMP").c_str(), P("SYS.DAT").c_str()));
  EXPECT_EQ(Slurp(Disk("sys.dat")), "new");
  EXPECT_FALSE(fs::exists(Disk("sys.tmp")));
  EXPECT_EQ(CountEntries(""), 1u);
  EXPECT_FALSE(PlatFile_ReplaceRename(P("sys.tmp").c_str(), P("sys.dat").c_str()));
  EXPECT_EQ(Slurp(Disk("sys.dat")), "new");
}

TEST_F(PlatFileTest, DeleteAndMakeFolder) {
  Put("dir/f.txt", "f");
  EXPECT_FALSE(PlatFile_Delete(P("DIR").c_str()));  // not a folder
  EXPECT_TRUE(PlatFile_Delete(P("DIR\\F.TXT").c_str()));
  EXPECT_FALSE(fs::exists(Disk("dir/f.txt")));
  EXPECT_FALSE(PlatFile_Delete(P("dir\\f.txt").c_str()));

  EXPECT_FALSE(PlatFile_MakeFolder(P("Dir").c_str()));  // exists, in another case
  EXPECT_TRUE(PlatFile_MakeFolder(P("new").c_str()));
  EXPECT_TRUE(fs::is_directory(Disk("new")));
  EXPECT_FALSE(PlatFile_MakeFolder(P("a\\b").c_str()));  // parent missing

  EXPECT_TRUE(PlatFile_MakeFolderPath(P("DIR\\b\\" + kSjisHiraA + "\\d").c_str()));
  EXPECT_TRUE(fs::is_directory(Disk("dir/b/" + kUtf8HiraA + "/d")));
  EXPECT_TRUE(PlatFile_MakeFolderPath(P("dir\\B\\" + kSjisHiraA + "\\D\\").c_str()));  // already there
  Put("file", "f");
  EXPECT_FALSE(PlatFile_MakeFolderPath(P("FILE\\sub").c_str()));
}

TEST_F(PlatFileTest, SearchVisitsEveryEntryInByteOrderDepthFirst) {
  Put("tree/b.txt", "");
  Put("tree/a.txt", "");
  Put("tree/C.txt", "");
  Put("tree/A/z.txt", "");
  Put("tree/A/y/k", "");
  Put("tree/" + kUtf8So, "");
  fs::create_directory_symlink("../..", Disk("tree/A/y/loop"));  // back up to tree

  std::vector<std::string> seen;
  ASSERT_TRUE(PlatFile_Search(P("TREE").c_str(), [&](const PLATFINDDATA& d) {
    seen.push_back(d.path.substr(root_.size()) + (d.isFolder ? "/" : ""));
    return true;
  }));
  const std::vector<std::string> want = {
      "\\tree\\A/",       "\\tree\\A\\y/",   "\\tree\\A\\y\\k",  "\\tree\\A\\y\\loop/",
      "\\tree\\A\\z.txt", "\\tree\\C.txt",   "\\tree\\a.txt",    "\\tree\\b.txt",
      "\\tree\\" + kSjisSo,  // listed by its Shift-JIS name, after the ASCII names
  };
  // The root is given as "<root>\TREE": names are joined with `\` and keep the given spelling.
  for (std::string& s : seen) s.replace(1, 4, "tree");
  EXPECT_EQ(seen, want);

  int visits = 0;
  EXPECT_FALSE(PlatFile_Search(P("tree").c_str(), [&](const PLATFINDDATA&) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2);
  EXPECT_FALSE(PlatFile_Search(P("none").c_str(), [](const PLATFINDDATA&) { return true; }));

  std::vector<PLATFINDDATA> list;
  ASSERT_TRUE(PlatFile_ListFolder((root_ + "/tree/").c_str(), &list));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].name, "A");
  EXPECT_EQ(list[0].path, root_ + "/tree/A");  // a folder given with `/` keeps `/`
  EXPECT_EQ(list[4].name, kSjisSo);
  EXPECT_EQ(ReadAll(list[4].path), "");  // every listed path opens again
  EXPECT_FALSE(PlatFile_ListFolder(P("none").c_str(), &list));
}

// The names of a folder are kept after the first lookup that misses the exact spelling and
// used while the folder's time stays the same: files added or removed later (by anyone) are
// found or missed, by our own writes at once, and names still resolve without regard to case.
TEST_F(PlatFileTest, FolderNamesAreKeptUntilTheFolderChanges) {
  Put("Data/Alpha.txt", "alpha");
  Put("Data/beta.txt", "beta");
  time_t past = time(nullptr) - 1000;
  auto setTime = [&](time_t when) {
    struct timespec t[2];
    t[0].tv_sec = t[1].tv_sec = when;
    t[0].tv_nsec = t[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, Disk("Data").c_str(), t, 0), 0);
  };
  auto age = [&] { setTime(++past); };  // well in the past, a new time each call: names are kept
  age();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the kept names
    EXPECT_EQ(ReadAll(P("data\\ALPHA.TXT")), "alpha");
    EXPECT_EQ(ReadAll(P("DATA\\Beta.Txt")), "beta");
    EXPECT_EQ(ReadAll(P("data\\gamma.txt")), "<missing>");
  }
  // Added and removed behind the layer's back.
  Put("Data/Gamma.txt", "gamma");
  EXPECT_EQ(ReadAll(P("data\\GAMMA.txt")), "gamma");
  age();
  EXPECT_EQ(ReadAll(P("data\\gamma.TXT")), "gamma");
  fs::remove(Disk("Data/Alpha.txt"));
  EXPECT_EQ(ReadAll(P("data\\alpha.txt")), "<missing>");
  // Our own writes: a new spelling of a kept name is the kept file, a new name a new file.
  age();
  EXPECT_EQ(ReadAll(P("data\\BETA.txt")), "beta");
  EXPECT_TRUE(WriteAll(P("data\\Delta.txt"), PlatFileMode::Create, "delta"));
  age();
  EXPECT_EQ(ReadAll(P("data\\DELTA.TXT")), "delta");
  EXPECT_TRUE(PlatFile_Delete(P("data\\delta.txt").c_str()));
  EXPECT_EQ(ReadAll(P("data\\DELTA.TXT")), "<missing>");
  // A folder whose time did not move is not read again.
  age();
  EXPECT_EQ(ReadAll(P("data\\beta.TXT")), "beta");
  Put("Data/Epsilon.txt", "epsilon");
  setTime(past);
  EXPECT_EQ(ReadAll(P("data\\EPSILON.TXT")), "<missing>");
  EXPECT_EQ(ReadAll(P("Data\\Epsilon.txt")), "epsilon");  // the exact name needs no list
}
