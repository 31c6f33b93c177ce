/*
 * Gives the widget command tests a clean set of widget globals and a written record of the calls
 * the commands make. SetUp installs a seam hook that keeps each call, may replace its answer from
 * answers, and hands it to Record, which writes a stable text line and copies descriptors. RunAll
 * then drives a script one instruction at a time while the hook fills these lists. Reset deletes
 * the widgets before it clears the lists, so calls recorded during deletion are dropped too.
 */
#include "widgetcmd_fixture.h"

#include <cstring>

#include "core/click_rect.h"
#include "core/hit_area.h"
#include "graphics/mouse_cursor.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "script/widget_commands.h"
#include "storage/config.h"
#include "ui/menu_panel.h"

namespace {
bool IsWidgetCall(const std::string& n) {
  for (const char* prefix : {"CTextBrunch", "CButton", "CScrollBar", "CMenuPanel", "MenuPanels_", "Backlog_",
                             "ReadCtl_Skip"})
    if (n.rfind(prefix, 0) == 0) return true;
  return false;
}

// Turns an argument into text that is the same on every run, since a pointer value is not. Known
// widgets are looked up first, then a value above 4294967295 is taken for some other pointer:
// 4294967296 gives "*", while 4294967295 and -1 are printed as numbers.
std::string Label(int64_t a) {
  for (int i = 0; i < kButtonGroupSlots; ++i)
    if (ButtonGroups[i] && a == Seam_Ptr(ButtonGroups[i])) return "g" + std::to_string(i);
  for (int i = 0; i < kScrollBarSlots; ++i)
    if (ScrollBars[i] && a == Seam_Ptr(ScrollBars[i])) return "bar" + std::to_string(i);
  if (ChoiceList && a == Seam_Ptr(ChoiceList)) return "list";
  if (a > 0xFFFFFFFFll) return "*";
  return std::to_string(a);
}

std::string Str(const char* s) { return s ? s : "(null)"; }
}  // namespace

void WidgetCmdTest::SetUp() {
  GfxCmdTest::SetUp();
  // A fatal failure in the base SetUp only returns from that function, so it has to be checked
  // before the engine is used here.
  if (HasFatalFailure()) return;
  MenuPanels_Init();
  ClickRects_ResetList();
  HitArea_ResetList();
  ChoiceStyleSettings = CHOICESTYLESETTINGS{};
  Seam_SetHook([this](const SEAMCALL& c, int64_t* answer) {
    calls.push_back(c);
    auto it = answers.find(c.name);
    if (it != answers.end()) *answer = it->second;
    Record(c);
  });
}

void WidgetCmdTest::TearDown() {
  Reset();
  Seam_SetHook(nullptr);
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
  trace.clear();
  buttons.clear();
  styles.clear();
  barDescs.clear();
  itemDescs.clear();
  calls.clear();
}

void WidgetCmdTest::Record(const SEAMCALL& c) {
  const std::string name = c.name;
  // Reading the bar's maximum is a detail of clamping, not a call the commands make.
  if (!IsWidgetCall(name) || name == "CScrollBar::Maximum") return;
  std::string text = name + "(";
  for (int i = 0; i < c.argCount; ++i) {
    if (i) text += ",";
    // Menu panels are named by their key.
    if (name.rfind("CMenuPanel", 0) == 0 && i == 0) {
      // The first argument is read as a live CMenuPanel, so this must run during the call. A panel
      // with key 3 is written as "panel3".
      text += "panel" + std::to_string(reinterpret_cast<const CMenuPanel*>(c.args[0])->Key());
      continue;
    }
    text += Label(c.args[i]);
  }
  trace.push_back(text + ")");
  if (name == "CButton::AddButton") {
    const auto* d = reinterpret_cast<const BUTTONDESC*>(c.args[2]);
    // The copied descriptor holds only the image pointer, so its text is saved beside it for
    // checks made after the call.
    buttons.push_back({*d, Str(d->image)});
  } else if (name == "CTextBrunch::SetStyles") {
    for (int i = 1; i <= 2; ++i) {
      const auto* d = reinterpret_cast<const CHOICESTYLEDESC*>(c.args[i]);
      styles.push_back({*d, Str(d->hoverImage), Str(d->frameImage), Str(d->showSound), Str(d->hoverSound),
                        Str(d->decideSound)});
    }
  } else if (name == "CScrollBar::Setup") {
    std::vector<uint8_t> b(kScrollBarDescBytes);
    ScrollBarDesc_ToBytes(*reinterpret_cast<const SCROLLBARDESC*>(c.args[1]), b.data());
    barDescs.push_back(b);
  } else if (name == "CScrollBar::AddItem") {
    std::vector<uint8_t> b(kScrollItemDescBytes);
    ScrollItemDesc_ToBytes(*reinterpret_cast<const SCROLLITEMDESC*>(c.args[1]), b.data());
    itemDescs.push_back(b);
  }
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
    // The instruction that returns null is counted as well: if the second of three ends the
    // script, the result is 2 and EndedEarly() is true.
    ++n;
  }
  endedEarly_ = ip == nullptr;
  return n;
}
