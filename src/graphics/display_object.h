// Display objects: the one record behind everything the scene shows (an image cut into
// textures, coloured quads or a polygon, a movie, a render target, or a wrapper that draws
// another object), their two drawing states, the child tree, the follow chain, the setters
// and getters, and the record a save keeps of each root object.
//
// Objects are plain heap records handled through the static functions of CDisplayObject.
// Every function returns at once (0, null or nothing; getters their stated default) while
// graphics are not running (GfxReady, graphics/gfx_lifecycle.h) or when given a null object.
// Main thread only.
//
// Ownership: a new object belongs to its creator until it is inserted into the scene list
// (graphics/scene_list.h) or under a parent (InsertChild); from then on the list or the parent
// owns it and frees it through Destroy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gfx_drawmode.h"
#include "platform/gpu/gpu.h"
#include "storage/def_reader.h"

struct CDisplayObject;
class CAnmEventListener;  // graphics/anm.h
struct GRAPHICCACHEENTRY;  // graphics/graphic_cache.h
class CMoviePlayer;        // sound/movie_player.h
class CAnmPlayer;          // graphics/anm.h
class CMotionLinks;        // graphics/motion_links.h
// ---- Constants ------------------------------------------------------------------------------

inline constexpr int kDobjMaxQuads = 256;   // entries of each per-quad array
inline constexpr int kDobjAnimSlots = 10;   // animation players per object
inline constexpr int kDobjNameSize = 32;

// Object flags (CDisplayObject::objectFlags).
enum : uint32_t {
  DOBJ_COPY = 0x1,            // made by Clone or DeepCopy
  DOBJ_PROTECTED = 0x4,       // a render target or the drawn target of a wrapper: MarkDeleted refuses
  DOBJ_CHILD = 0x10000,       // hangs below a parent
  DOBJ_ALPHA_MULT = 0x20000,  // the alpha multiplier is in force
};

// Attachment flags of a child. 0x01 and 0x40 are read only when a child is created.
enum : uint32_t {
  ATTACH_PLACE_RELATIVE = 0x01,  // placed relative to the parent at creation
  ATTACH_POSITION = 0x02,
  ATTACH_SCALE = 0x04,
  ATTACH_ROTATION = 0x08,
  ATTACH_ALPHA = 0x10,           // alpha and the alpha multiplier
  ATTACH_BEFORE = 0x20,          // drawn before (under) the parent
  ATTACH_INHERIT_SCALE = 0x40,   // takes the parent's scale at creation
  ATTACH_COLOUR = 0x80,
  ATTACH_FIRST = 0x100,          // put first within its group
  ATTACH_ORIGIN = 0x10000,
};

// Dirty bits: what the renderer must rebuild before the next live draw.
enum : uint32_t {
  DIRTY_TRANSFORM = 0x1,  // scale, rotation
  DIRTY_SOURCE = 0x2,     // clip, source offset, texture offset
  DIRTY_POSITION = 0x4,
  DIRTY_ALL = 0x7,
};

// State flags (DRAWSTATE::stateFlags). An object whose current flags hold DELETED or NEW
// counts as absent for every lookup.
enum : uint32_t {
  DSTATE_DELETED = 0x1,        // waiting for the sweep
  DSTATE_NEW = 0x2,            // set in the snapshot at creation: not yet shown
  DSTATE_CHILD_DELETED = 0x4,  // set on a root: a descendant was marked deleted
};

// Visibility bits: drawn only while VIS_ANIM and VIS_SCRIPT are both set.
enum : uint32_t {
  VIS_ANIM = 0x1,     // shown by animations
  VIS_CREATED = 0x2,
  VIS_SCRIPT = 0x4,   // shown by scripts and widgets
  VIS_ALL = 0x7,
};

// Effect mask bits read outside the sway effect.
enum : uint32_t {
  EFFECT_NO_UNMAPPED_CAPTURE = 0x10000,  // left out of the renderer's unmapped captures
  EFFECT_SAVE_BLOCKING = 0x100000,       // counted by SaveBlock (holds a captured screen)
};

