/*
 * Describes each dialog as a DLGLAYOUT of items with pixel rectangles and hands it to Dlg_Run,
 * which returns the id of the button that closed it or a negative number when it could not be
 * shown. The PlatDialog functions turn that into their own results and convert between the
 * callers' Shift-JIS and the UTF-8 used for drawing. Headless, no window opens: a queued answer
 * takes the player's place and the box is recorded. The save dialog adds a loop that asks again
 * until a path is accepted or the player gives up.
 */
#include "platform/dialog.h"

#include <SDL.h>

#include "platform/dialog_ui.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "platform/window_internal.h"

namespace {

// Button ids must not be negative, because a negative result of Dlg_Run means the dialog was not
// shown.
constexpr int kVersionOk = 1;
constexpr int kNameOk = 1;
constexpr int kNameCancel = 2;

const char* const kVersionTitle = "バージョン情報";
const char* const kVersionLines[] = {"MORVA.exe", "Execute Program Version", "1.0.0.0", "Script Version", "1.0.0.0"};
const char* const kNameTitle = "名前の変更";
const char* const kNamePrompt = "新しい名前を入力して下さい（最大４文字まで）";

DLGITEM Text(const char* s, PLATRECT r, bool right = false) {
  DLGITEM it;
  it.kind = DlgItemKind::Text;
  it.textUtf8 = s;
  it.rect = r;
  it.rightAligned = right;
  return it;
}

DLGITEM Button(const char* s, int id, PLATRECT r, bool isDefault) {
  DLGITEM it;
  it.kind = DlgItemKind::Button;
  it.textUtf8 = s;
  it.id = id;
  it.rect = r;
  it.isDefault = isDefault;
  return it;
}

}  // namespace

DLGLAYOUT Dlg_VersionLayout() {
  DLGLAYOUT s;
  s.titleUtf8 = kVersionTitle;
  s.width = 360;
  s.height = 172;
  // With the OK id as cancelId, Esc and the close box end the dialog just as OK does.
  s.cancelId = kVersionOk;
  // The footer is 48 pixels high (124 to 172), and the 26-pixel button from 135 to 161 leaves 11
  // above and below it.
  s.footerTop = 124;
  DLGITEM group;
  group.kind = DlgItemKind::Group;
  group.rect = PLATRECT{16, 10, 344, 112};
  s.items.push_back(group);
  s.items.push_back(Text(kVersionLines[0], PLATRECT{36, 34, 324, 54}));
  s.items.push_back(Text(kVersionLines[1], PLATRECT{36, 58, 250, 78}));
  s.items.push_back(Text(kVersionLines[2], PLATRECT{250, 58, 324, 78}, true));
  s.items.push_back(Text(kVersionLines[3], PLATRECT{36, 82, 250, 102}));
  s.items.push_back(Text(kVersionLines[4], PLATRECT{250, 82, 324, 102}, true));
  s.items.push_back(Button("OK", kVersionOk, PLATRECT{136, 135, 224, 161}, true));
  return s;
}

DLGLAYOUT Dlg_NameEntryLayout() {
  DLGLAYOUT s;
  s.titleUtf8 = kNameTitle;
  s.width = 360;
  s.height = 150;
  s.cancelId = kNameCancel;
  s.editLimit = PLAT_NAME_ENTRY_LIMIT;
  s.footerTop = 90;
  s.items.push_back(Text(kNamePrompt, PLATRECT{18, 16, 342, 36}));
  DLGITEM edit;
  edit.kind = DlgItemKind::Edit;
  edit.rect = PLATRECT{18, 44, 342, 72};
  s.items.push_back(edit);
  s.items.push_back(Button("OK", kNameOk, PLATRECT{156, 101, 244, 127}, true));
  s.items.push_back(Button("キャンセル", kNameCancel, PLATRECT{254, 101, 342, 127}, false));
  return s;
}

void PlatDialog_ShowVersion() {
  if (Plat_IsHeadless()) {
    PlatHeadless_RecordBox(PLATBOXRECORD{PlatBoxKind::Version, PlatText_Utf8ToSjis(kVersionTitle), "", 0, true, 1});
    return;
  }
  // A negative result falls through to SDL's own message box with the same lines. If that cannot
  // be shown either, the text goes to Dlg_ReportUnseen.
  if (Dlg_Run(Dlg_VersionLayout(), nullptr) >= 0) return;
  std::string text;
  for (const char* line : kVersionLines) text += std::string(line) + "\n";
  if (!PlatWin_CanShowWindows() ||
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kVersionTitle, text.c_str(), PlatWin_SdlWindow()) != 0)
    Dlg_ReportUnseen(kVersionTitle, text);
}

int PlatDialog_RunNameEntry(std::string* nameSjis) {
  if (Plat_IsHeadless()) {
    int result = 0;
    std::string name;
    if (!PlatHeadless_TakeNameAnswer(&result, &name)) result = 0;
    // The caller's string changes only on OK; after a cancel it keeps its old value.
    if (result == 1 && nameSjis != nullptr) *nameSjis = name;
    PlatHeadless_RecordBox(PLATBOXRECORD{PlatBoxKind::NameEntry, PlatText_Utf8ToSjis(kNameTitle),
                                         PlatText_Utf8ToSjis(kNamePrompt), 0, true, result});
    return result;
  }
  // The field starts empty: a name already in *nameSjis is not offered for editing.
  std::string text;
  int r = Dlg_Run(Dlg_NameEntryLayout(), &text);
  if (r < 0) return -1;
  if (r != kNameOk) return 0;
  if (nameSjis != nullptr) *nameSjis = PlatText_Utf8ToSjis(text);
  return 1;
}

