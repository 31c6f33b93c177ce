// The frame dispatcher's service of every wait state, driven directly with chosen times on a
// live headless engine: what each dispatch did is read from the real state it leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_dispatch.h"
#include "core/frame_clock.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/motion.h"
#include "graphics/movie.h"
#include "graphics/movie_internal.h"
#include "graphics/overlay_panel.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"
#include "minigame/minigame.h"
#include "platform/clock.h"
#include "script/interpreter.h"
#include "sound/ogg_fixture.h"
#include "sound/sound.h"
#include "storage/loose_files.h"
#include "support/anm_writer.h"
#include "support/backlog_probe.h"
#include "support/fake_movie.h"
#include "support/mg_probe_game.h"
#include "support/script_world.h"
#include "text/text_box.h"
#include "vm/registries.h"
#include "core/sys_settings.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

namespace {
constexpr uint32_t kStart = 170;  // the wait's start, logical ms
constexpr int32_t kVoiceId = 1;

// The log of the running case: the temporary graphics list reports the objects it deletes here.
std::vector<std::string>* CaseLog = nullptr;
void LogDeletedObject(int32_t id) { CaseLog->push_back("delete(" + std::to_string(id) + ")"); }

struct CASE {
  const char* what;
  int32_t state;
  std::function<void()> setup;
  uint32_t now;
  int32_t result;
  int32_t stateAfter;
  std::vector<std::string> effects;  // what the dispatch did, in the order Effects() reads it
};

// What a dispatch can do, as the world shows it afterwards.
struct BEFORE {
  float moverX = 0;
  uint64_t presents = 0;
  bool skipIndicator = false, autoIndicator = false;
  int32_t mark = 0;
  int32_t windowShown = 0;
  bool followerLinked = false;
  uint32_t transition = 0;
  bool movie = false;
  int32_t backlogOpen = 0;
};

class DispatchTest : public ScriptWorldTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartWorld("morva_dispatch_", "dispatch"));
    // The click mark's image, named by the file-name table; an animation that moves its object
    // one pixel a frame; a voice.
    Image("mark", 8, 8, 0xFFFFFFFFu);
    AnmWriter w(1);
    for (int i = 0; i < 200; ++i) w.Cmd(0, 7).Cmd(0, 1).Cmd(0, 0).Cmd(0, 0);
    w.Cmd(0, 0);
    WriteFile("graph/step.anm", w.Build());
    WriteFile("voice/line.ogg", MakeOgg(22050, 1, 4.0, 300, 500).ogg);  // longer than any fade
    ASSERT_TRUE(LooseFiles_RegisterFolder("graph"));
    ASSERT_TRUE(LooseFiles_RegisterFolder("voice"));
    ScriptBuilder s;
    markFile_ = s.File("mark");
    s.Op(0x01000001);
    Load(s);
    ASSERT_EQ(Sound_Start(0), 1);
    Backlog_Reset();
    savedConfig_ = ConfigFlags;
    Fresh();
  }
  void TearDown() override {
    Clear();
    ConfigFlags = savedConfig_;
    Sound_Stop();
    Backlog_Destroy();
    StopWorld();
  }
  void WriteFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Everything a case may have made, gone.
  void Clear() {
    movie_.reset();
    TextBoxes_UnregisterAll();
    TempGraphics_SetDeleter(nullptr);
    TempGraphics_Clear();
    delete ScriptMotions;
    ScriptMotions = nullptr;
    delete LayerEffectMotions;
    LayerEffectMotions = nullptr;
    for (CButton*& g : ButtonGroups) {
      delete g;
      g = nullptr;
    }
    delete BacklogView.scrollBar;
    BacklogView = BACKLOGVIEWSTATE{};
    OverlayPanel_Setup(0, 0, 0, 0);
    if (TransitionState.kind != 0) Transition_End();
    TransitionState = TRANSITIONSTATE{};
    MiniGame_Stop();
    SceneList_DestroyAll();
  }

  // A fresh world for a case: the wait at kStart; a voice playing, a message in the backlog
  // waiting to be committed, what the automatic wait was computed from; the window shown with
  // objects in its layers 20, 26 and 27; hidden skip and auto indicators (layers 24 and 25);
  // a leader and its follower; an object moved by its animation once a frame; a temporary face
  // (kind 1, action 1, key 1) that the end of a click wait at level 0 releases.
  void Fresh() {
    Clear();
    Clock_Start();
    InterpreterState = INTERPRETERSTATE{};
    InterpreterState.waitStart[0] = kStart;
    ReadControl = 0;
    ConfigFlags = savedConfig_;
    AutoWait = 0;
    AutoModeSettings = 0;
    ReadCtlState = READCONTROLSTATE{};
    ReadCtlState.characters = 40;
    SystemFlags = 0x13;
    ClickMarkFile = -1;
    WaitSkippable = 1;
    FrameDispatch_Reset();
    MsgWin_Reset();
    CaseLog = &log;
    TempGraphics_SetDeleter(LogDeletedObject);
    TempGraphics_Add(7, 1, 1, 1);
    for (int32_t layer : {20, 24, 25, 26, 27}) Object(layer);
    SceneList_ShowLayerRange(24, 25, 0);
    MsgWin_Show(1, 0, 0);
    leader_ = Object(6);
    follower_ = Object(6);
    CDisplayObject::LinkFollower(leader_, follower_);
    mover_ = Animated(5);
    Sound_StopVoice(0, -1);
    ASSERT_GT(Sound_PlayVoice("line", 3, kVoiceId, 10000, 0), 0);
    BacklogProbe_AddMessage("line");
    log.clear();
  }
  CDisplayObject* Object(int32_t layer) {
    CDisplayObject* o = SceneList_FindById(SceneList_CreateColourObject(0, 0xFF808080u, layer, 0));
    EXPECT_NE(o, nullptr);
    return o;
  }
  // An object whose animation moves it one pixel right every frame.
  CDisplayObject* Animated(int32_t layer) {
    CDisplayObject* o = Object(layer);
    if (!o) return nullptr;
    CDisplayObject::SetPosition(o, 0, 0, false);
    CDisplayObject::LoadAnm(o, 0, "step.anm");
    CDisplayObject::StartAnmSlot(o, 0, false, 0);
    EXPECT_FALSE(CDisplayObject::IsAnmIdle(o));
    return o;
  }
  static bool Shown(int32_t layer) {
    int32_t cursor = 0;
    const CDisplayObject* o = SceneList_FindByLayer(layer, &cursor);
    return o && (o->cur.visibility & VIS_SCRIPT) != 0;
  }
  BEFORE Look() const {
    BEFORE b;
    b.moverX = mover_ ? mover_->cur.x : 0;
    b.presents = GfxDevice_PresentCount();
    b.skipIndicator = Shown(24);
    b.autoIndicator = Shown(25);
    b.mark = ReadCtlState.markShown;
    b.windowShown = MsgWin_Show(0, 0, 1);
    b.followerLinked = follower_ && follower_->leader == leader_;
    b.transition = TransitionState.kind;
    b.movie = MovieState.fullScreen != nullptr;
    b.backlogOpen = BacklogView.open;
    return b;
  }
  // What changed since before, in this order: the scene drawn (with the three skipped steps the
  // cases pass) or redrawn and shown, the indicators, the click mark, the window, the followers,
  // the transition, the movie, the backlog view, the backlog's message committed, the temporary
  // face, the automatic wait forgotten, and the voice stopped at once or fading.
  std::vector<std::string> Effects(const BEFORE& b) {
    std::vector<std::string> e;
    const BEFORE a = Look();
    if (a.moverX != b.moverX) e.push_back("drawn +" + std::to_string(static_cast<int>(a.moverX - b.moverX)));
    if (a.presents != b.presents) e.push_back("redrawn and shown");
    if (a.skipIndicator != b.skipIndicator) e.push_back(a.skipIndicator ? "skip indicator" : "skip indicator off");
    if (a.autoIndicator != b.autoIndicator) e.push_back(a.autoIndicator ? "auto indicator" : "auto indicator off");
    if (a.mark != b.mark) e.push_back(a.mark ? "mark shown" : "mark removed");
    if (a.windowShown != b.windowShown) {
      e.push_back(a.windowShown ? "window shown" : "window put away");
      for (int32_t layer : {20, 26, 27}) EXPECT_FALSE(Shown(layer)) << "layer " << layer;
    }
    if (a.followerLinked != b.followerLinked) e.push_back("followers unlinked");
    if (a.transition != b.transition) e.push_back("transition ended");
    if (a.movie != b.movie) e.push_back("movie stopped");
    if (a.backlogOpen != b.backlogOpen) e.push_back("backlog closed");
    if (BacklogProbe_MessageCommitted()) e.push_back("message committed");
    e.insert(e.end(), log.begin(), log.end());
    if (ReadCtlState.characters == 0) e.push_back("auto wait forgotten");
    // A query waits for every request posted before it.
    if (Sound_IsVoicePlaying(kVoiceId) == 0) {
      e.push_back("voice stopped");
    } else {
      // Fading over a second: gone once the thread has ticked after it. The thread ticks when
      // it has served the requests waiting, so the test leaves it a moment between queries.
      PlatClock_AdvanceVirtual(1100);
      bool gone = false;
      for (int i = 0; i < 10 && !gone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gone = Sound_IsVoicePlaying(kVoiceId) == 0;
      }
      if (gone) e.push_back("voice fading");
    }
    return e;
  }

  // Auto mode whose default wait (auto-wait kind 2) is 3,000 ms.
  static void AutoDefault3000() {
    ReadControl = kReadAuto;
    ConfigFlags = (ConfigFlags & ~0x0F000000) | (2 << 24);
  }

  // A panel (without objects) sliding in for a second from the wait's start.
  static void SlidingPanel() {
    OverlayPanel_SetMode(1);
    OverlayPanel_ShowAnimated(1, kStart, 1000);
  }

  // Each case from a fresh state: its setup, one dispatch at its time with 3 skipped frames.
  void RunCases(const std::vector<CASE>& cases) {
    for (const CASE& c : cases) {
      SCOPED_TRACE(c.what);
      Fresh();
      InterpreterState.waitState = c.state;
      if (c.setup) c.setup();
      const BEFORE before = Look();
      EXPECT_EQ(FrameLoop_Dispatch(c.now, 3), c.result);
      EXPECT_EQ(InterpreterState.waitState, c.stateAfter);
      EXPECT_EQ(Effects(before), c.effects);
    }
  }

  std::vector<std::string> log;
  int32_t markFile_ = 0;
  int32_t savedConfig_ = 0;
  CDisplayObject* mover_ = nullptr;
  CDisplayObject* leader_ = nullptr;
  CDisplayObject* follower_ = nullptr;
  std::unique_ptr<CFakeMovie> movie_;
};