// Shape kinds.
enum : int32_t {
  SHAPE_IMAGE = 0,
  SHAPE_POLYGON = 1,        // polygon mask
  SHAPE_QUADS = 2,          // vertex list or coloured quads
  SHAPE_RENDER_TARGET = 4,
  SHAPE_WRAPPER = 5,        // draws another object
};

// Object classes: bits 28-31 of the draw mode (DrawMode_Class).
enum : uint32_t { DCLASS_IMAGE = 0, DCLASS_QUADS = 1, DCLASS_MOVIE = 2 };

// ---- Records --------------------------------------------------------------------------------

// What a save needs to rebuild an object (2,284 bytes in the saved record).
struct DOBJSOURCE {
  char name[kDobjNameSize];  // the name the object was created from, Shift-JIS, NUL-terminated
  GRAPHICDEFPART anime[kGraphicDefParts];
  GRAPHICDEFPART child[kGraphicDefParts];
  int32_t colourType;        // 1 monochrome, 2 sepia, other values full colour
  float createX, createY;    // creation position
};
static_assert(sizeof(DOBJSOURCE) == 2284);

// One drawing state. Positions, origins and rotations are floats, the rest integers; each
// value a setter can change relatively keeps its relative share (rel*), which saves leave out.
//
// Per-quad areas: a quad's corners are eight floats, the four x then the four y, corners
// top-left, top-right, bottom-left, bottom-right (quad q at [q * 8]). A polygon mask keeps its
// points as (x, y) pairs in quadPos instead, and their texture coordinates in quadTex.
struct DRAWSTATE {
  uint32_t stateFlags;
  int32_t visibleArea;    // 1 at creation; the renderer: whether the clip meets the graphic
  uint32_t visibility;
  float x, relX;
  float y, relY;
  float originX, originY; // pivot of rotation and scale, in image pixels
  float rotX, relRotX;    // degrees
  float rotY, relRotY;
  float rotZ, relRotZ;
  float scaleX, scaleY;   // percent
  float relScaleX, relScaleY;
  int32_t alpha, relAlpha;  // unclamped; clamped when packed
  int32_t alphaMultiplier;
  int32_t red, relRed, green, relGreen, blue, relBlue;
  uint32_t modulate;      // packed ARGB: effective alpha over the clamped colour
  int32_t srcX, srcY, relSrcX, relSrcY;  // shown rectangle's offset within the graphic
  int32_t clipLeft, clipTop, clipRight, clipBottom;
  int32_t relClipLeft, relClipTop, relClipRight, relClipBottom;
  float uvOffsetU, uvOffsetV;            // texture offset of vertex-list objects
  uint8_t rasterOn;                      // per-row wave effect
  float rasterPhase;
  float rasterAmp, relRasterAmp;
  float rasterStep, relRasterStep;
  int32_t rasterSpeed, relRasterSpeed;
  // The per-quad areas come last: only the entries below the quad count are in use.
  float quadPos[kDobjMaxQuads * 8];      // corners as set, in object space
  float quadTex[kDobjMaxQuads * 8];      // image and polygon objects: texture coordinates
  uint32_t baseColours[kDobjMaxQuads * 4];  // coloured quads: the colours as given (ARGB)
  float basePos[kDobjMaxQuads * 8];      // the renderer's transformed copy of quadPos
  uint32_t shownColours[kDobjMaxQuads * 4];  // coloured quads: colours with the alpha applied
  uint32_t tilePresent[kDobjMaxQuads];   // image objects: the tile's texture is drawn
};