namespace {

constexpr int kSaveOk = 1;
constexpr int kSaveCancel = 2;
const char* const kSaveNameLabel = "ファイル名:";
const char* const kSaveTypeLabel = "ファイルの種類:";
const char* const kSaveButton = "保存";
const char* const kOverwriteQuestion = "は既に存在します。\n上書きしますか?";

// The name part of a path (after its last separator, at single-byte positions).
size_t NameStart(const std::string& sjis) {
  // A Shift-JIS trail byte can equal a separator: 0x95 0x5C is one character whose second byte is
  // the code of '\\'. Skipping trail bytes keeps such a name whole. For "C:\a\b" the result is 5,
  // the index of "b".
  size_t start = 0;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(sjis[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;  // the trail byte is never a separator
    } else if (c == '\\' || c == '/') {
      start = i + 1;
    }
  }
  return start;
}

// Only a dot in the name part counts, so with "bmp" the path "dir.x\pic" becomes "dir.x\pic.bmp"
// while "pic.png" stays. A plain byte search is enough for the dot, since its code lies below
// every Shift-JIS trail byte.
std::string WithDefaultExt(const std::string& sjis, const std::string& ext) {
  if (ext.empty() || sjis.find('.', NameStart(sjis)) != std::string::npos) return sjis;
  return sjis + "." + ext;
}

// The typed path made final; false when the player declined to overwrite it.
bool AcceptPath(const PLATSAVEFILEDESC& d, const std::string& typedSjis, std::string* pathSjis) {
  // The extension is added before the existence check, so the question is about the file the
  // caller will really be given.
  const std::string path = WithDefaultExt(typedSjis, d.defaultExt);
  if (d.confirmOverwrite && PlatFile_Exists(path.c_str())) {
    const std::string question = path.substr(NameStart(path)) + PlatText_Utf8ToSjis(kOverwriteQuestion);
    if (PlatMsgBox_Show(question, d.titleSjis, PLAT_MB_YESNO | PLAT_MB_ICONWARNING, true) != PLAT_IDYES) return false;
  }
  *pathSjis = path;
  return true;
}

}  // namespace

DLGLAYOUT Dlg_SaveFileLayout(const std::string& titleUtf8, const std::string& typesUtf8) {
  DLGLAYOUT s;
  s.titleUtf8 = titleUtf8;
  s.width = 480;
  s.height = 150;
  s.cancelId = kSaveCancel;
  s.footerTop = 92;
  s.items.push_back(Text(kSaveNameLabel, PLATRECT{18, 20, 118, 40}));
  DLGITEM edit;
  edit.kind = DlgItemKind::Edit;
  edit.rect = PLATRECT{120, 16, 462, 44};
  s.items.push_back(edit);
  s.items.push_back(Text(kSaveTypeLabel, PLATRECT{18, 56, 118, 76}));
  // The type is shown as fixed text, not as a list the player can choose from.
  s.items.push_back(Text(typesUtf8.c_str(), PLATRECT{120, 56, 462, 76}));
  s.items.push_back(Button(kSaveButton, kSaveOk, PLATRECT{276, 103, 364, 129}, true));
  s.items.push_back(Button("キャンセル", kSaveCancel, PLATRECT{374, 103, 462, 129}, false));
  return s;
}

int PlatDialog_RunSaveFile(const PLATSAVEFILEDESC& desc, std::string* pathSjis) {
  std::string path;
  // Holds the player's text between turns, so after a No the dialog comes back with what was
  // typed, without the added extension, and not with the initial path.
  std::string typed = desc.initialPathSjis;
  for (;;) {
    int result = 0;
    if (Plat_IsHeadless()) {
      // Each turn takes a fresh answer. After an empty name or a declined overwrite, the loop
      // therefore needs another queued answer, or it ends as cancelled.
      if (!PlatHeadless_TakeSaveFileAnswer(&result, &typed)) result = 0;
      PlatHeadless_RecordBox(PLATBOXRECORD{PlatBoxKind::SaveFile, desc.titleSjis, desc.initialPathSjis, 0, true, result});
      if (result != 1) return result < 0 ? -1 : 0;
    } else {
      std::string types;
      if (!desc.types.empty())
        types = PlatText_SjisToUtf8(desc.types[0].nameSjis);
      std::string text = PlatText_SjisToUtf8(typed);
      const int r = Dlg_Run(Dlg_SaveFileLayout(PlatText_SjisToUtf8(desc.titleSjis), types), &text);
      if (r < 0) return -1;
      if (r != kSaveOk) return 0;
      typed = PlatText_Utf8ToSjis(text);
    }
    // An empty name cannot be accepted, so OK on an empty field simply shows the dialog again.
    if (typed.empty()) continue;
    if (AcceptPath(desc, typed, &path)) break;
  }
  if (pathSjis) *pathSjis = path;
  return 1;
}
