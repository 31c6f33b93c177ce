// ANM players on a live headless scene: per-frame object states of small streams, stop modes,
// UI states and widget events, clones, and the image-change check of object creation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "core/seam_trace.h"
#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/scene_list.h"
#include "scene_fixture.h"
#include "support/anm_writer.h"
#include "ui/button.h"

namespace {

// One command of a stream under test: the code word, then its operands in file order. A command
// takes 4 bytes for the code and 4 for each operand, which is how the jump offsets in the streams
// below are counted: code 7 with three operands is 16 bytes long.
struct CMD {
  uint32_t code;
  std::vector<int32_t> ops;
};

// Gives each test one live object at (0, 0), so an x or y read later is the offset its animation
// produced. Load turns command lists into a file and puts it in slot 0; the tests then start the
// slot and step the run list by hand, one AnmRunList_Frame per frame.
class AnmPlay : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    StartDataFiles();
    id = Colour(5);
    obj = SceneList_FindById(id);
    ASSERT_NE(obj, nullptr);
    CDisplayObject::SetPosition(obj, 0, 0, false);
  }
  // The hook set by the sound test captures a local vector by reference, so it must not outlive
  // that test. Clearing it here covers the case where a test ends early.
  void TearDown() override {
    Seam_SetHook({});
    SceneTest::TearDown();
  }
  // Writes the streams as graph/<name> and loads it into slot 0 of obj.
  CAnmPlayer* Load(int version, const std::vector<std::vector<CMD>>& streams, const char* name = "t.anm") {
    AnmWriter w(version);
    // The position in the outer list is the stream number, so the list must not be longer than the
    // stream count of the version: 2 for version 1, 6 for versions 2 and 3.
    for (size_t s = 0; s < streams.size(); ++s)
      for (const CMD& c : streams[s]) Append(w, static_cast<int>(s), c);
    Write(std::string("graph/") + name, w.Build());
    CDisplayObject::LoadAnm(obj, 0, name);
    // The object owns the player. Callers take the pointer afresh from each Load, because the slot
    // has then been loaded again.
    return obj->anim[0];
  }
  // The code and its operands go out as consecutive 32-bit words. A negative operand keeps its bit
  // pattern through the cast, so -100 is written as 0xFFFFFF9C.
  static void Append(AnmWriter& w, int s, const CMD& c) {
    w.Cmd(s, c.code);
    for (int32_t v : c.ops) w.Cmd(s, static_cast<uint32_t>(v));
  }
  static float X(const CDisplayObject* o) { return o->cur.x; }

  uint32_t id = 0;
  CDisplayObject* obj = nullptr;
};

// One row of the frame table. setup may be null; when present it runs after the common reset to
// position (0, 0) and scale 100, so it can override them. The stream is started once and probe is
// read after each frame, so the length of frames is also the number of frames run.
struct FRAMECASE {
  const char* what;
  std::vector<CMD> stream;
  std::function<void(CDisplayObject*)> setup;
  std::function<float(const CDisplayObject*)> probe;
  std::vector<float> frames;  // the probe after each frame
  bool idleAfter;             // the track has ended after the last frame
};

float Scale(const CDisplayObject* o) { return o->cur.scaleX; }
// Widened to float so that alpha fits the same probe signature as position and scale.
float Alpha(const CDisplayObject* o) { return static_cast<float>(o->cur.alpha); }
float PosX(const CDisplayObject* o) { return o->cur.x; }

