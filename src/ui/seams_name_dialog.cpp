// Stand-in until the name-entry dialog exists: the player cancels. Reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "ui/name_dialog.h"

int32_t NameDlg_Run(int32_t targetBoxId) {
  return static_cast<int32_t>(Seam_Call("NameDlg_Run", {targetBoxId}, kNameDlgCancel));
}
