// ANM animations: small animation programs for one display object. A file holds a set of
// images (slots) and up to ten command streams; each display object has ten animation slots,
// each of which may hold a player that loaded one file. A player runs its streams on tracks;
// every running track sits in the run list, which the frame draw steps once per frame (and once
// more per skipped frame).
//
// File layout (little-endian): "ANM1".."ANM4", u32 image-entry count, u32 stream offsets from
// the start of the file (2 for version 1, 6 for versions 2 and 3, 10 for version 4), then the
// 32-byte image entries (byte 0: low nibble slot, high nibble flags, 0 = load at once; bytes
// 1-31 the NUL-terminated Shift-JIS name or name template), then the streams: 32-bit words, a
// command code followed by its operands. The file is outside data: every offset, size and
// operand is checked against the file, and a damaged stream only ends its track.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct CDisplayObject;
struct GRAPHICDEFPART;
struct GRAPHICCACHEENTRY;
class CAnmPlayer;

// A widget of a room above graphics (a button group, a scroll bar) that an animation event
// reports to once the tracks before the event have run: kind is the event's type (1 and 7 a
// button's, 2 and 8 a scroll bar's), index the widget's item.
class CAnmEventListener {
 public:
  virtual void OnAnmEventReached(uint32_t kind, int32_t index) = 0;

 protected:
  ~CAnmEventListener() = default;
};

inline constexpr int kAnmSlots = 10;
inline constexpr int kAnmStreams = 10;
inline constexpr size_t kAnmNameBytes = 64;  // file and slot names, NUL included
inline constexpr int kAnmMaxTracks = 64;     // tracks one player may hold at once
inline constexpr int kAnmWaitFlags = 64;
inline constexpr uint32_t kAnmNoStream = 0xFFFFFFFFu;

// Wait codes of a track (1-21 are the timed effects).
enum : uint32_t {
  ANMWAIT_RUN = 0,                // run the next command now
  ANMWAIT_NEXT = 0x10001,         // run it next frame
  ANMWAIT_END = 0x10002,          // end of stream
  ANMWAIT_DELETE_OBJECT = 0x10003,
  ANMWAIT_VISIBLE = 0x10004,      // until visibility bits 0 and 2 are set
  ANMWAIT_DELETE_CHILDREN = 0x10005,
  ANMWAIT_FLAG = 0x10006,         // until the wait flag of the kept index is set
  ANMWAIT_HOLD = 0x10000000,      // until stopped
  ANMWAIT_NOT_STEPPED = 0x80000000u,  // Step's answer for a paused or waiting track
};

// The loaded file of a player.
struct ANMFILE {
  char fileName[kAnmNameBytes];
  uint32_t version;                    // 1-4; 0 = nothing loaded
  uint32_t streams[kAnmStreams];       // byte offsets of the streams; kAnmNoStream when absent
  uint8_t* buffer;                     // the whole file (calloc)
  uint32_t size;
  char slotNames[kAnmSlots][kAnmNameBytes];
  GRAPHICCACHEENTRY* slotImages[kAnmSlots];
};

// Changes an animation made, to be reverted by a stop (stop mode 2).
struct ANMDELTA {
  float x, y;
  int32_t alpha;
  float rotX, rotY, rotZ;
  float scaleX, scaleY;
  int32_t red, green, blue;
  float raster[3];
};

// The interpreter state of one track. Positions are byte offsets into the file buffer.
struct ANMSTATE {
  uint32_t ip;        // next command word
  uint32_t base;      // jump offsets are bytes from here
  uint32_t restart;   // where command 3 goes
  uint32_t waitCode;
  CAnmPlayer* player;
  ANMFILE* file;
  float e[6];         // effect parameters
  float frameCount;   // frames the effect lasts (duration ms / 17)
  float frameCounter;
  float appliedX, appliedY;
  int32_t appliedAlpha;
  float appliedRotX, appliedRotY, appliedRotZ;
  float appliedScaleX, appliedScaleY;
  int32_t appliedR, appliedG, appliedB;
  int32_t waitFlagIndex;
  float appliedRaster[3];
  int32_t appliedClip[4];
  float startScale;     // scale-ratio effect: the scale when the command ran
  uint32_t clockStart;  // clock effect: Clock_Now when the command ran
};

class CAnmTrack {
 public:
  CAnmTrack(CDisplayObject** ownerField, CAnmPlayer* player, CAnmTrack* previous);
  // A copy of other's state and fields, linked after `after` (null: unlinked) of player.
  CAnmTrack(const CAnmTrack& other, CDisplayObject** ownerField, CAnmPlayer* player, CAnmTrack* after);
  CAnmTrack(const CAnmTrack&) = delete;
  CAnmTrack& operator=(const CAnmTrack&) = delete;

  // Starts at ip with the given base (kAnmNoStream: ip) and joins the run list; a used track
  // first commits its state.
  void Start(uint32_t base, uint32_t ip, ANMFILE* file);
  // The track after this one, created when there is none; null when the player is full or
  // memory runs out.
  CAnmTrack* Next();
  // Commits the running effect into the undo record, adds that into the player's, clears the
  // interpreter state, the paused byte and the completion source.
  void Flush();
  // Tells the completion widget that the event's animation starts.
  void FireCompletion();
  // One frame: runs commands while the wait code is 0, then one tween step. The wait code as it
  // was before the tween step; ANMWAIT_NOT_STEPPED for a paused or waiting track.
  uint32_t Step();

