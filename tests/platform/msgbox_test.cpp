// Message boxes and dialogs: the headless recorder and its scripted answers, and the
// layouts the real boxes are drawn from.
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "platform/dialog_ui.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace {

// The list of recorded boxes outlives a single test, so it is emptied both before and after each
// one. The backend is chosen first, so that no test here opens a real box.
class HeadlessBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatHeadless_ClearBoxes();
  }
  void TearDown() override { PlatHeadless_ClearBoxes(); }
};

TEST_F(HeadlessBoxes, EveryBoxIsRecordedAsAskedFor) {
  const std::string text = PlatText_Utf8ToSjis("終了しますか？");
  const std::string caption = PlatText_Utf8ToSjis("ゲーム");
  PlatMsgBox_Show(text, caption, PLAT_MB_OKCANCEL | PLAT_MB_ICONQUESTION);
  // The last argument is the owner flag. The call above leaves it out and is expected to be
  // recorded as owned.
  PlatMsgBox_Show("x", "MORVA", PLAT_MB_OK, false);
  const auto& boxes = PlatHeadless_Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, PlatBoxKind::Message);
  EXPECT_EQ(boxes[0].textSjis, text);
  EXPECT_EQ(boxes[0].captionSjis, caption);
  EXPECT_EQ(boxes[0].type, PLAT_MB_OKCANCEL | PLAT_MB_ICONQUESTION);
  EXPECT_TRUE(boxes[0].owned);
  EXPECT_FALSE(boxes[1].owned);
}

// Queued answers are used up in the order they were queued, one for each box shown. The script
// therefore has to follow the order of the calls.
TEST_F(HeadlessBoxes, AnswersComeFromTheScriptThenFromTheFirstButton) {
  PlatHeadless_QueueBoxAnswer(PLAT_IDCANCEL);
  PlatHeadless_QueueBoxAnswer(PLAT_IDNO);
  EXPECT_EQ(PlatMsgBox_Show("a", "c", PLAT_MB_OKCANCEL), PLAT_IDCANCEL);
  EXPECT_EQ(PlatMsgBox_Show("b", "c", PLAT_MB_YESNO), PLAT_IDNO);
  // Nothing queued: the first button.
  EXPECT_EQ(PlatMsgBox_Show("c", "c", PLAT_MB_OKCANCEL), PLAT_IDOK);
  EXPECT_EQ(PlatMsgBox_Show("d", "c", PLAT_MB_YESNO), PLAT_IDYES);
  // The icon bits share the type value with the button bits and must not disturb the choice of the
  // first button.
  EXPECT_EQ(PlatMsgBox_Show("e", "c", PLAT_MB_OK | PLAT_MB_ICONERROR), PLAT_IDOK);
  const auto& boxes = PlatHeadless_Boxes();
  ASSERT_EQ(boxes.size(), 5u);
  // The record keeps the answer given, whether it came from the script (box 0) or from the default
  // (box 3).
  EXPECT_EQ(boxes[0].answer, PLAT_IDCANCEL);
  EXPECT_EQ(boxes[3].answer, PLAT_IDYES);
}

TEST_F(HeadlessBoxes, DialogsAreRecordedAndTheNameComesFromTheScript) {
  PlatDialog_ShowVersion();
  const std::string name = PlatText_Utf8ToSjis("あいうえお");
  // The number is what PlatDialog_RunNameEntry will return, and the text reaches the caller only
  // when that number means accepted. The second entry, with 0, has its text dropped.
  PlatHeadless_QueueNameAnswer(1, name);
  PlatHeadless_QueueNameAnswer(0, "ignored");
  std::string got = "before";
  EXPECT_EQ(PlatDialog_RunNameEntry(&got), 1);
  EXPECT_EQ(got, name);
  got = "kept";
  EXPECT_EQ(PlatDialog_RunNameEntry(&got), 0);
  EXPECT_EQ(got, "kept");                       // a cancelled dialog leaves the caller's text alone
  EXPECT_EQ(PlatDialog_RunNameEntry(&got), 0);  // nothing queued: cancelled
  const auto& boxes = PlatHeadless_Boxes();
  // One version box and three name dialogs: cancelled dialogs are recorded as well, including the
  // one with nothing queued.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].kind, PlatBoxKind::Version);
  EXPECT_EQ(boxes[0].captionSjis, PlatText_Utf8ToSjis("バージョン情報"));
  EXPECT_EQ(boxes[1].kind, PlatBoxKind::NameEntry);
  EXPECT_EQ(boxes[1].captionSjis, PlatText_Utf8ToSjis("名前の変更"));
  EXPECT_EQ(boxes[1].textSjis, PlatText_Utf8ToSjis("新しい名前を入力して下さい（最大４文字まで）"));
}

