// The tile transition's geometry kit: rectangles with a value at each corner, kept in linked
// lists, and the resolution of two overlapping lists into disjoint pieces whose overlaps carry
// the summed values. Used within one frame of the tile transition (tile_transition.cpp);
// declared here for its tests.
#pragma once

#include <cstdint>

class CGpuTexture;

// One rectangle of a wipe: edges in screen pixels (right and bottom exclusive), corner values
// (alpha 0-255) in the order top-left, top-right, bottom-left, bottom-right, and the capture
// tile it is drawn from.
struct TILEREGION {
  float left, right, top, bottom;
  float corners[4];
  CGpuTexture* texture;  // the tile's new-scene texture
  int32_t tile;          // the capture-tile index
};

// A node of a doubly linked list of regions. A consumed node stays linked but the iterators
// skip it. Nodes are allocated one by one; one that cannot be allocated drops its region.
class CRegionNode {
 public:
  CRegionNode* prev = nullptr;
  CRegionNode* next = nullptr;
  TILEREGION region = {};
  CRegionNode* holes = nullptr;        // regions to cut out of this one
  CRegionNode* pieces = nullptr;       // what is left once they are cut out (Subtract)
  CRegionNode* pieceCursor = nullptr;  // NextPiece
  bool consumed = false;

  void SetData(const TILEREGION& r) { region = r; }
  // The next node; at the end of the list a new node is linked there (null when none can be made).
  CRegionNode* Append();
  // A new node with the region right after this one; null when none can be made.
  CRegionNode* InsertAfter(const TILEREGION& r);
  // The next node, or with skipConsumed the next one not consumed.
  CRegionNode* Next(bool skipConsumed) const;
  // A copy of r appended to the hole list.
  bool AddHole(const TILEREGION& r);
  // Merges touching holes, cuts them out of the region into the piece list, and gives every
  // piece corner values interpolated from the region's own.
  void Subtract();
  // The live pieces in order, from the first after ResetPieces.
  void ResetPieces() { pieceCursor = nullptr; }
  CRegionNode* NextPiece();
  // Unlinks the node from its neighbours, destroys its hole and piece lists and frees it.
  void Destroy();
  // Frees every node of a list from head on (with their holes and pieces).
  static void FreeList(CRegionNode* head);
};

// Three lists: 1 and 2 the regions of the two wipes, 3 the disjoint result.
class CRegionSet {
 public:
  CRegionSet() = default;
  ~CRegionSet() { Append(0, nullptr); }
  CRegionSet(const CRegionSet&) = delete;
  CRegionSet& operator=(const CRegionSet&) = delete;

  // A copy of r at the end of list 1, 2 or 3; list 0 empties all three. False when the node
  // cannot be made or the list does not exist.
  bool Append(int list, const TILEREGION* r);
  void ResetCursors();
  // The next live region of a list after ResetCursors; null at the end.
  const TILEREGION* Next(int list);
  // Resolves lists 1 and 2 into list 3.
  void Intersect();

 private:
  CRegionNode* heads_[3] = {};
  CRegionNode* cursors_[3] = {};
  bool started_[3] = {};
};

// The regions of one wipe of the pattern at time t of wipeTime, appended to a list of the set:
// one or two per capture tile.
void TileTransition_PatternRegions(CRegionSet& set, int list, int32_t pattern, int32_t t, int32_t wipeTime);
// Every capture tile's full square at half strength.
void TileTransition_FullRegions(CRegionSet& set, int list);
