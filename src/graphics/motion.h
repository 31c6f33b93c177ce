// Motion managers: timed property changes (motions) of display objects, text boxes and
// particle cameras, stepped by the logical clock.
//
// A manager holds 64 channels; each channel is a chain of up to 20 motions that run one after
// another. All motions of a manager are started together (Start) and advanced once per frame
// (Update). Every motion is relative: a slot remembers the value it applied last and hands
// only the difference to the object's adding setter, so several motions on one object add up
// and other code may move the object while a motion runs.
//
// A motion on a display object registers its manager in the object's motion links
// (graphics/motion_links.h): destroying the object cancels the motion, replacing it moves the
// motion to the replacement. Text boxes and cameras have no such list: their owners must
// outlive the motions on them.
//
// Main thread only.
#pragma once

#include <cstdint>

struct CDisplayObject;
class CTextBox;          // text/text_box.h
struct CParticleCamera;  // graphics/particles.h

inline constexpr uint32_t kMotionFinishAll = 0xFFFFFFFFu;  // Update(kMotionFinishAll) ends every chain
inline constexpr int kMotionChannels = 64;
inline constexpr int kMotionChainLength = 20;

enum MotionKind : int32_t {
  MOTION_CANCELLED = -2,
  MOTION_WAIT = -1,
  MOTION_MOVE = 1,
  MOTION_ACCEL_MOVE = 2,
  MOTION_ORBIT = 3,
  MOTION_ALPHA = 4,
  MOTION_SCALE = 5,
  MOTION_ROTATE = 6,
  MOTION_VIBRATE = 7,
  MOTION_FLASH = 8,
  MOTION_ROTATE_XYZ = 9,
  MOTION_CLIP = 10,
  MOTION_VELOCITY_MOVE = 11,
  MOTION_ARC = 12,
  MOTION_SCALE_RATIO = 13,
  MOTION_SCALE_X = 14,
  MOTION_SCALE_Y = 15,
  MOTION_QUAD_CURVE = 16,
  MOTION_CUBIC_CURVE = 17,
  MOTION_VIBRATE_ALT = 18,  // frequency in thousandths of a hertz
  MOTION_TEXT_ALPHA = 19,
  MOTION_COLOUR = 20,
  MOTION_UV_OFFSET = 21,
  MOTION_RASTER = 22,
  MOTION_CAMERA_MOVE = 23,
  MOTION_CAMERA_ROTATE = 24,
  MOTION_CAMERA_INTENSITY = 25,
  MOTION_SOUND_CUE = 26,
};

// One motion. The parameters P0 to P11 hold the motion's arguments, its start values and the
// values it applied last; each kind reads a parameter either as a float (pf) or as an integer
// (pi), never both.
struct MOTIONSLOT {
  CDisplayObject* target;    // null for waits, text-box, camera and sound motions
  CTextBox* textBox;         // text-box alpha only
  CParticleCamera* camera;   // camera motions only
  int32_t soundId;           // sound cue only
  int32_t back;              // the end state restores the value the motion started from
  int32_t kind;              // MotionKind
  float pf[12];
  int32_t pi[12];
  int32_t givenDuration;     // ms; 0: the manager's whole run
  uint32_t start;            // logical ms, set by Start
  uint32_t duration;         // ms, set by Start; 0xFFFFFFFF never ends by time
  int32_t done;              // end state applied
  int32_t linkIndex;         // the target's motion-link entry, -1 none
};

class CMotionManager {
 public:
  CMotionManager();
  // A manager whose setter calls pass accumulate as their accumulate flag (effects applied on
  // top of the scene, which saves leave out).
  explicit CMotionManager(int32_t accumulate);
  // Finishes every motion and frees the slots (Destroy).
  ~CMotionManager();
  CMotionManager(const CMotionManager&) = delete;
  CMotionManager& operator=(const CMotionManager&) = delete;

  // ---- Life cycle ----
  // Forgets every slot (without freeing them: use on a manager with no slots) and the times.
  void Reset();
  // Starts every chain at start; the run lasts until end (end - start of -1: endless). 1.
  int32_t Start(uint32_t start, uint32_t end);
  // One frame at logical time now; 1 when the manager has finished. kMotionFinishAll runs every
  // chain to its end at once.
  int32_t Update(uint32_t now);
  // Applies the end state of every slot, reached or not; the manager is finished. 1.
  int32_t FinishAll();
  // FinishAll, then cancels and frees every slot.
  void Destroy();
  // Destroy, and with bit 0 of flags also frees the manager (which the caller must then forget).
  // The manager, or null when it was freed.
  CMotionManager* Delete(int32_t flags);

