// The mini-game manager: starting, stopping and paying through the 0xF1 commands, the input
// routing per game type, and a game's input through the real frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hit_area.h"
#include "minigame/minigame.h"
#include "platform/window.h"
#include "script/interp_fixture.h"
#include "script/sound_commands.h"
#include "vm/system_data.h"
#include "support/harness.h"
#include "support/mg_probe_game.h"
#include "support/opcodes.h"

namespace {

using namespace sb;
using EV = CProbeGame::EVENT;

// Scripts and direct calls drive the manager against seven probe games, one registered for each
// type, which record what reaches them. The manager runs one game at a time, and its effects are
// read from the probes' events, the 64-bit slots, variable bank 2, the hit areas and the recorded
// sound calls. The script tests halt between commands so that the state can be checked after each.
// The last test replaces the direct input calls with pointer input through the whole frame loop.
constexpr uint32_t kStart = 0xF1000104, kStartWithResult = 0xF1000208, kAbort = 0xF1000301,
                   kStop = 0xF1000401, kMultiplier = 0xF1000503;
// A payment's owner id is not an index here: owner 5 is paid with entry 3, 200, and owner 3 with
// entry 5, 2.
constexpr int32_t kDefaultMultipliers[8] = {0, 100, 100, 200, 10, 2, 100, 5};

// A running game has exactly one such area; none may stay after a stop and a restart may not add a
// second.
int BoardAreas() {
  int n = 0;
  for (CHitArea* a = HitArea_First(); a; a = a->next)
    if (a->ownerKind == kHitOwnerMiniGame && a->priority == kHitPriorityMiniGame) ++n;
  return n;
}

std::vector<SbWord> Targets(int32_t type, int32_t param, int32_t reward, int32_t money, int32_t done,
                            int32_t value) {
  // The fixed 9 is handed on to the game and comes back as the last number of its start event.
  return {Imm(type), Imm(param), Imm(9), Imm(reward), Imm(money), Imm(done), Imm(value)};
}

class MiniGameCommands : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    // The multiplier command changes this global table, so each test starts from the defaults.
    std::copy(std::begin(kDefaultMultipliers), std::end(kDefaultMultipliers), RewardMultipliers);
    CurrentBgm = 0;
  }
  void TearDown() override {
    // The games are members of this fixture, so none may still be running when it is destroyed.
    MiniGame_Stop();
    InterpTest::TearDown();
  }
  // Runs to the next halt (or the end).
  void Step() {
    // A wait state other than 0 means that the script stands at a halt and goes on from there;
    // otherwise it starts from the top.
    if (InterpreterState.waitState != 0) Resume();
    else Run();
  }

  // The games come before the slots that point at them, so on destruction the slots go first.
  CProbeGame games[7];
  CProbeGameSlot slots[7] = {{1, &games[0]}, {2, &games[1]}, {3, &games[2]}, {4, &games[3]},
                             {5, &games[4]}, {6, &games[5]}, {7, &games[6]}};
};

TEST_F(MiniGameCommands, StartKeepRestartAndPay) {
  ScriptBuilder s;
  s.Op(kStartWithResult, Targets(3, 1, 10, 11, 20, 7)).Op(kHalt);  // 1: the fishing game runs
  s.Op(kStartWithResult, Targets(3, 2, 12, 13, 21, 8)).Op(kHalt);  // 2: new targets only
  s.Op(kStartWithResult, Targets(3, 0, 12, 13, 21, 8)).Op(kHalt);  // 3: param 0 restarts
  s.Op(kStart, {Imm(5), Imm(4), Imm(6)}).Op(kHalt);                // 4: another game
  s.Op(kMultiplier, {Imm(8), Imm(1000)}).Op(kMultiplier, {Imm(-1), Imm(1000)}).Op(kHalt);  // 5
  s.Op(kMultiplier, {Imm(5), Imm(0x07FFFFFF)}).Op(kEnd);          // 6
  Load(s);

  Step();
  EXPECT_TRUE(MiniGame_IsActive());
  EXPECT_EQ(MiniGame_Type(), 3);
  EXPECT_EQ(games[2].events, (std::vector<EV>{{"start", 1, 1, 9}}));
  EXPECT_EQ(Count("Touch_End"), 1);
  EXPECT_EQ(BoardAreas(), 1);

  Step();
  EXPECT_EQ(games[2].events.size(), 1u) << "not restarted";
  EXPECT_EQ(games[2].param, 1) << "the game's own fields stay";
  EXPECT_TRUE(MiniGame_PayReward(5, 50));  // the fishing game's owner id: factor 200
  // 50 * 200 goes to slot 12, the reward target of the second start; slot 10 of the first start
  // gets nothing.
  EXPECT_EQ(Int64Slots[12], 10000);
  EXPECT_EQ(Int64Slots[10], 0);
  EXPECT_EQ(VarBanks_Value(2, 21), 8);
  EXPECT_TRUE(MiniGame_PayReward(3, 50));  // the concert's owner id: factor 2
  // Payments add up: 10000 + 50 * 2.
  EXPECT_EQ(Int64Slots[12], 10100);
  EXPECT_TRUE(MiniGame_PayMoney(3, -40));  // money: no factor
  EXPECT_EQ(Int64Slots[13], -40);
  EXPECT_TRUE(MiniGame_PayReward(9, 50));  // an unknown owner: no factor
  EXPECT_EQ(Int64Slots[12], 10150);

  Step();
  // Param 0 ends the running game before starting it anew, while the second start, with param 2,
  // left no event at all.
  EXPECT_EQ(games[2].events, (std::vector<EV>{{"start", 1, 1, 9}, {"end"}, {"start", 0, 1, 9}}));
  EXPECT_EQ(BoardAreas(), 1) << "one board area, never two";

  Step();
  // One end comes from the restart, the other from game 5 taking its place.
  EXPECT_EQ(games[2].Count("end"), 2);
  EXPECT_EQ(games[4].events, (std::vector<EV>{{"start", 4, 1, 6}}));
  EXPECT_EQ(MiniGame_Type(), 5);

  Step();
  EXPECT_TRUE(std::equal(std::begin(kDefaultMultipliers), std::end(kDefaultMultipliers), RewardMultipliers))
      << "indices 8 and up are ignored";

  Step();
  // The product is formed in 64 bits: a large factor cannot turn a payment negative.
  Int64Slots[12] = 0;
  MiniGame_PayReward(3, 50);
  // 50 * 134217727 is 6710886350; cut to a signed 32-bit number it would be -1879048242.
  EXPECT_EQ(Int64Slots[12], int64_t{50} * 0x07FFFFFF);
}

