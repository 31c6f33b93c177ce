// Button groups: adding and moving entries, the state table, keys, mouse hover and press,
// close states, the saved block and its restore.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/hit_area.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "support/anm_writer.h"
#include "ui/button.h"
#include "ui_fixture.h"

namespace {

class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    if (HasFatalFailure()) return;
    Image("btn", 40, 20);
    group_ = new CButton(3, 0, "");
  }
  void TearDown() override {
    delete group_;
    group_ = nullptr;
    WidgetTest::TearDown();
  }
  // An entry of image "btn" with a 40 x 20 rectangle at (x, y).
  int32_t Add(int32_t index, int32_t x, int32_t y, int32_t code = 100) {
    BUTTONDESC d{};
    d.image = "btn";
    d.left = x;
    d.top = y;
    d.right = x + 40;
    d.bottom = y + 20;
    d.code = code;
    return group_->AddButton(index, d);
  }
  int32_t State(int32_t i) const { return group_->Entry(i) ? group_->Entry(i)->state : -1; }
  // Ends every appear animation (the animation system's report).
  void Appeared() {
    for (int32_t i = 0; i < kButtonEntries; ++i)
      if (State(i) == kButtonAppearing) group_->SetState(i, kButtonIdle, 0);
  }

  CButton* group_ = nullptr;
};

TEST_F(ButtonTest, AddingRemovingAndMoving) {
  EXPECT_EQ(Add(300, 0, 0), 0);  // above 254: the first free entry
  EXPECT_EQ(Add(2, 100, 0), 2);
  EXPECT_EQ(Add(300, 0, 0), 1);
  EXPECT_EQ(Add(254, 0, 0), 254);
  BUTTONDESC none{};
  none.image = "missing";
  EXPECT_EQ(group_->AddButton(5, none), -1);
  EXPECT_EQ(group_->Entry(0)->state, kButtonDisabled) << "every entry waits for the show";
  // A full group refuses.
  for (int32_t i = 0; i < kButtonEntries; ++i)
    if (!group_->Entry(i)) {
      ASSERT_EQ(Add(i, 0, 0), i);
    }
  EXPECT_EQ(Add(300, 0, 0), -1);
  group_->RemoveAll();
  EXPECT_EQ(group_->Entry(0), nullptr);

  // Moving shifts the rectangle; the hit item is cut to the clip rectangle.
  ASSERT_EQ(Add(4, 100, 100), 4);
  BUTTONDESC noHit{};
  noHit.image = "btn";
  noHit.noHit = 1;
  ASSERT_EQ(group_->AddButton(6, noHit), 6);
  EXPECT_FALSE(group_->MoveBy(6, 5, 5));
  EXPECT_FALSE(group_->MoveBy(7, 5, 5));
  EXPECT_TRUE(group_->MoveTo(4, 200, 300));
  EXPECT_TRUE(group_->MoveBy(kButtonEntries, 10, -10));
  const int32_t want[4] = {210, 290, 250, 310};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(group_->Entry(4)->rect[k], want[k]);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(group_->GetCentre(4, &x, &y));
  EXPECT_EQ(x, 230);
  EXPECT_EQ(y, 300);
  group_->Show(1);
  EXPECT_NE(HitArea_FindAt(240, 305, 0), nullptr);
  group_->SetClipRect(0, 0, 230, 720);
  group_->MoveBy(4, 0, 0);
  EXPECT_NE(HitArea_FindAt(220, 305, 0), nullptr);
  EXPECT_EQ(HitArea_FindAt(240, 305, 0), nullptr) << "cut to the clip rectangle";
  group_->SetClipRect(0, 0, 100, 100);
  group_->MoveBy(4, 0, 0);
  EXPECT_EQ(HitArea_FindAt(220, 305, 0), nullptr) << "an empty cut clears the item";
  // The graphics side deleting the object takes the entry out.
  CDisplayObject* obj = group_->GetObject(4);
  ASSERT_NE(obj, nullptr);
  SceneList_DeleteObject(obj);
  SceneList_SnapshotAll();
  SceneList_Sweep();
  EXPECT_EQ(group_->Entry(4), nullptr);
}

