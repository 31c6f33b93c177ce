#include "widgetcmd_fixture.h"

#include <cstring>

#include "core/click_rect.h"
#include "core/hit_area.h"
#include "graphics/mouse_cursor.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "script/widget_commands.h"
#include "storage/config.h"
#include "ui/backlog.h"
#include "ui/menu_panel.h"

void WidgetCmdTest::SetUp() {
  GfxCmdTest::SetUp();
  if (HasFatalFailure()) return;
  MenuPanels_Init();
  ClickRects_ResetList();
  HitArea_ResetList();
  ChoiceStyleSettings = CHOICESTYLESETTINGS{};
  Backlog_Reset();
}

void WidgetCmdTest::TearDown() {
  Reset();
  Backlog_Destroy();
  MouseCursor_Destroy();
  ClickRects_FreeAll();
  HitArea_FreeAll();
  GfxCmdTest::TearDown();
}

void WidgetCmdTest::Reset() {
  delete ChoiceList;
  ChoiceList = nullptr;
  for (CButton*& g : ButtonGroups) {
    delete g;
    g = nullptr;
  }
  for (CScrollBar*& b : ScrollBars) {
    delete b;
    b = nullptr;
  }
  MenuPanels_DestroyAll();
}

int WidgetCmdTest::RunAll(const ScriptBuilder& s, int32_t startWait) {
  EXPECT_TRUE(s.Attach());
  InterpreterState.waitState = startWait;
  endedEarly_ = false;
  const uint8_t* ip = Script_GetCodeStart();
  const uint8_t* end = Script_GetCodeImage() + Script_GetCodeSize();
  int n = 0;
  while (ip && ip < end) {
    ip = Script_ExecuteOne(ip, &InterpreterState.waitState, &InterpreterState.contextFlags);
    ++n;
  }
  endedEarly_ = ip == nullptr;
  return n;
}
