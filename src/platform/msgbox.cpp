/*
 * Shows message boxes, or in the headless backend answers them from a test's queue. A real box is
 * laid out by Dlg_MessageBoxLayout and run by Dlg_Run; with no font or a negative result SDL's
 * plain box takes over, and where no window can be seen the text goes to stderr and the first
 * button is taken. Buttons and CancelAnswer derive the choices from the type for these paths, so
 * they agree on ids and order. The headless queues, records and observer share one mutex-guarded
 * Recorder, which also serves the name-entry and save-file dialogs.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/dialog.h"
#include "platform/dialog_ui.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "platform/window_internal.h"

namespace {

struct Recorder {
  std::mutex mu;  // boxes may be asked for from a test's helper thread
  // Answers wait here first in, first out; the name and save-file queues below pair a result with
  // its text and are drawn from separately.
  std::deque<int> answers;
  std::deque<std::pair<int, std::string>> names;
  std::deque<std::pair<int, std::string>> saveFiles;
  std::vector<PLATBOXRECORD> boxes;
  std::function<void(const PLATBOXRECORD&)> observer;
};

// A function-local static is built on first use, so the recorder exists however early a test
// queues an answer.
Recorder& R() {
  static Recorder r;
  return r;
}

// Entries from count on hold nothing to show: a box with only OK has id 0 and a null label in its
// second place.
struct BUTTONSET {
  int count;
  int ids[2];
  const char* labels[2];
};

// Order matters: the first button is the default, the one Return presses in the plain box, and the
// answer when a box is unseen or a test queued none. An unknown button type gets a single OK.
BUTTONSET Buttons(uint32_t type) {
  switch (type & PLAT_MB_TYPEMASK) {
    case PLAT_MB_OKCANCEL: return BUTTONSET{2, {PLAT_IDOK, PLAT_IDCANCEL}, {"OK", "キャンセル"}};
    case PLAT_MB_YESNO: return BUTTONSET{2, {PLAT_IDYES, PLAT_IDNO}, {"はい", "いいえ"}};
    default: return BUTTONSET{1, {PLAT_IDOK, 0}, {"OK", nullptr}};
  }
}

int CancelAnswer(uint32_t type) {
  switch (type & PLAT_MB_TYPEMASK) {
    case PLAT_MB_OKCANCEL: return PLAT_IDCANCEL;
    // No button stands for Cancel here, so -1 matches none of the box's ids.
    case PLAT_MB_YESNO: return -1;
    default: return PLAT_IDOK;
  }
}

DlgIcon IconOf(uint32_t type) {
  switch (type & PLAT_MB_ICONMASK) {
    case PLAT_MB_ICONERROR: return DlgIcon::Error;
    case PLAT_MB_ICONQUESTION: return DlgIcon::Question;
    case PLAT_MB_ICONWARNING: return DlgIcon::Warning;
    case PLAT_MB_ICONINFORMATION: return DlgIcon::Information;
    default: return DlgIcon::None;
  }
}

// Lays the box out around its text: icon at the left, text beside it, buttons at the
// bottom right on a strip of their own.
}  // namespace

// Works from the text outwards: wrap and measure it, size the body to the taller of text and icon,
// then place the footer and its buttons. Items are pushed as icon (if there is one), text, then
// buttons from left to right.
DLGLAYOUT Dlg_MessageBoxLayout(CDlgFont& font, const std::string& text, const std::string& caption, uint32_t type,
                               bool owned) {
  constexpr int kMaxTextW = 460, kMargin = 20, kIcon = 32, kButtonW = 88, kButtonH = 26, kGap = 10, kFooterH = 48;
  DLGLAYOUT layout;
  layout.titleUtf8 = caption;
  layout.owned = owned;
  layout.cancelId = CancelAnswer(type);
  DlgIcon icon = IconOf(type);
  int lh = font.LineHeight(kDlgTextPx);
  std::vector<std::u32string> lines = Dlg_WrapText(font, Dlg_Utf8ToUtf32(text), kDlgTextPx, kMaxTextW);
  int textW = 0;
  for (const auto& l : lines) textW = std::max(textW, font.Measure(l, kDlgTextPx));
  int textH = static_cast<int>(lines.size()) * lh;
  // With an icon the text starts at 20 + 32 + 14 = 66, without one at the margin, 20.
  int textX = kMargin + (icon != DlgIcon::None ? kIcon + 14 : 0);
  int bodyH = std::max(textH, icon != DlgIcon::None ? kIcon : 0);
  BUTTONSET bs = Buttons(type);
  int buttonsW = bs.count * kButtonW + (bs.count - 1) * kGap;
  // The widest need wins: text, buttons or 280. A 100-pixel text without icon needs 20 + 100 + 20
  // + 4 = 144 and two buttons need 186 + 40 = 226, so that box is 280 wide. The extra 4 is the
  // slack given to the text rectangle below.
  layout.width = std::max({textX + textW + kMargin + 4, buttonsW + 2 * kMargin, 280});
  layout.footerTop = kMargin + bodyH + kMargin;
  layout.height = layout.footerTop + kFooterH;

  if (icon != DlgIcon::None) {
    DLGITEM it;
    it.kind = DlgItemKind::Icon;
    it.icon = icon;
    // Icon and text are each centred in the body: beside 60 pixels of text the icon starts at 20 +
    // 14 = 34, and beside an icon 20 pixels of text start at 20 + 6 = 26.
    it.rect = PLATRECT{kMargin, kMargin + (bodyH - kIcon) / 2, kMargin + kIcon, kMargin + (bodyH - kIcon) / 2 + kIcon};
    layout.items.push_back(it);
  }
  DLGITEM t;
  t.kind = DlgItemKind::Text;
  t.textUtf8 = text;
  // Wrapped again when drawn, at the same width, so give it the width it was measured at.
  int textTop = kMargin + (bodyH - textH) / 2;
  // An empty text still gets a rectangle of some width, from the 1 used in place of 0.
  t.rect = PLATRECT{textX, textTop, textX + std::max(textW, 1) + 4, textTop + textH};
  layout.items.push_back(t);
  // Right-aligned as a group: in a box 280 wide two buttons start at 280 - 20 - 186 = 74 and 172,
  // and the second ends at 260, one margin from the edge.
  int x = layout.width - kMargin - buttonsW;
  int y = layout.footerTop + (kFooterH - kButtonH) / 2;
  for (int i = 0; i < bs.count; ++i) {
    DLGITEM b;
    b.kind = DlgItemKind::Button;
    b.id = bs.ids[i];
    b.textUtf8 = bs.labels[i];
    b.isDefault = i == 0;
    b.rect = PLATRECT{x, y, x + kButtonW, y + kButtonH};
    layout.items.push_back(b);
    x += kButtonW + kGap;
  }
  return layout;
}

namespace {

// Nowhere to show the box, or nobody to see it: the text goes to the error stream and the box
// takes its first button at once.
int UnseenBox(const std::string& text, const std::string& caption, uint32_t type) {
  Dlg_ReportUnseen(caption, text);
  // The first button is OK or Yes, the same answer a headless box gives when nothing is queued.
  return Buttons(type).ids[0];
}

// Without our own box (no font): the desktop's plain one.
int PlainBox(const std::string& text, const std::string& caption, uint32_t type, bool owned) {
  BUTTONSET bs = Buttons(type);
  SDL_MessageBoxButtonData buttons[2];
  for (int i = 0; i < bs.count; ++i) {
    buttons[i].buttonid = bs.ids[i];
    buttons[i].text = bs.labels[i];
    buttons[i].flags = 0;
  }
  // Return takes the first button. With a lone OK the loop below gives that same button the Escape
  // flag too; in a Yes/No box no button gets it.
  buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  int cancel = CancelAnswer(type);
  for (int i = 0; i < bs.count; ++i) {
    if (bs.ids[i] == cancel) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  // SDL has three kinds of box, so a question and a box without an icon are both shown as
  // information.
  uint32_t flags = (type & PLAT_MB_ICONMASK) == PLAT_MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                   : (type & PLAT_MB_ICONMASK) == PLAT_MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                                      : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = owned ? PlatWin_SdlWindow() : nullptr;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = bs.count;
  data.buttons = buttons;
  int chosen = -1;
  // chosen starts at -1 so that a call which sets no button is told apart from a real choice.
  if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0) return UnseenBox(text, caption, type);
  return chosen;
}

}  // namespace

void Dlg_ReportUnseen(const std::string& captionUtf8, const std::string& textUtf8) {
  std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
}

// Tries the ways to answer in a fixed order: the headless queue, the unseen fallback, our own box,
// then SDL's. The headless test comes first so that a test run returns before video or fonts are
// touched.
int PlatMsgBox_Show(const std::string& textSjis, const std::string& captionSjis, uint32_t type, bool owned) {
  BUTTONSET bs = Buttons(type);
  if (Plat_IsHeadless()) {
    int answer = PlatHeadless_TakeBoxAnswer(bs.ids[0]);
    // The record keeps the Shift-JIS strings as the game passed them; conversion to UTF-8 happens
    // further down, for real boxes. The answer is taken before the observer runs, so one queued
    // from inside the observer goes to the next box.
    PlatHeadless_RecordBox(PLATBOXRECORD{PlatBoxKind::Message, captionSjis, textSjis, type, owned, answer});
    return answer;
  }
  std::string text = PlatText_SjisToUtf8(textSjis);
  std::string caption = PlatText_SjisToUtf8(captionSjis);
  // On a driver that shows nothing, neither our box nor the desktop's (which SDL may still
  // find a display for) would ever be answered.
  if (PlatWin_EnsureVideo() && !PlatWin_CanShowWindows()) return UnseenBox(text, caption, type);
  // Without video there can be no font of ours, and the null sends the box to PlainBox.
  CDlgFont* font = PlatWin_EnsureVideo() ? Dlg_Font() : nullptr;
  int answer = -1;
  if (font != nullptr) answer = Dlg_Run(Dlg_MessageBoxLayout(*font, text, caption, type, owned), nullptr);
  if (answer < 0) answer = PlainBox(text, caption, type, owned);
  return answer;
}

void PlatHeadless_QueueBoxAnswer(int answer) {
  std::lock_guard<std::mutex> lock(R().mu);
  R().answers.push_back(answer);
}

// Refers to the live list, not a snapshot: later boxes are appended to it and
// PlatHeadless_ClearBoxes empties it.
const std::vector<PLATBOXRECORD>& PlatHeadless_Boxes() { return R().boxes; }

void PlatHeadless_ClearBoxes() {
  std::lock_guard<std::mutex> lock(R().mu);
  R().answers.clear();
  R().names.clear();
  R().saveFiles.clear();
  R().boxes.clear();
  R().observer = nullptr;
}

void PlatHeadless_SetBoxObserver(std::function<void(const PLATBOXRECORD&)> observer) {
  std::lock_guard<std::mutex> lock(R().mu);
  R().observer = std::move(observer);
}

void PlatHeadless_QueueNameAnswer(int result, const std::string& nameSjis) {
  std::lock_guard<std::mutex> lock(R().mu);
  R().names.emplace_back(result, nameSjis);
}

bool PlatHeadless_TakeNameAnswer(int* result, std::string* nameSjis) {
  std::lock_guard<std::mutex> lock(R().mu);
  // With nothing queued both outputs are left as they were, so the caller must look at the return
  // value first.
  if (R().names.empty()) return false;
  *result = R().names.front().first;
  *nameSjis = R().names.front().second;
  R().names.pop_front();
  return true;
}

void PlatHeadless_QueueSaveFileAnswer(int result, const std::string& pathSjis) {
  std::lock_guard<std::mutex> lock(R().mu);
  R().saveFiles.emplace_back(result, pathSjis);
}

bool PlatHeadless_TakeSaveFileAnswer(int* result, std::string* pathSjis) {
  std::lock_guard<std::mutex> lock(R().mu);
  // As with names, an empty queue returns false and leaves the outputs alone.
  if (R().saveFiles.empty()) return false;
  *result = R().saveFiles.front().first;
  *pathSjis = R().saveFiles.front().second;
  R().saveFiles.pop_front();
  return true;
}

int PlatHeadless_TakeBoxAnswer(int fallback) {
  std::lock_guard<std::mutex> lock(R().mu);
  // The fallback is the caller's choice; a message box passes its first button.
  if (R().answers.empty()) return fallback;
  int a = R().answers.front();
  R().answers.pop_front();
  return a;
}

void PlatHeadless_RecordBox(const PLATBOXRECORD& record) {
  std::function<void(const PLATBOXRECORD&)> observer;
  {
    std::lock_guard<std::mutex> lock(R().mu);
    R().boxes.push_back(record);
    // The observer is copied under the lock and called after it is let go. It may itself queue
    // answers, clear the boxes or set another observer, and those calls take the same
    // non-recursive mutex. The copy also stays valid if the stored one is replaced meanwhile.
    observer = R().observer;
  }
  if (observer) observer(record);
}
