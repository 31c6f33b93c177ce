// The tile transition: two overlapping soft wipes bring the new scene in, each to half strength;
// the pieces of the new scene's capture tiles are drawn over the old scene with an alpha per
// corner. The region kit resolves where the two wipes overlap.
#include "graphics/tile_transition.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/frame_clock.h"
#include "core/seam_trace.h"
#include "core/util.h"
#include "graphics/d3d_transition.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/mouse_cursor.h"
#include "graphics/renderer.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"

namespace {

// Blends a new scene in with two timed wipes. Transition_StartTiles stores the patterns and times
// in TransitionState; each AdvanceTiles call turns the elapsed time into regions, list 1 for the
// first wipe and list 2 for the second. CRegionSet::Intersect then fills list 3 with the overlaps,
// their alphas summed, and with what remains of each region, and that list is drawn as textured
// quads. Regions within list 1 or within list 2 must not overlap each other, or list 3 would not
// be disjoint.
constexpr float kHalf = 128.0f;

bool Overlap(const TILEREGION& a, const TILEREGION& b) {
  // The strict comparisons mean that rectangles sharing just an edge do not overlap, so no hole or
  // overlap of zero area arises from them.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CORNERRECT Corners(const TILEREGION& r) {
  return CORNERRECT{r.left, r.right, r.top, r.bottom, r.corners[0], r.corners[1], r.corners[2], r.corners[3]};
}

// The corner values of source, interpolated at target's corners, into target.
void Interpolate(const TILEREGION& source, TILEREGION& target) {
  CORNERRECT c = Corners(target);
  Util_InterpolateCorners(Corners(source), &c);
  target.corners[0] = c.topLeft;
  target.corners[1] = c.topRight;
  target.corners[2] = c.bottomLeft;
  target.corners[3] = c.bottomRight;
}

CRegionNode* NewNode(const TILEREGION& r) {
  CRegionNode* n = new (std::nothrow) CRegionNode;
  if (n) n->SetData(r);
  return n;
}

// Appends to the list whose head is *head; false when the node cannot be made.
bool AppendTo(CRegionNode** head, const TILEREGION& r) {
  if (!*head) {
    *head = NewNode(r);
    return *head != nullptr;
  }
  // The walk to the end matters: Append on a node that has a successor returns that successor, and
  // SetData would then overwrite its region.
  CRegionNode* last = *head;
  while (last->next) last = last->next;
  CRegionNode* n = last->Append();
  if (!n) return false;
  n->SetData(r);
  return true;
}

}  // namespace

// ---- CRegionNode -----------------------------------------------------------------------------

CRegionNode* CRegionNode::Append() {
  if (next) return next;
  CRegionNode* n = new (std::nothrow) CRegionNode;
  if (!n) return nullptr;
  n->prev = this;
  next = n;
  return n;
}

CRegionNode* CRegionNode::InsertAfter(const TILEREGION& r) {
  CRegionNode* n = NewNode(r);
  if (!n) return nullptr;
  n->prev = this;
  n->next = next;
  if (next) next->prev = n;
  next = n;
  return n;
}

CRegionNode* CRegionNode::Next(bool skipConsumed) const {
  CRegionNode* n = next;
  while (skipConsumed && n && n->consumed) n = n->next;
  return n;
}

bool CRegionNode::AddHole(const TILEREGION& r) { return AppendTo(&holes, r); }

