// Menu panels: edge placement and slides, hit areas by edge hiding, sub-panels and pop-ups, the
// key layer, and the links that must never form a loop.
#include <gtest/gtest.h>

#include <vector>

#include "core/hit_area.h"
#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "graphics/gfx_texture.h"
#include "graphics/renderer.h"
#include "graphics/scene_list.h"
#include "ui/key_layers.h"
#include "ui/menu_panel.h"
#include "ui_fixture.h"

namespace {

class MenuPanelTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    MenuPanels_Init();
    Image("base_wide", 300, 100);
    Image("base_small", 100, 60);
    Image("item", 40, 20);
  }
  void TearDown() override {
    MenuPanels_DestroyAll();
    WidgetTest::TearDown();
  }
  static std::pair<int32_t, int32_t> Pos(const CMenuPanel* p) {
    int32_t x, y;
    p->BasePosition(&x, &y);
    return {x, y};
  }
  // The hit areas of a panel by owner kind, in list order.
  static std::vector<int32_t> Kinds(const CMenuPanel* p) {
    std::vector<int32_t> kinds;
    for (CHitArea* a = HitArea_First(); a; a = a->next)
      if (a->owner == p) kinds.push_back(a->ownerKind);
    return kinds;
  }
  // An edge panel with one plain item (value 0x100, key 'A') at (10, 10) of the base.
  CMenuPanel* EdgePanel(int32_t key, const char* base, int32_t edge, int32_t openStrip, int32_t closeStrip) {
    CMenuPanel* p = MenuPanels_Create(key);
    EXPECT_TRUE(p->SetBase(base, kMenuModeEdge, edge, openStrip, closeStrip));
    EXPECT_EQ(p->AddItem(0, "item", 10, 10, 40, 20), 0);
    EXPECT_TRUE(p->SetItemAction(0, kMenuActionPlain, 3, 0x100, 0, 'A'));
    return p;
  }
};

}  // namespace

TEST_F(MenuPanelTest, EdgePanelsSlideInFiveFrames) {
  struct CASE {
    const char* base;
    int32_t edge;
    std::pair<int32_t, int32_t> hidden;
    std::vector<std::pair<int32_t, int32_t>> steps;
  };
  const CASE cases[] = {
      {"base_wide", kMenuEdgeRight, {1280, 0}, {{1219, 0}, {1158, 0}, {1097, 0}, {1036, 0}, {980, 0}}},
      {"base_wide", kMenuEdgeTop, {0, -100}, {{0, -79}, {0, -58}, {0, -37}, {0, -16}, {0, 0}}},
      {"base_small", kMenuEdgeLeft, {-100, 0}, {{-79, 0}, {-58, 0}, {-37, 0}, {-16, 0}, {0, 0}}},
      {"base_small", kMenuEdgeBottom, {0, 720}, {{0, 707}, {0, 694}, {0, 681}, {0, 668}, {0, 660}}},
  };
  int32_t key = 1;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.edge);
    CMenuPanel* p = EdgePanel(key++, c.base, c.edge | kMenuEdgeHidden, 20, 600);
    EXPECT_EQ(Pos(p), c.hidden);
    p->Open(1, nullptr);
    EXPECT_EQ(Kinds(p), (std::vector<int32_t>{kHitOwnerPanelOpenStrip})) << "only the open strip is live";
    p->Extend(1);
    EXPECT_TRUE(p->IsExtended());
    EXPECT_EQ(MenuPanels_SlidingCount(), 1);
    for (const auto& step : c.steps) {
      EXPECT_FALSE(p->HasSelection() && p->IsSliding());
      MenuPanels_StepSlides();
      EXPECT_EQ(Pos(p), step);
    }
    EXPECT_EQ(MenuPanels_SlidingCount(), 0);
    EXPECT_EQ(Kinds(p), (std::vector<int32_t>{kHitOwnerMenuPanel, kHitOwnerPanelCloseStrip}));
    // The item moved with the base; retracting jumps back at once.
    const auto at = Pos(p);
    EXPECT_EQ(p->Item(0).rect[0], at.first + 10);
    EXPECT_EQ(p->Item(0).rect[1], at.second + 10);
    p->Extend(0);
    EXPECT_EQ(Pos(p), c.hidden);
    EXPECT_EQ(Kinds(p), (std::vector<int32_t>{kHitOwnerPanelOpenStrip}));
  }
}

