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
// A pass is one FrameLoop_RunPass; passes count from 1. The harness notes each frame the
// renderer draws (through the renderer's observer) and each frame the loop presents, with the
// pass they happened in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ScriptBuilder;

// A frame drawn with the per-frame updates: its pass and the skipped steps the frame clock
// made up with it. A frame presented: its pass and the platform's tick count just after.
struct HARNESSFRAME {
  int pass;
  int32_t steps;
};
struct HARNESSPRESENT {
  int pass;
  uint32_t tick;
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

  // The frames drawn and presented since the start (or the last ClearFrames), in order.
  const std::vector<HARNESSFRAME>& Frames() const { return frames_; }
  const std::vector<HARNESSPRESENT>& Presents() const { return presents_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  void ClearFrames();
  // Work of a frame: fn runs as the renderer starts the frame's updates (to spend time on the
  // virtual clock, for example).
  void DuringFrame(std::function<void(int pass)> fn) { duringFrame_ = std::move(fn); }

 private:
  std::multimap<int, std::function<void()>> inputs_;
  std::vector<HARNESSFRAME> frames_;
  std::vector<HARNESSPRESENT> presents_;
  std::function<void(int pass)> duringFrame_;
  uint64_t presented_ = 0;
  int passes_ = 0;
  bool started_ = false;
  bool ended_ = false;
};
