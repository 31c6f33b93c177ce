// The mini-game manager: one static instance that runs at most one game on the board.
#include "minigame/minigame.h"

#include "core/hit_area.h"
#include "core/seam_trace.h"
#include "graphics/gfx_clients.h"
#include "minigame/board.h"
#include "minigame/mg_game.h"
#include "vm/variables.h"
#include "vm/system_data.h"
#include "text/glyph_sprites.h"

namespace {

// A slot whose game has not been built: it never starts.
class CMgAbsentGame final : public CMgGame {
 public:
  // This object fills empty slots, so the manager can call through a slot without a null check; a
  // refused start keeps it from becoming the active game.
  bool Start() override { return false; }
  int32_t Update() override { return state; }
  void End() override {}
};

// Per type: the owner id the game writes into its slots, records and payments.
constexpr int32_t kOwnerOfType[kMiniGameTypes + 1] = {0, 1, 2, 5, 6, 3, 4, 7};
// Per owner id: the entry of RewardMultipliers that scales its payments.
constexpr int32_t kMultiplierOfOwner[kMiniGameTypes + 1] = {0, 1, 2, 5, 6, 3, 4, 7};
constexpr int32_t kTypeSweeper = 2;
constexpr int32_t kTypeSoukoban = 1;
constexpr int32_t kTypeFishing = 3;
constexpr int32_t kTypeConcert = 5;
constexpr int32_t kTypeShipCrush = 6;
constexpr int32_t kTypeDungeon = 7;

// The two tables undo each other, so a payment is scaled by the entry of the game's type: type 3
// writes owner 5, and owner 5 leads back to entry 3. A change in one table needs the matching
// change in the other.
static_assert(kOwnerOfType[kTypeFishing] == 5 && kMultiplierOfOwner[5] == 3);

// Declared early because Start needs it, while its table is built from functions further down.
void InstallBoardOps();

// Holds the game slots and the state of the one active game. active_ is 1 from a successful start
// until End, and type_ then selects the slot. Entries of games_ are not null, and Game() may be
// called only after Running() has confirmed that type_ is in range.
class CMiniGame {
 public:
  CMiniGame() {
    for (CMgGame*& g : games_) g = &absent_;
    MgBoard_Reset();
  }
  ~CMiniGame() {
    // Registered games may already be gone at process exit; shutdown ends a game beforehand.
    if (active_ == 1) End();
  }
  CMiniGame(const CMiniGame&) = delete;
  CMiniGame& operator=(const CMiniGame&) = delete;

  // Expects that End has run, as both callers see to. The game gets param, stage and extra before
  // its own Start, which may test them and refuse; only a successful start makes it active.
  int32_t Start(int32_t type, int32_t param, int32_t extra) {
    if (type >= 1 && type <= kMiniGameTypes) {
      CMgGame* g = games_[type - 1];
      param_ = param;
      g->param = param;
      g->stage = 1;
      // The sweeper's extra field is left as it was.
      if (type != kTypeSweeper) g->extra = extra;
      if (g->Start()) {
        state_ = g->state;
        active_ = 1;
        type_ = type;
      }
    }
    // After a refused start or a type outside 1 to 7 nothing is active, and the caller gets the
    // state End left, 0.
    if (active_ != 1) return state_;
    RemoveRegion();
    InstallBoardOps();
    // Without a hit area the game still runs; region_ just stays null. The owner pointer set here
    // is the key by which RemoveRegion finds the area again.
    if (CHitArea* a = HitArea_Create(kHitPriorityMiniGame, -1)) {
      a->SetOwner(kHitOwnerMiniGame, this);
      if (a->SetDataType(kHitDataRects, nullptr))
        a->SetRect({kMiniGameBoardLeft, kMiniGameBoardTop, kMiniGameBoardRight, kMiniGameBoardBottom}, 0);
      region_ = a;
    }
    return state_;
  }

