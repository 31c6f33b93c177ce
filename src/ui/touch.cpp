// The touch interaction: the character's picture, its zone mask in the hit-area list (owner
// kind 20), strokes that raise a system variable and play reactions, and the idle reaction.
#include "ui/touch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/base_folder.h"
#include "core/hit_area.h"
#include "core/seam_trace.h"
#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/scene_list.h"
#include "vm/registries.h"
#include "vm/variables.h"
#include "sound/sound.h"
#include "storage/datafile.h"

// Runs one touch interaction from start to release. Touch_Begin replaces a running CTouchAction;
// Start then loads the definition, shows the character's picture and paints the zone mask, in that
// order because the mask is placed at the picture's position. The free functions pass strokes,
// hover changes and frames to the single object in TouchAction. A stroke changes the system
// variable, plays a reaction and enters state 2 with a lock timer, which Frame counts down before
// it brings the standing picture back.
CTouchAction* TouchAction = nullptr;

namespace {

constexpr float kOriginX = 200.0f;
constexpr float kOriginY = 360.0f;
constexpr int32_t kPanCentre = 3;
constexpr uint32_t kMaxDefinitionBytes = 1u << 20;  // a definition is a few lines of text
constexpr int32_t kSystemBank = 2;

// The constructor hands its own this to SetOwner for the kind these operations are registered
// under, which is what makes the cast from the untyped owner valid.
CTouchAction* Touch(void* owner) { return static_cast<CTouchAction*>(owner); }

const HITAREAOWNEROPS kOps = [] {
  HITAREAOWNEROPS o;
  o.hasSelection = [](void* t) { return Touch(t)->Hovered() != -1; };
  o.select = [](void* t, int32_t zone) {
    // Zone -2 leaves the hover as it is, while -1 passes through and clears it.
    if (zone != -2) Touch(t)->SetHovered(zone);
  };
  return o;
}();

// A name field of the definition as a string (the tables keep 32 bytes, not always ended).
std::string Field(const char (&name)[kTouchNameBytes]) { return std::string(name, strnlen(name, kTouchNameBytes)); }

}  // namespace

CTouchAction::CTouchAction() {
  HitArea_SetOwnerOps(kHitOwnerTouch, &kOps);
  hit_ = HitArea_Create(kHitPriorityTouch, -1);
  if (!hit_) return;
  hit_->SetOwner(kHitOwnerTouch, this);
  hit_->disabled = 1;
}

CTouchAction::~CTouchAction() { Release(); }

bool CTouchAction::LoadDefinition(const char* fileName) {
  std::memset(&def_, 0, sizeof def_);
  if (!fileName || !*fileName) return false;
  DATAFILE* f = DataFile_Open((BaseFolder + fileName).c_str(), "archive.dat");
  if (!f) return false;
  const uint32_t size = DataFile_GetSize(f);
  // The extra zero-initialised byte ends the text, which Touch_ParseDefinition needs. A file above
  // the limit leaves text null and so fails, but only after the file has been closed; an empty
  // file goes to the parser as an empty string.
  std::unique_ptr<char[]> text(size <= kMaxDefinitionBytes ? new (std::nothrow) char[size + 1]() : nullptr);
  const bool read = text && (size == 0 || DataFile_ReadAll(f, text.get()));
  DataFile_Close(f);
  if (!read) return false;
  return Touch_ParseDefinition(text.get(), &def_);
}

bool CTouchAction::Start(int32_t objectId, const char* fileName) {
  active_ = false;
  if (!hit_ || !LoadDefinition(fileName)) return false;
  objectId_ = objectId;
  // Reactions play on the definition's voice id, else on the one kept with the voice's name.
  voiceId_ = def_.voiceChannel;
  if (!ShowImage(def_.chara)) return false;
  if (!PaintMask(AreaImage(0))) {
    // A failed start shows nothing.
    if (CDisplayObject* object = SceneList_FindById(static_cast<uint32_t>(objectId_))) SceneList_DeleteObject(object);
    imageShown_ = false;
    return false;
  }
  // The area has been disabled since the constructor and is enabled only once picture and mask are
  // both in place.
  hit_->disabled = 0;
  hovered_ = -1;
  state_ = 0;
  idle_ = 0;
  timer_ = 0;
  active_ = true;
  return true;
}

