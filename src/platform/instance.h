// The single-instance guard: one running copy of the game per user, and a second start
// that finds the first asks it to come to the front and then ends.
//
// The guard of a name is a lock file in the user's runtime folder ($XDG_RUNTIME_DIR, else
// /tmp/morva-<uid>) and a local socket whose name every user of the machine sees: the
// running copy listens there for "come to the front", and the socket's owner tells a copy
// run by another user apart from our own. Both vanish with the process that held them.
#pragma once

#include <memory>
#include <string>

enum class PlatInstanceResult {
  Acquired,        // this is the only copy: the guard is ours until Release
  AlreadyRunning,  // our own copy runs; it was asked to come to the front
  OtherUser,       // the guard belongs to another user
  Unavailable,     // no guard can be made here (no usable runtime folder); run unguarded
};

// The guard name a game runs under: the environment variable MORVA_INSTANCE_GUARD when it is
// set and not empty, else gameName. Only the game's own name gives way: tests that start the
// real program set the variable, so that a copy the player runs under the same user neither
// stops them nor is stopped by them, while names given explicitly stay apart.
std::string PlatInstance_GameGuardName(const std::string& gameName);

class CPlatInstanceGuard {
 public:
  CPlatInstanceGuard();
  ~CPlatInstanceGuard();
  CPlatInstanceGuard(const CPlatInstanceGuard&) = delete;
  CPlatInstanceGuard& operator=(const CPlatInstanceGuard&) = delete;

  // name: letters, digits, '.', '_' and '-' are kept, anything else becomes '_'.
  // For AlreadyRunning, *windowRaised tells whether the running copy had a window to show.
  PlatInstanceResult Acquire(const std::string& name, bool* windowRaised = nullptr);
  // Gives the guard up (also done by the destructor).
  void Release();
  bool Held() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