  void End() {
    // The game must end before the fields are cleared, since Running and Game both read type_. A
    // second call skips this line because active_ is already 0.
    if (active_ == 1 && Running()) Game()->End();
    RemoveRegion();
    active_ = 0;
    type_ = 0;
    param_ = 0;
    state_ = 0;
    focus_ = 0;
  }

  int32_t Update() {
    if (active_ != 1) return state_;
    if (Running()) state_ = Game()->Update();
    // A game asks to be closed by returning -1. End resets state_, so the caller sees 0 and not
    // -1.
    if (state_ == -1) End();
    return state_;
  }

  int32_t GetState() {
    // The state is read from the game itself, so a change made by a click or key shows before the
    // next Update.
    if (active_ == 1 && Running()) return state_ = Game()->state;
    if (active_ == 1 && type_ == 0) return state_ = 0;
    return state_;
  }

  bool SetParam(int32_t type, int32_t param) {
    // A param of 0 is refused, which makes MiniGame_StartWithResult restart the game instead of
    // keeping it.
    if (active_ != 1 || type != type_ || param == 0) return false;
    // Only the manager's copy changes; the running game keeps the param it was started with.
    param_ = param;
    return true;
  }

  void OnMouseMove(int32_t x, int32_t y) {
    // Games get board coordinates: the screen point (100, 351) reaches them as (86, 311). Points
    // outside the board are passed on too and can be negative.
    if (active_ == 1 && Running()) Game()->OnMouseMove(x - kMiniGameBoardLeft, y - kMiniGameBoardTop);
  }

  void OnClick(int32_t down, int32_t x, int32_t y) {
    if (active_ != 1 || !Running()) return;
    if (type_ == kTypeSoukoban && down != 1) return;  // presses only
    Game()->OnButton(down, x - kMiniGameBoardLeft, y - kMiniGameBoardTop);
  }

  // The result tells the caller whether the wheel was used up.
  bool OnWheel(int32_t delta) {
    if (active_ != 1 || !Running()) return false;
    if (type_ != kTypeFishing && type_ != kTypeDungeon) return false;
    Game()->OnWheel(delta);
    return type_ == kTypeDungeon;  // the fishing game leaves the wheel to the default handling too
  }

  bool OnKey(int32_t key) {
    if (active_ != 1) return false;
    // The comma expression clears state_ and then returns false.
    if (!Running()) return state_ = 0, false;
    if (type_ == kTypeSoukoban || type_ == kTypeConcert || type_ == kTypeShipCrush) Game()->OnKey(key);
    else MgUtil_IgnoreKey(key);
    // An arrow counts as used while a game runs, even when the game ignores it.
    return true;
  }

  bool OnDecide() {
    if (active_ != 1) return false;
    if (!Running()) return state_ = 0, false;
    // Only this game answers the decide key itself; for the others it is swallowed.
    if (type_ == kTypeSoukoban) return Game()->OnDecide();
    return true;
  }

  bool SetGame(int32_t type, CMgGame* game) {
    if (type < 1 || type > kMiniGameTypes) return false;
    // The old game has to end while its pointer is still in the slot, because End calls it through
    // games_.
    if (active_ == 1 && type_ == type) End();
    games_[type - 1] = game ? game : &absent_;
    return true;
  }
  CMgGame* GetGame(int32_t type) const {
    // The filler object is reported as null, so callers can tell an empty slot from a registered
    // game.
    if (type < 1 || type > kMiniGameTypes || games_[type - 1] == &absent_) return nullptr;
    return games_[type - 1];
  }

  bool Active() const { return active_ == 1; }
  int32_t Type() const { return type_; }
  void SetFocus(int32_t item) { focus_ = item != -1 ? 1 : 0; }
  bool HasFocus() const { return focus_ != 0; }

  // Payment targets, set by MiniGame_StartWithResult. Neither End nor a plain MiniGame_Start
  // changes them.
  int32_t rewardSlot = 0, moneySlot = 0, doneVariable = 0, doneValue = 0;