bool CTouchAction::ShowImage(const char* imageName) {
  if (!imageName || !*imageName || objectId_ <= 0) return false;
  const std::string name(imageName, strnlen(imageName, kTouchNameBytes));
  // Every picture is requested under the same objectId_, so PaintMask and Release can find the
  // current one by that id later.
  const uint32_t id =
      SceneList_CreateObjectAtLayerEx(name.c_str(), -1, kTouchLayer, static_cast<uint32_t>(objectId_), nullptr);
  CDisplayObject* object = id ? SceneList_FindById(id) : nullptr;
  if (!object) return false;
  imageShown_ = true;
  CDisplayObject::PlaceOriginAt(object, kOriginX, kOriginY, false);
  return true;
}

bool CTouchAction::PaintMask(const char* areaImage) {
  if (!hit_) return false;
  if (hit_->dataType != kHitDataMask || !hit_->data) {
    if (!hit_->SetDataType(kHitDataMask, nullptr)) return false;
  }
  auto* mask = static_cast<uint8_t*>(hit_->data);
  // The old zones are wiped before anything can fail, so a missing or unloadable area image leaves
  // no zone 1-3 behind. The fill value lies outside the range OnTouch accepts.
  GraphicCache_FillMaskRect(mask, 0, 0, hit_->maskWidth, hit_->maskHeight, 255);
  if (!areaImage || !*areaImage) return false;
  const std::string name(areaImage, strnlen(areaImage, kTouchNameBytes));
  int32_t w = 0, h = 0;
  uint8_t* zones = GraphicCache_LoadMask(0, name.c_str(), &w, &h);
  if (!zones) return false;
  const CDisplayObject* object = SceneList_FindById(static_cast<uint32_t>(objectId_));
  const int32_t x = object ? static_cast<int32_t>(object->cur.x) : 0;
  const int32_t y = object ? static_cast<int32_t>(object->cur.y) : 0;
  GraphicCache_CopyMaskRect(GraphicCache_FindByPointer(mask), x, y, w, h, GraphicCache_FindByPointer(zones), 0, 0);
  GraphicCache_ReleaseByPointer(zones);
  return true;
}

const char* CTouchAction::AreaImage(int32_t area) const {
  return area >= 0 && area < kTouchSets ? def_.areaImages[area] : nullptr;
}

// Draws one of the list's entries at random. An entry without an image keeps the current picture
// and mask, and an empty list does nothing at all.
void CTouchAction::PlayReaction(const TOUCHFILESETS& list) {
  const int32_t count = std::clamp(list.count, 0, kTouchSets);
  if (count == 0) return;
  const auto i = static_cast<int32_t>(Util_Random(static_cast<uint32_t>(count)));
  if (list.images[i][0]) {
    ShowImage(list.images[i]);
    PaintMask(AreaImage(list.areaSets[i]));
  }
  const std::string voice = Field(list.voices[i]);
  std::memcpy(lastVoice_, list.voices[i], kTouchNameBytes);
  lastVoice_[kTouchNameBytes - 1] = '\0';
  if (voice.empty()) return;
  voicePlayed_ = true;
  if (def_.voiceChannel == 0) {
    // The id kept with the voice's name: the one to wait on and to stop.
    int32_t id = 0;
    VoiceVolumes_Lookup(voice.c_str(), &id);
    voiceId_ = id;
  }
  Sound_PlayNamedVoice(voice.c_str(), kPanCentre, def_.voiceChannel, 0, 0);
}

