// The motion-link list of a display object. What the motion manager and the button groups do
// when their object goes away or is replaced (cancel or retarget their motions) comes with
// them; until then the list only keeps its entries.
#include <cstring>
#include <new>

#include "graphics/motion_links.h"

// Keeps an array of separately allocated entries, each identified by a key and user pair and
// counted by references. AddRef finds or creates an entry, and Release drops one reference and
// removes the entry at zero. The first count_ slots are live and without gaps, which each search
// relies on. The list owns its entries but merely points at its display object.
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
  // The old array goes only after the new one is filled, so a failed allocation leaves the list as
  // it was.
  delete[] entries_;
  entries_ = entries;
  capacity_ = capacity;
  return true;
}

void CMotionLinks::RemoveAt(uint32_t i) {
  if (i >= count_) return;
  delete entries_[i];
  // Closing the gap lowers the index of each later entry by one, so indexes from AddRef go stale;
  // the entries themselves do not move.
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
  // While ReleaseAll is deleting, a Release reports success and changes nothing, so that loop's
  // indexes stay valid.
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

void CMotionLinks::Retarget(CDisplayObject* newOwner) { owner_ = newOwner; }

void CMotionLinks::ReleaseAll() {
  busy_ = true;
  for (uint32_t i = 0; i < count_; ++i) delete entries_[i];
  busy_ = false;
  delete[] entries_;
  entries_ = nullptr;
  count_ = capacity_ = 0;
}
