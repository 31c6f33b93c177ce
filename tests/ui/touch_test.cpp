// The touch interaction: start (picture and zone mask), the outcome of every draw of a zone
// (failure, success, maximum), the lock after a reaction, the idle reaction, a failed start and
// the end.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/hit_area.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "vm/variables.h"
#include "support/epa_writer.h"
#include "ui/touch.h"
#include "ui_fixture.h"

namespace {

constexpr int32_t kId = 30;
constexpr int32_t kFlag = 5;
constexpr int32_t kMax = 10;

const char* kDefinition =
    "[standard]\n"
    "chara = stand\n"
    "area = 0, zones0.epa\n"
    "area = 1, zones1.epa\n"
    "flagno = 5\n"
    "flagmax = 10\n"
    "voicechannel = 7\n"
    "[head]\n"
    "valuemin = -2\n"
    "valuemax = 3\n"
    "[head_success]\n"
    "fileset = happy, v_happy, 1\n"
    "[head_failure]\n"
    "fileset = sad, v_sad, 0\n"
    "[maximum]\n"
    "fileset = max, v_max, 0\n"
    "[leave]\n"
    "fileset = idle, v_idle, 0\n";

class TouchTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"stand", "happy", "sad", "max", "idle"}) Image(name, 100, 100);
    // Area 0: the upper half is the head (1), the lower the bust (2); area 1: all zone 3.
    std::vector<uint8_t> zones(100 * 100, 1);
    std::fill(zones.begin() + 50 * 100, zones.end(), 2);
    Mask("zones0.epa", zones);
    Mask("zones1.epa", std::vector<uint8_t>(100 * 100, 3));
    std::ofstream(root_ / "touch.txt") << kDefinition;
    VarBanks[1][kFlag] = 0;
  }
  void TearDown() override {
    Touch_End();
    SceneList_DestroyAll();
    VarBanks[1][kFlag] = 0;
    WidgetTest::TearDown();
  }
  void Mask(const std::string& name, const std::vector<uint8_t>& indices) {
    EPAIMAGE img;
    img.format = 0;
    img.width = 100;
    img.height = 100;
    img.palette.assign(256 * 3, 0);
    img.planes = indices;
    const std::vector<uint8_t> bytes = EpaWriter_Build(img);
    std::ofstream(root_ / "graph" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string Picture() {
    const CDisplayObject* o = SceneList_FindById(kId);
    return o ? o->source.name : "";
  }
  static int32_t ZoneAt(int32_t x, int32_t y) {
    const CHitArea* a = TouchAction ? TouchAction->HitNode() : nullptr;
    return a ? a->HitTest(x, y, 0) : -1;
  }
  // Lets the lock of the last reaction run out (its voice does not play here).
  static void Settle() {
    for (int i = 0; i < kTouchLockFrames && TouchAction->State() == 2; ++i) Touch_Frame();
  }
};

TEST_F(TouchTest, StartShowsTheStandingPictureAndItsZones) {
  ASSERT_EQ(Touch_Begin(kId, "touch.txt"), 1);
  ASSERT_NE(TouchAction, nullptr);
  EXPECT_TRUE(TouchAction->Active());
  EXPECT_EQ(Picture(), "stand");
  const CDisplayObject* o = SceneList_FindById(kId);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->layer, kTouchLayer);
  EXPECT_EQ(o->cur.x + o->cur.originX, 200.0f);
  EXPECT_EQ(o->cur.y + o->cur.originY, 360.0f);
  const int32_t x = static_cast<int32_t>(o->cur.x), y = static_cast<int32_t>(o->cur.y);
  EXPECT_EQ(ZoneAt(x + 10, y + 10), 1);
  EXPECT_EQ(ZoneAt(x + 10, y + 60), 2);
  EXPECT_EQ(ZoneAt(x - 5, y + 10), -1) << "outside the picture: no zone";
  // The hit-area list's hover reaches the interaction.
  Touch_SetHover(2);
  EXPECT_TRUE(Touch_HasHover());
  Touch_SetHover(-2);
  EXPECT_EQ(TouchAction->Hovered(), 2);
  Touch_SetHover(-1);
  EXPECT_FALSE(Touch_HasHover());
}