// The record a save keeps of one root object: values less their relative parts, so that
// effects applied on top of the scene are not baked into saved games. Stored as 2,400
// little-endian bytes (SavedObject_ToBytes); a list of them is preceded by a u32 count.
struct SAVEDOBJECT {
  uint32_t objectFlags;
  uint32_t id;
  uint32_t drawMode;
  uint32_t visibility;  // VIS_CREATED set: the bits with VIS_ANIM forced on; else VIS_SCRIPT only
  int32_t layer;
  float x, y;
  float originX, originY;
  float rotX, rotY, rotZ;
  float scaleX, scaleY;
  int32_t alpha;
  int32_t red, green, blue;
  int32_t srcX, srcY;
  int32_t clipLeft, clipTop, clipRight, clipBottom;
  uint8_t rasterOn;
  uint8_t pad[3];
  float rasterAmp, rasterStep;
  int32_t rasterSpeed;
  int32_t movieClip;
  DOBJSOURCE source;
};
static_assert(sizeof(SAVEDOBJECT) == 2400);

inline constexpr size_t kSavedObjectBytes = 2400;

// The saved form of a root object.
void SavedObject_FromObject(const CDisplayObject& object, SAVEDOBJECT* out);
void SavedObject_ToBytes(const SAVEDOBJECT& record, uint8_t out[kSavedObjectBytes]);
// Reads one stored record; every text field comes back NUL-terminated within its field and
// each part's value count at most 10.
void SavedObject_FromBytes(const uint8_t in[kSavedObjectBytes], SAVEDOBJECT* out);

struct CDisplayObject {
  uint32_t objectFlags;
  uint32_t id;            // 0 until listed
  uint32_t drawMode;
  int32_t chainValue;
  uint32_t effectMask;
  uint32_t dirtyBits;
  int32_t layer;
  int32_t width, height;
  GRAPHICCACHEENTRY* graphic;  // one reference held
  GpuTexturePtr* textures;     // the graphic's texture-tile array
  CMoviePlayer* movie;
  int32_t shapeKind;
  int32_t quadCount;
  int32_t tileWidth, tileHeight;  // texture extent the renderer divides texture coordinates by
  int32_t polygonExtra;
  DOBJSOURCE source;
  char objectName[kDobjNameSize];  // looked up by layer and name
  char thumbName[kDobjNameSize];
  CDisplayObject* parent;
  CDisplayObject* owner;           // a listed object made for a parent: that parent
  CDisplayObject* nextFollower;
  CDisplayObject* leader;
  CDisplayObject* drawnObject;     // wrappers: the object drawn
  uint32_t attachFlags;
  uint32_t childCapacity, childCount;
  CDisplayObject** children;       // always at least one empty slot after the last child
  CMotionLinks* motionLinks;
  CAnmPlayer* anim[kDobjAnimSlots];
  void* geometry;                  // the renderer's own record (render targets and wrappers)
  DRAWSTATE cur;                   // what setters change and the live scene draws
  DRAWSTATE snap;                  // the state as last shown
  int32_t movieClip;