TEST_F(AnmPlay, SmallStreamsGiveTheseObjectStatesFrameByFrame) {
  // The ratio case goes from scale 1.0 to 1.0 + 3/1 = 4.0, so the area goes from 1 to 16. After
  // one of its two frames the area is 1 + 0.5 * 15 = 8.5 and the scale is its root, about 2.915;
  // s0 is the part of that above 1.
  const float s0 = std::sqrt(0.5f * 15.0f + 1.0f) - 1.0f;
  // A frame counts as 17 ms. In the first row the 10 ms wait uses up frame 1 (x = 0), the 34 ms
  // move gives 5 and 10 in frames 2 and 3, and frame 4 reads the end command. In the alpha row the
  // offsets -33.3, -66.7 and -100 are cut to -33, -66 and -100, which gives 222, 189 and 155 from
  // 255.
  const FRAMECASE cases[] = {
      {"a 10 ms wait ends on its first step; a 34 ms move takes two frames",
       {{5, {10}}, {7, {10, 0, 34}}, {0, {}}}, nullptr, PosX, {0, 5, 10, 10}, true},
      {"a move of 0 ms moves at once and the next command runs next frame",
       {{7, {5, 0, 0}}, {7, {5, 0, 0}}, {0, {}}}, nullptr, PosX, {5, 10, 10}, true},
      {"a copy (6) lets the next command wait for the next frame",
       {{6, {0, 0, 0, 1, 1, 0, 0}}, {7, {5, 0, 0}}, {0, {}}}, nullptr, PosX, {0, 5}, false},
      {"a copy-now (24) runs the next command in the same step",
       {{24, {0, 0, 0, 1, 1, 0, 0}}, {7, {5, 0, 0}}, {0, {}}}, nullptr, PosX, {5, 5}, true},
      // 4 at 0 jumps to 32 (a move of 100) or goes on with a move of 1 at 12.
      {"a branch of chance 100 always jumps",
       {{4, {100, 32}}, {7, {1, 0, 0}}, {0, {}}, {7, {100, 0, 0}}, {0, {}}}, nullptr, PosX, {0, 100, 100}, true},
      {"a branch of chance 0 never jumps",
       {{4, {0, 32}}, {7, {1, 0, 0}}, {0, {}}, {7, {100, 0, 0}}, {0, {}}}, nullptr, PosX, {0, 1, 1}, true},
      {"a scale ratio of 3/1 from 1.0 grows the area linearly to 4.0",
       {{33, {3, 1, 34}}, {0, {}}}, [](CDisplayObject* o) { CDisplayObject::SetScale(o, 1.0f, false); }, Scale,
       {1.0f + s0, 4.0f, 4.0f}, true},
      {"a key frame 0x13 with divisor 2 places at half the values and sets the alpha",
       {{0x10000001, {0x13, 100, 60, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 2}}, {0x10000000, {0, 0, 0}}},
       nullptr, Alpha, {128, 128}, false},
      {"an alpha fade truncates each step", {{12, {-100, 51}}, {0, {}}},
       [](CDisplayObject* o) { CDisplayObject::SetAlpha(o, 255, false); }, Alpha, {222, 189, 155, 155}, true},
      {"a jump outside the file ends the track", {{2, {4096}}, {7, {5, 0, 0}}}, nullptr, PosX, {0, 0}, true},
      {"a command cut short by the end of the file ends the track", {{7, {5, 0, 0}}, {7, {5}}}, nullptr, PosX,
       {5, 5}, true},
  };
  for (const FRAMECASE& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one object, so position and scale are put back first; otherwise the end of
    // one row would shift the numbers of the next. Alpha is not reset here: the fade row sets it
    // in its setup and the key frame row writes its own.
    CDisplayObject::SetPosition(obj, 0, 0, false);
    CDisplayObject::SetScale(obj, 100.0f, false);
    if (c.setup) c.setup(obj);
    CAnmPlayer* p = Load(1, {c.stream});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Version(), 1u);
    // The last argument is the stop mode. With 0, the StopAnm at the end of the row leaves the
    // object where the stream put it.
    CDisplayObject::StartAnmSlot(obj, 0, false, 0);
    for (size_t f = 0; f < c.frames.size(); ++f) {
      AnmRunList_Frame();
      EXPECT_FLOAT_EQ(c.probe(obj), c.frames[f]) << "frame " << f + 1;
    }
    // False means a track is still on the run list, either in a hold or before its end command.
    // The copy (6) row stops after two frames, so its end command has not been read yet.
    EXPECT_EQ(CDisplayObject::IsAnmIdle(obj), c.idleAfter);
    // Rows that are not idle still have a track here; it is stopped before the next row loads its
    // file into the same slot.
    CDisplayObject::StopAnm(obj);
  }
  // The key frame placed the object at (50, 30).
  CDisplayObject::SetPosition(obj, 0, 0, false);
  // The table row probes only the alpha, so the same key frame is played again for its position:
  // the divisor 2 turns 100 and 60 into 50 and 30, while the alpha 128 was taken undivided.
  Load(1, {{{0x10000001, {0x13, 100, 60, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 2}}, {0, {}}}});
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 50.0f);
  EXPECT_FLOAT_EQ(obj->cur.y, 30.0f);
}

TEST_F(AnmPlay, AnAcceleratedMoveEndsAtItsOffsetHoweverTheFramesCome) {
  // 100 px/s, 50 px/s² over 340 ms: 20 frames, ending at 340 * (100 + 340 * 50 / 2000) / 1000.
  const float end = 340.0f * (100.0f + 340.0f * 50.0f / 2000.0f) / 1000.0f;
  // The batch is only how many frames pass between two looks at the object. Each run lasts at
  // least 21 frames, one more than the move needs: 25 goes past that in a single look, the others
  // stop at exactly 21.
  for (int batch : {1, 3, 7, 25}) {
    SCOPED_TRACE(batch);
    CDisplayObject::SetPosition(obj, 0, 0, false);
    Load(1, {{{13, {100, 0, 50, 0, 340}}, {0x10000000, {0, 0, 0}}}});
    CDisplayObject::StartAnmSlot(obj, 0, false, 0);
    float last = 0;
    for (int done = 0; done < 21;) {
      for (int i = 0; i < batch; ++i, ++done) AnmRunList_Frame();
      // Speed and acceleration are both positive, so x may never step back between two looks, the
      // last frame included, where the move lands on its end value.
      EXPECT_GE(obj->cur.x, last);
      last = obj->cur.x;
    }
    EXPECT_FLOAT_EQ(obj->cur.x, end);
    CDisplayObject::StopAnm(obj);
  }
}