TEST_F(MenuPanelTest, StripsFollowTheEdgeAndThePointer) {
  CMenuPanel* p = EdgePanel(1, "base_wide", kMenuEdgeTop | kMenuEdgeHidden, 8, 140);
  p->Open(1, nullptr);
  // The pointer reaches the open strip: the panel slides in; once in, the close strip takes the
  // region beyond it.
  HitArea_OnMouseMove(640, 4, 0);
  EXPECT_TRUE(p->IsExtended());
  for (int i = 0; i < kMenuSlideFrames; ++i) MenuPanels_StepSlides();
  EXPECT_EQ(Pos(p), (std::pair<int32_t, int32_t>{0, 0}));
  HitArea_OnMouseMove(20, 15, 0);
  EXPECT_EQ(p->Hovered(), 0);
  HitArea_OnMouseMove(640, 300, 0);
  EXPECT_FALSE(p->IsExtended());
  EXPECT_EQ(Pos(p), (std::pair<int32_t, int32_t>{0, -100}));
}

TEST_F(MenuPanelTest, WithoutEdgeHidingOnlyTheItemsAreLive) {
  CMenuPanel* p = EdgePanel(1, "base_wide", kMenuEdgeRight | kMenuEdgeHidden, 1260, 900);
  p->Open(0, nullptr);
  EXPECT_EQ(Kinds(p), (std::vector<int32_t>{kHitOwnerMenuPanel}));
  p->Extend(1);
  EXPECT_FALSE(p->IsExtended()) << "never slides";
  EXPECT_EQ(MenuPanels_SlidingCount(), 0);
  // Edge hiding on (full screen) and off again (a window).
  MenuPanels_SetAutoHide(1);
  EXPECT_EQ(Kinds(p), (std::vector<int32_t>{kHitOwnerPanelOpenStrip}));
  MenuPanels_SetAutoHide(0);
  EXPECT_EQ(Kinds(p), (std::vector<int32_t>{kHitOwnerMenuPanel}));
  // The item mask: an item shown only while hiding is on has no hit area now.
  EXPECT_TRUE(p->SetItemAction(0, kMenuActionPlain, 1, 0x100, 0, 'A'));
  p->BuildHitAreas(0);
  CHitArea* a = HitArea_First();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->HitTest(1280 - 300 + 20, 15, 0), -1);
}

TEST_F(MenuPanelTest, ASubPanelItemClosesAndReopensItsChild) {
  CMenuPanel* root = EdgePanel(1, "base_wide", kMenuEdgeTop, 0, 0);
  ASSERT_EQ(root->AddItem(1, "item", 60, 10, 40, 20), 1);
  ASSERT_TRUE(root->SetItemAction(1, kMenuActionSubPanel, 3, 2, 0, 'S'));
  CMenuPanel* sub = MenuPanels_Create(2);
  ASSERT_TRUE(sub->SetBase("base_small", 2, kMenuEdgeBottom, 0, 0));
  ASSERT_EQ(sub->AddItem(0, "item", 0, 0, 40, 20), 0);
  ASSERT_TRUE(sub->SetItemAction(0, kMenuActionPlain, 3, 0x200, 0, 'B'));
  root->Open(0, nullptr);
  EXPECT_EQ(root->Decide(1), -2);
  EXPECT_TRUE(sub->IsOpen());
  EXPECT_EQ(sub->Parent(), root);
  EXPECT_EQ(root->ChildItem(), 1);
  EXPECT_EQ(MenuPanels_OpenEdge(), root);
  EXPECT_EQ(root->Decide(1), -2);
  EXPECT_FALSE(sub->IsOpen());
  EXPECT_EQ(root->ChildItem(), -1);
  EXPECT_EQ(root->Decide(1), -2);
  EXPECT_TRUE(sub->IsOpen());
  // A key of the child decides with the pointer elsewhere and closes the chain from its root.
  EXPECT_EQ(KeyLayers_Dispatch('B', 3), 0x200);
  EXPECT_FALSE(sub->IsOpen());
  EXPECT_EQ(root->Child(), nullptr);
  EXPECT_TRUE(root->IsOpen()) << "an edge panel only retracts";
  // The sub-panel item's own key opens the child: handled, no value.
  EXPECT_EQ(KeyLayers_Dispatch('S', 0), -2);
  EXPECT_TRUE(sub->IsOpen());
  // A press elsewhere dismisses the open edge panel unless a hover is on its chain.
  sub->Select(0);
  MenuPanels_DismissOpen();
  EXPECT_TRUE(sub->IsOpen());
  sub->Select(-1);
  root->Select(-1);
  MenuPanels_DismissOpen();
  EXPECT_FALSE(sub->IsOpen());
  EXPECT_EQ(MenuPanels_OpenEdge(), nullptr);
}

