/*
 * Runs the save-file dialog for a bitmap and keeps the accepted path in LastPath, which fills in
 * the next dialog until Screenshot_ForgetPath clears it.
 */
#include "storage/screenshot.h"

#include <cstring>
#include <string>

#include "platform/dialog.h"

namespace {

// Shift-JIS: スクリーンショットの保存, ビットマップファイル(*.bmp), すべて(*.*).
constexpr char kTitle[] =
    "\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x95\xDB\x91\xB6";
constexpr char kBitmapType[] = "\x83\x72\x83\x62\x83\x67\x83\x7D\x83\x62\x83\x76\x83\x74\x83\x40\x83\x43\x83\x8B(*.bmp)";
constexpr char kAllType[] = "\x82\xB7\x82\xD7\x82\xC4(*.*)";

std::string LastPath;

}  // namespace

int32_t Screenshot_ChooseFileName(uintptr_t, char* out, size_t size) {
  if (!out || size == 0) return 0;
  std::memset(out, 0, size);
  PLATSAVEFILEDESC desc;
  desc.titleSjis = kTitle;
  desc.types = {{kBitmapType, "*.bmp"}, {kAllType, "*.*"}};
  desc.defaultExt = "bmp";
  desc.confirmOverwrite = true;
  desc.initialPathSjis = LastPath;
  std::string path;
  if (PlatDialog_RunSaveFile(desc, &path) != 1) return 0;
  // A path the caller cannot hold whole is not handed out cut short.
  if (path.size() >= size) return 0;
  // Remembered only once it is known to fit, so a cancelled or overlong choice leaves the earlier
  // path in place.
  LastPath = path;
  // No NUL is copied: out was zeroed above and the path is shorter than size, so a zero byte
  // follows it.
  std::memcpy(out, path.data(), path.size());
  return 1;
}

void Screenshot_ForgetPath() { LastPath.clear(); }
