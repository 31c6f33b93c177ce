/*
 * Builds the address for sharing a mini-game result and opens it through the desktop, and saves a
 * capture of the board to a file the player picks. The message template gets its placeholders
 * filled first and is then percent-encoded behind the configured base address. An empty address
 * means there is nothing to post.
 */
#include "minigame/mg_share.h"

#include <iterator>
#include <string>
#include <string_view>

#include "minigame/board.h"
#include "morva_config.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

MgShareFileChooser g_chooser = nullptr;

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains the placeholder
  // cannot loop forever.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::string MgShare_PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char would give a negative index into the digits. Each
  // byte is encoded by itself, so a space becomes %20 and the UTF-8 bytes C3 A9 become %C3%A9.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string MgShare_ResultAddress(int32_t kind, int32_t song, int32_t score) {
  std::string message;
  if (kind == kMgShareCleaning) {
    message = MorvaConfig::kShareTemplateCleaning;
  } else if (kind == kMgShareConcert) {
    // Twelve songs have titles; a later stage posts nothing, however many titles are configured.
    constexpr int32_t configured = static_cast<int32_t>(std::size(MorvaConfig::kShareSongs));
    // Songs count from 1, and the range tests must stand before the table access they guard.
    if (song < 1 || song > kMgShareSongs || song > configured || !MorvaConfig::kShareSongs[song - 1][0]) return "";
    message = MorvaConfig::kShareTemplateConcert;
    ReplaceAll(message, "{title}", MorvaConfig::kShareSongs[song - 1]);
  } else {
    return "";
  }
  ReplaceAll(message, "{score}", std::to_string(score));
  return std::string(MorvaConfig::kShareUrl) + MgShare_PercentEncode(message);
}

int32_t MgShare_PostResult(int32_t kind, int32_t song, int32_t score) {
  const std::string address = MgShare_ResultAddress(kind, song, score);
  if (address.empty()) return 0;
  // One argument to the desktop's opener: no shell sees the address.
  return PlatProcess_OpenWithDesktop(address) ? 1 : 0;
}

int32_t MgShare_SaveCapture(int32_t kind, int32_t lastSlot) {
  if (kind != kMgShareCleaning && kind != kMgShareConcert) return kind;
  char path[260] = {};
  // Without a bound chooser, or when it returns anything but 1 or leaves the path empty, no
  // capture is made.
  if (!g_chooser || g_chooser(PlatWindow_Handle(), path, sizeof path) != 1 || !path[0]) return 0;
  return MgBoard_Capture(path, lastSlot) ? 1 : 0;
}

void MgShare_BindFileChooser(MgShareFileChooser chooser) { g_chooser = chooser; }