TEST_F(MenuPanelTest, APopUpOpensInTheSamePlaceEveryTime) {
  // An image without a definition stands centred: the base at (490, 310), the item's own
  // position (620, 350) taken as its offset from the base.
  CMenuPanel* root = MenuPanels_Create(1);
  ASSERT_TRUE(root->SetBase("base_wide", kMenuModeEdge, 0, 0, 0));
  ASSERT_EQ(root->AddItem(0, "item", 0, 0, 40, 20), 0);
  ASSERT_TRUE(root->SetItemAction(0, kMenuActionSubPanel, 3, 2, 0, 0));
  CMenuPanel* pop = MenuPanels_Create(2);
  ASSERT_TRUE(pop->SetBase("base_small", 1, kMenuEdgeRight, 0, 0));
  ASSERT_TRUE(pop->SetItemAction(0, kMenuActionClose, 3, 0, 0, 0));  // content: a panel without it never closes
  int32_t ix = 0, iy = 0;
  CDisplayObject::GetPositionInt(root->Item(0).object, &ix, &iy);
  std::pair<int32_t, int32_t> first{};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    root->Open(0, nullptr);
    const auto at = Pos(pop);
    EXPECT_EQ(at, (std::pair<int32_t, int32_t>{ix + 40, iy})) << "right of the opener item";
    if (i == 0) first = at;
    EXPECT_EQ(at, first);
    root->Close();
  }
  EXPECT_EQ(ix, 1110);
  EXPECT_EQ(iy, 660);
  root->Open(0, nullptr);
  EXPECT_EQ(root->Decide(0), -2);
  EXPECT_EQ(pop->FindRoot(), root);
  root->Close();
  // A mode-3 panel on the chain stops the dismiss chain.
  CMenuPanel* stop = MenuPanels_Create(3);
  ASSERT_TRUE(stop->SetBase("base_wide", kMenuModeStop, 0, 0, 0));
  ASSERT_EQ(stop->AddItem(0, "item", 0, 0, 40, 20), 0);
  ASSERT_TRUE(stop->SetItemAction(0, kMenuActionSubPanel, 3, 2, 0, 0));
  stop->Open(0, nullptr);
  EXPECT_EQ(stop->Decide(0), -2);
  EXPECT_EQ(pop->Parent(), stop);
  EXPECT_EQ(pop->FindRoot(), nullptr);
}

TEST_F(MenuPanelTest, ToggleItemsAndCancel) {
  CMenuPanel* p = MenuPanels_Create(1);
  ASSERT_TRUE(p->SetBase("base_wide", 1, kMenuEdgeTop, 0, 0));  // mode 1, edge word 1: exclusive
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_EQ(p->AddItem(i, "item", 50 * i, 0, 40, 20), i);
    ASSERT_TRUE(p->SetItemAction(i, kMenuActionToggle, 3, 10 + i, 20 + i, 0));
  }
  EXPECT_EQ(p->Decide(0), -1) << "closed";
  p->Open(0, nullptr);
  EXPECT_EQ(p->Decide(0), 10);
  EXPECT_EQ(p->Decide(1), 11);
  EXPECT_EQ(p->Item(0).toggled, 0) << "at most one is on";
  EXPECT_EQ(p->Decide(1), 21);
  EXPECT_EQ(p->Decide(300), -1);
  EXPECT_EQ(p->Decide(-1), -2) << "a pop-up closes on a click beside it";
  EXPECT_FALSE(p->IsOpen());
  // An empty slot takes only the close action.
  EXPECT_FALSE(p->SetItemAction(5, kMenuActionPlain, 3, 1, 0, 0));
  EXPECT_TRUE(p->SetItemAction(5, kMenuActionClose, 3, 1, 0, 0));
  EXPECT_FALSE(p->SetItemAction(256, kMenuActionClose, 3, 1, 0, 0));
  EXPECT_FALSE(p->SetItemAction(-1, kMenuActionClose, 3, 1, 0, 0));
  EXPECT_EQ(p->AddItem(-1, "item", 0, 0, 1, 1), 2) << "the first item without an image";
  EXPECT_EQ(p->AddItem(-1, "missing", 0, 0, 1, 1), -1);
  EXPECT_EQ(p->AddItem(256, "item", 0, 0, 1, 1), -1);
}