TEST_F(ButtonTest, KeysSkipWhatIsNotSelectableAndWrap) {
  Add(0, 0, 0, 10);
  Add(5, 0, 50, 15);
  Add(9, 0, 100, 19);
  EXPECT_EQ(group_->OnKey(40, nullptr), -1);
  EXPECT_FALSE(group_->HasSelection()) << "a hidden group answers no key";
  group_->Show(0);
  Appeared();
  group_->Disable(9);
  EXPECT_EQ(State(9), kButtonDisabled);
  struct STEP {
    int32_t key, result, hovered;
  };
  const STEP steps[] = {
      {13, -1, -1},  // nothing hovered: Enter does nothing
      {40, -1, 0},   // any other key hovers the first selectable entry
      {39, -1, 5},
      {39, -1, 0},   // 9 is disabled: past 254 back to 0
      {37, -1, 5},   // and back the other way
      {65, -1, 5},
  };
  for (const STEP& s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(group_->OnKey(s.key, nullptr), s.result);
    EXPECT_EQ(group_->Hovered(), s.hovered);
  }
  EXPECT_EQ(State(5), kButtonHovered);
  EXPECT_EQ(State(0), kButtonIdle) << "without animations the leave is over at once";
  int32_t pressed = 0;
  EXPECT_EQ(group_->OnKey(13, &pressed), 15);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(State(5), kButtonPressed);
  EXPECT_EQ(group_->Pressed(), 5);
  EXPECT_EQ(group_->OnKey(32, nullptr), -1) << "a pressed entry is not selectable";

  // With only one selectable entry a step finds nothing.
  group_->SetState(5, kButtonHovered, 0);
  group_->Disable(0);
  EXPECT_EQ(group_->OnKey(39, nullptr), -1);
  EXPECT_EQ(group_->Hovered(), 5);

  // Select(-2) skips the disabled; the mouse hovers and presses them anyway.
  group_->Select(-1);
  group_->Disable(5);
  group_->Select(-2);
  EXPECT_EQ(group_->Hovered(), -1);
  group_->Select(9);
  EXPECT_EQ(State(9), kButtonHovered);
  EXPECT_EQ(group_->Decide(-2), 19);
  EXPECT_EQ(State(9), kButtonPressed);
}

TEST_F(ButtonTest, ChecksAndEnabling) {
  Add(0, 0, 0, static_cast<int32_t>(0xFFFF0101u));  // a mode button
  Add(1, 0, 50, 7);
  group_->Show(0);
  Appeared();
  struct STEP {
    const char* what;
    void (*op)(CButton*, int32_t);
    int32_t entry, state;
    bool checked;
  };
  const STEP steps[] = {
      {"check", [](CButton* g, int32_t e) { g->Check(e); }, 0, kButtonChecking, true},
      {"disable checked: checked idle", [](CButton* g, int32_t e) { g->Disable(e); }, 0, kButtonCheckedIdle, true},
      {"uncheck (no animation: over at once)", [](CButton* g, int32_t e) { g->Uncheck(e); }, 0, kButtonIdle, false},
      {"toggle", [](CButton* g, int32_t e) { g->Toggle(e); }, 0, kButtonChecking, true},
      {"toggle back", [](CButton* g, int32_t e) { g->Toggle(e); }, 0, kButtonIdle, false},
      {"disable", [](CButton* g, int32_t e) { g->Disable(e); }, 0, kButtonDisabled, false},
      {"enable unchecked: idle", [](CButton* g, int32_t e) { g->Enable(e); }, 0, kButtonIdle, false},
      {"a normal button cannot be checked", [](CButton* g, int32_t e) { g->Check(e); }, 1, kButtonIdle, false},
  };
  for (const STEP& s : steps) {
    SCOPED_TRACE(s.what);
    s.op(group_, s.entry);
    EXPECT_EQ(State(s.entry), s.state);
    EXPECT_EQ((group_->Entry(s.entry)->flags & kButtonChecked) != 0, s.checked);
  }
  // Pressing a mode button toggles it and records no press.
  group_->Select(0);
  EXPECT_EQ(group_->Decide(-2), static_cast<int32_t>(0xFFFF0101u));
  EXPECT_EQ(State(0), kButtonChecking);
  EXPECT_EQ(group_->Pressed(), -1);
  EXPECT_TRUE(group_->IsPressDone());
}

