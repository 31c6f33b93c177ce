// The small toolkit behind the layer's boxes and dialogs: a dialog is laid out in pixels,
// drawn in software into one picture (text through the platform's font service) and run
// modally in a window of its own. Internal to src/platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

enum class DlgItemKind { Text, Button, Edit, Group, Icon };

// Icon kinds drawn beside a box's text.
enum class DlgIcon { None, Error, Question, Warning, Information };

struct DLGITEM {
  DlgItemKind kind = DlgItemKind::Text;
  PLATRECT rect{0, 0, 0, 0};  // dialog pixels
  std::string textUtf8;
  int id = 0;              // what a button returns
  bool isDefault = false;  // the button Enter presses when no other button has the focus
  DlgIcon icon = DlgIcon::None;
  bool rightAligned = false;  // text items
};

struct DLGLAYOUT {
  std::string titleUtf8;
  int width = 0;
  int height = 0;
  std::vector<DLGITEM> items;
  int cancelId = -1;  // what Esc and the close box return; -1: neither closes the dialog
  int editLimit = 0;  // characters the edit field takes (0: no limit)
  int footerTop = 0;  // the button strip below this row has its own shade (0: none)
  bool owned = true;  // the main window, when there is one, waits for the dialog
};

// What a running dialog looks like at a moment: the focused item, a pressed button, the
// field's text and the input method's unfinished text.
struct DLGSTATE {
  int focus = -1;    // index into items
  int pressed = -1;  // index of a button held down by the pointer
  std::string editUtf8;
  std::string compositionUtf8;
  bool caretOn = true;
};

// The dialogs' face at the sizes they use, from the platform's font service. Open fails
// without fonts.
class CDlgFont {
 public:
  CDlgFont();
  ~CDlgFont();
  CDlgFont(const CDlgFont&) = delete;
  CDlgFont& operator=(const CDlgFont&) = delete;

  bool Open();
  bool IsOpen() const;
  // Advance width of a line of text at a pixel size.
  int Measure(const std::u32string& text, int px);
  int LineHeight(int px) const { return px + px / 3 + 1; }
  // Draws one line with its top-left at (x, y), clipped to the picture.
  void Draw(std::vector<uint32_t>& pic, int picW, int picH, int x, int y, const std::u32string& text, int px,
            uint32_t colour);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Text size of the dialogs, pixels.
inline constexpr int kDlgTextPx = 14;

std::u32string Dlg_Utf8ToUtf32(const std::string& s);
std::string Dlg_Utf32ToUtf8(const std::u32string& s);
// Splits text into lines no wider than maxWidth: at line breaks ("\n", "\r\n"), else before
// the character that would overflow (after a space when the line has one).
std::vector<std::u32string> Dlg_WrapText(CDlgFont& font, const std::u32string& text, int px, int maxWidth);

// Draws the whole dialog into a picture of layout.width x layout.height (0xAARRGGBB values).
void Dlg_Render(CDlgFont& font, const DLGLAYOUT& layout, const DLGSTATE& state, std::vector<uint32_t>& pic);

// Runs the dialog modally; the main window, when there is one, is its owner. Returns the id
// of the button chosen (or layout.cancelId), and the field's text through editUtf8 when the
// dialog has one. -1 when the dialog cannot be shown (no display, a video driver that shows
// nothing, no font).
int Dlg_Run(const DLGLAYOUT& layout, std::string* editUtf8);

// What a box nobody can see would have said, written to the error stream (UTF-8).
void Dlg_ReportUnseen(const std::string& captionUtf8, const std::string& textUtf8);

// The layouts of the layer's boxes and dialogs (texts in UTF-8).
DLGLAYOUT Dlg_MessageBoxLayout(CDlgFont& font, const std::string& text, const std::string& caption, uint32_t type,
                               bool owned);
DLGLAYOUT Dlg_VersionLayout();
DLGLAYOUT Dlg_NameEntryLayout();
DLGLAYOUT Dlg_SaveFileLayout(const std::string& titleUtf8, const std::string& typesUtf8);

// The shared face (opened on first use and kept, since boxes can come until the very end;
// null when no font can be found).
CDlgFont* Dlg_Font();