TEST_F(AnmPlay, StopModesDropKeepOrRevertWhatFinishedEffectsDid) {
  // The effects run one after another: the move takes two frames, and the rotation, the colour,
  // the alpha change of 0 ms and the scale take one each. That is six frames, so the ten frames
  // below end in the hold with every effect finished.
  const std::vector<CMD> stream = {
      {7, {40, -20, 34}}, {9, {30, 17}}, {38, {-50, -60, -70, 17}}, {12, {-55, 0}}, {8, {20, 17}},
      {0x10000000, {0, 0, 0}}};
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    // Modes 0 and 1 leave the object changed, so every value the stream touches is set again
    // before each mode.
    CDisplayObject::SetPosition(obj, 10, 20, false);
    CDisplayObject::SetColour(obj, 200, 200, 200, false);
    CDisplayObject::SetAlpha(obj, 255, false);
    CDisplayObject::SetRotation(obj, 0, false);
    CDisplayObject::SetScale(obj, 100, false);
    CAnmPlayer* p = Load(1, {stream});
    CDisplayObject::StartAnmSlot(obj, 0, false, mode);
    for (int i = 0; i < 10; ++i) AnmRunList_Frame();
    EXPECT_FLOAT_EQ(obj->cur.x, 50.0f);
    EXPECT_FLOAT_EQ(obj->cur.y, 0.0f);
    EXPECT_FLOAT_EQ(obj->cur.rotZ, 30.0f);
    EXPECT_EQ(obj->cur.red, 150);
    EXPECT_EQ(obj->cur.blue, 130);
    EXPECT_EQ(obj->cur.alpha, 200);
    EXPECT_FLOAT_EQ(obj->cur.scaleX, 120.0f);
    // Up to this point the three modes look the same; the stop is where they part. Mode 0 keeps
    // the result and forgets how to undo it, mode 1 keeps both, and mode 2 puts the start values
    // back.
    CDisplayObject::StopAnmSlot(obj, 0);
    EXPECT_TRUE(CDisplayObject::IsAnmIdle(obj));
    if (mode == 2) {
      EXPECT_FLOAT_EQ(obj->cur.x, 10.0f);
      EXPECT_FLOAT_EQ(obj->cur.y, 20.0f);
      EXPECT_FLOAT_EQ(obj->cur.rotZ, 0.0f);
      EXPECT_EQ(obj->cur.red, 200);
      EXPECT_EQ(obj->cur.green, 200);
      EXPECT_EQ(obj->cur.blue, 200);
      EXPECT_EQ(obj->cur.alpha, 255);
      EXPECT_FLOAT_EQ(obj->cur.scaleX, 100.0f);
      // After the revert the record is zero again, so the same offset is not left over for another
      // stop.
      EXPECT_FLOAT_EQ(p->Undo().x, 0.0f);
    } else {
      EXPECT_FLOAT_EQ(obj->cur.x, 50.0f);
      EXPECT_EQ(obj->cur.alpha, 200);
      // Mode 1 keeps the record for a later stop; mode 0 drops it.
      EXPECT_FLOAT_EQ(p->Undo().x, mode == 1 ? -40.0f : 0.0f);
    }
  }
}

TEST_F(AnmPlay, UiStatesChooseTheStreamAndStopMode) {
  // Stream k moves by k + 1 at once and then holds.
  std::vector<std::vector<CMD>> streams;
  // The different distances let x alone tell which stream was played. The hold keeps the track
  // alive, so the track pointer taken below still stands for a running track.
  for (int k = 0; k < 6; ++k) streams.push_back({{7, {k + 1, 0, 0}}, {0x10000000, {0, 0, 0}}});
  struct CASE {
    int32_t state;
    bool accepted;
    float moved;  // 0: nothing started
    int32_t stopMode;
  } cases[] = {
      {1, true, 1, 0}, {12, true, 1, 0}, {2, true, 2, 0}, {13, true, 2, 2}, {3, true, 3, 2},
      {14, true, 3, 2}, {4, true, 4, 2}, {5, true, 5, 2}, {6, true, 5, 2}, {16, true, 5, 2},
      {11, true, 6, 2}, {17, true, 6, 2},
      // Version 2 has no streams 6-9: the fallbacks play.
      {7, true, 2, 2}, {8, true, 3, 2}, {9, true, 4, 2}, {10, true, 5, 2},
      {0, false, 0, 9}, {18, false, 0, 9}, {-1, false, 0, 9},
  };
  // Every state is chosen on a freshly loaded player that is already playing stream 1 with stop
  // mode 2. This shows both what an accepted state replaces and that a refused one replaces
  // nothing.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.state);
    CAnmPlayer* p = Load(2, streams);
    p->SelectUiState(13);  // stop mode 2 with a track on stream 1
    AnmRunList_Frame();
    // The first stream has just moved the object by 2. Setting the position to 0 here makes x
    // after the switch the distance of the newly chosen stream alone.
    CDisplayObject::SetPosition(obj, 0, 0, false);
    CAnmTrack* before = p->Tracks();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(p->SelectUiState(c.state), c.accepted);
    // The requested state is recorded even when it is refused, so UiState() does not tell whether
    // the selection worked; only the return value does.
    EXPECT_EQ(p->UiState(), c.state);
    AnmRunList_Frame();
    if (c.accepted) {
      EXPECT_EQ(p->StopMode(), c.stopMode);
      EXPECT_FLOAT_EQ(obj->cur.x, c.moved);
    } else {
      // A refused state leaves mode 2 and the running track from the selection of 13 untouched.
      // The stopMode column of these rows is not compared.
      EXPECT_EQ(p->StopMode(), 2);
      EXPECT_EQ(p->Tracks(), before);
      EXPECT_FLOAT_EQ(obj->cur.x, 0.0f);
    }
  }
  // Version 1 answers no UI state.
  CAnmPlayer* v1 = Load(1, {{{0, {}}}});
  EXPECT_FALSE(v1->SelectUiState(1));
}

