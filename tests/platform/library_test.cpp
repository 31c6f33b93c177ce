#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/library.h"

namespace fs = std::filesystem;

namespace {

// A real shared library to load: a copy of the system maths library, found through one of
// its functions, placed in a fresh folder under another name.
class PlatLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "morva-lib-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    void* fn = dlsym(RTLD_DEFAULT, "cbrt");
    ASSERT_NE(fn, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(fn, &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    fs::copy_file(info.dli_fname, fs::path(dir_) / "Effect.so");
    std::ofstream(fs::path(dir_) / "junk.so") << "not a library";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
};

}  // namespace

TEST_F(PlatLibTest, LoadsFromTheFolderAndFindsExports) {
  const char* names[] = {"Effect.so", "EFFECT.SO", "effect.DLL"};  // case, and .dll read as .so
  for (const char* name : names) {
    PLATLIB* lib = PlatLib_Load(dir_.c_str(), name);
    ASSERT_NE(lib, nullptr) << name;
    auto cbrtFn = reinterpret_cast<double (*)(double)>(PlatLib_GetExport(lib, "cbrt"));
    ASSERT_NE(cbrtFn, nullptr);
    EXPECT_DOUBLE_EQ(cbrtFn(27.0), 3.0);
    EXPECT_EQ(PlatLib_GetExport(lib, "NoSuchExport_Morva"), nullptr);
    PlatLib_Unload(lib);
  }
}

TEST_F(PlatLibTest, RefusesNamesThatLeaveTheFolderAndFilesThatAreNotLibraries) {
  fs::create_directory(fs::path(dir_) / "sub");
  fs::copy_file(fs::path(dir_) / "Effect.so", fs::path(dir_) / "sub" / "Inner.so");
  const char* refused[] = {"sub/Inner.so", "sub\\Inner.so", "../Effect.so", "..", ".", "", "missing.so",
                           "junk.so", "sub"};
  for (const char* name : refused) EXPECT_EQ(PlatLib_Load(dir_.c_str(), name), nullptr) << name;
  EXPECT_EQ(PlatLib_Load(dir_.c_str(), nullptr), nullptr);
  // The folder holds it, not the loader's search path: a system library by bare name is not found.
  EXPECT_EQ(PlatLib_Load(dir_.c_str(), "libc.so.6"), nullptr);
  EXPECT_EQ(PlatLib_GetExport(nullptr, "cbrt"), nullptr);
  PlatLib_Unload(nullptr);
}

TEST_F(PlatLibTest, OnlyRegularFilesWhoseRealPathLiesInsideTheFolderAreLoaded) {
  // A library elsewhere, reached through a link in the folder.
  std::string tmpl = (fs::temp_directory_path() / "morva-lib-out-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path outside = fs::path(tmpl) / "Outside.so";
  fs::copy_file(fs::path(dir_) / "Effect.so", outside);
  fs::create_symlink(outside, fs::path(dir_) / "Linked.so");
  fs::create_symlink(fs::path("..") / fs::path(tmpl).filename() / "Outside.so", fs::path(dir_) / "Relative.so");
  fs::create_symlink(fs::path(dir_) / "gone.so", fs::path(dir_) / "Dangling.so");
  ASSERT_EQ(mkfifo((fs::path(dir_) / "Pipe.so").c_str(), 0600), 0);
  for (const char* name : {"Linked.so", "linked.dll", "Relative.so", "Dangling.so", "Pipe.so"})
    EXPECT_EQ(PlatLib_Load(dir_.c_str(), name), nullptr) << name;
  // The outside library was never opened, so none of its code ran.
  EXPECT_EQ(dlopen(outside.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  // A link that stays inside the folder is followed.
  fs::create_symlink("Effect.so", fs::path(dir_) / "Alias.so");
  PLATLIB* lib = PlatLib_Load(dir_.c_str(), "Alias.so");
  EXPECT_NE(lib, nullptr);
  PlatLib_Unload(lib);
  // The folder itself may be reached through a link.
  const fs::path folderLink = fs::path(tmpl) / "game";
  fs::create_directory_symlink(dir_, folderLink);
  lib = PlatLib_Load(folderLink.c_str(), "Effect.so");
  EXPECT_NE(lib, nullptr);
  PlatLib_Unload(lib);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