  // ---- Channels and slots ----
  // Frees the channel's slots, applying the end states of those not done when finish is set.
  void ClearChannel(int32_t channel, int32_t finish);
  // Ends the slot's motion (end state) and marks it cancelled; it keeps its place and time.
  void CancelSlot(int32_t channel, int32_t position);
  // Cancels every motion on obj; null: clears every channel with end states.
  void CancelForObject(CDisplayObject* obj);
  // Every motion on oldObj now changes newObj (nothing when newObj is null).
  void RetargetObject(CDisplayObject* oldObj, CDisplayObject* newObj);
  // The target of the first slot (channel, then position order) whose object is on layer.
  CDisplayObject* FindObjectByLayer(int32_t layer);
  void CaptureStartValue(MOTIONSLOT* slot);
  void ApplyEnd(MOTIONSLOT* slot);
  // A fresh slot in channel (a channel of 64 or more picks one), appended behind the channel's
  // slots or replacing them; null when none can be had.
  MOTIONSLOT* AllocSlot(uint32_t channel, int32_t append);

  // ---- Adding motions (before Start): 1, or 0 when no slot could be had ----
  // duration: the slot's length in ms, 0 for the manager's whole run; append: see AllocSlot.
  int32_t AddMove(uint32_t channel, CDisplayObject* obj, float dx, float dy, int32_t back,
                  int32_t duration, int32_t append);
  int32_t AddMoveToStand(uint32_t channel, CDisplayObject* obj, int32_t standCode, int32_t back,
                         int32_t duration, int32_t append);
  // Velocity in pixels per second, acceleration in pixels per second squared.
  int32_t AddAccelMove(uint32_t channel, CDisplayObject* obj, float vx, float vy, float ax, float ay,
                       int32_t back, int32_t duration, int32_t append);
  // Starts at velocity (vx, vy) and ends on the offset (dx, dy).
  int32_t AddVelocityMove(uint32_t channel, CDisplayObject* obj, float vx, float vy, float dx,
                          float dy, int32_t back, int32_t duration, int32_t append);
  // Turns the object by angle degrees about the pivot (a, b) relative to it.
  int32_t AddOrbit(uint32_t channel, CDisplayObject* obj, float a, float b, float angle, int32_t back,
                   int32_t duration, int32_t append);
  // Turns the object about the pivot (a, b) until it reaches (c, d), plus whole turns.
  int32_t AddArc(uint32_t channel, CDisplayObject* obj, float a, float b, float c, float d,
                 int32_t turns, int32_t back, int32_t duration, int32_t append);
  int32_t AddAlpha(uint32_t channel, CDisplayObject* obj, int32_t change, int32_t duration,
                   int32_t append);
  int32_t AddScale(uint32_t channel, CDisplayObject* obj, int32_t change, int32_t duration,
                   int32_t append);
  // A scale change of a / b percent that grows the covered area evenly.
  int32_t AddScaleRatio(uint32_t channel, CDisplayObject* obj, int32_t a, int32_t b,
                        int32_t duration, int32_t append);
  // yAxis 0: the x scale, else the y scale, changes by a / b.
  int32_t AddAxisScale(uint32_t channel, CDisplayObject* obj, int32_t yAxis, int32_t a, int32_t b,
                       int32_t duration, int32_t append);
  int32_t AddRotate(uint32_t channel, CDisplayObject* obj, float change, int32_t back,
                    int32_t duration, int32_t append);
  // Amplitude in pixels fading by decay pixels per second, frequency, direction in degrees and
  // its speed in degrees per second (-1.0: a random direction every frame). Added to a running
  // manager, the vibration starts at once.
  int32_t AddVibrate(uint32_t channel, CDisplayObject* obj, float amplitude, float frequency,
                     float decay, float direction, float directionSpeed, int32_t back,
                     int32_t duration, int32_t append);
  int32_t AddVibrateAlt(uint32_t channel, CDisplayObject* obj, float amplitude, float frequency,
                        float decay, float direction, float directionSpeed, int32_t back,
                        int32_t duration, int32_t append);
  // Flashes a full-screen colour object count times, one per period ms, on layer 33; the
  // object goes when the slot ends. Returns count x period (the time to run the manager for),
  // or 0 when nothing was added. A period below 1 ms counts as 1 ms.
  int32_t AddFlash(uint32_t channel, int32_t count, int32_t period, int32_t colour,
                   int32_t duration, int32_t append);
  int32_t AddRotateXYZ(uint32_t channel, CDisplayObject* obj, float dx, float dy, float dz,
                       int32_t back, int32_t duration, int32_t append);
  int32_t AddClipRect(uint32_t channel, CDisplayObject* obj, int32_t dl, int32_t dt, int32_t dr,
                      int32_t db, int32_t back, int32_t duration, int32_t append);
  int32_t AddWait(uint32_t channel, int32_t duration, int32_t append);
  // Curves through control points to the end point, all relative to the start.
  int32_t AddQuadCurveMove(uint32_t channel, CDisplayObject* obj, float ex, float ey, float cx,
                           float cy, int32_t back, int32_t duration, int32_t append);
  int32_t AddCubicCurveMove(uint32_t channel, CDisplayObject* obj, float ex, float ey, float c1x,
                            float c1y, float c2x, float c2y, int32_t back, int32_t duration,
                            int32_t append);
  int32_t AddTextAlpha(uint32_t channel, CTextBox* box, int32_t change, int32_t back,
                       int32_t duration, int32_t append);
  int32_t AddColour(uint32_t channel, CDisplayObject* obj, int32_t dr, int32_t dg, int32_t db,
                    int32_t back, int32_t duration, int32_t append);
  int32_t AddUvOffset(uint32_t channel, CDisplayObject* obj, float du, float dv, int32_t back,
                      int32_t duration, int32_t append);
  // Changes of the raster amplitude, step and speed.
  int32_t AddRaster(uint32_t channel, CDisplayObject* obj, float da, float ds, int32_t dspeed,
                    int32_t back, int32_t duration, int32_t append);
  int32_t AddCameraMove(uint32_t channel, CParticleCamera* camera, float dx, float dy, float dz,
                        int32_t back, int32_t duration, int32_t append);
  // Angles in tenths of a degree.
  int32_t AddCameraRotate(uint32_t channel, CParticleCamera* camera, float rx, float ry, float rz,
                          int32_t back, int32_t duration, int32_t append);
  // Change on the 0-255 scale.
  int32_t AddCameraIntensity(uint32_t channel, CParticleCamera* camera, float change, int32_t back,
                             int32_t duration, int32_t append);
  // Plays the sound (no loop) when the slot ends.
  int32_t AddSoundCue(uint32_t channel, int32_t soundId, int32_t back, int32_t duration,
                      int32_t append);