  // ---- Creators: each returns a new object not inserted anywhere, or null ----
  // kind 4: render target (its graphic a new render-target entry); kind 5: wrapper drawing
  // data. No motion links.
  static CDisplayObject* CreateSpecial(int32_t kind, CDisplayObject* data);
  // One quad of one colour, named "COLOR%x".
  static CDisplayObject* CreateColour(uint32_t drawMode, int32_t width, int32_t height, uint32_t argb);
  // An image of the given 32-bit pixels (B, G, R, A bytes, rows top-down).
  static CDisplayObject* CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height,
                                          int32_t layer, bool shared);
  // flags: 1 copy the animation players, 2 copy the children (with the same flags).
  static CDisplayObject* Clone(CDisplayObject* object, uint32_t flags);
  static CDisplayObject* DeepCopy(CDisplayObject* object);
  // Child i of parent becomes a deep copy of itself; the original moves under otherParent
  // (appended), or is destroyed when otherParent is null. 1, or 0 when nothing changed.
  static int32_t ReplaceChildByCopy(CDisplayObject* parent, uint32_t i, CDisplayObject* otherParent);
  static CDisplayObject* CloneWithColourType(CDisplayObject* object, int32_t colourType);

  // ---- Creation from names (graphics/object_create.cpp) ----
  // stand code: placement of a root object (SetStandPosition); -1 for children. The saved
  // record, when given, overrides parts, colour type and creation position.
  static CDisplayObject* Create(const char* name, int32_t standCode, CDisplayObject* parent,
                                uint32_t attachFlags, bool start, const SAVEDOBJECT* saved);
  // flags bits 0-1: animations and children (0 match by name, 1 take over, 2 new); bit 2:
  // re-centre the origin on the old origin's screen point.
  static CDisplayObject* CreateReplacement(const char* name, CDisplayObject* old, int32_t flags);
  // flags -1: a listed object on the parent's band of 40 layers, owned by the parent.
  static CDisplayObject* CreateChild(CDisplayObject* parent, const char* name, int32_t flags);
  static CDisplayObject* CreateFromPixelsShared(const uint32_t* pixels, int32_t width,
                                                int32_t height, int32_t layer);

  // ---- Tree, links, lifetime ----
  // 1, or 0 when the child array cannot grow (the child then stays the caller's).
  static int32_t InsertChild(CDisplayObject* parent, CDisplayObject* child, uint32_t flags);
  // Puts follower right after leader in leader's follow chain (taking it out of any chain it
  // was in first); a null follower takes the leader itself out of its chain.
  static void LinkFollower(CDisplayObject* leader, CDisplayObject* follower);
  // Takes every object of the tree out of its follow chain; null: every listed tree.
  static void UnlinkFollowers(CDisplayObject* object);
  static void MarkRootChanged(CDisplayObject* object);
  // Copies the current state over the snapshot state, children first (of the per-quad areas
  // the entries below the quad count: the count never falls, and nothing reads beyond it).
  static void SnapshotState(CDisplayObject* object);
  // Layers 1 to 39 except 23, 30 and 32.
  static bool IsSavedLayer(const CDisplayObject* object);
  static bool IsSavedLayer(int32_t layer);
  // corners: x0, y0, x1, y1, x2, y2, x3, y3; colours: one ARGB per corner. 0 when 256 exist.
  static int32_t AddQuad(CDisplayObject* object, const int32_t corners[8], const uint32_t colours[4]);
  static void SetVisibilityBits(CDisplayObject* object, bool on, uint32_t bits);
  // The graphic's pixels without border, after the header when one is given (the file is
  // then created or emptied first); the result of the pixel append, 0 without pixels.
  static int32_t ExportImage(CDisplayObject* object, const char* path, const void* header,
                             size_t headerSize);
  // force: destroy the whole tree. Without force, an object whose snapshot is not marked
  // deleted stays and only its children are offered the same (false is returned).
  static bool Destroy(CDisplayObject* object, bool force);
  static void MarkSaveBlocking(CDisplayObject* object);
  static void ClearSaveBlocking(CDisplayObject* object);

  // ---- Animation slots (graphics/anm_slots.cpp): the ten ANM players of an object ----
  // Replaces the slot's player by one loaded from the file (the object's colour type, no
  // template parameters) and records the name in the object's animation part of that slot.
  static void LoadAnm(CDisplayObject* object, int32_t slot, const char* name);
  // Stops every slot (with children: the tree's too), then starts the slot with the stop mode.
  static void StartAnmSlot(CDisplayObject* object, int32_t slot, bool children, int32_t mode);
  // Children first (stop mode 2), then every slot stopped and started with the stop mode.
  static void RestartAnm(CDisplayObject* object, int32_t mode);
  static void StopAnm(CDisplayObject* object);  // every slot of the tree
  // Slot 0-9; any other value stops every slot of the tree.
  static void StopAnmSlot(CDisplayObject* object, int32_t slot);
  static void SetAnmUiState(CDisplayObject* object, int32_t state);  // every slot of the tree
  // Every slot; the children get the event without the widget.
  static void SendAnmEvent(CDisplayObject* object, int32_t type, CAnmEventListener* widget, int32_t index);
  static void SetAnmTrackFlag(CDisplayObject* object, uint8_t value, bool children);
  static bool HasAnm(const CDisplayObject* object);   // a slot has a loaded file
  static bool IsAnmIdle(const CDisplayObject* object);  // no slot has a track (also null)

  // ---- Deletion and order within the scene (graphics/scene_list.cpp) ----
  static int32_t MarkDeleted(CDisplayObject* object);
  static void DeleteChildren(CDisplayObject* object);
  // The new index in the scene list; the list count when the object is not listed.
  static int32_t SetLayer(CDisplayObject* object, int32_t layer);

  // ---- Setters (graphics/display_object_props.cpp) ----
  // acc: the accumulate flag. With it a "set" adds (new - old) to the relative part and an
  // "add" its delta; without it a "set" zeroes the relative part and an "add" leaves it.
  // Each returns 1, or 0 when it changed nothing.
  static int32_t SetAlpha(CDisplayObject* object, int32_t alpha, bool acc);
  static int32_t AddAlpha(CDisplayObject* object, int32_t delta, bool acc);
  static int32_t SetAlphaMultiplier(CDisplayObject* object, int32_t multiplier);
  static int32_t EnableAlphaMultiplier(CDisplayObject* object);
  static int32_t SetPosition(CDisplayObject* object, float x, float y, bool acc);
  static int32_t MoveBy(CDisplayObject* object, float dx, float dy, bool acc);
  static int32_t MoveTreeBy(CDisplayObject* object, float dx, float dy, bool acc);
  // Also moves the follow chain; entryIndex other than -1 adds the move to that entry of the
  // object's motion links.
  static int32_t MoveWithFollowersBy(CDisplayObject* object, float dx, float dy,
                                     int32_t entryIndex, bool acc);
  static int32_t SetStandPosition(CDisplayObject* object, int32_t code, bool acc);
  static int32_t PlaceOriginAt(CDisplayObject* object, float x, float y, bool acc);
  static int32_t SetOrigin(CDisplayObject* object, float ox, float oy);
  static int32_t MoveOriginBy(CDisplayObject* object, float dx, float dy);
  static int32_t SetScale(CDisplayObject* object, float scale, bool acc);
  static int32_t ScaleBy(CDisplayObject* object, float delta, bool acc);
  static int32_t SetScaleXY(CDisplayObject* object, float sx, float sy, bool acc);
  static int32_t ScaleXYBy(CDisplayObject* object, float dx, float dy, bool acc);
  static int32_t SetRotation(CDisplayObject* object, float degrees, bool acc);
  static int32_t SetRotationUnwrapped(CDisplayObject* object, float degrees, bool acc);
  static int32_t RotateBy(CDisplayObject* object, float delta, bool acc);
  static int32_t RotateByUnwrapped(CDisplayObject* object, float delta, bool acc);
  static int32_t SetRotationXYZ(CDisplayObject* object, float x, float y, float z, bool acc);
  static int32_t RotateXYZBy(CDisplayObject* object, float dx, float dy, float dz, bool acc);
  static int32_t SetColour(CDisplayObject* object, int32_t r, int32_t g, int32_t b, bool acc);
  static int32_t AddColour(CDisplayObject* object, int32_t dr, int32_t dg, int32_t db, bool acc);
  static int32_t SetClipRect(CDisplayObject* object, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, bool acc);
  static int32_t AddClipRect(CDisplayObject* object, int32_t dl, int32_t dt, int32_t dr,
                             int32_t db, bool acc);
  static int32_t SetSourceOffset(CDisplayObject* object, int32_t x, int32_t y, bool acc);
  static int32_t SetUvOffset(CDisplayObject* object, float u, float v);
  static int32_t AddUvOffset(CDisplayObject* object, float du, float dv);
  static int32_t SetRaster(CDisplayObject* object, float amplitude, float step, int32_t speed, bool acc);
  static int32_t AddRaster(CDisplayObject* object, float da, float ds, int32_t dspeed, bool acc);
  // Copies (or blends with blend code) a rectangle of another graphic into the object's graphic
  // at (x + source offset x, y + source offset y); the rectangle is kept inside both images.
  static int32_t CopyIntoGraphic(CDisplayObject* object, int32_t x, int32_t y, int32_t w, int32_t h,
                                 int32_t srcX, int32_t srcY, GRAPHICCACHEENTRY* other);
  static int32_t BlendIntoGraphic(CDisplayObject* object, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t srcX, int32_t srcY, GRAPHICCACHEENTRY* other,
                                  int32_t blendCode);
  static int32_t MovieLoopControl(CDisplayObject* object, int32_t mode);
  static int32_t MovieJumpToClip(CDisplayObject* object, int32_t clip);
  // Adds the displacement of a warp that moves the image's corners by (x0, y0) top-left,
  // (x1, y1) top-right, (x2, y2) bottom-left, (x3, y3) bottom-right to each tile's base corners.
  static int32_t WarpToQuad(CDisplayObject* object, float x0, float y0, float x1, float y1,
                            float x2, float y2, float x3, float y3);

  // ---- Getters: output pointers may be null; 1 on success, 0 for a null object ----
  static int32_t GetPosition(const CDisplayObject* object, float* x, float* y);
  static int32_t GetPositionInt(const CDisplayObject* object, int32_t* x, int32_t* y);
  static int32_t GetSize(const CDisplayObject* object, int32_t* width, int32_t* height);
  static int32_t GetOrigin(const CDisplayObject* object, float* ox, float* oy);
  static float GetScale(const CDisplayObject* object);  // scale x; -1.0 for a null object
  static int32_t GetScaleXY(const CDisplayObject* object, float* sx, float* sy);
  static float GetRotation(const CDisplayObject* object);  // z; -1.0 for a null object
  static int32_t GetRotationXYZ(const CDisplayObject* object, float* x, float* y, float* z);
  static int32_t GetAlpha(const CDisplayObject* object);  // -1 for a null object
  static int32_t GetColour(const CDisplayObject* object, int32_t* r, int32_t* g, int32_t* b);
  static int32_t GetClipRect(const CDisplayObject* object, int32_t* left, int32_t* top,
                             int32_t* right, int32_t* bottom);
  static int32_t GetUvOffset(const CDisplayObject* object, float* u, float* v);
  static int32_t GetRaster(const CDisplayObject* object, float* phase, float* amplitude,
                           float* step, int32_t* speed);
  static int32_t GetFlags(const CDisplayObject* object);  // object flags; -1 for a null object
  // Which of seven screen zones the origin's screen point lies in (0 off the left edge to
  // 6 off the right edge); -1 for a null object.
  static int32_t GetScreenZone(const CDisplayObject* object);
};

// Four ARGB values with the alpha replaced by a * alpha / 255, or by a.
void Quad_ScaleAlpha(const uint32_t src[4], uint32_t dst[4], int32_t a);
void Quad_SetAlpha(const uint32_t src[4], uint32_t dst[4], int32_t a);

// The x of a stand code for an object of the given width and origin x (before y = 360 - oy).
float Dobj_StandX(int32_t code, int32_t width, float originX);

// Angles kept in [0, 360).
float Dobj_WrapDegrees(float degrees);

// ---- Save blocking: saving is refused while the script flag is set or save-blocking
// objects exist ----
void SaveBlock_Set();
void SaveBlock_Clear();
void SaveBlock_ResetCount();
bool SaveBlock_IsActive();
int32_t SaveBlock_Count();

// ---- Perspective depth of objects rotated about x or y ----
void Projection_SetDepth(float depth);
void Projection_ResetDepth();  // 10000.0
float Projection_GetDepth();
