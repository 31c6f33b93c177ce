// Display objects from names: a graphic definition says which graphic to use, where to place
// it, how to draw it, which animations to run and which children to build; a name without a
// definition is an image file. Also the replacement of an object's image that keeps its state,
// and the child creators.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "graphics/display_object_internal.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/graphic_def.h"
#include "graphics/motion_links.h"
#include "graphics/scene_list.h"
#include "graphics/movie_player.h"

namespace {

// Child parts may name their own ancestors; a tree deeper than this is cut off there, so a
// definition that contains itself cannot exhaust the stack.
constexpr int kMaxCreateDepth = 16;
// Counts the creations now nested on the stack. Create and CreateReplacement share it and test it
// before raising it, so sixteen levels run and a seventeenth returns null.
int g_createDepth = 0;

// Ties the count to a scope, so an early return on failure lowers it as surely as the normal end
// does.
struct DepthGuard {
  DepthGuard() { ++g_createDepth; }
  ~DepthGuard() { --g_createDepth; }
};

CDisplayObject* NewObject() { return Dobj_Alloc(); }

// Clears the whole buffer, then copies at most size - 1 bytes, so the text always ends in a NUL
// and no old bytes stay behind it: size 4 and "abcdef" leave "abc". src must not be null or lie
// inside dst, which is wiped first.
void CopyText(char* dst, size_t size, const char* src) {
  std::memset(dst, 0, size);
  std::memcpy(dst, src, std::min(std::strlen(src), size - 1));
}

bool HasExtension(const char* name) { return std::strrchr(name, '.') != nullptr; }

// An object's alpha may lie outside 0-255, but the packed colour has eight bits for it. Unclamped,
// 300 (0x12C) shifted up by 24 would keep only 0x2C and turn out as 44 instead of 255.
int32_t PackedAlpha(int32_t alpha) { return std::clamp(alpha, 0, 255); }

// Cache flags of a definition's graphic. Replacements take only the file-border map mode.
uint32_t CacheFlags(const GRAPHICDEF& def, bool shareable, bool replacement) {
  uint32_t flags = (shareable ? uint32_t{GCF_SHARED} : 0u) | GCF_TILES;
  // Without the given bit, mapMode is not looked at, whatever number it holds.
  if (!(def.given & GDEF_MAPMODE)) return flags;
  // Only mode 1 counts here. Mode 3 also carries the border flag at creation but adds nothing for
  // a replacement.
  if (replacement) return def.mapMode == 1 ? flags | GCF_FILE_BORDER : flags;
  switch (def.mapMode) {
    case 1: return flags | GCF_FILE_BORDER;
    case 2: return flags | GCF_RELOADABLE;
    case 3: return flags | GCF_FILE_BORDER | GCF_RELOADABLE;
    case 4: return flags | GCF_CLEAR_BORDER;
    default: return flags;
  }
}

void TakeGraphic(CDisplayObject* obj, GRAPHICCACHEENTRY* entry, const GRAPHICCACHEINFO& info) {
  obj->graphic = entry;
  obj->textures = info.textures;
  obj->width = info.width;
  obj->height = info.height;
  // An image cut into more tiles than an object can hold shows only the first kDobjMaxQuads of
  // them.
  obj->quadCount = std::min(info.tileCount, static_cast<int32_t>(kDobjMaxQuads));
  obj->tileWidth = info.textureWidth;
  obj->tileHeight = info.textureHeight;
}

// An image file by name: a name without extension is tried as .epa, .tga and .bmp in turn.
bool LoadImageFile(CDisplayObject* obj, const char* name, uint32_t flags) {
  GRAPHICCACHEINFO info;
  GRAPHICCACHEENTRY* entry = nullptr;
  if (HasExtension(name)) {
    entry = GraphicCache_Load(flags, name, &info, 0, 0, nullptr);
  } else {
    for (const char* ext : {".epa", ".tga", ".bmp"}) {
      char file[kGraphicCacheNameBytes];
      // The four bytes held back are for the extension: the longest name kept is sizeof file - 5
      // characters, and with ".epa" and the NUL it fills the buffer exactly.
      CopyText(file, sizeof file - 4, name);
      std::strcat(file, ext);
      entry = GraphicCache_Load(flags, file, &info, 0, 0, nullptr);
      // The first file that loads wins, so a .epa hides a .tga or .bmp of the same name.
      if (entry) break;
    }
  }
  if (!entry) return false;
  TakeGraphic(obj, entry, info);
  return true;
}

// The definition's graphic by class (image file, solid colour, coloured quads, movie).
bool MakeGraphic(CDisplayObject* obj, const GRAPHICDEF& def, const char* name, uint32_t flags) {
  GRAPHICCACHEINFO info;
  switch (DrawMode_Class(def.drawMode)) {
    case DCLASS_IMAGE: {
      // Without a source name the definition describes a solid area of its own width and height,
      // made under the object's name. GCF_SHARED is taken off for it even when the object is
      // shareable.
      GRAPHICCACHEENTRY* entry =
          def.src[0] ? GraphicCache_Load(flags, def.src, &info, def.colorFilter,
                                         static_cast<int32_t>(def.blendCount), def.blend)
                     : GraphicCache_CreateSolid(flags & ~GCF_SHARED, name, def.width, def.height, def.fillColor,
                                                &info, static_cast<int32_t>(def.blendCount), def.blend);
      if (!entry) return false;
      TakeGraphic(obj, entry, info);
      return true;
    }
    case DCLASS_QUADS: {
      // Coloured quads without any quad count as a failure, and the caller then drops the object.
      if (def.shapeKind != SHAPE_QUADS || def.shapeCount == 0) return false;
      // The quads go in at full alpha. The real alpha comes later, and ApplyShape then scales the
      // quads' colours by it.
      obj->cur.alpha = 255;
      for (uint32_t q = 0; q < def.shapeCount; ++q) {
        // A quad takes 12 numbers, so quad 2 starts at 24, with its corners in 24-31 and its
        // colours in 32-35.
        const int32_t* rec = &def.shape[12 * q];  // four corners (x, y), then four colours
        uint32_t colours[4];
        for (int c = 0; c < 4; ++c) colours[c] = static_cast<uint32_t>(rec[8 + c]);
        CDisplayObject::AddQuad(obj, rec, colours);
      }
      obj->width = def.width;
      obj->height = def.height;
      obj->dirtyBits = DIRTY_ALL;
      return true;
    }
    case DCLASS_MOVIE: {
      if (!def.src[0]) return false;
      int32_t w = 0, h = 0, known = 0, texW = 0, texH = 0;
      // A list file brings its own loop counts; a single movie either loops endlessly (-1) or
      // plays once (1).
      obj->movie = def.srcList ? Movie_OpenList(def.src, &w, &h, &known, &texW, &texH)
                               : Movie_OpenImage(def.src, &w, &h, &known, &texW, &texH, def.loop ? -1 : 1, 0);
      if (!obj->movie) return false;
      obj->width = w;
      obj->height = h;
      // One quad over the frame texture; its extent places the picture in the texture.
      obj->quadCount = 1;
      obj->tileWidth = texW;
      obj->tileHeight = texH;
      // The movie starts here whatever start flag the creator was given. That flag reaches the
      // animation players and the children, but not this function.
      obj->movie->Start();
      return true;
    }
    default:
      return true;  // no graphic
  }
}

// A player for an animation part; the part (owner filled in) goes to the source block.
// False when no player can be made.
bool AddPlayer(CDisplayObject* obj, int slot, const GRAPHICDEFPART& given, int32_t colourType, bool start,
               bool* shareable) {
  GRAPHICDEFPART part = given;
  // A part without an owner belongs to this object, so source.name must be filled in before the
  // first player is added. A part that already names an owner, as one from a saved record may,
  // keeps it.
  if (!part.owner[0]) CopyText(part.owner, sizeof part.owner, obj->source.name);
  auto* player = new (std::nothrow) CAnmPlayer();
  if (!player) return false;
  // The slot takes the player before it loads. From here on the object holds it, and ReturnPlayers
  // finds it there when a later step of a replacement fails.
  obj->anim[slot] = player;
  // A false result does not fail the object. It only clears shareable, which is never set back to
  // true, so one such player is enough to keep GCF_SHARED off the graphic.
  if (!player->Load(obj, part.name, colourType, &part)) *shareable = false;
  if (start && player->IsVersion1()) player->Start(0);
  // The stored part is what a later replacement compares by name to decide whether this player is
  // kept.
  obj->source.anime[slot] = part;
  return true;
}

// Colour of a definition and the packed alpha over it (creation step 7).
void ApplyColour(CDisplayObject* obj, const GRAPHICDEF& def, int32_t alpha) {
  DRAWSTATE& st = obj->cur;
  const int32_t packed = PackedAlpha(alpha);
  // The state keeps the alpha as given, while the packed colour below uses the clamped one.
  st.alpha = alpha;
  if (def.given & GDEF_RGBCOLOR) {
    // For example, rgbColor 0x204080 at alpha 128 gives red 32, green 64, blue 128 and modulate
    // 0x80204080.
    st.red = static_cast<int32_t>((def.rgbColor >> 16) & 0xFF);
    st.green = static_cast<int32_t>((def.rgbColor >> 8) & 0xFF);
    st.blue = static_cast<int32_t>(def.rgbColor & 0xFF);
    st.modulate = (static_cast<uint32_t>(packed) << 24) | (def.rgbColor & 0xFFFFFF);
  } else {
    st.red = st.green = st.blue = 255;
    st.modulate = (static_cast<uint32_t>(packed) << 24) | 0xFFFFFF;
  }
}

// Shape of a definition: polygon points, or coloured quads shown at the alpha (step 8).
void ApplyShape(CDisplayObject* obj, const GRAPHICDEF& def, int32_t alpha) {
  DRAWSTATE& st = obj->cur;
  const int32_t packed = PackedAlpha(alpha);
  // ApplyHeader must have run before this, because the quad case below tests the object's own
  // drawMode.
  obj->shapeKind = static_cast<int32_t>(def.shapeKind);
  if (def.shapeKind == SHAPE_POLYGON) {
    const uint32_t n = std::min<uint32_t>(def.shapeCount, kGraphicDefMaskPairs);
    for (uint32_t i = 0; i < 2 * n; ++i) st.quadPos[i] = static_cast<float>(def.shape[i]);
    // For a polygon, quadCount is the number of points, not of quads. It replaces whatever count
    // MakeGraphic left.
    obj->quadCount = static_cast<int32_t>(n);
    obj->polygonExtra = def.maskLead;
  } else if (def.shapeKind == SHAPE_QUADS && DrawMode_Class(obj->drawMode) == DCLASS_QUADS && packed != 255) {
    // A quad has four corner colours, so quad 3 uses entries 12-15 of both arrays. At alpha 255
    // the loop is skipped.
    for (int32_t q = 0; q < obj->quadCount; ++q)
      Quad_ScaleAlpha(&st.baseColours[4 * q], &st.shownColours[4 * q], packed);
  }
}

// Header fields of a definition (creation step 5, replacement step 3).
void ApplyHeader(CDisplayObject* obj, const GRAPHICDEF& def, const char* name) {
  obj->drawMode = def.drawMode;
  // When the definition gives no chain, the value already in the object stands. Callers therefore
  // set it first: 0 for a new object, the old object's value for a replacement.
  if (def.given & GDEF_CHAIN) obj->chainValue = static_cast<int32_t>(def.chain);
  CopyText(obj->source.name, sizeof obj->source.name, name);
  if (def.name[0]) CopyText(obj->objectName, sizeof obj->objectName, def.name);
  if (def.thumb[0]) CopyText(obj->thumbName, sizeof obj->thumbName, def.thumb);
  obj->source.colourType = static_cast<int32_t>(def.colorFilter);
  if (def.given & GDEF_FILEPOS) {
    // The last two numbers of the file position are the size of the part shown and replace the
    // size of the whole picture. This has to follow MakeGraphic, which sets the picture's size,
    // and come before the origin and the clip are worked out from it.
    obj->width = def.filePos[2];
    obj->height = def.filePos[3];
  }
}

void SetClip(CDisplayObject* obj, const GRAPHICDEF* def) {
  DRAWSTATE& st = obj->cur;
  if (def && (def->given & GDEF_CLIP)) {
    st.clipLeft = def->clip[0];
    st.clipTop = def->clip[1];
    st.clipRight = def->clip[2];
    st.clipBottom = def->clip[3];
  } else {
    // Without a clip of its own the object is clipped to its full size, so width and height must
    // be final when this is called.
    st.clipLeft = st.clipTop = 0;
    st.clipRight = obj->width;
    st.clipBottom = obj->height;
  }
}

// The last steps of every creator: creation position, dirty bits, motion links, "new" snapshot.
bool Finish(CDisplayObject* obj) {
  // The position is kept in the source block because a saved record restores an object from these
  // two fields.
  obj->source.createX = obj->cur.x;
  obj->source.createY = obj->cur.y;
  obj->dirtyBits = DIRTY_ALL;
  // The links are made only when missing. Running out of memory here is the one way this function
  // fails.
  if (!obj->motionLinks) {
    obj->motionLinks = new (std::nothrow) CMotionLinks();
    if (!obj->motionLinks) return false;
    obj->motionLinks->Init(obj);
  }
  // The snapshot is taken last so that it holds the finished state. Only the copy is marked new;
  // the flags in cur stay as they are.
  obj->snap = obj->cur;
  obj->snap.stateFlags = DSTATE_NEW;
  return true;
}

// These are the values a definition that gives no scale, colour, alpha or visibility leads to as
// well, so a plain image and a bare definition start out alike.
void DefaultState(CDisplayObject* obj) {
  DRAWSTATE& st = obj->cur;
  st.scaleX = st.scaleY = 100.0f;
  st.alpha = st.red = st.green = st.blue = 255;
  st.modulate = 0xFFFFFFFFu;
  st.visibility = VIS_ALL;
  st.visibleArea = 1;
}

// Returns null so that a creator can destroy its half-built object and leave in one statement.
CDisplayObject* Fail(CDisplayObject* obj) {
  CDisplayObject::Destroy(obj, true);
  return nullptr;
}

// Child parts: each used part builds a child; one that fails is simply missing.
void AddChildren(CDisplayObject* obj, const GRAPHICDEFPART* parts, uint32_t count, int32_t standCode, bool start) {
  for (uint32_t i = 0; i < std::min<uint32_t>(count, kGraphicDefParts); ++i) {
    const GRAPHICDEFPART& part = parts[i];
    if (!part.used) continue;
    // The new child attaches itself to obj inside Create, with the part's first value as its
    // attach flags, so the result is not needed here. This call is the recursion that the depth
    // limit ends.
    CDisplayObject::Create(part.name, standCode, obj, static_cast<uint32_t>(part.values[0]), start, nullptr);
    // The part is recorded even when its child could not be built: the source block lists the
    // children asked for, not those that exist.
    obj->source.child[i] = part;
  }
}

CDisplayObject* CreateFromDefinition(GRAPHICDEF& def, const char* givenName, int32_t standCode,
                                     CDisplayObject* parent, uint32_t attach, bool start, const SAVEDOBJECT* saved) {
  const char* name = givenName;
  // A saved record overrides parts, colour type and creation position.
  if (saved) {
    if (saved->source.name[0]) name = saved->source.name;
    for (int i = 0; i < kGraphicDefParts; ++i) {
      // Only used parts override, so a slot the record leaves empty keeps the definition's part.
      // def is the copy Create made for this call and may be overwritten.
      if (saved->source.anime[i].used) def.anime[i] = saved->source.anime[i];
      if (saved->source.child[i].used) def.child[i] = saved->source.child[i];
    }
    def.colorFilter = static_cast<uint32_t>(saved->source.colourType);
    def.xpos = saved->source.createX;
    def.ypos = saved->source.createY;
    // Setting the given bits makes the placement below treat the saved position like one written
    // in the definition.
    def.given |= GDEF_XPOS | GDEF_YPOS;
  }
  CDisplayObject* obj = NewObject();
  if (!obj) return nullptr;
  CopyText(obj->source.name, sizeof obj->source.name, name);

  bool shareable = true;
  // A saved part may sit in a slot beyond the definition's own count, so with a record all slots
  // are looked at. The child count below follows the same rule.
  const uint32_t animCount = saved ? kGraphicDefParts : std::min<uint32_t>(def.animeCount, kGraphicDefParts);
  for (uint32_t i = 0; i < animCount; ++i) {
    if (!def.anime[i].used) continue;
    if (!AddPlayer(obj, static_cast<int>(i), def.anime[i], static_cast<int32_t>(def.colorFilter), start, &shareable))
      return Fail(obj);
  }

  DRAWSTATE& st = obj->cur;
  // The graphic comes after the players because their loading decides whether it may be shared.
  if (!MakeGraphic(obj, def, name, CacheFlags(def, shareable, false))) return Fail(obj);

  obj->objectFlags = 0;
  obj->chainValue = 0;
  ApplyHeader(obj, def, name);
  // Layer 0 in a definition means none was given, and 5 takes its place, the layer a plain image
  // gets too.
  obj->layer = def.objectLayer ? static_cast<int32_t>(def.objectLayer) : 5;
  const int32_t srcX = (def.given & GDEF_FILEPOS) ? def.filePos[0] : 0;
  const int32_t srcY = (def.given & GDEF_FILEPOS) ? def.filePos[1] : 0;

  // A scale inherited from the parent wins over the definition's own. A separate vertical scale
  // counts only beside GDEF_SCALE.
  if (parent && (attach & ATTACH_INHERIT_SCALE)) {
    st.scaleX = parent->cur.scaleX;
    st.scaleY = parent->cur.scaleY;
  } else if (def.given & GDEF_SCALE) {
    st.scaleX = def.scale;
    st.scaleY = (def.given & GDEF_SCALEY) ? def.scaleY : def.scale;
  } else {
    st.scaleX = st.scaleY = 100.0f;
  }
  const int32_t alpha = (def.given & GDEF_ALPHA) ? def.alpha : 255;
  ApplyColour(obj, def, alpha);
  ApplyShape(obj, def, alpha);
  st.rotX = def.xdegree;
  st.rotY = def.ydegree;
  st.rotZ = def.zdegree;
  st.visibility = ((def.given & GDEF_SHOW) && def.show == 0) ? VIS_SCRIPT : VIS_ALL;
  st.visibleArea = 1;

  // Origin and position.
  const float w = static_cast<float>(obj->width), h = static_cast<float>(obj->height);
  const bool hasCX = def.given & GDEF_XCENTER, hasCY = def.given & GDEF_YCENTER;
  const bool hasX = def.given & GDEF_XPOS, hasY = def.given & GDEF_YPOS;
  const float cx = hasCX ? def.xcenter : w * 0.5f;
  const float cy = hasCY ? def.ycenter : h * 0.5f;
  if (!parent) {
    st.originX = cx;
    st.originY = cy;
    // The stand position sets both axes first and a given position then replaces it per axis, so a
    // definition may fix x alone and leave y to the stand code.
    CDisplayObject::SetStandPosition(obj, standCode, false);
    if (hasX) st.x = def.xpos;
    if (hasY) st.y = def.ypos;
  } else {
    const DRAWSTATE& ps = parent->cur;
    const bool relative = attach & ATTACH_PLACE_RELATIVE;
    // Places one axis. Without a position the child's origin falls on the parent's origin point or
    // on the screen's middle. With the parent at 100, its origin at 200 and a child 80 wide, the
    // origin is 40 and the child lands at 100 + 200 - 40 = 260 when relative, else at 640 - 40 =
    // 600.
    auto place = [&](bool hasPos, bool hasCentre, float pos, float centre, float pPos, float pOrigin, float screenMid,
                     float* origin, float* at) {
      // With a position but no centre, the origin is chosen to meet the parent's origin point. For
      // a parent at 100 with origin 200 and a position of 30, relative gives origin 170 at 130,
      // absolute gives origin 270 at 30, and both meet at 300.
      if (hasPos) {
        *origin = hasCentre ? centre : (relative ? pOrigin - pos : pPos + pOrigin - pos);
        *at = relative ? pPos + pos : pos;
      } else {
        *origin = centre;
        *at = relative ? pPos + pOrigin - *origin : screenMid - *origin;
      }
    };
    place(hasX, hasCX, def.xpos, cx, ps.x, ps.originX, 640.0f, &st.originX, &st.x);
    place(hasY, hasCY, def.ypos, cy, ps.y, ps.originY, 360.0f, &st.originY, &st.y);
    // A child whose origin the definition does not fix follows the parent's origin changes.
    if (!hasCX || !hasCY) attach |= ATTACH_ORIGIN;
  }

  SetClip(obj, &def);
  CDisplayObject::SetSourceOffset(obj, srcX, srcY, false);
  if (parent && !CDisplayObject::InsertChild(parent, obj, attach)) return Fail(obj);

  const uint32_t childCount = saved ? kGraphicDefParts : def.childCount;
  // Children read scale, position and origin from this object's cur while they are created, so
  // these must be set by now.
  AddChildren(obj, def.child, childCount, standCode, start);

  if (def.given & GDEF_FUNCPASS) obj->effectMask = static_cast<uint32_t>(def.functionPass);
  if (def.given & GDEF_RASTER) CDisplayObject::SetRaster(obj, def.rasterA, def.rasterB, def.rasterC, false);
  if (!Finish(obj)) return Fail(obj);
  return obj;
}

CDisplayObject* CreateFromImage(const char* givenName, int32_t standCode, CDisplayObject* parent, uint32_t attach,
                                bool start, const SAVEDOBJECT* saved) {
  const char* name = (saved && saved->source.name[0]) ? saved->source.name : givenName;
  CDisplayObject* obj = NewObject();
  if (!obj) return nullptr;
  CopyText(obj->source.name, sizeof obj->source.name, name);
  bool shareable = true;
  // A plain image has no definition to name animations, so players come from a saved record or not
  // at all.
  if (saved) {
    for (int i = 0; i < kGraphicDefParts; ++i) {
      if (!saved->source.anime[i].used) continue;
      if (!AddPlayer(obj, i, saved->source.anime[i], saved->source.colourType, start, &shareable)) return Fail(obj);
    }
  }
  if (!LoadImageFile(obj, name, (shareable ? uint32_t{GCF_SHARED} : 0u) | GCF_TILES)) return Fail(obj);

  // Runs before the parent's scale is taken over, which it would otherwise reset to 100.
  DefaultState(obj);
  DRAWSTATE& st = obj->cur;
  obj->layer = 5;
  if (parent && (attach & ATTACH_INHERIT_SCALE)) {
    st.scaleX = parent->cur.scaleX;
    st.scaleY = parent->cur.scaleY;
  }
  st.originX = static_cast<float>(obj->width) * 0.5f;
  st.originY = static_cast<float>(obj->height) * 0.5f;
  if (parent) {
    // No definition fixes the origin here, so the child always follows the parent's origin
    // changes.
    attach |= ATTACH_ORIGIN;
    if (attach & ATTACH_PLACE_RELATIVE) {
      st.x = parent->cur.x + parent->cur.originX - st.originX;
      st.y = parent->cur.y + parent->cur.originY - st.originY;
    } else {
      st.x = 640.0f - st.originX;
      st.y = 360.0f - st.originY;
    }
  } else if (saved) {
    st.x = saved->source.createX;
    st.y = saved->source.createY;
  } else {
    CDisplayObject::SetStandPosition(obj, standCode, false);
  }
  SetClip(obj, nullptr);
  if (parent && !CDisplayObject::InsertChild(parent, obj, attach)) return Fail(obj);
  if (saved) AddChildren(obj, saved->source.child, kGraphicDefParts, standCode, start);
  if (!Finish(obj)) return Fail(obj);
  return obj;
}

}  // namespace