TEST_F(AnmPlay, AnEventWaitsForTheTrackBeforeItAndThenTellsItsWidget) {
  // Entries 4 and 2 of a group show the object; the state they record is what they were told.
  CButton button(1, 0, "");
  BUTTONDESC d{};
  d.noHit = 1;
  d.objectId = static_cast<int32_t>(obj->id);
  ASSERT_EQ(button.AddButton(4, d), 4);
  ASSERT_EQ(button.AddButton(2, d), 2);
  // Both entries start as pressed so that a report of idle shows up as a change; an entry that was
  // told nothing still reads pressed.
  button.SetState(4, kButtonPressed, 0);
  button.SetState(2, kButtonPressed, 0);
  auto told = [&](int32_t entry) { return button.Entry(entry)->state; };
  // Version 2 has six streams. The ones this test does not need hold just an end command.
  std::vector<std::vector<CMD>> streams(6, std::vector<CMD>{{0, {}}});
  streams[0] = {{7, {10, 0, 34}}, {0, {}}};  // two frames, then the end on the third
  streams[1] = {{7, {0, 100, 0}}, {0x10000000, {0, 0, 0}}};

  // Version 3 plays no events.
  CAnmPlayer* p3 = Load(3, streams);
  p3->SelectUiState(1);
  // A refused event adds no track: the count stays at the one track that the UI state started.
  EXPECT_FALSE(p3->PlayEvent(1, &button, 4));
  EXPECT_EQ(p3->TrackCount(), 1);

  CAnmPlayer* p = Load(2, streams);
  // An event queues behind a running track, so on a player with nothing started it is refused.
  // Selecting a state first is what makes the next call succeed.
  EXPECT_FALSE(p->PlayEvent(1, &button, 4));  // no track yet
  ASSERT_TRUE(p->SelectUiState(1));
  ASSERT_TRUE(p->PlayEvent(1, &button, 4));
  EXPECT_EQ(p->TrackCount(), 2);
  AnmRunList_Frame();
  AnmRunList_Frame();
  EXPECT_EQ(told(4), kButtonPressed);
  EXPECT_FLOAT_EQ(obj->cur.y, 0.0f);  // the event's stream waits
  // Frame 3 reads the end of the first stream. That frees the waiting event, which tells its
  // widget in this frame and moves the object in the next one.
  AnmRunList_Frame();
  EXPECT_EQ(told(4), kButtonIdle);  // the end of event 1 is recorded as state 1
  EXPECT_EQ(told(2), kButtonPressed);
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.y, 100.0f);
  EXPECT_EQ(p->TrackCount(), 1);
  // Kind 7 reports state 2; a paused earlier track keeps the event waiting.
  ASSERT_TRUE(p->PlayEvent(7, &button, 2));
  // Clearing the flag of track 1 pauses it. A paused track has not ended, so the event behind it
  // may not report however many frames pass.
  CDisplayObject::SetAnmTrackFlag(obj, 1, false);
  for (int i = 0; i < 3; ++i) AnmRunList_Frame();
  EXPECT_EQ(told(2), kButtonPressed);
}

TEST_F(AnmPlay, AClonePlaysOnFromTheSamePoint) {
  Load(1, {{{7, {100, 0, 170}}, {0, {}}}});  // ten frames of 10 px
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  for (int i = 0; i < 3; ++i) AnmRunList_Frame();
  // The clone is taken in the middle of the move, at 30 of 100 pixels. It needs a player and a
  // track of its own, with itself as owner, or both tracks would move the original.
  CDisplayObject* copy = CDisplayObject::Clone(obj, 1);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->anim[0], nullptr);
  EXPECT_NE(copy->anim[0], obj->anim[0]);
  EXPECT_EQ(copy->anim[0]->Owner(), copy);
  EXPECT_FLOAT_EQ(copy->cur.x, 30.0f);
  for (int i = 0; i < 4; ++i) AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 70.0f);
  // Three frames before the copy and four after it make seven steps of 10. The copy reaches 70
  // too, so its track went on from the elapsed time instead of starting over at 30.
  EXPECT_FLOAT_EQ(copy->cur.x, 70.0f);
  CDisplayObject::Destroy(copy, true);
  // Destroying the copy takes its track off the run list at once and leaves the original's there,
  // which then finishes its move in the frames below.
  EXPECT_EQ(AnmRunList_Count(), 1);
  for (int i = 0; i < 4; ++i) AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 100.0f);
}

TEST_F(AnmPlay, ALoopingStreamOfParallelTracksStaysWithinItsTrackLimit) {
  // Each frame every track starts one more at the start of the stream.
  Load(1, {{{10, {0}}, {3, {}}}});
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  // Without the limit the number of tracks would double every frame, so 200 frames would never
  // finish. The count must end exactly at the limit, in the player and on the run list alike.
  for (int i = 0; i < 200; ++i) AnmRunList_Frame();
  EXPECT_EQ(obj->anim[0]->TrackCount(), kAnmMaxTracks);
  EXPECT_EQ(AnmRunList_Count(), kAnmMaxTracks);
  CDisplayObject::StopAnm(obj);
  EXPECT_EQ(AnmRunList_Count(), 0);
}