  CAnmTrack* prev = nullptr;
  CAnmTrack* next = nullptr;
  CDisplayObject** owner;
  ANMSTATE state{};
  ANMDELTA undo{};
  uint8_t paused = 0;
  bool running = false;  // in the run list
  uint32_t completionKind = 0;
  CAnmTrack* completionSource = nullptr;
  CAnmEventListener* completionWidget = nullptr;
  int32_t completionIndex = 0;
};

class CAnmPlayer {
 public:
  CAnmPlayer();
  ~CAnmPlayer();
  CAnmPlayer(const CAnmPlayer&) = delete;
  CAnmPlayer& operator=(const CAnmPlayer&) = delete;

  // Loads the named file for owner (with no name only binds the owner). Returns 1 when the
  // animation leaves the object's image unchanged (also when the file failed), else 0.
  int32_t Load(CDisplayObject* owner, const char* name, int32_t colourType, const GRAPHICDEFPART* params);
  // Appends a track; a version-1 file starts playing stream 0 on it with the stop mode. False
  // when no track can be had.
  bool Start(int32_t mode);
  // Appends a track started at ip with base (commands 10 and 29). False without a first track.
  bool StartTrackAt(uint32_t base, uint32_t ip);
  // Versions 2-4: plays the stream of a UI state (1-17). False for version 1 or another state.
  bool SelectUiState(int32_t state);
  // Versions 2 and 4 with a track: appends a track that plays the event's stream once the
  // track that was last ends, and then tells the widget.
  bool PlayEvent(int32_t type, CAnmEventListener* widget, int32_t index);
  void SetTrackFlag(uint8_t value);
  // Stops every track; by the stop mode the undo record is dropped (0), kept (1) or applied (2).
  void StopAll();
  // Stops every track and lets go of the file and its images; the player stays empty.
  void Release();
  // A new player for owner playing the same file from the same point; null without memory.
  CAnmPlayer* Clone(CDisplayObject* owner);
  // Replaces each image of the player by a copy converted to the colour type.
  bool ReloadImages(int32_t colourType);
  // True for a file of version 1 ("ANM1").
  bool IsVersion1() const { return file_.version == 1; }

  uint32_t Version() const { return file_.version; }
  const ANMFILE& File() const { return file_; }
  CDisplayObject* Owner() const { return owner_; }
  CAnmTrack* Tracks() const { return tracks_; }
  int32_t TrackCount() const { return trackCount_; }
  int32_t UiState() const { return uiState_; }
  int32_t StopMode() const { return stopMode_; }
  int32_t NoImageChange() const { return noImageChange_; }
  const ANMDELTA& Undo() const { return undo_; }

 private:
  friend class CAnmTrack;
  CAnmTrack* LastTrack() const;
  CAnmTrack* AppendTrack();
  void RemoveTrack(CAnmTrack* track);
  friend void AnmRunList_Frame();

  CAnmTrack* tracks_ = nullptr;
  int32_t trackCount_ = 0;
  ANMFILE file_{};
  CDisplayObject* owner_ = nullptr;
  int32_t uiState_ = 0;
  int32_t stopMode_ = 0;
  int32_t noImageChange_ = 1;
  ANMDELTA undo_{};
};

// ---- file ----
// Reads graph\<name> (loose, else from archive.dat) into file. 0 when it cannot be opened (the
// version is then 0), its header is damaged, the magic is unknown or the name does not fit;
// else 1.
int32_t Anm_LoadFile(const char* name, ANMFILE* file, int32_t colourType, const GRAPHICDEFPART* params);
// Lets go of the images and the buffer and clears the record.
void Anm_FreeFile(ANMFILE* file);
// Expands a name template into dest (kAnmNameBytes) with the default name and parameters of
// params. False for an unknown field or a result that does not fit.
bool Anm_ExpandName(char* dest, const char* templ, const GRAPHICDEFPART* params);
// 1 when the stream at offset holds command 6, 24, 41 or 42 before its end; 0 otherwise.
int32_t Anm_StreamChangesImage(const ANMFILE* file, uint32_t offset);
// 0 when any stream changes the image, else 1.
int32_t Anm_ChangesImage(const ANMFILE* file);
// The size in bytes of a command (code word included); 0 for a code that ends the stream.
uint32_t Anm_CommandSize(uint32_t code);

// ---- interpreter ----
void Anm_Execute(CDisplayObject* obj, ANMSTATE* state);
void Anm_TweenStep(CDisplayObject* obj, ANMSTATE* state);
// The wait flags read by command 0x10000003 (nothing sets them).
extern int32_t AnmWaitFlags[kAnmWaitFlags];

// ---- deltas ----
void Anm_CommitDelta(ANMDELTA* undo, ANMSTATE* state);
void Anm_ApplyDelta(CDisplayObject* object, ANMDELTA* undo);
void Anm_AddDelta(ANMDELTA* target, const ANMDELTA& source);

// ---- run list ----
void AnmRunList_Add(CAnmTrack* track);
bool AnmRunList_Remove(CAnmTrack* track);
// Steps every running track once (one frame of 17 ms).
void AnmRunList_Frame();
// Frees the run list (graphics shutdown).
void AnmRunList_FreeAll();
int32_t AnmRunList_Count();