CDisplayObject* CDisplayObject::Create(const char* name, int32_t standCode, CDisplayObject* parent,
                                       uint32_t attachFlags, bool start, const SAVEDOBJECT* saved) {
  if (!GfxReady || !name || g_createDepth >= kMaxCreateDepth) return nullptr;
  DepthGuard depth;
  auto def = std::make_unique<GRAPHICDEF>();  // 5.7 KB: kept off the stack of a deep tree
  // A definition wins over an image file of the same name; the file is tried only when none is
  // found.
  if (GraphicDefs_Find(name, def.get()))
    return CreateFromDefinition(*def, name, standCode, parent, attachFlags, start, saved);
  return CreateFromImage(name, standCode, parent, attachFlags, start, saved);
}

CDisplayObject* CDisplayObject::CreateChild(CDisplayObject* parent, const char* name, int32_t flags) {
  if (!GfxReady || !parent || !name) return nullptr;
  // Any value but -1 is a set of attach flags for a real child, which is created with its
  // animations started.
  if (flags != -1) return Create(name, -1, parent, static_cast<uint32_t>(flags), true, nullptr);
  // With -1 the object goes to the scene list instead and only notes the parent as its owner. The
  // parent's layer is rounded down to a multiple of 40, so 95 gives 80 and 5 gives 0.
  CDisplayObject* obj = SceneList_CreateObjectPtr(name, 0, 0, parent->layer / 40 * 40);
  if (obj) obj->owner = parent;
  return obj;
}