TEST_F(AnmPlay, ATrackStartedDuringAFrameStepsFromTheNextFrameOn) {
  // Each track starts the next and ends in the same step: stepped at once, the chain would
  // never leave the frame (the files of fuzz/corpus/anm_file/chain-*).
  struct CASE {
    const char* what;
    std::vector<CMD> stream;
    int32_t tracks;  // running after every frame
  };
  // The operands of 10 and 29 are byte offsets from the start of the stream. In the second row, 10
  // with its operand fills bytes 0 to 7, so 8 is the 29, and the 29 names itself. Each track there
  // starts one successor and ends, so the count stays at 2.
  const CASE cases[] = {
      {"29 starts a track at its own instruction, then the stream ends", {{29, {0}}, {0, {}}}, 1},
      {"10 starts a track at a 29 that starts one at itself", {{10, {8}}, {29, {8}}, {0, {}}}, 2},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CAnmPlayer* p = Load(1, {c.stream});
    ASSERT_NE(p, nullptr);
    CDisplayObject::StartAnmSlot(obj, 0, false, 0);
    for (int frame = 1; frame <= 5; ++frame) {
      AnmRunList_Frame();
      EXPECT_EQ(AnmRunList_Count(), c.tracks) << "frame " << frame;
      EXPECT_EQ(p->TrackCount(), c.tracks) << "frame " << frame;
    }
    CDisplayObject::StopAnm(obj);
    EXPECT_EQ(AnmRunList_Count(), 0);
  }
}

TEST_F(AnmPlay, StreamsDeleteTheirObjectOrItsChildren) {
  CDisplayObject* child = TMakeChild(obj, 0);
  ASSERT_NE(child, nullptr);
  // Code 22 deletes the children and 19 the object itself. Each is followed by a move of 3, which
  // shows whether the track goes on: it does after 22, and must not after 19.
  Load(1, {{{22, {}}, {7, {3, 0, 0}}, {19, {}}, {7, {3, 0, 0}}}});
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  AnmRunList_Frame();
  // Deletion only sets a flag at first, so the pointers can still be read here. The object leaves
  // the scene list in the two full scene frames at the end.
  EXPECT_TRUE(child->cur.stateFlags & DSTATE_DELETED);
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 3.0f);  // the wait code went back to 0 and the stream ran on
  AnmRunList_Frame();
  EXPECT_TRUE(obj->cur.stateFlags & DSTATE_DELETED);
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 3.0f);  // a track that deleted its object does nothing more
  Frame();
  Frame();
  EXPECT_EQ(SceneList_FindById(id), nullptr);
  EXPECT_EQ(AnmRunList_Count(), 0);
}

TEST_F(AnmPlay, SlotOperationsReachTheTreeAndIgnoreBadSlots) {
  CDisplayObject* child = TMakeChild(obj, 0);
  ASSERT_NE(child, nullptr);
  AnmWriter w(1);
  // Written as raw words: a move of 1 in x at once (7, 1, 0, 0), then a hold (0x10000000 and three
  // zeros).
  w.Cmd(0, 7, {}).Cmd(0, 1).Cmd(0, 0).Cmd(0, 0).Cmd(0, 0x10000000).Cmd(0, 0).Cmd(0, 0).Cmd(0, 0);
  Write("graph/hold.anm", w.Build());
  CDisplayObject::LoadAnm(obj, 3, "hold.anm");
  CDisplayObject::LoadAnm(child, 0, "hold.anm");
  // Slots 10 and -1 do not exist; these loads must leave the object as it is.
  CDisplayObject::LoadAnm(obj, 10, "hold.anm");
  CDisplayObject::LoadAnm(obj, -1, "hold.anm");
  EXPECT_STREQ(obj->source.anime[3].name, "hold.anm");
  EXPECT_TRUE(CDisplayObject::HasAnm(obj));
  // Loading does not start anything. Idle means that no track is running, so it is true for a
  // loaded player and for a null object as well.
  EXPECT_TRUE(CDisplayObject::IsAnmIdle(obj));
  EXPECT_TRUE(CDisplayObject::IsAnmIdle(nullptr));
  // The restart goes down the tree: the child's animation starts too, although it sits in slot 0
  // and the parent's in slot 3.
  CDisplayObject::RestartAnm(obj, 0);
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(obj));
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(child));
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 1.0f);
  // Only slot 3 is stopped. The child has its animation in slot 0, so it plays on.
  CDisplayObject::StopAnmSlot(obj, 3);
  EXPECT_TRUE(CDisplayObject::IsAnmIdle(obj));
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(child));
  // A slot number outside the range is not ignored here as it is when loading: after this call the
  // child's slot 0 has stopped as well.
  CDisplayObject::StopAnmSlot(obj, 77);
  EXPECT_TRUE(CDisplayObject::IsAnmIdle(child));
  // A missing file leaves an empty player in the slot.
  CDisplayObject::LoadAnm(obj, 3, "nothing.anm");
  ASSERT_NE(obj->anim[3], nullptr);
  EXPECT_EQ(obj->anim[3]->Version(), 0u);
  EXPECT_FALSE(CDisplayObject::HasAnm(obj));
  // Starting a player without a file is allowed and puts no track on the run list.
  CDisplayObject::StartAnmSlot(obj, 3, true, 0);
  AnmRunList_Frame();
  EXPECT_EQ(AnmRunList_Count(), 0);
}