TEST_F(MiniGameCommands, TargetsOutsideTheirTablesAreIgnored) {
  // Reward slot 1000, money slot -1 and variable 2000 all lie outside their tables.
  MiniGame_StartWithResult(1, 1, 0, 1000, -1, 2000, 5);
  // The copy is taken after the start, so the comparison shows what the payments alone change.
  // They still answer true.
  const std::vector<int32_t> bank(VarBanks_Get(2), VarBanks_Get(2) + kVarBankSize);
  EXPECT_TRUE(MiniGame_PayReward(1, 7));
  EXPECT_TRUE(MiniGame_PayMoney(1, 7));
  EXPECT_EQ(std::vector<int32_t>(VarBanks_Get(2), VarBanks_Get(2) + kVarBankSize), bank);
  for (int64_t v : Int64Slots) ASSERT_EQ(v, 0);
}

TEST_F(MiniGameCommands, AFailedStartLeavesNothingRunning) {
  games[2].startResult = false;
  ScriptBuilder s;
  // The first start is refused by the game itself; the second names type 8, for which no probe is
  // registered.
  s.Op(kStartWithResult, Targets(3, 1, 10, 11, 20, 7)).Op(kStart, {Imm(8), Imm(1), Imm(0)}).Op(kEnd);
  Load(s);
  Run();
  EXPECT_EQ(games[2].Count("start"), 1);
  EXPECT_FALSE(MiniGame_IsActive());
  EXPECT_EQ(BoardAreas(), 0);
  // A start that failed must not touch the variable named in its targets.
  EXPECT_EQ(VarBanks_Value(2, 20), 0);
}