CDisplayObject* CDisplayObject::CreateFromPixelsShared(const uint32_t* pixels, int32_t width, int32_t height,
                                                       int32_t layer) {
  return CreateFromPixels(pixels, width, height, layer, true);
}

// ---- Replacement -----------------------------------------------------------------------------

namespace {

// Players the new object took over from the old one, so a failure can hand them back.
struct TAKENPLAYERS {
  bool taken[kDobjAnimSlots] = {};
};

void TakePlayer(CDisplayObject* obj, CDisplayObject* old, int slot, TAKENPLAYERS* taken, bool* shareable) {
  CAnmPlayer* player = old->anim[slot];
  // The old slot is emptied so that only one object holds the player. The old source part stays,
  // which lets ReturnPlayers undo this by putting the pointer back.
  old->anim[slot] = nullptr;
  obj->anim[slot] = player;
  taken->taken[slot] = true;
  // Loads with the new object's colour type, which CreateReplacement therefore sets before it goes
  // through the players.
  if (!player->Load(obj, nullptr, obj->source.colourType, nullptr)) *shareable = false;
  obj->source.anime[slot] = old->source.anime[slot];
}

// On failure: taken players go back to their old slots, new ones are dropped.
void ReturnPlayers(CDisplayObject* obj, CDisplayObject* old, const TAKENPLAYERS& taken) {
  for (int i = 0; i < kDobjAnimSlots; ++i) {
    CAnmPlayer* player = obj->anim[i];
    // The slot is emptied in either case, so the destruction of obj that follows cannot reach a
    // player that went back to the old object or was deleted here.
    obj->anim[i] = nullptr;
    if (!player) continue;
    if (taken.taken[i]) {
      player->Load(old, nullptr, old->source.colourType, nullptr);
      old->anim[i] = player;
    } else {
      player->Release();
      delete player;
    }
  }
}

// The old object's state that a replacement keeps (replacement step 4).
void TakeOldState(CDisplayObject* obj, const CDisplayObject* old) {
  // Copies current values together with their relative counterparts. Position and origin are left
  // to PlaceLikeOld, apart from relX and relY at the end.
  DRAWSTATE& st = obj->cur;
  const DRAWSTATE& os = old->cur;
  obj->layer = old->layer;
  obj->effectMask = old->effectMask;
  st.scaleX = os.scaleX;
  st.scaleY = os.scaleY;
  st.relScaleX = os.relScaleX;
  st.relScaleY = os.relScaleY;
  st.alpha = os.alpha;
  st.relAlpha = os.relAlpha;
  st.alphaMultiplier = os.alphaMultiplier;
  st.red = os.red;
  st.relRed = os.relRed;
  st.green = os.green;
  st.relGreen = os.relGreen;
  st.blue = os.blue;
  st.relBlue = os.relBlue;
  st.modulate = os.modulate;
  st.rotX = os.rotX;
  st.relRotX = os.relRotX;
  st.rotY = os.rotY;
  st.relRotY = os.relRotY;
  st.rotZ = os.rotZ;
  st.relRotZ = os.relRotZ;
  st.visibility = os.visibility;
  if (os.rasterOn) {
    st.rasterOn = os.rasterOn;
    st.rasterPhase = os.rasterPhase;
    st.rasterAmp = os.rasterAmp;
    st.relRasterAmp = os.relRasterAmp;
    st.rasterStep = os.rasterStep;
    st.relRasterStep = os.relRasterStep;
    st.rasterSpeed = os.rasterSpeed;
    st.relRasterSpeed = os.relRasterSpeed;
  }
  st.relX = os.relX;
  st.relY = os.relY;
}

// Origin and position (replacement step 5): re-centred on the old origin's screen point, or
// the old origin and position.
void PlaceLikeOld(CDisplayObject* obj, const CDisplayObject* old, bool recentre, const GRAPHICDEF* def) {
  DRAWSTATE& st = obj->cur;
  const DRAWSTATE& os = old->cur;
  if (recentre) {
    const float w = static_cast<float>(obj->width), h = static_cast<float>(obj->height);
    st.originX = (def && (def->given & GDEF_XCENTER)) ? def->xcenter : w * 0.5f;
    st.originY = (def && (def->given & GDEF_YCENTER)) ? def->ycenter : h * 0.5f;
    // Keeps x + originX unchanged. An old object at 100 with origin 50 has that point at 150; a
    // new picture 80 wide gets origin 40 and so x 110.
    st.x = os.x + os.originX - st.originX;
    st.y = os.y + os.originY - st.originY;
  } else {
    st.originX = os.originX;
    st.originY = os.originY;
    st.x = os.x;
    st.y = os.y;
  }
  st.visibleArea = 1;
}

// The new object takes the old one's slot in the parent's child array.
void TakeParentPlace(CDisplayObject* obj, CDisplayObject* old) {
  CDisplayObject* parent = old->parent;
  if (!parent) return;
  // The pointer is swapped in place, so the parent's child count and the order of the siblings do
  // not change.
  for (uint32_t i = 0; i < parent->childCount; ++i)
    if (parent->children[i] == old) parent->children[i] = obj;
  obj->parent = parent;
  obj->attachFlags = old->attachFlags;
  obj->objectFlags |= DOBJ_CHILD;
  old->parent = nullptr;
  old->objectFlags &= ~DOBJ_CHILD;
}

// Every old child moves to the new object, leaving a copy under the old one.
void MoveAllChildren(CDisplayObject* obj, CDisplayObject* old) {
  // Because a copy fills the place of each child that moves, old->childCount stays the same and
  // the index can simply run on.
  for (uint32_t i = 0; i < old->childCount; ++i) CDisplayObject::ReplaceChildByCopy(old, i, obj);
  for (int i = 0; i < kGraphicDefParts; ++i) obj->source.child[i] = old->source.child[i];
}

void ChildrenByMode(CDisplayObject* obj, CDisplayObject* old, const GRAPHICDEF& def, int32_t mode) {
  if (mode == 1) {
    MoveAllChildren(obj, old);
  } else if (mode == 2) {
    AddChildren(obj, def.child, def.childCount, -1, true);
  } else {
    for (int i = 0; i < kGraphicDefParts; ++i) {
      const GRAPHICDEFPART& part = def.child[i];
      // Compared slot by slot, ignoring case: a child that both name in the same slot is kept with
      // its state. The test for an empty name stops two unused slots from counting as equal.
      if (old->source.child[i].name[0] && Gfx_NamesEqualNoCase(old->source.child[i].name, part.name)) {
        // The child array need not line up with the part slots, since unused parts and failed
        // children leave no entry, so the old children are searched by name.
        for (uint32_t j = 0; j < old->childCount; ++j)
          if (Gfx_NamesEqualNoCase(old->children[j]->source.name, part.name))
            CDisplayObject::ReplaceChildByCopy(old, j, obj);
        obj->source.child[i] = old->source.child[i];
      } else if (part.used) {
        CDisplayObject::Create(part.name, -1, obj, static_cast<uint32_t>(part.values[0]), true, nullptr);
        obj->source.child[i] = part;
      }
    }
  }
}

// Follow chain and motion links move from the old object to the new one.
void TakeLinks(CDisplayObject* obj, CDisplayObject* old) {
  obj->leader = old->leader;
  obj->nextFollower = old->nextFollower;
  // The neighbours in the chain must point to the new object before the old one lets go of them.
  if (obj->leader) obj->leader->nextFollower = obj;
  if (obj->nextFollower) obj->nextFollower->leader = obj;
  old->leader = old->nextFollower = nullptr;
  if (old->motionLinks) {
    // The old links replace any the new object has. When the old object had none, the new one
    // keeps those made at the start of CreateReplacement, so it ends up with links in both cases.
    delete obj->motionLinks;
    obj->motionLinks = old->motionLinks;
    old->motionLinks = nullptr;
    obj->motionLinks->Retarget(obj);
  }
}

CDisplayObject* FailReplacement(CDisplayObject* obj, CDisplayObject* old, const TAKENPLAYERS& taken) {
  // Taken players must go back first, while obj still exists; destroying it beforehand would leave
  // them without a holder to return from.
  ReturnPlayers(obj, old, taken);
  return Fail(obj);
}

// The commit of a replacement, which no longer fails: parent place, children, links, state flags.
CDisplayObject* CompleteReplacement(CDisplayObject* obj, CDisplayObject* old, const GRAPHICDEF* def, int32_t mode) {
  // The old object is not destroyed here. It is left without parent, followers and motion links,
  // for the caller to deal with.
  TakeParentPlace(obj, old);
  if (def) ChildrenByMode(obj, old, *def, mode);
  else if (mode == 1) MoveAllChildren(obj, old);
  TakeLinks(obj, old);
  obj->source.createX = obj->cur.x;
  obj->source.createY = obj->cur.y;
  obj->dirtyBits = DIRTY_ALL;
  obj->snap = obj->cur;
  obj->snap.stateFlags = DSTATE_NEW;
  return obj;
}

}  // namespace