TEST_F(AnmPlay, ASoundVoiceAndMusicCueReachTheSoundModule) {
  std::vector<std::string> calls;
  // Collects the names of the calls as they come and leaves the result argument alone.
  Seam_SetHook([&](const SEAMCALL& call, int64_t*) {
    calls.push_back(call.name);
  });
  AnmWriter w(1);
  w.Image(0, "chirp.ogg", 1).Image(1, "theme.ogg", 1);
  // The stream as words: 16 plays the sound of slot 0, 46 starts the music of slot 1, 16 asks for
  // slot 5, and 0 ends it. Both images have flag 1, so the file load keeps only their names.
  w.Cmd(0, 16).Cmd(0, 0).Cmd(0, 46).Cmd(0, 1).Cmd(0, 1).Cmd(0, 500).Cmd(0, 16).Cmd(0, 5).Cmd(0, 0);
  Write("graph/cue.anm", w.Build());
  CDisplayObject::LoadAnm(obj, 0, "cue.anm");
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  for (int i = 0; i < 4; ++i) AnmRunList_Frame();
  Seam_SetHook({});
  // Without a running sound thread the effect loads nothing (-1), so nothing is played.
  const std::vector<std::string> expected = {"Sound_LoadEffect", "Sound_LoadBgm", "Sound_StartBgmFade"};
  // The hook may see calls of other modules too, so only names that begin with Sound_ are
  // compared, in the order they came.
  std::vector<std::string> sound;
  for (const std::string& c : calls)
    if (c.rfind("Sound_", 0) == 0) sound.push_back(c);
  EXPECT_EQ(sound, expected);  // slot 5 has no name: nothing
}

class AnmCreate : public AnmPlay {};

// Both definitions use the same picture, so by default the objects could share one cached graphic.
// An animation that paints into it would then change every user of it, which is why the painting
// object must get its own.
TEST_F(AnmCreate, AnAnimationThatChangesTheImageKeepsTheObjectsGraphicUnshared) {
  Write("graph/body.bmp", TestImage_Bmp32(4, 4, std::vector<uint32_t>(16, 0xFF102030u)));
  Write("graph/still.def", "src = body.bmp\nanime = still.anm\n");
  Write("graph/paint.def", "src = body.bmp\nanime = paint.anm\n");
  AnmWriter still(1);
  still.Cmd(0, 7).Cmd(0, 1).Cmd(0, 0).Cmd(0, 0).Cmd(0, 0);
  Write("graph/still.anm", still.Build());
  AnmWriter paint(1);
  paint.Image(0, "body.bmp");
  // The copy (6) stands behind a wait of 17 ms and no frame is stepped in this test. The answer
  // therefore comes from walking the stream, not from a copy that has happened.
  paint.Cmd(0, 5).Cmd(0, 17).Cmd(0, 6).Cmd(0, 0).Cmd(0, 0).Cmd(0, 0).Cmd(0, 1).Cmd(0, 1).Cmd(0, 0).Cmd(0, 0).Cmd(0, 0);
  Write("graph/paint.anm", paint.Build());
  CDisplayObject* a = CDisplayObject::Create("still", 3, nullptr, 0, true, nullptr);
  CDisplayObject* b = CDisplayObject::Create("paint", 3, nullptr, 0, true, nullptr);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->anim[0] && b->anim[0]);
  EXPECT_EQ(a->anim[0]->NoImageChange(), 1);
  EXPECT_EQ(b->anim[0]->NoImageChange(), 0);
  EXPECT_TRUE(a->graphic->flags & GCF_SHARED);
  EXPECT_FALSE(b->graphic->flags & GCF_SHARED);
  EXPECT_NE(a->graphic, b->graphic);
  // Version-1 animations of a created object start at once.
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(a));
  CDisplayObject::Destroy(a, true);
  CDisplayObject::Destroy(b, true);
}

}  // namespace

