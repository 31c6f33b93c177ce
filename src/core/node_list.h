// An intrusive doubly linked list with head and tail sentinels, shared by the lists whose nodes
// begin with the two links prev and next (the mini-game tweens and items, the backlog). Nodes
// are heap objects that the list owns once linked: Remove, Clear and SetCapacity delete them.
// A node type may keep a sentinel mark of its own; the list never hands a sentinel out.
#pragma once

#include <cstdint>

template <class NODE>
class CNodeList {
 public:
  CNodeList() {
    head_.prev = nullptr;
    head_.next = &tail_;
    tail_.prev = &head_;
    tail_.next = nullptr;
  }
  ~CNodeList() { Clear(); }
  CNodeList(const CNodeList&) = delete;
  CNodeList& operator=(const CNodeList&) = delete;

  NODE* First() const { return count_ > 0 ? head_.next : nullptr; }
  NODE* Last() const { return count_ > 0 ? tail_.prev : nullptr; }
  NODE* Next(const NODE* node) const { return node && node->next != &tail_ ? node->next : nullptr; }
  NODE* Prev(const NODE* node) const { return node && node->prev != &head_ ? node->prev : nullptr; }

  void Append(NODE* node) { InsertBefore(&tail_, node); }
  // Links node in front of before (a node of this list, or null for the end).
  void InsertBefore(NODE* before, NODE* node) {
    if (!node) return;
    if (!before) before = &tail_;
    node->prev = before->prev;
    node->next = before;
    before->prev->next = node;
    before->prev = node;
    ++count_;
  }
  // Takes node out of the list without freeing it.
  void Unlink(NODE* node) {
    if (!node || !node->prev || !node->next || node == &head_ || node == &tail_) return;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = node->next = nullptr;
    --count_;
  }
  // Unlinks and frees node when it is in this list; false when it is not.
  bool Remove(NODE* node) {
    for (NODE* n = First(); n; n = Next(n)) {
      if (n != node) continue;
      Unlink(n);
      delete n;
      return true;
    }
    return false;
  }
  void Clear() {
    while (NODE* n = First()) {
      Unlink(n);
      delete n;
    }
  }
  // Removes from the front while more than n nodes are held, then keeps n as the capacity.
  void SetCapacity(int32_t n) {
    while (count_ > n && count_ > 0) {
      NODE* n0 = First();
      Unlink(n0);
      delete n0;
    }
    capacity_ = n;
  }
  int32_t Capacity() const { return capacity_; }
  int32_t Count() const { return count_; }

 private:
  NODE head_{};
  NODE tail_{};
  int32_t capacity_ = 256;
  int32_t count_ = 0;
};