// valuemin -2, valuemax 3: every draw r of -2 ... 3 moves the variable by r; r <= 0 plays the
// failure list, r > 0 the success list, or the maximum list (the value held at flagmax).
TEST_F(TouchTest, EveryDrawOfAZoneGivesItsOutcome) {
  ASSERT_EQ(Touch_Begin(kId, "touch.txt"), 1);
  std::set<int32_t> seen;
  for (int i = 0; i < 400 && seen.size() < 6; ++i) {
    const int32_t before = 4;
    VarBanks[1][kFlag] = before;
    Touch_OnClick(1);
    const int32_t r = VarBanks[1][kFlag] - before;
    SCOPED_TRACE("draw " + std::to_string(r));
    ASSERT_GE(r, -2);
    ASSERT_LE(r, 3);
    seen.insert(r);
    EXPECT_EQ(TouchAction->State(), 2);
    EXPECT_EQ(TouchAction->ReactionTimer(), kTouchLockFrames);
    if (r <= 0) {
      EXPECT_STREQ(TouchAction->LastVoice(), "v_sad");
      EXPECT_EQ(Picture(), "sad");
    } else {
      EXPECT_STREQ(TouchAction->LastVoice(), "v_happy");
      EXPECT_EQ(Picture(), "happy");
      const CDisplayObject* o = SceneList_FindById(kId);
      EXPECT_EQ(ZoneAt(static_cast<int32_t>(o->cur.x) + 10, static_cast<int32_t>(o->cur.y) + 10), 3)
          << "the success list's area set";
    }
    Settle();
    EXPECT_EQ(TouchAction->State(), 0);
    EXPECT_EQ(Picture(), "stand") << "back to standing once the lock ran out";
  }
  EXPECT_EQ(seen.size(), 6u);

  // Near the maximum, a gain is held at flagmax and plays the maximum list.
  bool reached = false;
  for (int i = 0; i < 100 && !reached; ++i) {
    VarBanks[1][kFlag] = kMax - 1;
    Touch_OnClick(1);
    if (VarBanks[1][kFlag] >= kMax) {
      reached = true;
      EXPECT_EQ(VarBanks[1][kFlag], kMax);
      EXPECT_STREQ(TouchAction->LastVoice(), "v_max");
      EXPECT_EQ(Picture(), "max");
    }
    Settle();
  }
  EXPECT_TRUE(reached);
}

TEST_F(TouchTest, StrokesDuringTheLockAreIgnoredAndIdlenessPlaysTheLeaveList) {
  ASSERT_EQ(Touch_Begin(kId, "touch.txt"), 1);
  VarBanks[1][kFlag] = 4;
  Touch_OnClick(1);
  const int32_t after = VarBanks[1][kFlag];
  for (int i = 0; i < kTouchLockFrames - 1; ++i) {
    Touch_Frame();
    Touch_OnClick(1);
  }
  EXPECT_EQ(VarBanks[1][kFlag], after) << "every stroke of the 300 frames is ignored";
  Touch_Frame();
  EXPECT_EQ(TouchAction->State(), 0);
  // Zones other than 1-3 change nothing but restart the idle count.
  Touch_OnClick(-1);
  EXPECT_EQ(VarBanks[1][kFlag], after);
  for (int i = 0; i < kTouchIdleFrames - 1; ++i) Touch_Frame();
  EXPECT_EQ(TouchAction->State(), 0);
  Touch_OnClick(0);  // restarts the count
  for (int i = 0; i < kTouchIdleFrames - 1; ++i) Touch_Frame();
  EXPECT_EQ(TouchAction->State(), 0);
  Touch_Frame();
  EXPECT_EQ(TouchAction->State(), 1);
  EXPECT_STREQ(TouchAction->LastVoice(), "v_idle");
  EXPECT_EQ(Picture(), "idle");
  EXPECT_EQ(TouchAction->IdleCounter(), 0);
}

TEST_F(TouchTest, AFailedStartStaysInactiveAndTheEndRemovesEverything) {
  EXPECT_EQ(Touch_Begin(kId, "missing.txt"), 0);
  ASSERT_NE(TouchAction, nullptr);
  EXPECT_FALSE(TouchAction->Active());
  EXPECT_EQ(Picture(), "");
  Touch_OnClick(1);
  Touch_Frame();
  EXPECT_EQ(VarBanks[1][kFlag], 0);
  // A definition whose standing picture is missing fails too, and shows nothing.
  std::ofstream(root_ / "bad.txt") << "[standard]\nchara = nothing\narea = 0, zones0.epa\n";
  EXPECT_EQ(Touch_Begin(kId, "bad.txt"), 0);
  EXPECT_EQ(Picture(), "");

  ASSERT_EQ(Touch_Begin(kId, "touch.txt"), 1);
  CHitArea* node = TouchAction->HitNode();
  ASSERT_NE(node, nullptr);
  Touch_End();
  EXPECT_EQ(TouchAction, nullptr);
  for (CHitArea* a = HitArea_First(); a; a = a->next) EXPECT_NE(a->ownerKind, kHitOwnerTouch);
}

}  // namespace