// Ignored while the lock timer runs. Afterwards a stroke counts even if the last voice is still
// playing, since only the timer is checked here.
void CTouchAction::OnTouch(int32_t zone) {
  if (timer_ > 0) return;
  idle_ = 0;
  if (zone < 1 || zone > 3) return;
  const TOUCHZONE& z = def_.zones[zone - 1];
  // A zone whose maximum is below its minimum always draws its minimum.
  const int64_t span = std::max<int64_t>(int64_t{z.valueMax} - z.valueMin + 1, 1);
  // Minimum 2 and maximum 5 give a span of 4 and a draw of 2 to 5; minimum 5 and maximum 3 give a
  // span of 1 and always 5. The 64-bit arithmetic keeps extreme limits and the sum below from
  // overflowing before the clamp.
  const int64_t r = int64_t{z.valueMin} + Util_Random(static_cast<uint32_t>(std::min<int64_t>(span, UINT32_MAX)));
  const int64_t now = int64_t{VarBanks_Value(kSystemBank, def_.flagNo)} + r;
  const auto held = static_cast<int32_t>(std::clamp<int64_t>(now, INT32_MIN, INT32_MAX));
  VarBanks_Set(kSystemBank, def_.flagNo, held);
  // The sign of the draw picks the reaction: zero or less is a failure, even though a negative
  // draw has already lowered the variable. With the variable at 95, a maximum of 100 and a draw of
  // 7, 102 is stored first, then cut to 100, and the maximum list plays instead of the zone's
  // success list.
  if (r > 0) {
    if (held >= def_.flagMax) {
      VarBanks_Set(kSystemBank, def_.flagNo, def_.flagMax);
      PlayReaction(def_.maximum);
    } else {
      PlayReaction(z.success);
    }
  } else {
    PlayReaction(z.failure);
  }
  // Set even when the chosen list was empty, so the lock applies to every accepted stroke.
  state_ = 2;
  timer_ = kTouchLockFrames;
}

void CTouchAction::Frame() {
  if (!active_) return;
  switch (state_) {
    case 0:
      if (timer_ > 0) --timer_;
      // The idle reaction plays once. State 1 no longer counts idle frames, and only a stroke
      // leads out of it, through state 2 back to 0.
      if (++idle_ >= kTouchIdleFrames) {
        PlayReaction(def_.leave);
        state_ = 1;
        idle_ = 0;
      }
      break;
    case 1:
      if (timer_ > 0) --timer_;
      break;
    case 2:
      if (timer_ > 0) --timer_;
      // Both conditions must hold, so a voice longer than the lock keeps the reaction's picture up
      // until it ends. The mask is then repainted from area 0 to match the standing picture.
      if (timer_ == 0 && !Sound_IsVoicePlaying(voiceId_)) {
        ShowImage(def_.chara);
        PaintMask(AreaImage(0));
        state_ = 0;
      }
      break;
    default:
      break;
  }
}

// Each part is undone only if its flag or pointer says it exists, and that mark is then cleared,
// so the destructor can follow an explicit call without repeating the work.
void CTouchAction::Release() {
  if (imageShown_) {
    if (CDisplayObject* object = SceneList_FindById(static_cast<uint32_t>(objectId_))) SceneList_DeleteObject(object);
    imageShown_ = false;
  }
  if (voicePlayed_) Sound_StopVoice(0, voiceId_);
  voicePlayed_ = false;
  if (hit_) {
    HitArea_RemoveOwner(this, -1);
    hit_ = nullptr;
  }
  active_ = false;
  hovered_ = -1;
}

namespace {
void EndRunning() {
  delete TouchAction;
  TouchAction = nullptr;
}
}  // namespace

int32_t Touch_Begin(int32_t objectId, const char* fileName) {
  // Calls EndRunning directly, so replacing an interaction reports no Touch_End.
  EndRunning();
  TouchAction = new (std::nothrow) CTouchAction();
  if (!TouchAction) return 0;
  return TouchAction->Start(objectId, fileName) ? 1 : 0;
}

void Touch_End() {
  Seam_Call("Touch_End");  // reported: start-up, shutdown and the mini-game commands are traced
  EndRunning();
}

void Touch_OnClick(int32_t zone) {
  Seam_Call("Touch_OnClick", {zone});
  // After a failed Start the object still exists but is inactive, so the pointer check alone would
  // let strokes through to it.
  if (TouchAction && TouchAction->Active()) TouchAction->OnTouch(zone);
}

void Touch_SetHover(int32_t zone) {
  if (TouchAction && zone != -2) TouchAction->SetHovered(zone);
}

bool Touch_HasHover() { return TouchAction && TouchAction->Hovered() != -1; }

void Touch_Frame() {
  Seam_Call("Touch_Frame");
  if (TouchAction) TouchAction->Frame();
}