// ---- layouts ----------------------------------------------------------------------------

bool Inside(const PLATRECT& r, const DLGLAYOUT& s) {
  // The right and bottom edges are exclusive, so they may equal the width and height. The last two
  // comparisons also reject empty or inverted rectangles, which would otherwise pass as inside.
  return r.left >= 0 && r.top >= 0 && r.right <= s.width && r.bottom <= s.height && r.left < r.right &&
         r.top < r.bottom;
}

// Rectangles that only share an edge do not overlap: one ending at 80 and one starting at 80 are
// neighbours.
bool Overlap(const PLATRECT& a, const PLATRECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The rules common to every layout tested here: items lie inside the box, button labels fit,
// buttons do not overlap and there is at least one button. Only buttons are compared with each
// other, so other items may overlap without failing.
void ExpectSound(CDlgFont& font, const DLGLAYOUT& s) {
  std::vector<const DLGITEM*> buttons;
  for (const DLGITEM& it : s.items) {
    EXPECT_TRUE(Inside(it.rect, s)) << it.textUtf8;
    if (it.kind == DlgItemKind::Button) {
      buttons.push_back(&it);
      // A button must be at least 8 pixels wider than its label, which keeps the text off the
      // borders.
      EXPECT_LE(font.Measure(Dlg_Utf8ToUtf32(it.textUtf8), kDlgTextPx), it.rect.right - it.rect.left - 8)
          << "label does not fit: " << it.textUtf8;
    }
  }
  // Starting j after i compares each pair once and never a button with itself.
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j) EXPECT_FALSE(Overlap(buttons[i]->rect, buttons[j]->rect));
  EXPECT_FALSE(buttons.empty());
}

// Layouts are measured with a real font, so these tests are skipped where none is found. The
// fixture only borrows the pointer from Dlg_Font and does not release it.
class BoxLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = Dlg_Font();
    if (font_ == nullptr) GTEST_SKIP() << "no font for the dialogs on this machine";
  }
  CDlgFont* font_ = nullptr;
};

TEST_F(BoxLayout, BoxesHoldTheirTextAndButtons) {
  const char* texts[] = {
      "終了しますか？",
      "ファイルの書き込みに失敗しました。\r\n FILENAME : save\\save000.sav\r\nディスク容量をチェックして下さい。",
      ("別のユーザーが起動中です。ユーザーを切り替えて終了させてから起動して下さい。別のユーザーが起動中です。"
       "ユーザーを切り替えて終了させてから起動して下さい。"),  // one long text
      "",
  };
  const uint32_t types[] = {PLAT_MB_OK, PLAT_MB_OKCANCEL | PLAT_MB_ICONERROR, PLAT_MB_YESNO | PLAT_MB_ICONWARNING,
                            PLAT_MB_OK | PLAT_MB_ICONINFORMATION};
  for (const char* text : texts) {
    for (uint32_t type : types) {
      // Every text meets every button and icon mix, 4 x 4 = 16 layouts. The empty text is among
      // them and must still give a sound box.
      DLGLAYOUT s = Dlg_MessageBoxLayout(*font_, text, "MORVA", type, true);
      ExpectSound(*font_, s);
      // The text, wrapped as it is drawn, fits its place.
      for (const DLGITEM& it : s.items) {
        if (it.kind != DlgItemKind::Text) continue;
        auto lines = Dlg_WrapText(*font_, Dlg_Utf8ToUtf32(it.textUtf8), kDlgTextPx, it.rect.right - it.rect.left);
        // The height needed is the number of wrapped lines times the line height. One pixel of
        // excess is tolerated.
        EXPECT_LE(static_cast<int>(lines.size()) * font_->LineHeight(kDlgTextPx), it.rect.bottom - it.rect.top + 1);
      }
      EXPECT_LE(s.width, 600);  // long texts wrap instead of widening the box
    }
  }
  // Esc and the close box: Cancel, or OK when OK is the only button; a Yes/No box must be answered.
  EXPECT_EQ(Dlg_MessageBoxLayout(*font_, "a", "b", PLAT_MB_OKCANCEL, true).cancelId, PLAT_IDCANCEL);
  EXPECT_EQ(Dlg_MessageBoxLayout(*font_, "a", "b", PLAT_MB_OK, true).cancelId, PLAT_IDOK);
  // A cancel id of -1 means that there is no button for Esc or the close box to stand for.
  EXPECT_EQ(Dlg_MessageBoxLayout(*font_, "a", "b", PLAT_MB_YESNO, true).cancelId, -1);
}

