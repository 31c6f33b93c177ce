// Runs the engine headless in-process: a scenario from a ScriptBuilder or a game folder, the
// real interpreter and frame loop, the headless window fed with scripted input, and the virtual
// clock (a sleep advances it at once, so a thousand frames take milliseconds and every run is
// the same).
//
//   CHarness h;
//   ScriptBuilder s;
//   s.Op(0x01000602, {sb::Imm(0)}).Op(0x02000103, {sb::Var(1, 0), sb::Imm(7)});
//   h.Load(s);
//   h.Start();
//   h.Click(5);            // a left click before pass 5
//   h.Run(100);            // until the script ends (the window closes) or 100 passes ran
//   EXPECT_TRUE(h.Ended());
//   EXPECT_EQ(h.Bank(1, 0), 7);
//
// A pass is one FrameLoop_RunPass; passes count from 1. Every call the engine makes into a
// subsystem stand-in (core/seam_trace.h) is recorded with the pass it happened in, and a test
// can make a stand-in answer differently.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/seam_trace.h"

class ScriptBuilder;

struct HARNESSCALL {
  SEAMCALL call;
  int pass;  // 0 before the first pass (during Start)
  std::string Name() const { return call.name; }
  int64_t Arg(int i) const { return i < call.argCount ? call.args[i] : 0; }
};

class CHarness {
 public:
  // Selects the headless backend and resets the window, input, boxes, launches and the virtual
  // clock.
  CHarness();
  // Closes the window when it is still open.
  ~CHarness();
  CHarness(const CHarness&) = delete;
  CHarness& operator=(const CHarness&) = delete;

  // The scenario images from memory, or scenario.dat, filename.dat and textdata.bin of a game
  // folder (which becomes BaseFolder).
  bool Load(const ScriptBuilder& script);
  bool LoadFolder(const std::string& folder);
  // Creates the main window: its creation initialises the engine and starts the script, as the
  // program's start-up does. False when the window or the initialisation fails.
  bool Start();

  // Scripted input, delivered through the window's message queue before pass n.
  void At(int pass, std::function<void()> action);
  void Click(int pass, int x = 640, int y = 360);  // left press and release at client x, y
  void RightClick(int pass, int x = 640, int y = 360);
  void Key(int pass, int vk);                      // press and release
  // A pointer path: the left button goes down at (x, y), the pointer moves, the button goes up.
  void Press(int pass, int x, int y);
  void MoveTo(int pass, int x, int y);
  void Release(int pass, int x, int y);
  // Held keys: down before one pass, up before a later one.
  void KeyDown(int pass, int vk);
  void KeyUp(int pass, int vk);
  void Post(int pass, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

  // Runs passes until the message loop ends or maxPasses more passes have run; returns the
  // passes run by this call.
  int Run(int maxPasses);
  // Runs until done() holds after a pass (true), or the loop ends or maxPasses ran (false).
  bool RunUntil(const std::function<bool()>& done, int maxPasses);

  // The window was closed and the message loop has ended.
  bool Ended() const { return ended_; }
  int Passes() const { return passes_; }

  int32_t WaitState() const;
  // The next instruction's offset in scenario.dat; 0 once the script has ended.
  uint32_t Offset() const;
  int32_t Level() const;
  uint64_t Presented() const;
  uint32_t Now() const;  // logical ms
  int32_t Bank(int bank, int index) const;
  int32_t Result() const;

  // Calls into the stand-ins, in order.
  const std::vector<HARNESSCALL>& Calls() const { return calls_; }
  std::vector<HARNESSCALL> CallsTo(const std::string& name) const;
  int Count(const std::string& name) const;
  void ClearCalls() { calls_.clear(); }
  // From now on the stand-in `name` answers fn(call, its own answer).
  void Answer(const std::string& name, std::function<int64_t(const HARNESSCALL&, int64_t)> fn);

 private:
  void OnSeam(const SEAMCALL& call, int64_t* answer);

  std::multimap<int, std::function<void()>> inputs_;
  std::vector<HARNESSCALL> calls_;
  std::map<std::string, std::function<int64_t(const HARNESSCALL&, int64_t)>> answers_;
  int passes_ = 0;
  bool started_ = false;
  bool ended_ = false;
};
