// The name-entry dialog: the player types a name, which is printed into a text box from which
// the script takes it.
#pragma once

#include <cstdint>
#include <string>

class CTextBox;

// The dialog's answers.
inline constexpr int32_t kNameDlgOk = 1;
inline constexpr int32_t kNameDlgCancel = 0;
inline constexpr int32_t kNameDlgFailed = -1;
// The name kept: at most 8 bytes (four double-byte characters).
inline constexpr size_t kNameDlgBytes = 8;

// Runs the modal dialog for the text box targetBoxId; on OK the entered name (its first 8
// bytes) is printed into that box as typed. 1 OK, 0 cancel or close, -1 when the dialog cannot
// be shown.
int32_t NameDlg_Run(int32_t targetBoxId);
// op 0 remembers id as the target box; op 1 answers the target box (null when none).
CTextBox* NameDlg_TargetBox(int32_t op, int32_t id = 0);
// The typed name (Shift-JIS) cut to 8 bytes; a double-byte character cut in half is dropped.
std::string NameDlg_CutName(const std::string& typedSjis);