TEST_F(ButtonTest, ClosingAndPressDone) {
  // An image whose ANM runs for a while: the press is done when its players stop.
  AnmWriter w(1);
  w.Cmd(0, 7, {10, 0, 500});
  std::vector<uint8_t> anm = w.Build();
  {
    FILE* f = std::fopen((root_ / "graph" / "slow.anm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(anm.data(), 1, anm.size(), f);
    std::fclose(f);
  }
  Add(0, 0, 0, 40);
  group_->Show(0);
  Appeared();
  group_->Select(0);
  EXPECT_EQ(group_->Decide(-2), 40);
  CDisplayObject::LoadAnm(group_->GetObject(0), 0, "slow.anm");
  CDisplayObject::StartAnmSlot(group_->GetObject(0), 0, false, 0);
  EXPECT_FALSE(group_->IsPressDone());
  CDisplayObject::StopAnm(group_->GetObject(0));
  EXPECT_TRUE(group_->IsPressDone());

  group_->BeginClose();
  EXPECT_EQ(group_->ShownState(), 3);
  EXPECT_EQ(group_->IsShown(), 0);
  EXPECT_EQ(group_->OnKey(40, nullptr), -1);
  EXPECT_EQ(HitArea_FindAt(10, 10, 0), nullptr);
  group_->SetState(0, kButtonIdle, 0);
  group_->Show(2);  // re-opened without the appear animations; the hover leaves
  EXPECT_EQ(group_->ShownState(), 1);
  EXPECT_EQ(State(0), kButtonLeaving) << "an animated image reports the end of its leave";
  EXPECT_EQ(group_->Hovered(), -1);
  EXPECT_EQ(group_->CloseMode(), 2);
  EXPECT_NE(HitArea_FindAt(10, 10, 0), nullptr);
  group_->Hide();
  EXPECT_EQ(group_->ShownState(), 0);
  EXPECT_EQ(HitArea_FindAt(10, 10, 0), nullptr);
}

// The saved block, written by hand: a group "menu" with entry 2 (a mode button) shown and
// closing in close mode 1.
TEST_F(ButtonTest, SavedBlockAndRestore) {
  Image("menu", 1280, 720, 0x00000000u);
  CButton named(7, 0, "menu");
  BUTTONDESC d{};
  d.image = "btn";
  d.left = 10;
  d.top = 20;
  d.right = 50;
  d.bottom = 40;
  d.code = static_cast<int32_t>(0xFFFF0002u);
  d.modeTarget = 0x1234;
  ASSERT_EQ(named.AddButton(2, d), 2);
  named.Show(1);
  named.BeginClose();
  const uint32_t objectId = named.GetObject(2)->id;

  std::vector<uint8_t> want(kButtonBlockBytes, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) want[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 10248);
  put(4, 255);
  std::memcpy(&want[8], "menu", 4);
  const size_t r = 40 + 2 * 40;
  const uint32_t record[10] = {1, 0, objectId, 10, 20, 50, 40, 1, 0xFFFF0002u, 0x1234};
  for (int i = 0; i < 10; ++i) put(r + 4 * i, record[i]);
  put(10240, 3);
  put(10244, 1);
  EXPECT_EQ(named.Serialize(nullptr), kButtonBlockBytes);
  std::vector<uint8_t> got(kButtonBlockBytes);
  ASSERT_EQ(named.Serialize(got.data()), kButtonBlockBytes);
  EXPECT_EQ(got, want);

  char name[32];
  CButton::SavedName(got.data(), got.size(), name);
  EXPECT_STREQ(name, "menu");
  // Restored: the same entry on the same object, shown and then closed again.
  CButton back(7, 0, name);
  EXPECT_EQ(CButton::Restore(&back, got.data(), got.size()), 10248);
  const BUTTONENTRY* e = back.Entry(2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->object->id, objectId);
  EXPECT_EQ(e->rect[2], 50);
  EXPECT_EQ(e->modeTarget, 0x1234);
  EXPECT_EQ(e->flags, kButtonModeFlag);
  EXPECT_EQ(back.ShownState(), 3);
  EXPECT_EQ(back.CloseMode(), 1);

  // A saved disabled entry comes back disabled; a short or foreign block restores nothing.
  put(r + 28, 0);
  put(10240, 1);
  CButton again(8, 0, "");
  EXPECT_EQ(CButton::Restore(&again, want.data(), want.size()), 10248);
  ASSERT_NE(again.Entry(2), nullptr);
  EXPECT_EQ(again.Entry(2)->state, kButtonDisabled);
  CButton none(9, 0, "");
  EXPECT_EQ(CButton::Restore(&none, want.data(), want.size() - 1), 0);
  put(0, 10000);
  EXPECT_EQ(CButton::Restore(&none, want.data(), want.size()), 0);
  EXPECT_EQ(none.Entry(2), nullptr);
}

}  // namespace