// Hover, leave, press and the toggles ask each item's animation for its look, and a leave,
// a press or a switch plays the event after it; the dismiss sends the hovered item home.
TEST_F(MenuPanelTest, ItemsPlayTheLookOfEveryHoverPressAndToggle) {
  EndingAnm("item.anm");
  CMenuPanel* p = MenuPanels_Create(1);
  ASSERT_TRUE(p->SetBase("base_wide", kMenuModeEdge, kMenuEdgeTop, 0, 0));
  ASSERT_EQ(p->AddItem(0, "item", 0, 0, 40, 20), 0);
  ASSERT_EQ(p->AddItem(1, "item", 50, 0, 40, 20), 1);
  ASSERT_TRUE(p->SetItemAction(0, kMenuActionPlain, 3, 0x100, 0, 0));
  ASSERT_TRUE(p->SetItemAction(1, kMenuActionToggle, 3, 10, 20, 0));
  const CAnmPlayer* players[2];
  for (int32_t i = 0; i < 2; ++i) {
    CDisplayObject::LoadAnm(p->Item(i).object, 0, "item.anm");
    players[i] = p->Item(i).object->anim[0];
    ASSERT_NE(players[i], nullptr);
  }
  p->Open(0, nullptr);
  struct STEP {
    const char* what;
    void (*act)(CMenuPanel*);
    int32_t ui[2], tracks[2];  // per item: the look asked (0 none yet) and its tracks (2 with an event)
  };
  const STEP steps[] = {
      {"hover", [](CMenuPanel* m) { m->Select(0); }, {3, 0}, {1, 0}},
      {"press a plain item", [](CMenuPanel* m) { m->Decide(-2); }, {5, 0}, {2, 0}},
      {"hover moves on: the old one leaves", [](CMenuPanel* m) { m->Select(1); }, {4, 3}, {2, 1}},
      {"switch on", [](CMenuPanel* m) { m->Decide(-2); }, {4, 6}, {0, 2}},
      {"an item that is on leaves", [](CMenuPanel* m) { m->Select(0); }, {3, 9}, {1, 2}},
      {"hovered again while on", [](CMenuPanel* m) { m->Select(1); }, {4, 8}, {2, 1}},
      {"switch off", [](CMenuPanel* m) { m->Decide(-2); }, {4, 10}, {0, 2}},
      {"dismissed: home", [](CMenuPanel* m) { m->Dismiss(); }, {4, 2}, {0, 1}},
  };
  for (const STEP& st : steps) {
    SCOPED_TRACE(st.what);
    st.act(p);
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(players[i]->UiState(), st.ui[i]) << "item " << i;
      EXPECT_EQ(players[i]->TrackCount(), st.tracks[i]) << "item " << i;
    }
    for (int i = 0; i < 3; ++i) AnmRunList_Frame();
  }
}