CDisplayObject* CDisplayObject::CreateReplacement(const char* name, CDisplayObject* old, int32_t flags) {
  if (!GfxReady || !name || !old || g_createDepth >= kMaxCreateDepth) return nullptr;
  DepthGuard depth;
  // Mode 1 keeps the old object's children, and its players if the new name has a definition. Mode
  // 2 takes both from the definition. Mode 0 keeps those whose names match in the same slot and
  // creates the rest.
  const int32_t mode = flags & 3;
  const bool recentre = (flags & 4) != 0;
  auto def = std::make_unique<GRAPHICDEF>();
  const bool hasDef = GraphicDefs_Find(name, def.get());

  CDisplayObject* obj = NewObject();
  if (!obj) return nullptr;
  CopyText(obj->source.name, sizeof obj->source.name, name);
  // Motion links first: everything after the graphic must not fail any more.
  if (!old->motionLinks) {
    obj->motionLinks = new (std::nothrow) CMotionLinks();
    if (!obj->motionLinks) return Fail(obj);
    obj->motionLinks->Init(obj);
  }
  TAKENPLAYERS taken;

  if (!hasDef) {
    // No player has been taken at this point, so plain Fail is enough, and with no players the
    // image can be shared outright.
    if (!LoadImageFile(obj, name, GCF_SHARED | GCF_TILES)) return Fail(obj);
    TakeOldState(obj, old);
    // The child flag is left out because TakeParentPlace sets it again when there is a parent.
    obj->objectFlags = old->objectFlags & ~DOBJ_CHILD;
    obj->drawMode = old->drawMode;
    obj->chainValue = old->chainValue;
    obj->effectMask = old->effectMask;
    PlaceLikeOld(obj, old, recentre, nullptr);
    SetClip(obj, nullptr);
    return CompleteReplacement(obj, old, nullptr, mode);
  }

  obj->source.colourType = static_cast<int32_t>(def->colorFilter);
  bool shareable = true;
  for (int i = 0; i < kGraphicDefParts; ++i) {
    const bool usedInDef = static_cast<uint32_t>(i) < def->animeCount && def->anime[i].used;
    // Here the definition's animations are ignored altogether: a slot that was empty in the old
    // object stays empty.
    if (mode == 1) {
      if (old->anim[i]) TakePlayer(obj, old, i, &taken, &shareable);
    } else if (mode == 0 && old->anim[i] && old->source.anime[i].name[0] &&
               Gfx_NamesEqualNoCase(old->source.anime[i].name, def->anime[i].name)) {
      TakePlayer(obj, old, i, &taken, &shareable);
    } else if (usedInDef &&
               !AddPlayer(obj, i, def->anime[i], static_cast<int32_t>(def->colorFilter), true, &shareable)) {
      return FailReplacement(obj, old, taken);
    }
  }
  // Up to this point the old object has lost nothing but players, so handing them back restores
  // it. This is the last step that can fail.
  if (!MakeGraphic(obj, *def, name, CacheFlags(*def, shareable, true))) return FailReplacement(obj, old, taken);

  obj->chainValue = old->chainValue;
  ApplyHeader(obj, *def, name);
  TakeOldState(obj, old);
  ApplyShape(obj, *def, old->cur.alpha);
  // Must follow TakeOldState, which has just copied the old object's mask over this field.
  if (def->given & GDEF_FUNCPASS) obj->effectMask = static_cast<uint32_t>(def->functionPass);
  PlaceLikeOld(obj, old, recentre, def.get());
  // The clip covers the whole new picture; the definition's own clip is not used for a
  // replacement.
  SetClip(obj, nullptr);
  if (def->given & GDEF_FILEPOS) CDisplayObject::SetSourceOffset(obj, def->filePos[0], def->filePos[1], false);
  return CompleteReplacement(obj, old, def.get(), mode);
}