// The effects' names.
const std::string kDrawn = "drawn +4";  // the frame's own step and the three skipped ones
const std::string kRedrawn = "redrawn and shown";
const std::string kSkipOn = "skip indicator", kAutoOn = "auto indicator";
const std::string kMarkShown = "mark shown", kMarkRemoved = "mark removed";
const std::string kWindowAway = "window put away", kUnlinked = "followers unlinked";
const std::string kTransitionEnded = "transition ended", kMovieStopped = "movie stopped";
const std::string kBacklogClosed = "backlog closed", kCommitted = "message committed";
const std::string kFaceGone = "delete(7)", kAutoForgotten = "auto wait forgotten";
const std::string kVoiceStopped = "voice stopped", kVoiceFading = "voice fading";

}  // namespace

TEST_F(DispatchTest, ClickWait) {
  const std::vector<CASE> cases = {
      {"waits for a click", 1, nullptr, kStart + 5000, 1, 1, {kDrawn}},
      {"skipping ends it", 1, [] { ReadControl = 0x02; }, kStart, 1, 0,
       {kDrawn, kSkipOn, kCommitted, kFaceGone, kAutoForgotten, kVoiceStopped}},
      {"skipping removes the click mark when there is one", 1,
       [this] {
         ReadControl = 0x04;
         ClickMarkFile = markFile_;
         ReadCtl_ShowClickMark(1);
         InterpreterState.level = 1;
       },
       kStart, 1, 0, {kDrawn, kSkipOn, kMarkRemoved, kCommitted, kAutoForgotten, kVoiceStopped}},
      {"a time limit not yet passed", 1, [] { InterpreterState.waitDuration[0] = 100; }, kStart + 100, 1, 1,
       {kDrawn}},
      {"a time limit passed: voices stop at once", 1, [] { InterpreterState.waitDuration[0] = 100; },
       kStart + 101, 1, 0, {kDrawn, kCommitted, kFaceGone, kAutoForgotten, kVoiceStopped}},
      {"a time limit passed: voices fade", 1,
       [] { InterpreterState.waitDuration[0] = 100; SystemFlags = 0x23; }, kStart + 101, 1, 0,
       {kDrawn, kCommitted, kFaceGone, kAutoForgotten, kVoiceFading}},
      {"a time limit passed: voices play on", 1,
       [] { InterpreterState.waitDuration[0] = 100; SystemFlags = 0x03; }, kStart + 101, 1, 0,
       {kDrawn, kCommitted, kFaceGone, kAutoForgotten}},
      {"-1 is no time limit", 1, [] { InterpreterState.waitDuration[0] = -1; }, kStart + 99999, 1, 1, {kDrawn}},
      {"auto mode computes its wait", 1, [] { ReadControl = kReadAuto; }, kStart + 1, 1, 0,
       {kDrawn, kAutoOn, kCommitted, kFaceGone, kAutoForgotten, kVoiceStopped}},
      {"auto mode waits its time", 1, [] { ReadControl = kReadAuto; AutoWait = 500; }, kStart + 500, 1, 1,
       {kDrawn, kAutoOn}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, TimedAndRealTimeWaits) {
  const std::vector<CASE> cases = {
      {"before its time", 2, [] { InterpreterState.waitDuration[0] = 100; }, kStart + 100, 1, 2, {kDrawn}},
      {"past its time", 2, [] { InterpreterState.waitDuration[0] = 100; }, kStart + 101, 1, 0, {kDrawn}},
      {"skipping", 2, [] { InterpreterState.waitDuration[0] = 100; ReadControl = 1; }, kStart, 1, 0,
       {kDrawn, kSkipOn}},
      {"no duration waits for ever", 2, nullptr, kStart + 99999, 1, 2, {kDrawn}},
      {"no duration in auto mode takes the default", 2, [] { AutoDefault3000(); }, kStart + 3001, 1, 0,
       {kDrawn, kAutoOn}},
      {"no duration in auto mode: not before the default", 2, [] { AutoDefault3000(); }, kStart + 3000, 1, 2,
       {kDrawn, kAutoOn}},
      {"real time: not yet", 12,
       [] { InterpreterState.waitDuration[0] = 50; PlatClock_AdvanceVirtual(50); }, 0, 1, 12, {kDrawn}},
      {"real time: passed, whatever the logical time", 12,
       [] { InterpreterState.waitDuration[0] = 50; PlatClock_AdvanceVirtual(51); }, 0, 1, 0, {kDrawn}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, RevealWaits) {
  // A registered box whose reveal runs (no text system: it has no glyphs, only the running flag).
  auto revealing = [] {
    TEXTBOXDESC d{};
    d.id = 5;
    d.width = d.height = d.fontSize = d.pitchX = d.pitchY = 24;
    ASSERT_EQ(TextBoxes_Register(d, 0), 5);
    CTextBox::StartReveal(TextBoxes_Find(5));
  };
  const std::vector<CASE> cases = {
      {"still revealing", 3, revealing, kStart, 1, 3, {kDrawn}},
      {"revealed", 3, nullptr, kStart, 1, 0, {kDrawn, kCommitted}},
      {"skipping finishes it", 3, [revealing] { revealing(); ReadControl = 8; }, kStart, 1, 0,
       {kDrawn, kSkipOn, kCommitted, kVoiceStopped}},
      {"revealed, then a click wait", 4,
       [this] { ClickMarkFile = markFile_; InterpreterState.waitDuration[0] = 77; }, kStart, 1, 1,
       {kDrawn, kMarkShown}},
      {"skipping a reveal before a click wait ends both", 4, [revealing] { revealing(); ReadControl = 8; }, kStart, 1,
       0, {kDrawn, kSkipOn, kCommitted, kVoiceStopped}},
  };
  RunCases(cases);
  EXPECT_FALSE(TextBoxes_AnyRevealing()) << "skipping finished the reveal";
  // The click wait that follows a reveal has no time limit.
  Fresh();
  InterpreterState.waitDuration[0] = 77;
  InterpreterState.waitState = 4;
  FrameLoop_Dispatch(kStart, 0);
  EXPECT_EQ(InterpreterState.waitDuration[0], 0);
}

TEST_F(DispatchTest, MotionWaits) {
  // A table of 100 ms started with the wait: still running at 200, finished from 270 on.
  auto motions = [] {
    ScriptMotions = new CMotionManager;
    ScriptMotions->Start(kStart, kStart + 100);
  };
  // An object of the window's layers whose animation runs.
  auto busyLayer = [this] { Animated(11); };
  const std::vector<CASE> cases = {
      {"no motions", 5, nullptr, kStart, 0, 0, {}},
      {"running", 5, motions, 200, 1, 5, {kDrawn}},
      {"finished", 5, motions, 270, 1, 0, {kDrawn}},
      {"forced", 5, [motions] { motions(); ReadControl = 1; }, 200, 1, 0, {kDrawn, kSkipOn}},
      {"skipping but not skippable", 5, [motions] { motions(); ReadControl = 1; WaitSkippable = 0; },
       200, 1, 5, {kDrawn, kSkipOn}},
      {"window fade without motions", 18, nullptr, kStart, 0, 0, {kWindowAway}},
      {"window fade finished", 18, motions, 270, 1, 0, {kDrawn, kWindowAway}},
      {"window fade running", 18, motions, 200, 1, 18, {kDrawn}},
      {"followers without motions", 21, nullptr, kStart, 0, 0, {kUnlinked}},
      {"followers forced", 21, [motions] { motions(); ReadControl = 1; }, 200, 1, 0,
       {kDrawn, kSkipOn, kUnlinked}},
      {"followers finished", 21, motions, 270, 1, 0, {kDrawn, kUnlinked}},
      {"overlay panel running", 20, [] { SlidingPanel(); }, 200, 1, 20, {kDrawn}},
      {"overlay panel finished", 20, [] { SlidingPanel(); }, kStart + 1000, 1, 0, {kDrawn}},
      {"overlay panel forced", 20, [] { SlidingPanel(); ReadControl = 1; }, 200, 1, 0, {kDrawn, kSkipOn}},
      {"overlay panel without a motion", 20, nullptr, 200, 1, 0, {kDrawn}},
      {"window layers busy", 22, busyLayer, 200, 1, 22, {kDrawn}},
      {"window layers idle", 22, nullptr, 200, 1, 0, {kDrawn}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, TransitionsPresentWithoutDrawingTheScene) {
  // A transition of a second started at the wait's start runs at 250; one of 50 ms has ended.
  auto transition = [](int32_t duration) {
    return [duration] {
      Clock_Start();
      for (uint32_t t = 0; t < kStart; t += kFrameMs) Clock_Tick();
      InterpreterState.waitStart[0] = Transition_Start(1, duration, 0, 0);
      ASSERT_NE(TransitionState.kind, 0u);
    };
  };
  const std::vector<CASE> cases = {
      {"running", 10, transition(1000), 250, 1, 10, {}},
      {"its time has passed", 10, transition(50), 250, 1, 0, {kTransitionEnded}},
      {"forced", 10, [transition] { transition(1000)(); ReadControl = 1; }, 250, 1, 0,
       {kSkipOn, kTransitionEnded}},
      {"tiles running", 19, [] { Transition_StartTiles(1, 2, 1000, 0, 0); }, 250, 1, 19, {}},
      {"tiles finished", 19, nullptr, 250, 1, 0, {kRedrawn}},
  };
  RunCases(cases);
}

TEST_F(DispatchTest, OneShotAndInputStates) {
  auto movie = [this](bool loop) {
    return [this, loop] {
      movie_ = std::make_unique<CFakeMovie>();
      ASSERT_TRUE(movie_->PlayFullScreen(loop));
      if (!loop) PlatClock_AdvanceVirtual(1000);  // its one pass has played
    };
  };
  const std::vector<CASE> cases = {
      {"running", 0, nullptr, kStart, 0, 0, {}},
      {"quit", 6, nullptr, kStart, -1, 6, {}},
      {"halt", 7, nullptr, kStart, 0, 7, {}},
      {"draw once", 8, nullptr, kStart, 1, 0, {kDrawn}},
      {"draw once (100)", 100, nullptr, kStart, 1, 0, {kDrawn}},
      {"present once", 9, nullptr, kStart, 1, 0, {}},
      {"choice", 11, nullptr, kStart, 1, 11, {kDrawn}},
      {"buttons", 15, nullptr, kStart, 1, 15, {kDrawn}},
      {"buttons (16)", 16, nullptr, kStart, 1, 16, {kDrawn}},
      {"movie playing", 13, movie(true), kStart, 0, 13, {}},
      {"movie done", 13, movie(false), kStart, 0, 0, {kMovieStopped}},
      {"no movie", 13, nullptr, kStart, 0, 0, {}},
      {"unknown state", 14, nullptr, kStart, 0, 14, {}},
      {"refused load", 1001, [] { ReadControl = 1; }, kStart, -2, 1001, {}},  // nothing else runs
  };
  RunCases(cases);
}

TEST_F(DispatchTest, ButtonPress) {
  auto group = [](int mode) {
    return [mode] {
      ButtonGroups[4] = new CButton(4, 0, "");
      ButtonGroups[4]->Show(mode);
      InterpreterState.frameSelector = 4;
    };
  };
  // A group without a pressed entry has finished its press at once; the shown state after the
  // dispatch says what the close mode did (-1: the group is gone). A press still animating is
  // covered with the group's own tests.
  struct AFTER {
    int32_t shownState;
  };
  const std::vector<std::pair<CASE, AFTER>> cases = {
      {{"no group: waits", 17, [] { InterpreterState.frameSelector = 4; }, kStart, 1, 17, {kDrawn}}, {-1}},
      {{"a selector outside the slots", 17, [] { InterpreterState.frameSelector = 64; }, kStart, 1, 17, {kDrawn}},
       {-1}},
      {{"close mode 0 deletes the group", 17, group(0), kStart, 0, 0, {}}, {-1}},
      {{"close mode 2 hides it", 17, group(2), kStart, 0, 0, {}}, {0}},
      {{"close mode 3 begins closing", 17, group(3), kStart, 0, 0, {}}, {3}},
      {{"close mode 1 leaves it", 17, group(1), kStart, 0, 0, {}}, {1}},
  };
  for (const auto& [c, after] : cases) {
    RunCases({c});
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ButtonGroups[4] ? ButtonGroups[4]->ShownState() : -1, after.shownState);
  }
}

TEST_F(DispatchTest, BacklogView) {
  // The open view with a scroll bar at value v of a maximum of 10; steps 1 and 5.
  // The bar is the test's: the view only borrows it, and lets go of it when it closes.
  CScrollBar* made = nullptr;
  auto bar = [&made](int32_t v) {
    return [v, &made] {
      BacklogView.open = 1;
      BacklogView.scrollBar = made = new CScrollBar(0, 1);
      BacklogView.scrollBar->Setup(SCROLLBARDESC{});
      BacklogView.scrollBar->SetRange(0, 10);
      BacklogView.scrollBar->SetValue(v);
    };
  };
  auto open = [] { BacklogView.open = 1; };
  // The bar's value after the dispatch (-1: no bar).
  const std::vector<std::pair<CASE, int32_t>> cases = {
      {{"no scroll bar", 101, open, kStart, 1, 0, {kDrawn}}, -1},
      {{"a line newer", 101, bar(3), kStart, 1, 0, {kDrawn}}, 2},
      {{"newer at the newest end closes the view", 101, bar(0), kStart, 0, 101, {kBacklogClosed}}, -1},
      {{"a page newer stops at the newest end", 103, bar(3), kStart, 1, 0, {kDrawn}}, 0},
      {{"a line older", 102, bar(3), kStart, 1, 0, {kDrawn}}, 4},
      {{"a page older", 104, bar(3), kStart, 1, 0, {kDrawn}}, 8},
      {{"older at the oldest end tries again next pass", 104, bar(10), kStart, 0, 104, {}}, 10},
      {{"the oldest end", 105, bar(3), kStart, 1, 0, {kDrawn}}, 10},
      {{"the newest end", 106, bar(3), kStart, 1, 0, {kDrawn}}, 0},
      // With no way back on the call stack the script stays, and the closing wait is over.
      {{"close", 107, open, kStart, 0, 0, {kBacklogClosed}}, -1},
      {{"close (108)", 108, open, kStart, 0, 0, {kBacklogClosed}}, -1},
  };
  for (const auto& [c, value] : cases) {
    made = nullptr;
    RunCases({c});
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BacklogView.scrollBar ? BacklogView.scrollBar->Value() : -1, value);
    if (made && BacklogView.scrollBar != made) delete made;  // let go of by the view
  }
}

TEST_F(DispatchTest, IndicatorsFollowSkipAndAutoModes) {
  InterpreterState.waitState = 7;
  std::vector<std::string> seen;
  auto dispatch = [&] {
    const BEFORE before = Look();
    FrameLoop_Dispatch(kStart, 0);
    for (const std::string& e : Effects(before))
      if (e.find("indicator") != std::string::npos) seen.push_back(e);
  };
  ReadControl = 0x04;
  dispatch();
  dispatch();  // shown once, not again
  ReadControl = kReadAuto;
  dispatch();
  ReadControl = 0;
  dispatch();
  const std::vector<std::string> want = {"skip indicator", "skip indicator off", "auto indicator",
                                         "auto indicator off"};
  EXPECT_EQ(seen, want);
}

TEST_F(DispatchTest, LayerEffectIsSteppedAndEnded) {
  InterpreterState.waitState = 7;
  InterpreterState.contextFlags = kContextLayerEffect | 0x10;
  const BEFORE before = Look();
  FrameLoop_Dispatch(kStart, 0);
  EXPECT_EQ(InterpreterState.contextFlags, 0x10);  // no sway manager: the bit goes
  EXPECT_TRUE(Effects(before).empty());

  LayerEffectMotions = new CMotionManager;
  LayerEffectMotions->Start(kStart, kStart + 100);
  InterpreterState.contextFlags = kContextLayerEffect | 0x10;
  FrameLoop_Dispatch(kStart + 99, 0);
  EXPECT_NE(LayerEffectMotions, nullptr);
  FrameLoop_Dispatch(kStart + 100, 0);  // finished: the sway is stopped (code 0)
  EXPECT_EQ(LayerEffectMotions, nullptr);
  EXPECT_EQ(InterpreterState.contextFlags & 0x11, 0);
}

TEST_F(DispatchTest, TheMiniGameStepsEveryDispatch) {
  CProbeGame game;
  CProbeGameSlot slot(1, &game);
  MiniGame_Start(1, 1, 0);
  for (int32_t state : {0, 1, 7, 13, 1001}) {
    InterpreterState.waitState = state;
    FrameLoop_Dispatch(kStart, 0);
  }
  EXPECT_EQ(game.updates, 4);  // not for a refused load
}