namespace {

// One timed effect with the values it must reach. The probe returns a list because the effects
// change between two and four values of the object.
struct EFFECTCASE {
  const char* what;
  std::vector<CMD> stream;  // one timed effect of 170 ms (ten frames), then a hold
  std::function<std::vector<float>(const CDisplayObject*)> probe;
  std::vector<float> atEnd;
};

std::vector<float> Pos(const CDisplayObject* o) { return {o->cur.x, o->cur.y}; }

TEST_F(AnmPlay, EveryTimedEffectEndsExactlyAtItsEndState) {
  // The divisor rows give value / divisor on top of the start: 25 / 2 = 12.5 for the move, 100 +
  // 30 / 2 = 115 for the x scale, 100 + 5 / 2 = 102.5 for the ratio. In the y scale row the
  // divisor is 0 and -8 counts whole, which gives 92.
  const EFFECTCASE cases[] = {
      {"orbit about (0, 50) by 90 degrees", {{14, {0, 50, 90, 170}}}, Pos, {-50, 50}},
      {"arc to (50, 50) about (50, 0)", {{32, {50, 0, 50, 50, 0, 170}}}, Pos, {50, 50}},
      {"arc with a whole turn more", {{32, {50, 0, 50, 50, 1, 170}}}, Pos, {50, 50}},
      {"quadratic curve", {{36, {40, 10, 100, -50, 170}}}, Pos, {40, 10}},
      {"cubic curve", {{37, {40, 10, 0, 90, 70, -20, 170}}}, Pos, {40, 10}},
      {"velocity move", {{31, {30, -12, 200, 0, 170}}}, Pos, {30, -12}},
      {"move with divisor", {{48, {25, -9, 2, 170}}}, Pos, {12.5f, -4.5f}},
      {"vibration comes back to the start", {{30, {20, 3000, 0, 45, 0, 170}}}, Pos, {0, 0}},
      {"random vibration comes back to the start", {{30, {20, 3000, 5, 0, -1, 170}}}, Pos, {0, 0}},
      {"rotation about three axes", {{25, {10, 20, 30, 170}}},
       [](const CDisplayObject* o) { return std::vector<float>{o->cur.rotX, o->cur.rotY, o->cur.rotZ}; },
       {10, 20, 30}},
      {"x and y scale with divisor", {{39, {30, -10, 2, 170}}},
       [](const CDisplayObject* o) { return std::vector<float>{o->cur.scaleX, o->cur.scaleY}; }, {115, 95}},
      {"x scale by ratio", {{34, {5, 2, 170}}},
       [](const CDisplayObject* o) { return std::vector<float>{o->cur.scaleX, o->cur.scaleY}; }, {102.5f, 100}},
      {"y scale", {{35, {-8, 0, 170}}},
       [](const CDisplayObject* o) { return std::vector<float>{o->cur.scaleX, o->cur.scaleY}; }, {100, 92}},
      {"colour", {{38, {-55, 10, -101, 170}}},
       [](const CDisplayObject* o) {
         return std::vector<float>{float(o->cur.red), float(o->cur.green), float(o->cur.blue)};
       },
       {200 - 55, 210, 99}},
      {"clip rectangle", {{45, {3, 4, -5, -6, 170}}},
       [](const CDisplayObject* o) {
         return std::vector<float>{float(o->cur.relClipLeft), float(o->cur.relClipTop),
                                   float(o->cur.relClipRight), float(o->cur.relClipBottom)};
       },
       {3, 4, -5, -6}},
  };
  for (const EFFECTCASE& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything the effects can touch is put back, since the clip rectangle is not reverted by
    // the stop and would carry over.
    CDisplayObject::SetPosition(obj, 0, 0, false);
    CDisplayObject::SetScale(obj, 100, false);
    CDisplayObject::SetRotationXYZ(obj, 0, 0, 0, false);
    CDisplayObject::SetColour(obj, 200, 200, 200, false);
    CDisplayObject::SetClipRect(obj, 0, 0, 10, 10, false);
    std::vector<CMD> stream = c.stream;
    // The hold keeps the track running after the effect, so it is StopAnm that finishes it and
    // applies stop mode 2.
    stream.push_back({0x10000000, {0, 0, 0}});
    Load(1, {stream});
    CDisplayObject::StartAnmSlot(obj, 0, false, 2);
    // Nine frames are 153 of the 170 ms; the tenth completes the effect and must land on the end
    // state itself.
    for (int i = 0; i < 9; ++i) AnmRunList_Frame();
    const std::vector<float> nine = c.probe(obj);
    AnmRunList_Frame();
    const std::vector<float> end = c.probe(obj);
    ASSERT_EQ(end.size(), c.atEnd.size());
    for (size_t i = 0; i < end.size(); ++i) EXPECT_NEAR(end[i], c.atEnd[i], 1e-4) << i;
    // Orbits and arcs of less than a turn come round to their end on the circle: one frame
    // before it they are close by.
    const uint32_t code = c.stream[0].code;
    // A quarter turn in ten frames is 9 degrees a frame, a chord of about 7.8 pixels at radius 50,
    // hence the limit of 10. An arc with an extra turn covers far more in its last frame and is
    // left out. The second check holds the path to the circle.
    if (code == 14 || (code == 32 && c.stream[0].ops[4] == 0)) {
      const float px = code == 14 ? 0.0f : 50.0f, py = code == 14 ? 50.0f : 0.0f;
      EXPECT_LT(std::hypot(nine[0] - c.atEnd[0], nine[1] - c.atEnd[1]), 10.0f);
      EXPECT_NEAR(std::hypot(nine[0] - px, nine[1] - py), 50.0f, 1e-3);
    }
    CDisplayObject::StopAnm(obj);
    // Stop mode 2 reverts everything but the clip rectangle.
    if (c.stream[0].code != 45) {
      EXPECT_NEAR(obj->cur.x, 0.0f, 1e-4);
      EXPECT_NEAR(obj->cur.scaleX, 100.0f, 1e-4);
      EXPECT_EQ(obj->cur.blue, 200);
    }
  }
}

TEST_F(AnmPlay, WaitsForVisibilityTheClockAndTheFlagsHoldTheTrack) {
  // Wait until visible, then move; a clock wait; then a flag that nothing sets.
  Load(1, {{{27, {}}, {7, {1, 0, 0}}, {44, {}}, {7, {1, 0, 0}}, {0x10000003, {5}}, {7, {1, 0, 0}}, {0, {}}}});
  // With its animation visibility bit off the object counts as hidden, so code 27 keeps the track
  // waiting.
  CDisplayObject::SetVisibilityBits(obj, false, VIS_ANIM);
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  for (int i = 0; i < 3; ++i) AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 0.0f);
  CDisplayObject::SetVisibilityBits(obj, true, VIS_ANIM);
  AnmRunList_Frame();  // becomes runnable
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 1.0f);
  for (int i = 0; i < 5; ++i) AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 1.0f);  // the logical clock stands still
  // Stepping the run list does not move the logical clock, so the wait of code 44 ends only after
  // this tick. As with visibility, one frame ends the wait and the next one moves.
  Clock_Tick();
  AnmRunList_Frame();
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 2.0f);
  for (int i = 0; i < 5; ++i) AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, 2.0f);  // flag 5 is not set
  CDisplayObject::StopAnm(obj);
  // With the flag set the stream goes straight on.
  CDisplayObject::SetPosition(obj, 0, 0, false);
  Load(1, {{{0x10000003, {5}}, {7, {1, 0, 0}}, {0x10000003, {64}}, {7, {1, 0, 0}}, {0, {}}}});
  // The flag table is global, so the entry is cleared again below before it can release waits in
  // other tests.
  AnmWaitFlags[5] = 1;
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  for (int i = 0; i < 5; ++i) AnmRunList_Frame();
  AnmWaitFlags[5] = 0;
  EXPECT_FLOAT_EQ(obj->cur.x, 1.0f);  // index 64 is outside the table: held
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(obj));
}

}  // namespace