TEST_F(BoxLayout, DialogsHoldTheirItems) {
  ExpectSound(*font_, Dlg_VersionLayout());
  DLGLAYOUT name = Dlg_NameEntryLayout();
  ExpectSound(*font_, name);
  EXPECT_EQ(name.editLimit, PLAT_NAME_ENTRY_LIMIT);
  // The prompt fits on one line above the field.
  for (const DLGITEM& it : name.items) {
    if (it.kind == DlgItemKind::Text) {
      EXPECT_LE(font_->Measure(Dlg_Utf8ToUtf32(it.textUtf8), kDlgTextPx), it.rect.right - it.rect.left);
    }
  }
  std::vector<uint32_t> pic;
  DLGSTATE st;
  st.editUtf8 = std::string(200, 'W');  // far wider than the field: drawn scrolled, never outside it
  st.focus = 1;
  Dlg_Render(*font_, name, st, pic);
  // The picture holds one 32-bit value per pixel, so its size must be width times height whatever
  // the length of the edited text.
  EXPECT_EQ(pic.size(), static_cast<size_t>(name.width) * name.height);
}

TEST_F(BoxLayout, WrappingBreaksAtLineEndsSpacesAndOverflow) {
  // The pair \r\n counts as one line end. Counting it as two would put an empty line after "one".
  auto lines = Dlg_WrapText(*font_, U"one\r\ntwo\nthree", kDlgTextPx, 1000);
  EXPECT_EQ(lines, (std::vector<std::u32string>{U"one", U"two", U"three"}));
  // The limit is exactly the width of the first two words, so a line that just fills it must still
  // fit. The third word overflows, and the space at the break belongs to neither line.
  int w = font_->Measure(U"aaaa bbbb", kDlgTextPx);
  lines = Dlg_WrapText(*font_, U"aaaa bbbb cccc", kDlgTextPx, w);
  EXPECT_EQ(lines, (std::vector<std::u32string>{U"aaaa bbbb", U"cccc"}));
  // Japanese has no spaces: lines break between any two characters, and nothing is lost.
  const std::u32string kana = U"あいうえおかきくけこさしすせそ";
  int width = font_->Measure(U"あいう", kDlgTextPx);
  lines = Dlg_WrapText(*font_, kana, kDlgTextPx, width);
  std::u32string joined;
  for (const auto& l : lines) {
    EXPECT_LE(font_->Measure(l, kDlgTextPx), width);
    // An empty line would not show in the joined text, so it is ruled out separately.
    EXPECT_FALSE(l.empty());
    joined += l;
  }
  EXPECT_EQ(joined, kana);
  // Fifteen characters at about three to a line give five lines. Asking for four leaves room for
  // fonts whose characters differ in width.
  EXPECT_GE(lines.size(), 4u);
}

}  // namespace
