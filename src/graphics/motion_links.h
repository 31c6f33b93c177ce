// Per display object, the motion managers and button groups that reference it, so that
// destroying the object cancels their motions and entries, and replacing it by a new object
// moves their motions to the new one. Main thread only.
#pragma once

#include <cstdint>

struct CDisplayObject;

// A widget of a room above graphics that holds display objects (a button group): told when one
// of them is destroyed, so it lets go of it.
class CObjectLinkUser {
 public:
  virtual void OnLinkedObjectDestroyed(CDisplayObject* object) = 0;

 protected:
  ~CObjectLinkUser() = default;
};

inline constexpr int32_t kMotionLinkManager = 1;      // user is a CMotionManager
inline constexpr int32_t kMotionLinkButtonGroup = 2;  // user is a CObjectLinkUser (a button group)

struct MOTIONLINK {
  void* user;
  int32_t key;
  int32_t refCount;
  float accX, accY;  // displacement summed by the vibration motions
};

class CMotionLinks {
 public:
  CMotionLinks() = default;
  ~CMotionLinks();
  CMotionLinks(const CMotionLinks&) = delete;
  CMotionLinks& operator=(const CMotionLinks&) = delete;

  // An empty list for owner.
  void Init(CDisplayObject* owner);
  // Raises the entry's count or appends a new entry; its index, or -1 without memory.
  int32_t AddRef(int32_t key, void* user);
  // Lowers the entry's count and removes it at 0. False when there is no such entry; true at
  // once, changing nothing, while ReleaseAll runs.
  bool Release(int32_t key, void* user);
  MOTIONLINK* Find(int32_t key, void* user);
  // Entry i, or null when i is out of range.
  MOTIONLINK* Entry(int32_t i);
  uint32_t Count() const { return count_; }
  CDisplayObject* Owner() const { return owner_; }
  // Every manager's motions on the owner move to newOwner; the owner becomes newOwner.
  void Retarget(CDisplayObject* newOwner);
  // Cancels every manager's motions on the owner, takes the owner out of every button group
  // and frees every entry (the object is being destroyed).
  void ReleaseAll();

 private:
  bool Grow();
  void RemoveAt(uint32_t i);

  uint32_t capacity_ = 0;
  uint32_t count_ = 0;
  CDisplayObject* owner_ = nullptr;
  bool busy_ = false;
  MOTIONLINK** entries_ = nullptr;
};