// Can be repeated, since the pieces are rebuilt from region each time, but the hole list itself is
// changed by the merging. If the first piece cannot be allocated, the list stays empty and the
// region vanishes from the result.
void CRegionNode::Subtract() {
  // 1. Merge holes that share both edges of one axis and touch along the other.
  for (bool merged = true; merged;) {
    // Passes repeat until one merges nothing, because a hole that has grown may now line up with
    // one compared earlier.
    merged = false;
    for (CRegionNode* p = holes; p; p = p->next) {
      for (CRegionNode* q = p->next; q;) {
        // Read first, as q may be destroyed below. q is never the head of the list, so holes stays
        // valid.
        CRegionNode* after = q->next;
        TILEREGION& a = p->region;
        const TILEREGION& b = q->region;
        // Holes spanning 0-10 across, one 0-10 down and the other 10-20 down, become a single hole
        // 0-20 down.
        if (a.left == b.left && a.right == b.right && b.top <= a.bottom && b.bottom >= a.top) {
          a.top = std::min(a.top, b.top);
          a.bottom = std::max(a.bottom, b.bottom);
          q->Destroy();
          merged = true;
        } else if (a.top == b.top && a.bottom == b.bottom && b.left <= a.right && b.right >= a.left) {
          a.left = std::min(a.left, b.left);
          a.right = std::max(a.right, b.right);
          q->Destroy();
          merged = true;
        }
        q = after;
      }
    }
  }
  // 2. Cut each hole out of every live piece it overlaps.
  FreeList(pieces);
  pieces = NewNode(region);
  pieceCursor = nullptr;
  for (CRegionNode* h = holes; h; h = h->next) {
    const TILEREGION& r = h->region;
    for (CRegionNode* n = pieces; n;) {
      if (n->consumed || !Overlap(n->region, r)) {
        n = n->next;
        continue;
      }
      // The cut piece is marked rather than unlinked, so it still anchors the insertion of its
      // remains.
      n->consumed = true;
      const TILEREGION s = n->region;
      CRegionNode* at = n;
      // Inserts a part behind the previous one and moves on only if the node was made; a failed
      // part is left out.
      auto add = [&](float l, float t, float rr, float b) {
        TILEREGION part = s;
        part.left = l, part.top = t, part.right = rr, part.bottom = b;
        CRegionNode* made = at->InsertAfter(part);
        if (made) at = made;
      };
      // Side parts take the full height, and the parts above and below only the width between
      // them. A square 0-100 with a hole 40-60 on both axes leaves 0-40 and 60-100 at full height,
      // plus 40-60 across at 0-40 and at 60-100 down. A hole covering the whole piece leaves
      // nothing.
      const bool leftPart = s.left < r.left, rightPart = s.right > r.right;
      if (leftPart) add(s.left, s.top, r.left, s.bottom);
      if (rightPart) add(r.right, s.top, s.right, s.bottom);
      const float from = leftPart ? r.left : s.left, to = rightPart ? r.right : s.right;
      if (s.top < r.top) add(from, s.top, to, r.top);
      if (s.bottom > r.bottom) add(from, r.bottom, to, s.bottom);
      // Skips the parts just added, which cannot overlap this hole; later holes still test them.
      n = at->next;
    }
  }
  // 3. Corner values from the region's own.
  for (CRegionNode* n = pieces; n; n = n->next)
    if (!n->consumed) Interpolate(region, n->region);
}

CRegionNode* CRegionNode::NextPiece() {
  CRegionNode* n = pieceCursor ? pieceCursor->next : pieces;
  while (n && n->consumed) n = n->next;
  // At the end the cursor stays on the last piece, so further calls return null again instead of
  // starting over.
  if (n) pieceCursor = n;
  return n;
}

// Only neighbours are relinked. A head pointer held elsewhere is not updated, so a head node must
// not be destroyed this way while its owner still uses the list.
void CRegionNode::Destroy() {
  if (prev) prev->next = next;
  if (next) next->prev = prev;
  prev = next = nullptr;
  FreeList(holes);
  FreeList(pieces);
  holes = pieces = nullptr;
  delete this;
}

void CRegionNode::FreeList(CRegionNode* head) {
  while (head) {
    // Saved before the node is deleted. Recursion goes into holes and pieces only, so a long list
    // does not deepen the stack.
    CRegionNode* next = head->next;
    FreeList(head->holes);
    FreeList(head->pieces);
    delete head;
    head = next;
  }
}

