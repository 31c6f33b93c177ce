// ANM players, their tracks, the undo records and the run list the frame steps.
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/anm.h"
#include "graphics/anm_internal.h"
#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/scene_list.h"

namespace {

// Completion kinds of widget events.
enum : uint32_t { COMPLETE_BUTTON = 1, COMPLETE_SCROLL = 2, COMPLETE_BUTTON_2 = 7, COMPLETE_SCROLL_2 = 8 };

// One entry of the doubly linked run list. It refers to its track without owning it, so the entry
// must be unlinked before the track is deleted. The stepped mark lets AnmRunList_Frame restart
// from the head without stepping a track twice in a frame.
struct RUNNODE {
  RUNNODE* next;
  RUNNODE* prev;
  CAnmTrack* track;
  uint8_t stepped;
};

RUNNODE* g_head = nullptr;
RUNNODE* g_tail = nullptr;
int32_t g_count = 0;
// True while AnmRunList_Frame walks the list: a track started meanwhile (command 10 or 29, a
// widget told of a completion) waits for the next frame. Stepped at once, a stream that starts
// a track and ends in the same step would free its place and refill it for ever.
bool g_walking = false;

// Frees the node but leaves the track's running flag alone; the callers clear it.
void Unlink(RUNNODE* node) {
  (node->prev ? node->prev->next : g_head) = node->next;
  (node->next ? node->next->prev : g_tail) = node->prev;
  --g_count;
  delete node;
}

// One UI state: the index into the file's streams and the stop mode that applies when the state is
// left. State 8, for example, plays stream 7, or stream 2 when 7 is missing, and reverts its
// changes afterwards.
struct UISTATEROW {
  int32_t stream;
  int32_t fallback;  // stream played when the first is missing; -1 none
  int32_t stopMode;
};

// Streams and stop modes of the UI states 1-17.
constexpr UISTATEROW kUiStates[18] = {
    {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {2, -1, 2}, {3, -1, 2}, {4, -1, 2},  // 0-5
    {4, -1, 2},  {6, 1, 2},  {7, 2, 2},  {8, 3, 2},  {9, 4, 2},  {5, -1, 2},  // 6-11
    {0, -1, 0},  {1, -1, 2}, {2, -1, 2}, {3, -1, 2}, {4, -1, 2}, {5, -1, 2},  // 12-17
};

}  // namespace

// ---- deltas ------------------------------------------------------------------------------------

void Anm_CommitDelta(ANMDELTA* undo, ANMSTATE* s) {
  // The record holds the negated totals, so a finished move of 30 is stored as -30 and reverting
  // means simply adding the record. The totals are cleared below so that the next effect counts
  // from zero.
  undo->x -= s->appliedX;
  undo->y -= s->appliedY;
  undo->scaleX -= s->appliedScaleX;
  undo->scaleY -= s->appliedScaleY;
  undo->rotX -= s->appliedRotX;
  undo->rotY -= s->appliedRotY;
  undo->rotZ -= s->appliedRotZ;
  undo->alpha = Anm_Diff(undo->alpha, s->appliedAlpha);
  undo->red = Anm_Diff(undo->red, s->appliedR);
  undo->green = Anm_Diff(undo->green, s->appliedG);
  undo->blue = Anm_Diff(undo->blue, s->appliedB);
  for (int i = 0; i < 3; ++i) undo->raster[i] -= s->appliedRaster[i];
  s->appliedX = s->appliedY = 0;
  s->appliedScaleX = s->appliedScaleY = 0;
  s->appliedRotX = s->appliedRotY = s->appliedRotZ = 0;
  s->appliedAlpha = 0;
  s->appliedR = s->appliedG = s->appliedB = 0;
  for (float& r : s->appliedRaster) r = 0;
  for (int32_t& c : s->appliedClip) c = 0;
  s->frameCounter = 0;
}

// Adds the record to the object and clears each group it has used, so a second call with the same
// record does nothing. Groups that are zero do not touch the object.
void Anm_ApplyDelta(CDisplayObject* object, ANMDELTA* d) {
  if (d->x != 0 || d->y != 0) {
    CDisplayObject::MoveBy(object, d->x, d->y, true);
    d->x = d->y = 0;
  }
  if (d->alpha != 0) {
    CDisplayObject::AddAlpha(object, d->alpha, true);
    d->alpha = 0;
  }
  if (d->scaleX != 0 || d->scaleY != 0) {
    CDisplayObject::ScaleXYBy(object, d->scaleX, d->scaleY, true);
    d->scaleX = d->scaleY = 0;
  }
  if (d->rotX != 0 || d->rotY != 0 || d->rotZ != 0) {
    CDisplayObject::RotateXYZBy(object, d->rotX, d->rotY, d->rotZ, true);
    d->rotX = d->rotY = d->rotZ = 0;
  }
  if (d->red != 0 || d->green != 0 || d->blue != 0) {
    CDisplayObject::AddColour(object, d->red, d->green, d->blue, true);
    d->red = d->green = d->blue = 0;
  }
  if (d->raster[0] != 0 || d->raster[1] != 0 || d->raster[2] != 0) {
    CDisplayObject::AddRaster(object, d->raster[0], d->raster[1], Anm_Trunc(d->raster[2]), true);
    d->raster[0] = d->raster[1] = d->raster[2] = 0;
  }
}

// Plain addition is enough, since both records already hold negated amounts. The integers wrap, so
// that sums and differences still cancel out.
void Anm_AddDelta(ANMDELTA* t, const ANMDELTA& s) {
  t->x += s.x;
  t->y += s.y;
  t->alpha = Anm_Sum(t->alpha, s.alpha);
  t->rotX += s.rotX;
  t->rotY += s.rotY;
  t->rotZ += s.rotZ;
  t->scaleX += s.scaleX;
  t->scaleY += s.scaleY;
  t->red = Anm_Sum(t->red, s.red);
  t->green = Anm_Sum(t->green, s.green);
  t->blue = Anm_Sum(t->blue, s.blue);
  for (int i = 0; i < 3; ++i) t->raster[i] += s.raster[i];
}

// ---- tracks ------------------------------------------------------------------------------------

CAnmTrack::CAnmTrack(CDisplayObject** ownerField, CAnmPlayer* player, CAnmTrack* previous)
    : prev(previous), owner(ownerField) {
  state.player = player;
  // The track is linked behind previous without regard to what followed it, so previous must be
  // the last in the list. Counting the track is left to the caller.
  if (previous) previous->next = this;
}

CAnmTrack::CAnmTrack(const CAnmTrack& other, CDisplayObject** ownerField, CAnmPlayer* player, CAnmTrack* after)
    : prev(after),
      owner(ownerField),
      state(other.state),
      undo(other.undo),
      paused(other.paused),
      completionKind(other.completionKind),
      completionSource(other.completionSource),
      completionWidget(other.completionWidget),
      completionIndex(other.completionIndex) {
  // The copied state still points at the original player and its file, so both are redirected. The
  // running flag is not copied, and completionSource still names a track of the original until
  // CAnmPlayer::Clone translates it.
  state.player = player;
  state.file = other.state.file ? &player->file_ : nullptr;
  if (after) after->next = this;
}

void CAnmTrack::Start(uint32_t base, uint32_t ip, ANMFILE* file) {
  // Flush resets the whole state, so it must come before the new values are set. It also hands
  // what the track did so far to the player's undo record.
  if (state.file || state.waitCode != 0 || running) Flush();
  state.ip = state.restart = ip;
  // Without a base of its own, a stream's jump offsets count from its first command.
  state.base = base == kAnmNoStream ? ip : base;
  state.file = file;
  state.waitCode = ANMWAIT_RUN;
  paused = 0;
  // A track that is already running keeps its node; a second one would step it twice per frame and
  // outlive it in the list.
  if (!running) AnmRunList_Add(this);
}

// Returns the following track, or creates one at the end of the list. The result is null at
// kAnmMaxTracks, without a player or when memory runs out.
CAnmTrack* CAnmTrack::Next() {
  if (next) return next;
  CAnmPlayer* player = state.player;
  if (!player || player->trackCount_ >= kAnmMaxTracks) return nullptr;
  auto* track = new (std::nothrow) CAnmTrack(owner, player, this);
  if (track) ++player->trackCount_;
  return track;
}

void CAnmTrack::Flush() {
  CAnmPlayer* player = state.player;
  // Takes in the part of an unfinished effect already applied, which the track's own record does
  // not hold yet.
  Anm_CommitDelta(&undo, &state);
  if (player) Anm_AddDelta(&player->undo_, undo);
  undo = ANMDELTA{};
  state = ANMSTATE{};
  state.player = player;
  paused = 0;
  completionSource = nullptr;
}

void CAnmTrack::FireCompletion() {
  switch (completionKind) {
    case COMPLETE_BUTTON:
    case COMPLETE_BUTTON_2:
    case COMPLETE_SCROLL:
    case COMPLETE_SCROLL_2:
      // The listener is told before completionSource is cleared below; from then on Step lets this
      // track run.
      if (completionWidget) completionWidget->OnAnmEventReached(completionKind, completionIndex);
      break;
    default:
      break;  // kinds 3 and 9 name a text list: nothing to tell
  }
  completionSource = nullptr;
  completionWidget = nullptr;
}

// Runs commands until one makes the track wait, then advances that wait by one step. A track that
// is paused or waits for another one to end does nothing.
uint32_t CAnmTrack::Step() {
  if (paused || completionSource) return ANMWAIT_NOT_STEPPED;
  // owner points at the player's field and not at the object, so a change of the player's owner
  // reaches its tracks.
  CDisplayObject* obj = *owner;
  while (state.waitCode == ANMWAIT_RUN) Anm_Execute(obj, &state);
  // Taken before Anm_TweenStep can change it, so the caller sees the code that this step began
  // with.
  const uint32_t before = state.waitCode;
  Anm_TweenStep(obj, &state);
  // Commits only once the wait is over; until then the totals stay in the state, where the effect
  // measures its next difference against them.
  if (state.waitCode == ANMWAIT_RUN) Anm_CommitDelta(&undo, &state);
  return before;
}

// ---- players -----------------------------------------------------------------------------------

CAnmPlayer::CAnmPlayer() {
  for (uint32_t& s : file_.streams) s = kAnmNoStream;
}

CAnmPlayer::~CAnmPlayer() { Release(); }

CAnmTrack* CAnmPlayer::LastTrack() const {
  CAnmTrack* t = tracks_;
  while (t && t->next) t = t->next;
  return t;
}

CAnmTrack* CAnmPlayer::AppendTrack() {
  CAnmTrack* last = LastTrack();
  if (last) return last->Next();
  auto* track = new (std::nothrow) CAnmTrack(&owner_, this, nullptr);
  if (!track) return nullptr;
  tracks_ = track;
  trackCount_ = 1;
  return track;
}

void CAnmPlayer::RemoveTrack(CAnmTrack* track) {
  (track->prev ? track->prev->next : tracks_) = track->next;
  if (track->next) track->next->prev = track->prev;
  --trackCount_;
  // The list node refers to the track, so it has to go before the track is deleted.
  if (track->running) AnmRunList_Remove(track);
  // Moves the track's changes into the player's record, so a later StopAll can still revert them.
  track->Flush();
  // Nothing may go on waiting for a track that is gone.
  for (CAnmTrack* t = tracks_; t; t = t->next) {
    if (t->completionSource == track) t->completionSource = nullptr;
  }
  delete track;
}

// Returns 0 when the file has a stream that changes the image, and 1 when it has none or could not
// be loaded. An empty or null name keeps the current file and tracks and only sets the owner.
int32_t CAnmPlayer::Load(CDisplayObject* owner, const char* name, int32_t colourType, const GRAPHICDEFPART* params) {
  if (name && name[0]) {
    // Tracks point into file_, so they are stopped before its contents are replaced. The old owner
    // is still set then, and receives any changes that are reverted.
    Release();
    if (!Anm_LoadFile(name, &file_, colourType, params)) {
      Anm_FreeFile(&file_);
      return 1;
    }
    owner_ = owner;
    noImageChange_ = Anm_ChangesImage(&file_);
    uiState_ = 0;
    return noImageChange_;
  }
  owner_ = owner;
  return noImageChange_;
}

// A track is added even when nothing is played, as for versions 2 to 4. StartTrackAt and PlayEvent
// refuse to work while the player has no track at all.
bool CAnmPlayer::Start(int32_t mode) {
  CAnmTrack* track = AppendTrack();
  if (!track) return false;
  if (file_.version == 1) {
    stopMode_ = mode;
    if (file_.streams[0] != kAnmNoStream) track->Start(kAnmNoStream, file_.streams[0], &file_);
  }
  return true;
}

bool CAnmPlayer::StartTrackAt(uint32_t base, uint32_t ip) {
  if (file_.version < 1 || file_.version > 4 || !tracks_) return false;
  CAnmTrack* track = AppendTrack();
  if (!track) return false;
  track->Start(base, ip, &file_);
  return true;
}

bool CAnmPlayer::SelectUiState(int32_t state) {
  if (file_.version < 2 || file_.version > 4) return false;
  uiState_ = state;
  // Keeps the index within the table; row 0 is never used. The state number has been stored by
  // now, even one out of range.
  if (state < 1 || state > 17) return false;
  const UISTATEROW& row = kUiStates[state];
  uint32_t stream = file_.streams[row.stream];
  if (stream == kAnmNoStream && row.fallback >= 0) stream = file_.streams[row.fallback];
  // Must come before stopMode_ changes, because the mode of the state being left decides whether
  // its changes are reverted.
  StopAll();
  stopMode_ = row.stopMode;
  if (stream != kAnmNoStream) {
    CAnmTrack* track = AppendTrack();
    if (track) track->Start(kAnmNoStream, stream, &file_);
  }
  return true;
}

bool CAnmPlayer::PlayEvent(int32_t type, CAnmEventListener* widget, int32_t index) {
  if ((file_.version != 2 && file_.version != 4) || !tracks_) return false;
  // Fetched before AppendTrack, which would otherwise make the new track its own predecessor.
  CAnmTrack* last = LastTrack();
  CAnmTrack* track = AppendTrack();
  if (!track) return false;
  int32_t stream = -1;
  if (type >= 1 && type <= 4) stream = 1;
  else if (type >= 5 && type <= 6) stream = 6;
  else if (type >= 7 && type <= 9) stream = 2;
  if (stream >= 0 && file_.streams[stream] != kAnmNoStream) track->Start(kAnmNoStream, file_.streams[stream], &file_);
  // Set after Start, because the Flush it may call clears completionSource. The new track does not
  // step until the former last track ends. One without a stream never joins the run list, yet its
  // widget is still told.
  track->completionKind = static_cast<uint32_t>(type);
  track->completionSource = last;
  track->completionWidget = widget;
  track->completionIndex = index;
  return true;
}

void CAnmPlayer::SetTrackFlag(uint8_t value) {
  // Affects only the tracks that exist now; CAnmTrack::Start clears the flag again.
  for (CAnmTrack* t = tracks_; t; t = t->next) t->paused = value;
}

void CAnmPlayer::StopAll() {
  while (tracks_) {
    CAnmTrack* t = tracks_;
    tracks_ = t->next;
    if (t->running) AnmRunList_Remove(t);
    // Only finished effects are in the track's record: a stop keeps what a running one did.
    Anm_AddDelta(&undo_, t->undo);
    delete t;
  }
  trackCount_ = 0;
  // Mode 0 forgets the record, so the changes become permanent. Mode 2 adds it to the owner: after
  // a finished move of 30 the object goes back by 30. With another mode the record is kept and
  // grows until a later stop.
  if (stopMode_ == 0) {
    undo_ = ANMDELTA{};
  } else if (stopMode_ == 2) {
    if (owner_) Anm_ApplyDelta(owner_, &undo_);
    undo_ = ANMDELTA{};
  }
}

void CAnmPlayer::Release() {
  // Comes first because the tracks use file_ and a revert needs owner_, both of which are cleared
  // below.
  StopAll();
  Anm_FreeFile(&file_);
  tracks_ = nullptr;
  trackCount_ = 0;
  owner_ = nullptr;
}

CAnmPlayer* CAnmPlayer::Clone(CDisplayObject* owner) {
  auto* copy = new (std::nothrow) CAnmPlayer();
  if (!copy) return nullptr;
  ANMFILE& f = copy->file_;
  f = file_;
  // The struct copy shares the buffer and images with the original. They are cleared before
  // anything can fail, or deleting the copy would release what the original still uses.
  f.buffer = nullptr;
  for (GRAPHICCACHEENTRY*& image : f.slotImages) image = nullptr;
  if (file_.buffer) {
    f.buffer = static_cast<uint8_t*>(std::malloc(file_.size ? file_.size : 1));
    if (!f.buffer) {
      delete copy;
      return nullptr;
    }
    std::memcpy(f.buffer, file_.buffer, file_.size);
  }
  for (int i = 0; i < kAnmSlots; ++i) {
    // The copy takes its own reference for each image, and the slot stays empty when that is
    // refused.
    if (file_.slotImages[i] && GraphicCache_AddRef(file_.slotImages[i])) f.slotImages[i] = file_.slotImages[i];
  }
  copy->owner_ = owner;
  copy->uiState_ = uiState_;
  copy->stopMode_ = stopMode_;
  copy->noImageChange_ = noImageChange_;
  copy->undo_ = undo_;
  // Tracks in order; completion sources point at the copies of their tracks.
  CAnmTrack* copies[kAnmMaxTracks] = {};
  CAnmTrack* originals[kAnmMaxTracks] = {};
  int n = 0;
  CAnmTrack* last = nullptr;
  for (CAnmTrack* t = tracks_; t && n < kAnmMaxTracks; t = t->next) {
    auto* c = new (std::nothrow) CAnmTrack(*t, &copy->owner_, copy, last);
    if (!c) {
      delete copy;
      return nullptr;
    }
    if (!last) copy->tracks_ = c;
    ++copy->trackCount_;
    originals[n] = t;
    copies[n++] = c;
    last = c;
  }
  // Needs a second pass, because all copies must exist before a source can be looked up. A source
  // that is not among the copied tracks becomes null, so that copy no longer waits.
  for (int i = 0; i < n; ++i) {
    CAnmTrack* src = copies[i]->completionSource;
    copies[i]->completionSource = nullptr;
    for (int j = 0; j < n && src; ++j) {
      if (originals[j] == src) copies[i]->completionSource = copies[j];
    }
  }
  // Comes last, so that copies join the run list only when nothing can fail any more, and in the
  // order of the originals.
  for (int i = 0; i < n; ++i) {
    if (originals[i]->running) AnmRunList_Add(copies[i]);
  }
  return copy;
}

bool CAnmPlayer::ReloadImages(int32_t colourType) {
  for (GRAPHICCACHEENTRY*& image : file_.slotImages) {
    if (!image) continue;
    GRAPHICCACHEINFO info;
    // The old image is released only once its replacement exists. On failure the slots already
    // done keep their converted images and the rest their old ones.
    GRAPHICCACHEENTRY* converted = GraphicCache_CloneConverted(image, &info, static_cast<uint32_t>(colourType));
    if (!converted) return false;
    GraphicCache_Release(image);
    image = converted;
  }
  return true;
}

// ---- run list ----------------------------------------------------------------------------------

void AnmRunList_Add(CAnmTrack* track) {
  auto* node = new (std::nothrow) RUNNODE{nullptr, g_tail, track, static_cast<uint8_t>(g_walking ? 1 : 0)};
  // Without a node the track is not stepped, and running stays false.
  if (!node) return;
  (g_tail ? g_tail->next : g_head) = node;
  g_tail = node;
  ++g_count;
  track->running = true;
}

bool AnmRunList_Remove(CAnmTrack* track) {
  for (RUNNODE* n = g_head; n; n = n->next) {
    if (n->track != track) continue;
    Unlink(n);
    track->running = false;
    return true;
  }
  return false;
}

// Empties the list without deleting tracks, which belong to their players. Clearing running allows
// a later Start to add them again.
void AnmRunList_FreeAll() {
  while (g_head) {
    g_head->track->running = false;
    Unlink(g_head);
  }
}

int32_t AnmRunList_Count() { return g_count; }

void AnmRunList_Frame() {
  for (RUNNODE* n = g_head; n; n = n->next) n->stepped = 0;
  // The former value is restored at the end, so a nested call does not clear the mark of the walk
  // around it.
  const bool outerWalk = g_walking;
  g_walking = true;
  RUNNODE* n = g_head;
  while (n) {
    if (n->stepped) {
      n = n->next;
      continue;
    }
    // Marked before the step, so that a restart from the head passes over this node.
    n->stepped = 1;
    CAnmTrack* track = n->track;
    const uint32_t code = track->Step();
    CDisplayObject* obj = *track->owner;
    if (code == ANMWAIT_END) {
      if (obj) {
        for (CAnmPlayer* p : obj->anim) {
          if (!p) continue;
          for (CAnmTrack* t = p->tracks_; t; t = t->next) {
            // Tracks that wait for this one may sit in other players of the same object, so all of
            // them are searched, and this happens before RemoveTrack deletes the track they name.
            if (t->completionSource == track) t->FireCompletion();
          }
        }
      }
      if (CAnmPlayer* player = track->state.player) player->RemoveTrack(track);
      else AnmRunList_Remove(track);
      // The step may have freed the following nodes as well, so the walk starts again and the
      // stepped marks bring it back to where it was.
      n = g_head;
    } else if (code == ANMWAIT_DELETE_OBJECT) {
      // The object (and with a child, this track) may be gone after this.
      if (obj && !obj->parent) SceneList_DeleteObject(obj);
      else if (obj) CDisplayObject::MarkDeleted(obj);
      n = g_head;
    } else if (code == ANMWAIT_DELETE_CHILDREN) {
      // Without this the code would stay in place and the children would be deleted again on each
      // frame. The next command runs in the following frame.
      track->state.waitCode = ANMWAIT_RUN;
      if (obj) CDisplayObject::DeleteChildren(obj);
      n = g_head;
    } else {
      n = n->next;
    }
  }
  g_walking = outerWalk;
}