TEST_F(MenuPanelTest, NoPanelBecomesItsOwnDescendant) {
  // A sub-panel item naming its own panel, and two panels naming each other.
  CMenuPanel* a = EdgePanel(1, "base_wide", kMenuEdgeTop, 0, 0);
  ASSERT_EQ(a->AddItem(1, "item", 0, 40, 40, 20), 1);
  ASSERT_TRUE(a->SetItemAction(1, kMenuActionSubPanel, 3, 1, 0, 0));
  ASSERT_EQ(a->AddItem(2, "item", 0, 70, 40, 20), 2);
  ASSERT_TRUE(a->SetItemAction(2, kMenuActionSubPanel, 3, 2, 0, 0));
  CMenuPanel* b = MenuPanels_Create(2);
  ASSERT_TRUE(b->SetBase("base_small", 2, kMenuEdgeRight, 0, 0));
  ASSERT_EQ(b->AddItem(0, "item", 0, 0, 40, 20), 0);
  ASSERT_TRUE(b->SetItemAction(0, kMenuActionSubPanel, 3, 1, 0, 0));
  // A plain item whose value happens to be a panel's key.
  ASSERT_EQ(a->AddItem(3, "item", 0, 90, 40, 20), 3);
  ASSERT_TRUE(a->SetItemAction(3, kMenuActionPlain, 3, 2, 0, 0));
  a->Open(0, nullptr);
  a->MoveBy(5, 5);  // the loop of keys does not make the move endless
  EXPECT_EQ(a->Decide(1), -2);
  EXPECT_EQ(a->Child(), nullptr) << "not its own child";
  EXPECT_EQ(a->Decide(2), -2);
  EXPECT_EQ(a->Child(), b);
  EXPECT_EQ(b->Decide(0), -2);
  EXPECT_EQ(b->Child(), nullptr) << "not a child of its own descendant";
  // Hovering the plain item closes the child and opens none.
  a->Select(3);
  EXPECT_EQ(a->Child(), nullptr);
  EXPECT_FALSE(b->IsOpen());
  // Destroying a panel leaves no link to it.
  a->Select(-1);
  EXPECT_EQ(a->Decide(2), -2);
  ASSERT_EQ(a->Child(), b);
  MenuPanels_Destroy(2);
  EXPECT_EQ(a->Child(), nullptr);
  EXPECT_EQ(a->ChildItem(), -1);
  EXPECT_EQ(a->Decide(2), -2) << "the key names no panel now: nothing opens";
  EXPECT_EQ(a->Child(), nullptr);
  MenuPanels_Destroy(1);
  EXPECT_EQ(MenuPanels_OpenEdge(), nullptr);
  EXPECT_EQ(KeyLayers_First(), nullptr);
}

// Panels draw after the scene, above every layer, as their visibility says: the base from the
// opening, the items while their hit areas are live.
TEST_F(MenuPanelTest, OpenPanelsDrawAboveTheScene) {
  Image("red", 1280, 720, 0xFFFF0000u);
  Image("blue_base", 200, 100, 0xFF0000FFu);
  Image("green_item", 20, 20, 0xFF00FF00u);
  ASSERT_NE(SceneList_CreateObjectPtr("red", -1, 0, 40 * 4), nullptr);  // layer 165
  CMenuPanel* p = MenuPanels_Create(1);
  ASSERT_TRUE(p->SetBase("blue_base", kMenuModeEdge, kMenuEdgeLeft, 0, 0));
  // The item image's own place (centred) is its offset from the base at (0, 0).
  ASSERT_EQ(p->AddItem(0, "green_item", 630, 350, 20, 20), 0);
  ASSERT_TRUE(p->SetItemAction(0, kMenuActionPlain, 2, 1, 0, 0));
  auto pixel = [](int x, int y) {
    uint32_t px = 0;
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(&px, x, y, 1, 1, 4));
    return px & 0xFFFFFF;
  };
  D3DRender_DrawFrame(true, true, true);
  EXPECT_EQ(pixel(10, 10), 0xFF0000u) << "closed: not drawn";
  p->Open(0, nullptr);
  D3DRender_DrawFrame(true, true, true);
  EXPECT_EQ(pixel(10, 10), 0x0000FFu) << "the base at the left edge";
  EXPECT_EQ(pixel(640, 360), 0x00FF00u) << "the item";
  EXPECT_EQ(pixel(640, 300), 0xFF0000u);
  p->Close();
  D3DRender_DrawFrame(true, true, true);
  EXPECT_EQ(pixel(10, 10), 0xFF0000u);
}