// ---- CRegionSet ------------------------------------------------------------------------------

bool CRegionSet::Append(int list, const TILEREGION* r) {
  // Clearing ignores r, which lets the destructor pass null.
  if (list == 0) {
    for (int i = 0; i < 3; ++i) {
      CRegionNode::FreeList(heads_[i]);
      heads_[i] = cursors_[i] = nullptr;
      started_[i] = false;
    }
    return true;
  }
  if (list < 1 || list > 3 || !r) return false;
  return AppendTo(&heads_[list - 1], *r);
}

void CRegionSet::ResetCursors() {
  for (int i = 0; i < 3; ++i) {
    cursors_[i] = nullptr;
    started_[i] = false;
  }
}

const TILEREGION* CRegionSet::Next(int list) {
  if (list < 1 || list > 3) return nullptr;
  const int i = list - 1;
  // started_ tells a cursor that has not begun from one that has reached the end, as both are
  // null. After the end, the list keeps returning null until ResetCursors.
  CRegionNode* n = started_[i] ? (cursors_[i] ? cursors_[i]->next : nullptr) : heads_[i];
  started_[i] = true;
  while (n && n->consumed) n = n->next;
  cursors_[i] = n;
  return n ? &n->region : nullptr;
}

// Compares each region of list 1 with each of list 2. An overlap goes to list 3 and is also
// recorded as a hole in both sources, so the second loop adds only what lies outside it.
void CRegionSet::Intersect() {
  for (CRegionNode* a = heads_[0]; a; a = a->next) {
    for (CRegionNode* b = heads_[1]; b; b = b->next) {
      if (!Overlap(a->region, b->region)) continue;
      // Copying b also takes its texture and tile index, which suits both wipes only if
      // overlapping regions come from the same capture tile.
      TILEREGION i = b->region;
      i.left = std::max(a->region.left, b->region.left);
      i.right = std::min(a->region.right, b->region.right);
      i.top = std::max(a->region.top, b->region.top);
      i.bottom = std::min(a->region.bottom, b->region.bottom);
      TILEREGION fromA = i, fromB = i;
      Interpolate(a->region, fromA);
      Interpolate(b->region, fromB);
      // Alphas 100 and 50 give 150; two complete wipes give 256, which is capped at 255.
      for (int k = 0; k < 4; ++k) i.corners[k] = std::min(fromA.corners[k] + fromB.corners[k], 255.0f);
      AppendTo(&heads_[2], i);
      a->AddHole(i);
      b->AddHole(i);
    }
  }
  for (int list = 0; list < 2; ++list) {
    for (CRegionNode* n = heads_[list]; n; n = n->next) {
      // A region without holes comes through as one whole piece.
      n->Subtract();
      n->ResetPieces();
      while (CRegionNode* piece = n->NextPiece()) AppendTo(&heads_[2], piece->region);
    }
  }
}

// ---- the wipes -------------------------------------------------------------------------------

namespace {

// The tile's square, limited to the screen (the last row reaches the bottom).
IRECT TileArea(const CAPTURETILE& t) {
  IRECT r{t.x, t.y, t.x + kCaptureTileStep, t.y + kCaptureTileStep};
  r.right = std::min(r.right, GFX_GAME_WIDTH);
  r.bottom = std::min(r.bottom, GFX_GAME_HEIGHT);
  return r;
}

// The texture pointer is borrowed from TransitionState, so a region must not outlive the tile's
// texture.
TILEREGION Region(const IRECT& r, uint32_t tile, float tl, float tr, float bl, float br) {
  return TILEREGION{static_cast<float>(r.left),   static_cast<float>(r.right), static_cast<float>(r.top),
                    static_cast<float>(r.bottom), {tl, tr, bl, br},           TransitionState.tiles[tile].newTexture.get(),
                    static_cast<int32_t>(tile)};
}

}  // namespace