  // ---- State ----
  // 1: end states apply also to targets that are not in the scene list (objects kept outside
  // it); 0 (default): an unlisted target's end state is skipped.
  void SetUnlistedTargets(int32_t allow) { unlistedTargets_ = allow; }
  bool Running() const { return running_ != 0; }
  bool Finished() const { return finished_ != 0; }
  uint32_t StartTime() const { return start_; }
  uint32_t EndTime() const { return end_; }
  int32_t Duration() const { return duration_; }
  int32_t Accumulate() const { return accumulate_; }
  // The slot at channel, position; null when empty or out of range.
  const MOTIONSLOT* Slot(int32_t channel, int32_t position) const;
  // The position of the channel's running slot (20: the chain has ended).
  uint32_t CurrentPosition(int32_t channel) const;

 private:
  // A slot for an object motion: allocated, kind set and the manager registered with obj.
  MOTIONSLOT* AddForObject(uint32_t channel, CDisplayObject* obj, int32_t kind, int32_t back,
                           int32_t duration, int32_t append);
  void ReleaseTarget(MOTIONSLOT* slot);
  void FreeSlot(int32_t channel, int32_t position);
  void StepFrame(MOTIONSLOT* slot, uint32_t now);
  void StepVibration(MOTIONSLOT* slot, uint32_t elapsed);
  void StepFlash(MOTIONSLOT* slot, uint32_t elapsed);

  uint32_t start_ = 0;
  uint32_t end_ = 0;
  int32_t duration_ = 0;
  int32_t accumulate_ = 0;
  MOTIONSLOT* slots_[kMotionChannels][kMotionChainLength] = {};
  uint32_t position_[kMotionChannels] = {};
  int32_t unlistedTargets_ = 0;
  int32_t finished_ = 0;
  int32_t running_ = 0;
};

// The manager of the script's animation commands (wait states 5, 18 and 21), and the one of the
// running layer-group sway (context flag bit 0). Null when there is none.
extern CMotionManager* ScriptMotions;
extern CMotionManager* LayerEffectMotions;