TEST_F(MiniGameCommands, StopAndAbortRestoreTheScriptsMusic) {
  struct CASE {
    const char* what;
    bool running;
    uint32_t end;
    uint32_t bgm;  // CurrentBgm (file 1 is "bgm\\theme")
    int loads, loop, pauses;
  };
  // The low part of the value is the script's file number, 0x80000000 asks for a loop and
  // 0x40000000 for a pause: 0x40000001 loads file 1 to play once and pauses it. The music is
  // loaded again only if a game was running and the value is not 0.
  const CASE cases[] = {
      {"stop without a game", false, kStop, 0x80000001u, 0, 0, 0},
      {"abort without a game", false, kAbort, 0x80000001u, 0, 0, 0},
      {"stop, looping", true, kStop, 0x80000001u, 1, 1, 0},
      {"abort, once, paused", true, kAbort, 0x40000001u, 1, 0, 1},
      {"stop, no music", true, kStop, 0, 0, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptBuilder s;
    s.File("bgm\\theme");
    if (c.running) s.Op(kStart, {Imm(4), Imm(1), Imm(0)});
    s.Op(c.end).Op(kEnd);
    // Each row loads a new script, so the interpreter must not carry over the state of the row
    // before.
    InterpreterState = INTERPRETERSTATE{};
    Load(s);
    CurrentBgm = c.bgm;
    // Only calls made during the run may count, not those of the loading.
    calls.clear();
    Run();
    EXPECT_FALSE(MiniGame_IsActive());
    EXPECT_EQ(Count("Sound_LoadBgm"), c.loads);
    for (const SEAMCALL& call : calls)
      if (std::string(call.name) == "Sound_LoadBgm") {
        EXPECT_STREQ(reinterpret_cast<const char*>(call.args[0]), "bgm\\theme");
        EXPECT_EQ(call.args[1], c.loop);
      }
    EXPECT_EQ(Count("Sound_PauseBgm"), c.pauses);
    EXPECT_EQ(games[3].Count("end"), c.running ? 1 : 0);
    // The probe outlives the row, and an end left in its list would be counted in the next one.
    games[3].events.clear();
    Script_FreeImages();
  }
}

TEST_F(MiniGameCommands, AGameThatFinishesEndsInTheSamePass) {
  MiniGame_StartWithResult(6, 2, 0, 0, 0, 0, 0);
  // A next state of -1 is how a game tells the manager that it has finished.
  games[5].nextState = -1;
  MiniGame_Update();
  EXPECT_EQ(games[5].events, (std::vector<EV>{{"start", 2, 1, 0}, {"end"}}));
  EXPECT_FALSE(MiniGame_IsActive());
  EXPECT_EQ(MiniGame_State(), 0);
  EXPECT_EQ(BoardAreas(), 0);
  MiniGame_Update();
  // The second pass no longer reaches the finished game.
  EXPECT_EQ(games[5].updates, 1);
}

TEST_F(MiniGameCommands, InputRoutingPerType) {
  // What each type hands its game and answers, for a move, a press, a release, the wheel, an
  // arrow and the decide key (the probe's own decide answer is false).
  struct CASE {
    int32_t type;
    bool release;           // releases reach the game
    bool wheelReaches, wheelTaken;
    bool arrowReaches;
    bool decideReaches, decideTaken;
  };
  // Type 3 sees the wheel but does not take it; type 7 does both. Only type 1 passes the decide
  // key on and answers with the game's false; the others take it themselves.
  const CASE cases[] = {
      {1, false, false, false, true, true, false}, {2, true, false, false, false, false, true},
      {3, true, true, false, false, false, true},  {4, true, false, false, false, false, true},
      {5, true, false, false, true, false, true},  {6, true, false, false, true, false, true},
      {7, true, true, true, false, false, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.type);
    CProbeGame& g = games[c.type - 1];
    MiniGame_Start(c.type, 1, 0);
    // The start event goes, leaving only input in the list.
    g.events.clear();
    MiniGame_MouseMove(114, 140);
    MiniGame_Click(1, 20, 30);
    MiniGame_Click(0, 374, 680);
    EXPECT_EQ(MiniGame_Wheel(-120), c.wheelTaken);
    // The arrow key counts as taken for every type, even where the game never sees it.
    EXPECT_TRUE(MiniGame_Key(0x26));
    EXPECT_EQ(MiniGame_Decide(0), c.decideTaken);
    // The board's corner is at (14, 40), so (114, 140) becomes (100, 100). A press at (20, 30)
    // becomes (6, -10) and is handed on although it lies above the board.
    std::vector<EV> expected = {{"move", 100, 100}, {"button", 1, 6, -10}};
    if (c.release) expected.push_back({"button", 0, 360, 640});
    if (c.wheelReaches) expected.push_back({"wheel", -120});
    if (c.arrowReaches) expected.push_back({"key", 0x26});
    if (c.decideReaches) expected.push_back({"decide"});
    EXPECT_EQ(g.events, expected);
    MiniGame_Stop();
  }
  // Nothing runs: nothing is taken.
  EXPECT_FALSE(MiniGame_Wheel(120));
  EXPECT_FALSE(MiniGame_Key(0x25));
  EXPECT_FALSE(MiniGame_Decide(0));
  EXPECT_FALSE(MiniGame_HasFocus());
}

// ---- through the frame loop --------------------------------------------------------------

TEST(MiniGameFrameLoop, PointerInputReachesTheGameInBoardCoordinates) {
  struct CASE {
    int32_t type;
    std::vector<EV> buttons;  // what the pointer path hands the game
  };
  // With the corner at (14, 40), the press at (64, 100) arrives as (50, 60) and the release at
  // (164, 200) as (150, 160).
  const CASE cases[] = {
      {3, {{"button", 1, 100, 100}, {"button", 0, 100, 100}, {"button", 1, 50, 60}, {"button", 0, 150, 160}}},
      {1, {{"button", 1, 100, 100}, {"button", 1, 50, 60}}},  // presses only
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.type);
    CHarness h;
    CProbeGame game;
    CProbeGameSlot slot(c.type, &game);
    ScriptBuilder s;
    s.Op(0x01050001);  // the game's cursor: releases are decided through it
    s.Op(kStartWithResult, Targets(c.type, 1, 10, 11, 20, 7)).Op(kHalt);
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    h.MoveTo(2, 114, 140);
    h.Click(3, 114, 140);
    h.Press(5, 64, 100);
    h.MoveTo(6, 120, 150);
    h.Release(7, 164, 200);
    h.MoveTo(8, 1000, 500);
    // No button event may come of this: here the pointer path decides what hits the board, before
    // the manager is asked.
    h.Click(9, 1000, 500);  // beside the board
    h.Run(10);
    EXPECT_TRUE(MiniGame_IsActive());
    EXPECT_GE(game.updates, 9);
    std::vector<EV> buttons;
    for (const EV& e : game.events)
      if (e.what == "button") buttons.push_back(e);
    // Buttons must match exactly, in order; moves and updates are only held to a minimum.
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_GE(game.Count("move"), 3);
  }
}

}  // namespace