 private:
  bool Running() const { return type_ >= 1 && type_ <= kMiniGameTypes; }
  CMgGame* Game() const { return games_[type_ - 1]; }
  void RemoveRegion() {
    if (!region_) return;
    HitArea_RemoveOwner(this, -1);
    region_ = nullptr;
  }

  int32_t active_ = 0;
  int32_t type_ = 0;
  int32_t param_ = 0;
  int32_t state_ = 0;
  CMgAbsentGame absent_;
  CMgGame* games_[kMiniGameTypes] = {};
  CHitArea* region_ = nullptr;
  int32_t focus_ = 0;
};

CMiniGame& Manager() {
  // Built on the first call, so it does not depend on the order in which other statics are set up.
  static CMiniGame manager;
  return manager;
}

// A game whose own state is 0 counts as not running, even while the manager still has it active.
bool Runs() { return Manager().GetState() != 0; }

void SetDone() {
  const CMiniGame& m = Manager();
  VarBanks_Set(2, m.doneVariable, m.doneValue);  // outside the bank: ignored
}

void AddToSlot(int32_t slot, int64_t amount) {
  if (slot < 0 || slot >= kInt64SlotCount) return;
  // Adding as unsigned makes an overflow wrap instead of being undefined; a slot outside the array
  // is dropped above.
  Int64Slots[slot] = static_cast<int64_t>(static_cast<uint64_t>(Int64Slots[slot]) + static_cast<uint64_t>(amount));
}

// ---- the board's answers to the hit-area layer --------------------------------------------
bool BoardHasFocus(void*) { return MiniGame_HasFocus(); }
void BoardSelect(void*, int32_t item) { MiniGame_SetFocus(item); }
// Both answers go through the public functions, so without a running game the board has no focus
// and a selection is ignored.
constexpr HITAREAOWNEROPS kBoardOps = {.hasSelection = &BoardHasFocus, .select = &BoardSelect};
// The hit-area list reaches the board through this table.
void InstallBoardOps() { HitArea_SetOwnerOps(kHitOwnerMiniGame, &kBoardOps); }

// ---- the text system's glyphs on the board ------------------------------------------------
GLYPHSPRITE* GlyphCreate(uint16_t code, const uint32_t text[4], const uint32_t outline[4], void* dc, int32_t size,
                         int32_t fontType) {
  // The board passes dc as a plain pointer; it has to be a FONTDC, since the cast does not check.
  return GlyphSprite3D_Create(code, text, outline, static_cast<const FONTDC*>(dc), size,
                              static_cast<uint32_t>(fontType), 0);
}
// The board draws its glyphs before the scene's glyph layers: each binds its own atlas page.
void GlyphDrawOutlined(GLYPHSPRITE* s, bool map) {
  GlyphSprite3D_BindPage(s, true);
  GlyphSprite3D_DrawOutlined(s, map);
}
void GlyphDraw(GLYPHSPRITE* s, bool map) {
  GlyphSprite3D_BindPage(s, false);
  GlyphSprite3D_Draw(s, map);
}

}  // namespace

void MiniGame_Init() {
  // This call builds the manager, so the board reset in its constructor comes before the glyph
  // binding below.
  Manager();
  // The frame draws the running game's board and shows it in its band (graphics/gfx_clients.h).
  GfxClients.drawBoard = MiniGame_Draw;
  GfxClients.presentBoard = MiniGame_Present;
  MGBOARDGLYPHOPS ops;
  ops.create = &GlyphCreate;
  ops.free = &GlyphSprite3D_Free;
  ops.setPosition = &GlyphSprite3D_SetPosition;
  ops.move = &GlyphSprite3D_Move;
  ops.drawOutlined = &GlyphDrawOutlined;
  ops.draw = &GlyphDraw;
  MgBoard_BindGlyphs(ops);
  InstallBoardOps();
}

