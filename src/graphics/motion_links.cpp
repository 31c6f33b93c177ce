// The motion-link list of a display object: which motion managers and button groups refer to
// it, so that destroying the object cancels their motions and entries, and replacing it moves
// the motions to the replacement.
#include "graphics/motion_links.h"

#include <cstring>
#include <new>

#include "graphics/motion.h"

CMotionLinks::~CMotionLinks() { ReleaseAll(); }

void CMotionLinks::Init(CDisplayObject* owner) {
  ReleaseAll();
  owner_ = owner;
}

bool CMotionLinks::Grow() {
  const uint32_t capacity = capacity_ + 10;
  MOTIONLINK** entries = new (std::nothrow) MOTIONLINK*[capacity]();
  if (!entries) return false;
  if (count_ > 0) std::memcpy(entries, entries_, count_ * sizeof *entries);
  delete[] entries_;
  entries_ = entries;
  capacity_ = capacity;
  return true;
}

void CMotionLinks::RemoveAt(uint32_t i) {
  if (i >= count_) return;
  delete entries_[i];
  for (uint32_t k = i + 1; k < count_; ++k) entries_[k - 1] = entries_[k];
  entries_[--count_] = nullptr;
}

int32_t CMotionLinks::AddRef(int32_t key, void* user) {
  for (uint32_t i = 0; i < count_; ++i) {
    if (entries_[i]->key == key && entries_[i]->user == user) {
      ++entries_[i]->refCount;
      return static_cast<int32_t>(i);
    }
  }
  if (count_ == capacity_ && !Grow()) return -1;
  MOTIONLINK* entry = new (std::nothrow) MOTIONLINK{user, key, 1, 0.0f, 0.0f};
  if (!entry) return -1;
  entries_[count_] = entry;
  return static_cast<int32_t>(count_++);
}

bool CMotionLinks::Release(int32_t key, void* user) {
  // While ReleaseAll cancels a manager's motions, the entries go with the whole list.
  if (busy_) return true;
  for (uint32_t i = 0; i < count_; ++i) {
    if (entries_[i]->key == key && entries_[i]->user == user) {
      if (--entries_[i]->refCount <= 0) RemoveAt(i);
      return true;
    }
  }
  return false;
}

MOTIONLINK* CMotionLinks::Find(int32_t key, void* user) {
  for (uint32_t i = 0; i < count_; ++i) {
    if (entries_[i]->key == key && entries_[i]->user == user) return entries_[i];
  }
  return nullptr;
}

MOTIONLINK* CMotionLinks::Entry(int32_t i) {
  if (i < 0 || static_cast<uint32_t>(i) >= count_) return nullptr;
  return entries_[i];
}

void CMotionLinks::Retarget(CDisplayObject* newOwner) {
  for (uint32_t i = 0; i < count_; ++i) {
    if (entries_[i]->key == kMotionLinkManager)
      static_cast<CMotionManager*>(entries_[i]->user)->RetargetObject(owner_, newOwner);
  }
  owner_ = newOwner;
}

void CMotionLinks::ReleaseAll() {
  // Busy for the whole walk: what the users do on the way must not reorder the entries.
  busy_ = true;
  for (uint32_t i = 0; i < count_ && owner_; ++i) {
    MOTIONLINK* entry = entries_[i];
    if (entry->key == kMotionLinkManager)
      static_cast<CMotionManager*>(entry->user)->CancelForObject(owner_);
    else if (entry->key == kMotionLinkButtonGroup)
      static_cast<CObjectLinkUser*>(entry->user)->OnLinkedObjectDestroyed(owner_);
  }
  busy_ = false;
  for (uint32_t i = 0; i < count_; ++i) delete entries_[i];
  delete[] entries_;
  entries_ = nullptr;
  count_ = capacity_ = 0;
}