namespace {

TEST_F(AnmPlay, AStreamSpawnsChildrenFromItsSlotNames) {
  Write("graph/kid.bmp", TestImage_Bmp32(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u)));
  AnmWriter w(1);
  w.Image(1, "kid.bmp", 1);  // named only: loaded when the child is made
  // Code 15 makes a child of the object; 28 makes an object that goes into the scene list with
  // this one as its owner. Both name the image by its slot number.
  w.Cmd(0, 15).Cmd(0, 1).Cmd(0, 0).Cmd(0, 28).Cmd(0, 1).Cmd(0, static_cast<uint32_t>(-1)).Cmd(0, 15).Cmd(0, 7)
      .Cmd(0, 0).Cmd(0, 0);  // a child, a listed object now, and slot 7 (no name): nothing
  Write("graph/spawn.anm", w.Build());
  CDisplayObject::LoadAnm(obj, 0, "spawn.anm");
  CDisplayObject::StartAnmSlot(obj, 0, false, 0);
  // Taken before the first frame, because the child of code 15 must not change the count while the
  // object of code 28 must raise it by one.
  const int32_t listed = SceneList.count;
  AnmRunList_Frame();
  EXPECT_EQ(obj->childCount, 1u);
  EXPECT_EQ(SceneList.count, listed);
  AnmRunList_Frame();  // 28 runs the next command (slot 7: nothing) in the same step
  EXPECT_EQ(obj->childCount, 1u);
  ASSERT_EQ(SceneList.count, listed + 1);
  EXPECT_EQ(SceneList.slots[SceneList.count - 1]->owner, obj);
}

}  // namespace

namespace {

TEST_F(AnmPlay, CellsAreCopiedAndBlendedIntoTheObjectsImage) {
  Write("graph/cell.bmp", TestImage_Bmp32(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u)));
  CDisplayObject* pic = SceneTest::Pixels(4, 2, 5, 0xFF000000u);  // unshared: editable
  ASSERT_NE(pic, nullptr);
  AnmWriter w(1);
  w.Image(0, "cell.bmp");
  // Copies the whole 2 by 2 cell to (1, 0), which fills columns 1 and 2 of both rows. The blend
  // after it covers a single pixel at (3, 0).
  w.Cmd(0, 6, {}).Cmd(0, 0).Cmd(0, 1).Cmd(0, 0).Cmd(0, 2).Cmd(0, 2).Cmd(0, 0).Cmd(0, 0);  // at (1, 0)
  w.Cmd(0, 42, {}).Cmd(0, 0).Cmd(0, 3).Cmd(0, 0).Cmd(0, 1).Cmd(0, 1).Cmd(0, 0).Cmd(0, 0).Cmd(0, 9);  // write at (3, 0)
  w.Cmd(0, 0x10000000, {0, 0, 0});
  Write("graph/cells.anm", w.Build());
  CDisplayObject::LoadAnm(pic, 0, "cells.anm");
  ASSERT_NE(pic->anim[0], nullptr);
  EXPECT_EQ(pic->anim[0]->NoImageChange(), 0);
  ASSERT_NE(pic->anim[0]->File().slotImages[0], nullptr);
  CDisplayObject::StartAnmSlot(pic, 0, false, 0);
  AnmRunList_Frame();
  int32_t w2 = 0, h2 = 0;
  // The pixels come back as a copy that the caller must free. Rows are 4 pixels wide, so px[4 + 2]
  // is column 2 of the second row.
  uint32_t* px = GraphicCache_CopyOutPixels(pic->graphic, &w2, &h2);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0], 0xFF000000u);
  EXPECT_EQ(px[1], 0xFF00FF00u);
  EXPECT_EQ(px[2], 0xFF00FF00u);
  EXPECT_EQ(px[4 + 2], 0xFF00FF00u);
  std::free(px);
  AnmRunList_Frame();  // 42 blends (b_write) at (3, 0) and goes on at once to the hold
  px = GraphicCache_CopyOutPixels(pic->graphic, &w2, &h2);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[3], 0xFF00FF00u);
  // The blend was one pixel high, so the pixel below it keeps the black of the original image.
  EXPECT_EQ(px[4 + 3], 0xFF000000u);
  std::free(px);
  CDisplayObject::Destroy(pic, true);
}

}  // namespace