void TileTransition_FullRegions(CRegionSet& set, int list) {
  for (uint32_t i = 0; i < TransitionState.tileCount; ++i) {
    const TILEREGION r = Region(TileArea(TransitionState.tiles[i]), i, kHalf, kHalf, kHalf, kHalf);
    set.Append(list, &r);
  }
}

// Pattern 1 fades evenly; 2 moves left to right, 3 right to left, 4 top to bottom and 5 bottom to
// top. Any other number adds no region, even for a wipe of no length.
void TileTransition_PatternRegions(CRegionSet& set, int list, int32_t pattern, int32_t t, int32_t wipeTime) {
  if (pattern < 1 || pattern > 5) return;
  if (wipeTime <= 0) {
    // A wipe of no length is complete at once.
    TileTransition_FullRegions(set, list);
    return;
  }
  const float ft = static_cast<float>(t), fw = static_cast<float>(wipeTime);
  const bool across = pattern == 2 || pattern == 3;
  const bool fromStart = pattern == 2 || pattern == 4;
  const int32_t size = across ? GFX_GAME_WIDTH : GFX_GAME_HEIGHT;
  // The leading edge travels 128 beyond the size so that the whole ramp leaves the screen by the
  // end. With size 640 and half the time gone, e is 768 / 2 = 384.
  const int32_t e = static_cast<int32_t>(static_cast<float>(size + 128) * ft / fw);
  // The alpha of the wipe at a position along its axis.
  auto alphaAt = [&](int32_t pos) {
    // Alpha changes by one per pixel. With e = 384 and size 640, a wipe from the start gives 128
    // at position 256, 64 at 320 and 0 at 384; the opposite direction gives 0 at 256 and 128 at
    // 384.
    const float a = fromStart ? static_cast<float>(e - pos) : static_cast<float>(pos - (size - e));
    return std::clamp(a, 0.0f, kHalf);
  };
  for (uint32_t i = 0; i < TransitionState.tileCount; ++i) {
    const IRECT area = TileArea(TransitionState.tiles[i]);
    if (pattern == 1) {
      const float a = kHalf * ft / fw;
      const TILEREGION r = Region(area, i, a, a, a, a);
      set.Append(list, &r);
      continue;
    }
    auto rect = [&](int32_t from, int32_t to) {
      return across ? IRECT{from, 0, to, GFX_GAME_HEIGHT} : IRECT{0, from, GFX_GAME_WIDTH, to};
    };
    IRECT piece;
    // The ramp may lie partly off screen, and intersecting it with the tile trims it.
    const IRECT ramp = fromStart ? rect(e - 128, e) : rect(size - e, size + 128 - e);
    if (Util_IntersectRects(area, ramp, &piece)) {
      // Alpha is taken at the trimmed edges, so pieces in neighbouring tiles agree where they
      // meet.
      const float a0 = alphaAt(across ? piece.left : piece.top);
      const float a1 = alphaAt(across ? piece.right : piece.bottom);
      // Corners run top-left, top-right, bottom-left, bottom-right, so a horizontal wipe
      // alternates the two values and a vertical one pairs them.
      const TILEREGION r = across ? Region(piece, i, a0, a1, a0, a1) : Region(piece, i, a0, a0, a1, a1);
      set.Append(list, &r);
    }
    // Both forms mean e > 128; before that, no strip behind the ramp is complete.
    const bool passed = fromStart ? e - 128 >= 1 : size + 128 - e < size;
    if (passed) {
      const IRECT full = fromStart ? rect(0, e - 128) : rect(size + 128 - e, size);
      if (Util_IntersectRects(area, full, &piece)) {
        const TILEREGION r = Region(piece, i, kHalf, kHalf, kHalf, kHalf);
        set.Append(list, &r);
      }
    }
  }
}

