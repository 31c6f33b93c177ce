// The name-entry dialog: the player types a name, which is printed into a text box. Stand-in
// body: ui/seams_name_dialog.cpp.
#pragma once

#include <cstdint>

// The dialog's answers.
inline constexpr int32_t kNameDlgOk = 1;
inline constexpr int32_t kNameDlgCancel = 2;

// Runs the modal dialog for the text box targetBoxId; on OK the entered name (its first 8
// bytes) is printed into that box. Returns the dialog's answer.
int32_t NameDlg_Run(int32_t targetBoxId);
