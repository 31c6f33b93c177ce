#include "app/app_boxes.h"

#include <cstdio>
#include <cstring>

#include "app/app_shell.h"
#include "graphics/gfx_device.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/sjis.h"
#include "storage/game_ini.h"
#include "core/sys_settings.h"

// "Another user is running the game. Switch to that user and end it, then start again."
const char kTextOtherUser[] =
    "\x95\xCA\x82\xCC\x83\x86\x81\x5B\x83\x55\x81\x5B\x82\xAA\x8B\x4E\x93\xAE\x92\x86\x82\xC5"
    "\x82\xB7\x81\x42\x83\x86\x81\x5B\x83\x55\x81\x5B\x82\xF0\x90\xD8\x82\xE8\x91\xD6\x82\xA6"
    "\x82\xC4\x8F\x49\x97\xB9\x82\xB3\x82\xB9\x82\xC4\x82\xA9\x82\xE7\x8B\x4E\x93\xAE\x82\xB5"
    "\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42";
// "The configuration file could not be read."
const char kTextConfigRead[] =
    "\x90\xDD\x92\xE8\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD"
    "\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// "This application is for the game's own data only." (the text names the game it was made for)
const char kTextDataCheck[] =
    "\x82\xB1\x82\xCC\x83\x41\x83\x76\x83\x8A\x82\xCD\x81\x77\x82\xA9\x82\xE9\x82\xDD\x82\xA0"
    "\x81\x78\x90\xEA\x97\x70\x82\xC5\x82\xB7\x81\x42";
// "The system files could not be read."
const char kTextSystemFiles[] =
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x93\xC7\x82\xDD"
    "\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// "Window creation error"
const char kTextWindowCreate[] = "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x8D\xEC\x90\xAC\x83\x47\x83\x89\x81\x5B";

namespace {

// "Quit the game?"
constexpr const char kTextConfirmExit[] = "\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48";

struct ERRORTEXT {
  uint32_t code;
  const char* text;  // may hold one %s for the file name
};

constexpr ERRORTEXT kErrorTexts[] = {
    // "Memory could not be allocated. Please close other applications."
    {2,
     "\x83\x81\x83\x82\x83\x8A\x8A\x6D\x95\xDB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5"
     "\x82\xBD\x81\x42\x91\xBC\x82\xCC\x83\x41\x83\x76\x83\x8A\x83\x50\x81\x5B\x83\x56\x83\x87"
     "\x83\x93\x82\xF0\x8F\x49\x97\xB9\x82\xB3\x82\xB9\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42"},
    // "SCRIPT : nesting too deep."
    {3, "SCRIPT : \x8A\x4B\x91\x77\x82\xAA\x90\x5B\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81\x42"},
    // "SCRIPT : unsupported command."
    {4,
     "SCRIPT : \x96\xA2\x91\xCE\x89\x9E\x82\xCC\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xC5\x82"
     "\xB7\x81\x42"},
    // "The file could not be read." CR LF " FILENAME : %s"
    {5,
     "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8"
     "\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\r\n FILENAME : %s"},
    // "The file could not be written." CR LF " FILENAME : %s" CR LF "Please check the free disk space."
    {6,
     "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8"
     "\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\r\n FILENAME : %s\r\n\x83\x66\x83\x42"
     "\x83\x58\x83\x4E\x97\x65\x97\xCA\x82\xF0\x83\x60\x83\x46\x83\x62\x83\x4E\x82\xB5\x82\xC4"
     "\x89\xBA\x82\xB3\x82\xA2\x81\x42"},
    // "A surface could not be created."
    {100,
     "\x83\x54\x81\x5B\x83\x74\x83\x46\x83\x58\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73"
     "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // "A texture could not be created."
    {101,
     "\x83\x65\x83\x4E\x83\x58\x83\x60\x83\x83\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73"
     "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // "A sound buffer could not be created."
    {0x110001,
     "\x83\x54\x83\x45\x83\x93\x83\x68\x83\x6F\x83\x62\x83\x74\x83\x40\x82\xCC\x8D\xEC\x90\xAC"
     "\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // "Sound could not be started. Please check that the sound device works."
    {0x80000000u,
     "\x83\x54\x83\x45\x83\x93\x83\x68\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73"
     "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\x83\x54\x83\x45\x83\x93\x83\x68\x83\x66\x83\x6F"
     "\x83\x43\x83\x58\x82\xCC\x93\xAE\x8D\xEC\x82\xF0\x8A\x6D\x94\x46\x82\xB5\x82\xC4\x89\xBA"
     "\x82\xB3\x82\xA2\x81\x42"},
};

// "Some error has occurred."
constexpr const char kTextOtherError[] =
    "\x89\xBD\x82\xE7\x82\xA9\x82\xCC\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD\x81\x42";

constexpr size_t kErrorTextBytes = 260;

}  // namespace

const char* App_GameTitle() { return GameInfo.title; }

void App_ShowStartupBox(const char* textSjis, const char* captionSjis) {
  PlatMsgBox_Show(textSjis ? textSjis : "", captionSjis ? captionSjis : "", PLAT_MB_OK, false);
}

bool App_ConfirmExit() {
  // The box stands over an up-to-date picture.
  GfxDevice_PresentOnPaint();
  App_PauseAll(true);
  PlatInput_ShowCursor(true);
  const int answer = PlatMsgBox_Show(kTextConfirmExit, App_GameTitle(), PLAT_MB_OKCANCEL, true);
  PlatInput_ShowCursor(false);
  App_PauseAll(false);
  return answer == PLAT_IDOK;
}

std::string App_ErrorText(uint32_t code, const char* fileName) {
  const char* format = kTextOtherError;
  for (const ERRORTEXT& e : kErrorTexts) {
    if (e.code == code) {
      format = e.text;
      break;
    }
  }
  const char* percent = std::strstr(format, "%s");
  std::string text;
  if (!percent) {
    text = format;
  } else {
    text.assign(format, percent);
    text += fileName ? fileName : "";
    text += percent + 2;
  }
  // The box's buffer holds 259 bytes; a long file name is cut, never half a character.
  if (text.size() > kErrorTextBytes - 1) {
    size_t keep = 0;
    while (keep < text.size()) {
      const size_t step = PlatText_IsSjisLead(static_cast<unsigned char>(text[keep])) ? 2 : 1;
      if (keep + step > kErrorTextBytes - 1) break;
      keep += step;
    }
    text.resize(keep);
  }
  return text;
}

int32_t App_ShowError(uint32_t code, const char* fileName) {
  // The sound thread reports its own end with code 0: nothing went wrong.
  if (code == 0) return 0;
  PlatInput_ShowCursor(true);
  PlatMsgBox_Show(App_ErrorText(code, fileName), App_GameTitle(), PLAT_MB_OKCANCEL, true);
  PlatInput_ShowCursor(false);
  return 0;
}

int32_t App_ShowVersionDialog() {
  if (ConfigFlags & kConfigFullScreen) App_ToggleFullScreen();
  App_PauseAll(true);
  PlatInput_ShowCursor(true);
  PlatDialog_ShowVersion();
  PlatInput_ShowCursor(false);
  App_PauseAll(false);
  return 1;
}
