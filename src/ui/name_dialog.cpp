#include "ui/name_dialog.h"

#include <algorithm>

#include "platform/dialog.h"
#include "text/font.h"
#include "text/text_box.h"

namespace {
int32_t TargetBoxId = -1;
}  // namespace

CTextBox* NameDlg_TargetBox(int32_t op, int32_t id) {
  if (op == 0) {
    TargetBoxId = id;
    return nullptr;
  }
  return TextBoxes_Find(TargetBoxId);
}

std::string NameDlg_CutName(const std::string& typedSjis) {
  std::string name = typedSjis.substr(0, std::min(typedSjis.size(), kNameDlgBytes));
  // Walk the characters: a lead byte left without its trail byte by the cut goes.
  size_t i = 0;
  while (i < name.size()) {
    const bool lead = Sjis_IsDoubleByte(static_cast<uint8_t>(name[i]));
    if (lead && i + 1 >= name.size()) {
      name.resize(i);
      break;
    }
    i += lead ? 2 : 1;
  }
  // The field's text ends at its first zero.
  const size_t zero = name.find('\0');
  if (zero != std::string::npos) name.resize(zero);
  return name;
}

int32_t NameDlg_Run(int32_t targetBoxId) {
  NameDlg_TargetBox(0, targetBoxId);
  std::string typed;
  // The dialog switches the input method off as it closes: the game reads keys, not text.
  const int r = PlatDialog_RunNameEntry(&typed);
  if (r < 0) return kNameDlgFailed;
  if (r != 1) return kNameDlgCancel;
  const std::string name = NameDlg_CutName(typed);
  if (CTextBox* box = NameDlg_TargetBox(1)) {
    CTextBox::Clear(box);
    // Printed as typed: a name is no script text, so a backslash is only a backslash.
    for (size_t i = 0; i < name.size();) {
      const uint8_t c0 = static_cast<uint8_t>(name[i]);
      const uint8_t c1 = i + 1 < name.size() ? static_cast<uint8_t>(name[i + 1]) : 0;
      const uint16_t code = static_cast<uint16_t>(c0 | c1 << 8);
      if (c1 != 0 && Sjis_IsDoubleByte(c0)) {
        if (!CTextBox::PutWide(box, code, box->colors)) break;
        i += 2;
      } else {
        if (!CTextBox::PutNarrow(box, c0, box->colors)) break;
        i += 1;
      }
    }
  }
  return kNameDlgOk;
}
