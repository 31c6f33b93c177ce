// Key layers: order by priority (the newest first among equals), level filters, mapping, and the
// routing of a key to the bound widget's decision.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/hit_area.h"
#include "ui/key_layers.h"

namespace {

// A widget that writes down what it is asked and answers from a table.
struct FAKEWIDGET {
  std::string name;
  int32_t answer = 0;  // what Decide returns
  bool hovered = false;
  std::vector<std::string>* log = nullptr;
};

int32_t FakeDecide(void* owner, int32_t item) {
  auto* w = static_cast<FAKEWIDGET*>(owner);
  w->log->push_back(w->name + ".Decide(" + std::to_string(item) + ")");
  return w->answer;
}
bool FakeHasSelection(void* owner) { return static_cast<FAKEWIDGET*>(owner)->hovered; }
void FakeDismissRoot(void* owner) {
  auto* w = static_cast<FAKEWIDGET*>(owner);
  w->log->push_back(w->name + ".DismissRoot");
}

class KeyLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyLayers_Clear();
    ops_.decide = FakeDecide;
    ops_.hasSelection = FakeHasSelection;
    ops_.dismissRoot = FakeDismissRoot;
    for (int32_t kind : {kHitOwnerButtonGroup, kHitOwnerMenuPanel}) {
      previous_.push_back(&HitArea_GetOwnerOps(kind));
      HitArea_SetOwnerOps(kind, &ops_);
    }
  }
  void TearDown() override {
    KeyLayers_FreeAll();
    HitArea_SetOwnerOps(kHitOwnerButtonGroup, previous_[0]);  // the widgets' own tables back
    HitArea_SetOwnerOps(kHitOwnerMenuPanel, previous_[1]);
  }
  FAKEWIDGET* Widget(const std::string& name, int32_t answer) {
    widgets_.push_back(FAKEWIDGET{name, answer, false, &log});
    return &widgets_.back();
  }
  // A layer bound to w (kind), mapping code to value.
  CKeyLayer* Bind(int32_t priority, int32_t level, int32_t kind, void* w, int32_t code, int32_t value) {
    CKeyLayer* layer = KeyLayers_Insert(priority, level);
    EXPECT_NE(layer, nullptr);
    layer->BindWidget(kind, w);
    EXPECT_TRUE(layer->MapCode(code, value));
    return layer;
  }

  std::vector<std::string> log;

 private:
  HITAREAOWNEROPS ops_;
  std::vector<const HITAREAOWNEROPS*> previous_;
  std::deque<FAKEWIDGET> widgets_;  // stable addresses
};

}  // namespace

TEST_F(KeyLayers, PriorityOrderAndTheNewestFirstAmongEquals) {
  CKeyLayer* a = Bind(5, -1, 0, nullptr, 'A', 1);
  CKeyLayer* b = Bind(0, -1, 0, nullptr, 'A', 2);
  CKeyLayer* c = Bind(5, -1, 0, nullptr, 'A', 3);
  CKeyLayer* d = Bind(9, -1, 0, nullptr, 'A', 4);
  std::vector<CKeyLayer*> order;
  for (CKeyLayer* l = KeyLayers_First(); l; l = l->next) order.push_back(l);
  EXPECT_EQ(order, (std::vector<CKeyLayer*>{b, c, a, d}));
  EXPECT_EQ(KeyLayers_Dispatch('A', 0), 2);
  KeyLayers_RemoveWidget(nullptr);  // the first layer bound to no widget: b
  EXPECT_EQ(KeyLayers_Dispatch('A', 0), 3);
  EXPECT_EQ(KeyLayers_Dispatch('B', 0), -1);
}

TEST_F(KeyLayers, LevelFiltersAndCodes) {
  Bind(0, 2, 0, nullptr, 'X', 20);
  Bind(1, -1, 0, nullptr, 'Y', 0);  // mapped to 0: still mapped
  EXPECT_EQ(KeyLayers_Dispatch('X', 1), -1);
  EXPECT_EQ(KeyLayers_Dispatch('X', 2), 20);
  for (int32_t level = 0; level < 5; ++level) EXPECT_EQ(KeyLayers_Dispatch('Y', level), 0) << level;
  CKeyLayer* layer = KeyLayers_First();
  for (int32_t code : {-1, 256, 1000, INT32_MIN}) {
    EXPECT_FALSE(layer->MapCode(code, 5)) << code;
    EXPECT_EQ(KeyLayers_Dispatch(code, 2), -1) << code;
  }
  EXPECT_TRUE(layer->MapCode(255, 7));
  EXPECT_EQ(KeyLayers_Dispatch(255, 2), 7);
}

TEST_F(KeyLayers, AKeyDecidesItsWidgetsItem) {
  FAKEWIDGET* group = Widget("group", 0x1234);
  FAKEWIDGET* panel = Widget("panel", 0x400);
  FAKEWIDGET* sub = Widget("sub", -2);
  Bind(0, -1, kHitOwnerButtonGroup, group, 'G', 3);
  Bind(0, -1, kHitOwnerMenuPanel, panel, 'P', 0);
  Bind(0, -1, kHitOwnerMenuPanel, sub, 'S', 4);
  EXPECT_EQ(KeyLayers_Dispatch('G', 0), 0x1234);
  EXPECT_EQ(KeyLayers_Dispatch('P', 0), 0x400);  // item 0, and the chain closes from its root
  EXPECT_EQ(KeyLayers_Dispatch('S', 0), -2);     // handled without a value: nothing closes
  EXPECT_EQ(log, (std::vector<std::string>{"group.Decide(3)", "panel.Decide(0)", "panel.DismissRoot",
                                           "sub.Decide(4)"}));
}

TEST_F(KeyLayers, EnterDecidesTheFirstActiveLayer) {
  FAKEWIDGET* a = Widget("a", 11);
  FAKEWIDGET* b = Widget("b", 22);
  FAKEWIDGET* c = Widget("c", 33);
  Bind(0, -1, kHitOwnerButtonGroup, a, 'A', 1);
  Bind(1, -1, kHitOwnerMenuPanel, b, 'B', 1);
  Bind(2, -1, 7, c, 'C', 1);  // not a widget kind: never active
  c->hovered = true;
  EXPECT_EQ(KeyLayers_DecideActive(), -1);
  b->hovered = true;
  EXPECT_EQ(KeyLayers_DecideActive(), 22);
  a->hovered = true;
  EXPECT_EQ(KeyLayers_DecideActive(), 11);
  EXPECT_EQ(log, (std::vector<std::string>{"b.Decide(-2)", "b.DismissRoot", "a.Decide(-2)"}));
  KeyLayers_RemoveWidget(a);
  KeyLayers_RemoveWidget(b);
  EXPECT_EQ(KeyLayers_DecideActive(), -1);
  EXPECT_EQ(KeyLayers_Dispatch('C', 0), 1);  // a bare mapping answers its value
}