bool MiniGame_SetGame(int32_t type, CMgGame* game) { return Manager().SetGame(type, game); }
CMgGame* MiniGame_GetGame(int32_t type) { return Manager().GetGame(type); }

int32_t MiniGame_Start(int32_t type, int32_t param, int32_t extra) {
  Manager().End();
  return Manager().Start(type, param, extra);
}

int32_t MiniGame_StartWithResult(int32_t type, int32_t param, int32_t extra, int32_t rewardSlot, int32_t moneySlot,
                                 int32_t doneVariable, int32_t doneValue) {
  CMiniGame& m = Manager();
  // SetParam runs only if a game is running, and it succeeds only for the same type and a non-zero
  // param. Otherwise the old game ends before the new targets are stored, so anything it pays in
  // its End still goes to its own targets.
  const bool keep = Runs() && m.SetParam(type, param);
  if (!keep) m.End();
  m.rewardSlot = rewardSlot;
  m.moneySlot = moneySlot;
  m.doneVariable = doneVariable;
  m.doneValue = doneValue;
  // The targets are in place before Start, so a game could already pay from there.
  return keep ? m.GetState() : m.Start(type, param, extra);
}

void MiniGame_Abort() {
  if (Runs()) Manager().End();
}

void MiniGame_Stop() {
  Seam_Call("MiniGame_Stop");
  if (Runs()) Manager().End();
}

void MiniGame_Update() {
  Seam_Call("MiniGame_Update");
  if (Runs()) Manager().Update();
}

void MiniGame_Draw() {
  Seam_Call("MiniGame_Draw");
  if (Runs() && Manager().Active()) MgBoard_Draw(0);
}

void MiniGame_Present() {
  Seam_Call("MiniGame_Present");
  if (Runs() && Manager().Active()) MgBoard_Present();
}

void MiniGame_MouseMove(int32_t x, int32_t y) {
  Seam_Call("MiniGame_MouseMove", {x, y});
  if (Runs()) Manager().OnMouseMove(x, y);
}

void MiniGame_Click(int32_t down, int32_t x, int32_t y) {
  Seam_Call("MiniGame_Click", {down, x, y});
  if (Runs()) Manager().OnClick(down, x, y);
}

bool MiniGame_Wheel(int32_t delta) {
  Seam_Call("MiniGame_Wheel", {delta});
  return Runs() && Manager().OnWheel(delta);
}

bool MiniGame_Key(int32_t key) {
  Seam_Call("MiniGame_Key", {key});
  return Runs() && Manager().OnKey(key);
}

bool MiniGame_Decide(int32_t key) {
  Seam_Call("MiniGame_Decide", {key});
  return Runs() && Manager().OnDecide();
}

void MiniGame_SetFocus(int32_t item) {
  if (Runs()) Manager().SetFocus(item);
}

bool MiniGame_HasFocus() { return Runs() && Manager().HasFocus(); }

bool MiniGame_IsActive() {
  Seam_Call("MiniGame_IsActive");
  return Runs();
}

int32_t MiniGame_Type() { return Runs() ? Manager().Type() : 0; }
int32_t MiniGame_State() { return Manager().GetState(); }

bool MiniGame_PayReward(int32_t ownerId, int32_t amount) {
  // Widened before the multiplication, so a large amount is not cut to 32 bits. An owner id
  // outside 1 to 7 is paid unscaled; with a multiplier of 3, 200 becomes 600.
  int64_t product = amount;
  if (ownerId >= 1 && ownerId <= kMiniGameTypes) product *= RewardMultipliers[kMultiplierOfOwner[ownerId]];
  AddToSlot(Manager().rewardSlot, product);
  SetDone();
  return true;
}

bool MiniGame_PayMoney(int32_t ownerId, int32_t amount) {
  (void)ownerId;
  AddToSlot(Manager().moneySlot, amount);
  SetDone();
  return true;
}

void MgUtil_IgnoreKey(int32_t key) { (void)key; }