uint32_t Transition_StartTiles(int32_t firstPattern, int32_t secondPattern, int32_t wipeTime, int32_t secondDelay,
                               int32_t flags) {
  if (!GfxReady) return 0;
  TRANSITIONSTATE& s = TransitionState;
  s.firstPattern = firstPattern;
  s.secondPattern = secondPattern;
  s.wipeTime = wipeTime;
  // Both are script operands: their sum is taken in 64 bits.
  s.totalTime = static_cast<int64_t>(wipeTime) + secondDelay;
  D3DTransition_Prepare(kTransCrossFade);
  if (flags & 2) Clock_Resync();
  s.startTime = Clock_Now();
  // The sum may wrap around 32 bits. AdvanceTiles subtracts and reads the difference as signed, so
  // a start of 0xFFFFFFF0 plus 32 becomes 0x10, and at 0x20 the second wipe is 16 in.
  s.secondStart = s.startTime + static_cast<uint32_t>(secondDelay);
  return s.startTime;
}

namespace {

// Returns 1 when the transition is over or graphics are not ready, without drawing, and 0 after
// drawing a frame.
int32_t AdvanceTiles(uint32_t now) {
  if (!GfxReady) return 1;
  const TRANSITIONSTATE& s = TransitionState;
  const int32_t elapsed = static_cast<int32_t>(now - s.startTime);
  // A frame at exactly totalTime is still drawn. With wipeTime 1000 and a delay of 500, time 1200
  // has the first wipe complete and the second at 700.
  if (elapsed > s.totalTime) return 1;
  CRegionSet set;
  if (elapsed <= s.wipeTime)
    TileTransition_PatternRegions(set, 1, s.firstPattern, elapsed, s.wipeTime);
  else
    TileTransition_FullRegions(set, 1);
  const int32_t t2 = static_cast<int32_t>(now - s.secondStart);
  // Before the second wipe starts, list 2 stays empty and the first wipe's regions pass through
  // unchanged.
  if (t2 >= 0) {
    if (t2 <= s.wipeTime)
      TileTransition_PatternRegions(set, 2, s.secondPattern, t2, s.wipeTime);
    else
      TileTransition_FullRegions(set, 2);
  }
  set.Intersect();
  set.ResetCursors();
  D3DRender_BeginFrame();
  GfxDevice_SetDrawMode(0x30000);
  D3DTransition_DrawQuads(true);
  while (const TILEREGION* r = set.Next(3)) {
    if (r->tile < 0 || static_cast<uint32_t>(r->tile) >= s.tileCount) continue;
    const CAPTURETILE& tile = s.tiles[r->tile];
    if (!tile.newTexture) continue;
    GfxDevice_SetStageTexture(tile.newTexture);
    uint32_t colours[4];
    for (int k = 0; k < 4; ++k)
      colours[k] = Transition_White(static_cast<uint32_t>(std::clamp(static_cast<int32_t>(r->corners[k]), 0, 255)));
    const float tx = static_cast<float>(tile.x), ty = static_cast<float>(tile.y);
    // The half-pixel shift applies to positions only. Texture coordinates use the unshifted edges
    // relative to the tile, plus one texel: a piece starting at the tile's left edge samples from
    // 1/256.
    Transition_DrawQuad(r->left - 0.5f, r->top - 0.5f, r->right - 0.5f, r->bottom - 0.5f,
                        (r->left - tx + 1.0f) / 256.0f, (r->top - ty + 1.0f) / 256.0f,
                        (r->right - tx + 1.0f) / 256.0f, (r->bottom - ty + 1.0f) / 256.0f, colours);
  }
  GfxDevice_SetStageTexture(nullptr);
  if (MouseCursor) MouseCursor->Update();
  D3DRender_EndFrame(true);
  return 0;
}

}  // namespace

// Reported to the core's call trace like the other transition calls.
int32_t Transition_AdvanceTiles(uint32_t now) {
  // AdvanceTiles runs while the arguments are evaluated, so the frame is already drawn when
  // Seam_Call begins.
  return static_cast<int32_t>(Seam_Call("Transition_AdvanceTiles", {now}, AdvanceTiles(now)));
}
