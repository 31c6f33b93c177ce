// The box-pushing game's screens: its board slots and sounds, the stage select, play with its
// banners and the smash cut-in, the result screen, the per-frame state machine, the effects and
// the input handlers.
#include "minigame/soukoban_game.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "minigame/board.h"
#include "minigame/minigame.h"
#include "minigame/mg_random.h"
#include "minigame/mg_tween.h"
#include "minigame/soukoban_looks.h"
#include "sound/sound.h"

namespace {

// Runs the box-pushing game's screens as a state machine over numbered board slots. Start needs
// param and stage set, loads the slot table and sets the first state; after that Update advances
// the present state once per call, and the input handlers or finished motions and tweens choose
// the next. Timed screens queue their tweens when they open, and Update leaves them when none
// remain. Positions on the map are kept in map pixels, 32 to a cell, and turned into board
// positions through the view. End frees the sounds, tweens and slots.
constexpr int32_t kCell = 32;
constexpr int32_t kCentrePan = 3;
// The slot table has one entry more than this number, so a slot above 325 needs it raised.
constexpr int32_t kLastSlot = 325;

// Voice moments.
enum : int32_t { VOICE_START, VOICE_CHOSEN, VOICE_PUSH, VOICE_SMASH, VOICE_CLEAR, VOICE_TIMEUP, VOICE_MOMENTS };

// count tells how many of the names are filled. PlayVoice draws below it, so the null names at the
// end are not reached.
struct VOICES {
  const char* names[3];
  int32_t count;
};
// Partner 3 and partner 4 speak; the others are silent.
constexpr VOICES kVoices[2][VOICE_MOMENTS] = {
    {{{"GIM_S10076"}, 1},
     {{"GIM_S10077", "GIM_S10078"}, 2},
     {{"GIM_S10068", "GIM_S10069", "GIM_S10071"}, 3},
     {{"GIM_S10079", "GIM_S10080"}, 2},
     {{"GIM_S10081", "GIM_S10082"}, 2},
     {{"GIM_S10083", "GIM_S10084"}, 2}},
    {{{"FOS_S10076"}, 1},
     {{"FOS_S10077", "FOS_S10078"}, 2},
     {{"FOS_S10068", "FOS_S10069"}, 2},
     {{"FOS_S10079", "FOS_S10080"}, 2},
     {{"FOS_S10081", "FOS_S10082"}, 2},
     {{"FOS_S10083", "FOS_S10084"}, 2}},
};

// The index is the effect number given to PlaySound. Entry 0 is unused, and LoadBoard puts other
// names in for 9 and 10 when the partner is not 3.
const char* const kSoundNames[17] = {nullptr,   "SE_101a", "SE_101b", "SE_101c", "SE_101d", "SE_102",
                                     "SE_103",  "SE_104",  "SE_105",  "SE_106",  "SE_108",  "SE_110a",
                                     "SE_110b", "SE_111",  "SE_112",  "SE_113",  "SE_114"};

using skb::LOOK;

// Describes a part of a sheet; the cell flag makes the look's rectangle count.
MGSPRITEDEF Def(const char* image, float x, float y, const LOOK& look) {
  return {MGSPRITE_POS | MGSPRITE_CELL, image, 0, x, y, look.x, look.y, look.w, look.h, nullptr};
}
// Describes a whole image: without the cell flag the zero rectangle is no cut.
MGSPRITEDEF Whole(const char* image, float x, float y) {
  return {MGSPRITE_POS, image, 0, x, y, 0, 0, 0, 0, nullptr};
}

// The slot table; the cut-in pictures and the looks of the character and the partner figure
// depend on the partner.
std::array<MGSPRITEDEF, kLastSlot + 1> SlotTable(int32_t param) {
  const char* main = "mg01_main_file";
  const char* rs = "mg01_rs_file";
  const char* st = "mg01_st_file";
  const bool own = param == 3;
  const int32_t set = own ? 1 : 0;
  // Entries not filled below keep a null image, and LoadBoard skips them. That leaves 221 to 230
  // free for the clones made by StartEffect.
  std::array<MGSPRITEDEF, kLastSlot + 1> t{};
  t[0] = Whole("mg01_base", 0, 0);
  t[202] = Def(main, 0, 0, skb::kOutside);
  t[203] = Def(main, 0, 0, skb::kWall);
  t[204] = Def(main, 0, 0, skb::kFloor);
  t[205] = Def(main, 0, 0, skb::kBlock);
  t[206] = Def(main, 0, 0, skb::kCargo);
  t[207] = Def(main, 0, 0, skb::kExit);
  // A 32-pixel cell at (164, 304) has its middle at (180, 320), the same point CentreView keeps
  // the character on.
  t[208] = Def(main, 164, 304, skb::CharacterLook(set, 0));
  // These twelve slots are templates: StartEffect copies them and they stay hidden themselves.
  for (int32_t i = 0; i < 12; ++i) t[static_cast<size_t>(209 + i)] = Def(main, 0, 0, skb::EffectLook(i));
  t[231] = Whole("mg01_base2", 0, 0);
  t[232] = Def(main, 211, 569, skb::kNoSmashIcon);
  t[233] = Def(main, 211, 569, skb::kPushIcon);
  t[234] = Def(main, 211, 569, skb::kSmashIcon);
  t[235] = Def(main, 20, 569, skb::kMenuButton);
  t[236] = Def(main, 276, 568, skb::SmashCountLook(0));
  t[237] = Def(main, 159, 127, skb::kArrowUp);
  t[238] = Def(main, 159, 480, skb::kArrowDown);
  t[239] = Def(main, 20, 299, skb::kArrowLeft);
  t[240] = Def(main, 307, 299, skb::kArrowRight);
  const float timeX[3] = {84, 102, 120};
  for (int32_t i = 0; i < 3; ++i) t[static_cast<size_t>(241 + i)] = Def(main, timeX[i], 16, skb::MainDigit(0));
  t[244] = Def(main, 216, 16, skb::MainDigit(0));
  t[245] = Def(main, 237, 16, skb::MainDigit(0));
  t[246] = Def(main, 273, 16, skb::MainDigit(0));
  t[247] = Def(main, 291, 16, skb::MainDigit(0));
  // The cut-in has two pairs of band and figure, 248 with 250 and 249 with 251. StartCutIn shows
  // the first pair and then swaps to the second at the same places.
  const LOOK band{0, 0, skb::kCutInBandWidth, skb::kCutInBandHeight};
  const LOOK figure{0, 0, skb::kCutInFigureWidth, skb::kCutInFigureHeight};
  t[248] = Def(own ? "mg01_cutin3b1" : "mg01_cutin4b1", 0, 200, band);
  t[249] = Def(own ? "mg01_cutin3b2" : "mg01_cutin4b2", 0, 200, band);
  t[250] = Def(own ? "mg01_cutin3a1" : "mg01_cutin4a1", -50, 113, figure);
  t[251] = Def(own ? "mg01_cutin3a2" : "mg01_cutin4a2", -50, 113, figure);
  t[252] = Def("mg01_cutin4s", 0, 303, {0, 0, skb::kCutInCaptionWidth, skb::kCutInCaptionHeight});
  t[253] = Def(main, 0, 305, skb::kBannerStrip);
  t[254] = Def(main, 132, 309, skb::kWordStart);
  t[255] = Def(main, 125, 308, skb::kWordClear);
  t[256] = Def(main, 119, 309, skb::kWordGiveUp);
  t[257] = Def(main, 119, 309, skb::kWordTimeUp);
  t[258] = Whole("mg01_rs_bg", 0, 0);
  t[259] = Def(rs, 29, 191, skb::kResultPanel);
  t[260] = Def(rs, 198, 441, skb::FigureLook(set, 0));
  // The four lines have room for 10, 9, 10 and 10 letters. A longer text would run into the slots
  // of the next line, and ResultPhase fades in these same ranges.
  const int32_t firstLetter[4] = {261, 271, 280, 290};
  const float lineY[4] = {239, 279, 319, 381};
  for (int32_t line = 0; line < 4; ++line) {
    const char* text = skb::kResultLines[line];
    for (int32_t i = 0; text[i]; ++i) {
      // Capitals map to 0 to 25, so C gives 2; any other character, such as a space, takes look
      // 26.
      const int32_t index = text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' : 26;
      t[static_cast<size_t>(firstLetter[line] + i)] = Def(rs, static_cast<float>(40 + i * 18), lineY[line], skb::Letter(index));
    }
  }
  for (int32_t line = 0; line < 3; ++line)
    for (int32_t i = 0; i < 4; ++i)
      t[static_cast<size_t>(300 + line * 4 + i)] = Def(rs, static_cast<float>(253 + i * 18), lineY[line], skb::ResultDigit(0));
  // The total has five digits and starts one 18-pixel step further left, so its last digit stands
  // at 307 like those of the lines above.
  for (int32_t i = 0; i < 5; ++i) t[static_cast<size_t>(312 + i)] = Def(rs, static_cast<float>(235 + i * 18), 413, skb::ResultDigit(0));
  t[317] = Def(rs, 0, 105, skb::kRibbon);
  t[318] = Def(rs, 232, 447, skb::kOkButton);
  t[319] = Whole("mg01_st_base", 0, 0);
  t[320] = Def(st, 70, 366, skb::kPlate);
  t[321] = Def(st, 120, 585, skb::kStartHighlight);
  t[322] = Def(st, 211, 80, skb::SelectDigit(0));
  t[323] = Def(st, 229, 80, skb::SelectDigit(0));
  t[324] = Def(st, 34, 195, skb::kPrevArrow);
  t[325] = Def(st, 295, 195, skb::kNextArrow);
  return t;
}

// Passes on just the corner of the look. Its width and height are not used here, so looks that
// take turns in a slot should match in size.
void SetLook(int32_t slot, const LOOK& look) { MgBoard_SetSrcOffset(slot, look.x, look.y); }

// Slot 321, the start highlight, is missing on purpose: it appears while the start button is
// hovered and must not come up with the rest.
constexpr int32_t kSelectSlots[6] = {319, 320, 322, 323, 324, 325};

// Effect templates by type (and the exit side or direction) and their own offsets.
int32_t EffectTemplate(int32_t type, int32_t k) {
  // Types 1 and 2 have one template per side, and a k other than 1 to 3 takes the fourth. An
  // unknown type gives 0, which StartEffect takes as "no effect".
  switch (type) {
    case 1: return k == 1 ? 215 : k == 2 ? 217 : k == 3 ? 216 : 218;
    case 2: return k == 1 ? 211 : k == 2 ? 213 : k == 3 ? 212 : 214;
    case 3: return 209;
    case 4: return 210;
    case 5: return 219;
    case 6: return 220;
    default: return 0;
  }
}

void TemplateOffset(int32_t slot, int32_t* ox, int32_t* oy) {
  // Entry 0 belongs to slot 209, so slot 212 reads entry 3, (0, -17). The offsets are pixels added
  // to the cell's corner; slots outside 209 to 220 get none.
  static constexpr int32_t kOffsets[12][2] = {{0, 2},   {0, 2},   {-15, 0}, {0, -17}, {32, 0},  {0, 32},
                                             {-3, -20}, {-20, -3}, {11, -20}, {-20, 11}, {-16, 11}, {16, 11}};
  *ox = *oy = 0;
  if (slot >= 209 && slot <= 220) {
    *ox = kOffsets[slot - 209][0];
    *oy = kOffsets[slot - 209][1];
  }
}

// Asking also advances the tweens by one step. Call it once per frame, or the tweens run too fast.
bool TweensDone() {
  MgTween_UpdateAll();
  return MgTween_Count() == 0;
}

}  // namespace

// ---- construction and life ---------------------------------------------------------------------

CMiniGameSoukoban::CMiniGameSoukoban() {
  // The row pointers lead into this object's own stageData. ClearTables zeroes that record in
  // place, so they remain valid afterwards.
  for (int32_t y = 0; y < kSoukobanMapSize; ++y) rows[y] = &stageData.map[y * kSoukobanMapSize];
  rowTable = rows;
  ClearTables();
  cargoMotion.view = this;
  charMotion.view = this;
  // Both motions share one type; this flag marks the one that moves the character.
  charMotion.character = true;
}

CMiniGameSoukoban::~CMiniGameSoukoban() {
  // A state other than 0 means that Start succeeded and End has not run since, so the board and
  // sounds are still held.
  if (state != 0) End();
  ClearTables();
}

// Puts param and stage to 0 as well, so Start refuses until the caller has set both again.
void CMiniGameSoukoban::ClearTables() {
  cargoMotion.Reset(0, false);
  charMotion.Reset(0, false);
  std::memset(effects, 0, sizeof effects);
  state = 0;
  param = 0;
  stage = 0;
  extra = 0;
  smashesLeft = 0;
  smashAllowance = 0;
  charX = charY = 0;
  std::memset(&stageData, 0, sizeof stageData);
  std::memset(cargos, 0, sizeof cargos);
  moveMode = 0;
}

bool CMiniGameSoukoban::Start() {
  // Both must be set beforehand, but stage serves just as a sign here: play begins with stage 1
  // whatever it was.
  if (param == 0 || stage == 0) return false;
  // Remembered so that End frees the targets only if this call made them.
  madeTarget_ = MgBoard_CreateTarget();
  MgBoard_SetProjectionDepth(0);
  stage = 1;
  returnState = 0;
  phase = 0;
  hovered = 0;
  moveMode = 0;
  if (!LoadBoard()) return false;
  Sound_LoadBgm("BGM_WFC04", 1);
  Sound_StartBgm();
  PlayVoice(VOICE_START);
  // Set last: a failed start leaves the state at 0, so the destructor does not call End.
  state = SKB_STARTED;
  return true;
}

bool CMiniGameSoukoban::LoadBoard() {
  const std::array<MGSPRITEDEF, kLastSlot + 1> table = SlotTable(param);
  for (int32_t s = 0; s <= kLastSlot; ++s)
    if (table[static_cast<size_t>(s)].image) MgBoard_LoadSprite(kSoukobanOwner, table[static_cast<size_t>(s)], s);
  // Slots 202 to 207 and 209 to 220 serve as templates and must not appear themselves. The
  // character in 208 stays visible.
  for (int32_t s = 202; s <= 206; ++s) MgBoard_Show(s, false);
  MgBoard_Show(207, false);
  for (int32_t s = 209; s <= 220; ++s) MgBoard_Show(s, false);
  // The smash icon shares its place with the push icon, and Start sets the push mode.
  MgBoard_Show(234, false);
  // The cut-in, the banners, the result and the select wait hidden until their states show them.
  for (int32_t s = 248; s <= kLastSlot; ++s) MgBoard_Show(s, false);
  // The stage select turns about the middle of the board's right edge.
  MgBoard_SetOrigin(319, 360.0f, 320.0f);
  // The other select slots turn about slot 319, so the whole screen swings like one sheet instead
  // of each picture about itself.
  for (int32_t s : kSelectSlots)
    if (s != 319) MgBoard_PivotAbout(s, 319);
  for (int32_t id = 1; id <= 16; ++id) {
    const char* name = kSoundNames[id];
    // The number stays the same while the name depends on the partner, so StartCutIn can ask for 9
    // and 10 without knowing who is playing.
    if (id == 9 && param != 3) name = "SE_107";
    if (id == 10 && param != 3) name = "SE_109";
    Sound_LoadEffectInto(name, id, kCentrePan, 0);
  }
  return true;
}

void CMiniGameSoukoban::End() {
  for (int32_t id = 1; id <= 16; ++id) Sound_Unload(id, 0);
  Sound_StopBgm();
  Sound_StopBgm();
  // The tweens go before the slots they work on are freed.
  MgTween_ClearAll();
  MgBoard_FreeSlot(kSoukobanOwner, -1);
  if (madeTarget_) MgBoard_FreeTargets();
  madeTarget_ = false;
  std::memset(effects, 0, sizeof effects);
  // With the state at 0 the destructor does not run End a second time.
  state = 0;
}

void CMiniGameSoukoban::PlaySound(int32_t id) { Sound_Play(id, 0); }

// moment must be below VOICE_MOMENTS, as it indexes the table directly. Partners other than 3 and
// 4 have no entry and are left out first.
void CMiniGameSoukoban::PlayVoice(int32_t moment) {
  if (param != 3 && param != 4) return;
  const VOICES& v = kVoices[param == 3 ? 0 : 1][moment];
  // A moment with one line takes no random draw.
  const uint32_t pick = v.count > 1 ? MgRandom(static_cast<uint32_t>(v.count)) : 0;
  Sound_PlayNamedVoice(v.names[pick < static_cast<uint32_t>(v.count) ? pick : 0], kCentrePan, -1, 0, 0);
}

// ---- the view and the looks --------------------------------------------------------------------

void CMiniGameSoukoban::CentreView(float px, float py) {
  // Places the map so that the middle of the 32-pixel cell at (px, py) falls on (180, 320). With
  // px 64, viewX becomes 100, the cell's left edge lies at 164 and its middle at 180.
  viewX = 180.0f - px - 16.0f;
  viewY = 320.0f - py - 16.0f;
  MgBoard_SetPos(mapSlot, viewX, viewY);
  // Comes after viewX and viewY are set, as the character is placed through the new view.
  MgBoard_SetPos(kSoukobanCharacterSlot, ViewX(px), ViewY(py));
}

void CMiniGameSoukoban::PlaceCargos() {
  // Cargos under way are left to cargoMotion. Placing them here by cell would make them jump back,
  // since their cell changes when the motion ends.
  for (const SOUKOBANCARGO& c : cargos)
    if (c.state != 0 && !cargoMotion.Moves(c.slot))
      MgBoard_SetPos(c.slot, ViewX(static_cast<float>(c.x * kCell)), ViewY(static_cast<float>(c.y * kCell)));
}

// Standing sets its picture at once. Moving runs a 32-frame cycle that changes pictures at
// multiples of 8, so the caller has to pass each count in turn.
void CMiniGameSoukoban::ShowCharacterLook(int32_t direction, bool moving, bool pushing, int32_t counter) {
  // Per direction (down, up, left, right): standing, then walking and pushing at 0/8/16/24.
  static constexpr int32_t kStanding[4] = {0, 5, 10, 16};
  // Walking, then pushing.
  static constexpr int32_t kSteps[2][4][4] = {{{1, -1, 2, -1}, {6, -1, 7, -1}, {11, 10, 12, 10}, {17, 16, 18, 16}},
                                              {{3, -1, 4, -1}, {8, -1, 9, -1}, {14, 13, 15, 13}, {20, 19, 21, 19}}};
  // Down, and any value that is not a direction, uses row 0.
  const int32_t row = direction == kSoukobanUp ? 1 : direction == kSoukobanLeft ? 2 : direction == kSoukobanRight ? 3 : 0;
  int32_t look = kStanding[row];
  if (moving) {
    // Walking up at counter 48: 48 % 32 is 16, the third step, which gives look 7.
    const int32_t at = counter % 32;
    if (at % 8 != 0) return;
    look = kSteps[pushing ? 1 : 0][row][at / 8];
    // -1 keeps the present picture: up and down change twice in a cycle, left and right four
    // times.
    if (look < 0) return;
  }
  SetLook(kSoukobanCharacterSlot, skb::CharacterLook(param == 3 ? 1 : 0, look));
}

// Also restarts the walking count, so the next step begins with the first picture of the new
// direction.
void CMiniGameSoukoban::Face(int32_t d) {
  facing = d;
  charMotion.direction = d;
  charMotion.animCounter = 0;
  ShowCharacterLook(d, false, false, 0);
}

// Writes a number into consecutive slots, clipped to what fits. When hideLeadingZeros is false,
// visibility is left alone and the zeros are drawn.
void CMiniGameSoukoban::ShowDigits(int32_t firstSlot, int32_t digits, int32_t value, bool hideLeadingZeros,
                                   int32_t lookSet) {
  // cap is 10 to the power of digits: with three digits it is 1000, so 1200 shows as 999.
  int32_t cap = 1;
  for (int32_t i = 0; i < digits; ++i) cap *= 10;
  int32_t v = value < 0 ? 0 : value >= cap ? cap - 1 : value;
  // Holds eight digits at most; the callers here use two to five.
  int32_t d[8] = {};
  for (int32_t i = digits - 1; i >= 0; --i, v /= 10) d[i] = v % 10;
  bool lead = true;
  for (int32_t i = 0; i < digits; ++i) {
    const int32_t slot = firstSlot + i;
    // The last digit ends the leading zeros even if it is 0, so a value of 0 still shows one
    // digit.
    if (d[i] != 0 || i == digits - 1) lead = false;
    const LOOK look = lookSet == 0 ? skb::MainDigit(d[i]) : lookSet == 1 ? skb::ResultDigit(d[i]) : skb::SelectDigit(d[i]);
    SetLook(slot, look);
    // 50 in four slots hides two and shows 5 and 0. Digits hidden earlier come back as a count
    // grows.
    if (hideLeadingZeros) MgBoard_Show(slot, !lead);
  }
}

void CMiniGameSoukoban::RefreshTime() { ShowDigits(241, 3, timeLeft, false, 0); }

void CMiniGameSoukoban::RefreshCargos() {
  ShowDigits(244, 2, cargoRemaining, false, 0);
  ShowDigits(246, 2, cargoStart, false, 0);
}

void CMiniGameSoukoban::RefreshSmashes() {
  // Looks 0 to 8 show the number itself; 9 stands for anything above 8.
  SetLook(236, skb::SmashCountLook(smashesLeft < 0 ? 0 : smashesLeft > 8 ? 9 : smashesLeft));
}

void CMiniGameSoukoban::ShowStageNumber() { ShowDigits(322, 2, stage, false, 2); }

void CMiniGameSoukoban::ResetPlate() { SetLook(320, skb::kPlate); }

// ---- effects -----------------------------------------------------------------------------------

void CMiniGameSoukoban::StartEffect(int32_t type, int32_t k, int32_t x, int32_t y) {
  const int32_t tmpl = EffectTemplate(type, k);
  // Leaving here for an unknown type also keeps the type within the two tables below.
  if (tmpl == 0) return;
  SOUKOBANEFFECT* e = nullptr;
  for (SOUKOBANEFFECT& slot : effects)
    if (!slot.active) {
      e = &slot;
      break;
    }
  // With every entry in use the new effect is dropped and the running ones go on.
  if (!e) return;
  const int32_t index = static_cast<int32_t>(e - effects);
  // Each entry owns one fixed slot from 221 on. Slot 231 already holds a picture, so there is room
  // for ten effects.
  e->slot = 221 + index;
  MgBoard_CloneSlot(kSoukobanOwner, tmpl, e->slot);
  int32_t ox = 0, oy = 0;
  TemplateOffset(tmpl, &ox, &oy);
  // Cell plus offset, in map pixels: type 2 with k 2 uses template 213, offset (32, 0), so at cell
  // (3, 2) it lands at (128, 64).
  float px = static_cast<float>(x * kCell + ox), py = static_cast<float>(y * kCell + oy);
  if (type == 3) {  // the smash: half a cell further in the direction
    px += k == kSoukobanLeft ? -16.0f : k == kSoukobanRight ? 16.0f : 0.0f;
    py += k == kSoukobanUp ? -16.0f : k == kSoukobanDown ? 16.0f : 0.0f;
  }
  // Frames at full strength, then strength lost per frame. Type 1 holds for 8 frames and loses 8
  // of 256 a frame, 40 frames in total; type 2 is gone after 4 + 8 = 12.
  static constexpr int32_t kDelay[7] = {0, 8, 4, 8, 4, 4, 4};
  static constexpr int32_t kFade[7] = {0, 8, 32, 16, 16, 32, 32};
  e->active = 1;
  e->paused = 0;
  e->type = type;
  e->x = px;
  e->y = py;
  // Starts at 256 instead of 255 so that the fades divide it evenly and reach exactly 0; the board
  // gets a clipped value.
  e->alpha = 256;
  e->delay = kDelay[type];
  e->fade = kFade[type];
  // Types 5 and 6 drift apart, one pixel a frame to the left and to the right.
  e->driftX = type == 5 ? -1.0f : type == 6 ? 1.0f : 0.0f;
  e->driftY = 0.0f;
  MgBoard_SetPos(e->slot, ViewX(px), ViewY(py));
  MgBoard_SetAlpha(e->slot, 255);
  MgBoard_Show(e->slot, true);
}

void CMiniGameSoukoban::StepEffects() {
  for (SOUKOBANEFFECT& e : effects) {
    // A paused effect neither ages nor moves, so it goes on after the cut-in where it stopped.
    if (!e.active || e.paused) continue;
    if (e.delay > 0) --e.delay;
    else e.alpha -= e.fade;
    e.x += e.driftX;
    e.y += e.driftY;
    // Converted anew each frame, so the effect stays on its place of the map while the view
    // scrolls.
    MgBoard_SetPos(e.slot, ViewX(e.x), ViewY(e.y));
    MgBoard_SetAlpha(e.slot, e.alpha > 255 ? 255 : e.alpha < 0 ? 0 : e.alpha);
    if (e.alpha <= 0) {
      // The slot is a clone made for this effect and goes with it, which frees the entry for the
      // next StartEffect.
      MgBoard_FreeSlot(kSoukobanOwner, e.slot);
      e.active = 0;
    }
  }
}

void CMiniGameSoukoban::PauseEffects(bool on) {
  for (SOUKOBANEFFECT& e : effects)
    if (e.active) e.paused = on ? 1 : 0;
}

void CMiniGameSoukoban::ReleaseEffects() {
  // Covers idle entries too, so the table and its slots start out empty whatever was running.
  for (int32_t i = 0; i < kSoukobanEffects; ++i) {
    effects[i] = SOUKOBANEFFECT{};
    effects[i].slot = 221 + i;
    MgBoard_FreeSlot(kSoukobanOwner, 221 + i);
  }
}

// ---- banners, cut-in, stage select, result -------------------------------------------------------

void CMiniGameSoukoban::ShowBanner(int32_t kind) {
  // The four kinds are also states, and they must stay consecutive and in the order of the word
  // slots 254 to 257, because the slot is computed from the kind.
  if (kind < SKB_BANNER_START || kind > SKB_BANNER_TIMEUP) return;
  MgBoard_Show(253, true);
  // The strip opens from its middle line and closes again.
  MgBoard_SetScaleXY(253, 100.0f, 0.0f);
  // Opens in 15 frames, and the closing tween starts after 105, so the banner takes 120 frames.
  // The word fades with the same timing.
  MgTween_Add(kSoukobanOwner, MGTWEEN_STRETCH_Y, 253, 100, 15);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_STRETCH_Y, 253, -100, 15, 105);
  const int32_t word = 254 + kind - SKB_BANNER_START;
  MgBoard_Show(word, true);
  MgBoard_SetAlpha(word, 0);
  MgTween_Add(kSoukobanOwner, MGTWEEN_FADE, word, 255, 15);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, word, -255, 15, 105);
  if (kind == SKB_BANNER_CLEAR) PlaySound(3);
  if (kind == SKB_BANNER_GIVEUP) PlaySound(4);
  if (kind == SKB_BANNER_TIMEUP) {
    PlaySound(2);
    PlayVoice(VOICE_TIMEUP);
  }
  // The kind becomes the state; Update waits there for the tweens and then picks what follows this
  // banner.
  state = kind;
}

void CMiniGameSoukoban::StartCutIn() {
  for (int32_t s = 248; s <= 252; ++s) MgBoard_Show(s, true);
  // The figure starts 360 pixels left of its resting place, at -410, and the tween below brings it
  // back to -50.
  MgBoard_SetPos(250, -50.0f - 360.0f, 113.0f);
  MgBoard_SetPos(252, 0.0f, 303.0f);
  MgBoard_SetAlpha(248, 255);
  MgBoard_SetAlpha(249, 0);
  MgBoard_SetAlpha(250, 255);
  MgBoard_SetAlpha(251, 0);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_MOVE_X, 250, 360, 15, 20);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_MOVE_X, 252, 145, 10, 30);
  // At frame 45 the first band and figure go out and the second pair comes in, each within one
  // frame, so it looks like a cut.
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, 248, -255, 1, 45);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, 250, -255, 1, 45);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, 249, 255, 1, 45);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, 251, 255, 1, 45);
  // Effect 10 is queued as a tween so that it sounds just before the caption moves at frame 30.
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_SOUND, 10, 0, 1, 29);
  // The swaps are over soon after frame 45; this wait keeps the tween count above 0 so that the
  // new pictures remain until frame 60.
  MgTween_Add(kSoukobanOwner, MGTWEEN_WAIT, 0, 0, 60);
  PauseEffects(true);
  PlaySound(9);
  PlayVoice(VOICE_SMASH);
  // Update goes on to returnState afterwards, so that has to be set before SKB_CUTIN_BEGIN is
  // entered.
  state = SKB_CUTIN;
}

void CMiniGameSoukoban::DecideStageSelect() {
  MgBoard_Show(321, false);
  for (int32_t i = 0; i < 8; ++i) {
    // Eight changes, three frames apart from frame 2 to 23, make the plate blink; the last has an
    // odd index and leaves it unlit.
    const LOOK& look = i % 2 == 0 ? skb::kPlateLit : skb::kPlate;
    MgTween_AddDelayedEx(kSoukobanOwner, MGTWEEN_CELL, 320, look.x, look.y, 1, 2 + i * 3);
  }
  // The screen turns away from frame 59, after the blinking, together with its sound.
  for (int32_t s : kSelectSlots) MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_TURN_Y, s, 90, 15, 59);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_SOUND, 1, 0, 1, 59);
  hovered = 0;
  state = SKB_STAGE_CHOSEN;
}

void CMiniGameSoukoban::DecideMenu() {
  for (int32_t s : kSelectSlots) MgBoard_Show(s, true);
  MgBoard_Show(321, false);
  // Still the number of the stage just played: Update raises it after the turn, and
  // SKB_SELECT_OPEN draws it again.
  ShowStageNumber();
  ResetPlate();
  for (int32_t s : kSelectSlots) {
    // At 90 degrees the screen is edge-on and cannot be seen; the tween takes it back to 0, facing
    // the player.
    MgBoard_SetRotationXYZ(s, 0.0f, 90.0f, 0.0f);
    MgTween_Add(kSoukobanOwner, MGTWEEN_TURN_Y, s, -90, 15);
  }
  hovered = 0;
  state = SKB_BACK_TO_SELECT;
}

// Slots start delay frames apart, or together when delay is 0. For 261 to 270 with 3, the last
// starts at frame 27. They must be transparent beforehand, since 255 is added.
void CMiniGameSoukoban::FadeSlots(int32_t first, int32_t last, int32_t delay) {
  for (int32_t s = first; s <= last; ++s)
    MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, s, 255, 10, delay > 0 ? (s - first) * delay : 0);
}

void CMiniGameSoukoban::ShowResultScreen() {
  // Shown but transparent, so the later phases need nothing but fades to bring the parts in.
  for (int32_t s = 258; s <= 318; ++s) {
    MgBoard_Show(s, true);
    MgBoard_SetAlpha(s, 0);
  }
  MgTween_Add(kSoukobanOwner, MGTWEEN_FADE, 258, 255, 10);
  MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, 259, 255, 10, 10);
  // clearScore is filled after the clear banner, so a value other than 0 tells a solved stage from
  // one that ran out of time.
  if (stageData.clearScore != 0) MgTween_AddDelayed(kSoukobanOwner, MGTWEEN_FADE, 317, 255, 10, 20);
  SetLook(318, skb::kOkButton);
  SetLook(260, skb::FigureLook(param == 3 ? 1 : 0, 0));
  for (int32_t s = 300; s <= 316; ++s) SetLook(s, skb::ResultDigit(0));
  // Equal values make CountUpDone report true until the first line starts its count.
  countShown = countTarget = 0;
  animCounter = 0;
  phase = 0;
  hovered = 0;
  if (stageData.clearScore != 0) PlayVoice(VOICE_CLEAR);
  state = SKB_RESULT_COUNT;
}

void CMiniGameSoukoban::BeginCountUp(int32_t firstSlot, int32_t digits, int32_t target) {
  countFirstSlot = firstSlot;
  countDigits = digits;
  countShown = 0;
  // The target is clipped to what the slots can show; otherwise the count would run on unseen and
  // hold up the next line.
  const int32_t cap = digits == 5 ? 99999 : 9999;
  countTarget = target < 0 ? 0 : target > cap ? cap : target;
  ShowDigits(countFirstSlot, countDigits, countShown, true, 1);
}

// Moves the count on by one step as well as reporting, so it is called once per frame.
bool CMiniGameSoukoban::CountUpDone() {
  if (countShown != countTarget) {
    countShown = MgTween_CountUpSlow(countShown, countTarget);
    ShowDigits(countFirstSlot, countDigits, countShown, true, 1);
  }
  return countShown == countTarget;
}

namespace {
// Brings 64-bit sums back to 32 bits by clipping, so that a huge bonus does not wrap to a negative
// value.
int32_t Saturate(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}
}  // namespace

// Builds the result line by line: when the fades and the count of one phase are finished, the next
// line starts, and after the total the screen goes idle.
void CMiniGameSoukoban::ResultPhase() {
  const bool counted = CountUpDone();
  // TweensDone comes first in the test so that the fades advance even while the digits are still
  // counting.
  if (!TweensDone() || !counted) return;
  // Multiplied in 64 bits, because both factors are 32-bit values.
  const int64_t timeBonus = static_cast<int64_t>(stageData.timePoint) * timeLeft;
  switch (phase) {
    case 0:
      FadeSlots(261, 270, 3);
      FadeSlots(300, 303, 0);
      BeginCountUp(300, 4, stageData.cargoScore);
      break;
    case 1:
      FadeSlots(271, 279, 3);
      FadeSlots(304, 307, 0);
      BeginCountUp(304, 4, Saturate(timeBonus));
      break;
    case 2:
      FadeSlots(280, 289, 3);
      FadeSlots(308, 311, 0);
      BeginCountUp(308, 4, stageData.clearScore);
      break;
    case 3:
      FadeSlots(290, 299, 3);
      FadeSlots(312, 316, 0);
      // Adds the full values, not the clipped ones shown above: a time bonus of 12500 reads 9999
      // in its own line but counts as 12500 here.
      BeginCountUp(312, 5, Saturate(timeBonus + stageData.clearScore + stageData.cargoScore));
      break;
    default:
      MgTween_ClearAll();
      // The figure and the OK button were left transparent until now and appear at once, together
      // with the state that accepts the click.
      MgBoard_SetAlpha(260, 255);
      MgBoard_SetAlpha(318, 255);
      animCounter = 0;
      state = SKB_RESULT;
      return;
  }
  ++phase;
}

void CMiniGameSoukoban::ResultIdle() {
  // While something is hovered the loop rests, or it would overwrite the look Hover gave the
  // button.
  if (hovered != 0) {
    animCounter = 0;
    return;
  }
  ++animCounter;
  const int32_t set = param == 3 ? 1 : 0;
  // A loop of 240 frames: the figure changes just before each full 60, and the button changes on
  // it.
  if (animCounter == 59 || animCounter == 179) SetLook(260, skb::FigureLook(set, 1));
  if (animCounter == 119 || animCounter == 239) SetLook(260, skb::FigureLook(set, 2));
  if (animCounter == 60 || animCounter == 180) SetLook(318, skb::kOkButtonIdle);
  if (animCounter == 120) SetLook(318, skb::kOkButtonHover);
  if (animCounter >= 240) {
    SetLook(318, skb::kOkButton);
    animCounter = 0;
  }
}

// A loop of 60 frames with two short blinks near its end: the blink look comes at 55 and 59, the
// normal one at 57 and 1.
void CMiniGameSoukoban::PushIconAnimation() {
  ++animCounter;
  if (animCounter == 1 || animCounter == 57) SetLook(233, skb::kPushIcon);
  if (animCounter == 55 || animCounter == 59) SetLook(233, skb::kPushIconBlink);
  if (animCounter >= 60) animCounter = 0;
}

void CMiniGameSoukoban::ToggleMoveMode() {
  // With no smashes left the mode and its icon stay as they are.
  if (smashesLeft <= 0) return;
  if (moveMode == 1) {
    PlaySound(8);
    MgBoard_Show(234, false);
    MgBoard_Show(233, true);
    moveMode = 0;
  } else {
    PlaySound(7);
    MgBoard_Show(234, true);
    MgBoard_Show(233, false);
    moveMode = 1;
  }
}

// ---- the frame -----------------------------------------------------------------------------------

int32_t CMiniGameSoukoban::Update() {
  // A case that breaks without setting state is entered again on the next frame; this is how the
  // waiting states hold.
  switch (state) {
    case SKB_STARTED: state = SKB_OPENING; break;
    case SKB_OPENING: state = SKB_SELECT_OPEN; break;
    case SKB_BANNER_START:
    case SKB_BANNER_CLEAR:
    case SKB_BANNER_GIVEUP:
    case SKB_BANNER_TIMEUP:
      if (!TweensDone()) break;
      MgTween_ClearAll();
      for (int32_t s = 253; s <= 257; ++s) MgBoard_Show(s, false);
      if (state == SKB_BANNER_START) {
        hovered = 0;
        state = SKB_PLAY;
      } else if (state == SKB_BANNER_CLEAR) {
        // Set here and not before, because later steps read a clearScore other than 0 as "stage
        // solved".
        stageData.clearScore = stageData.clearPoint;
        state = SKB_RESULT_OPEN;
      } else if (state == SKB_BANNER_GIVEUP) {
        // Giving up skips the result screen, so the score for the cargos is paid here.
        MiniGame_PayReward(kSoukobanOwner, stageData.cargoScore);
        DecideMenu();
      } else {
        state = SKB_RESULT_OPEN;
      }
      break;
    case SKB_WALK:
      TickTimer();
      // TickTimer can change the state. The walk must stop then, or it would overwrite the new
      // state with SKB_PLAY.
      if (state != SKB_WALK) break;
      if (charMotion.Step()) {
        // charX and charY change when the step is complete; until then they hold the cell the
        // character left.
        charX = charMotion.moves[0].cellX;
        charY = charMotion.moves[0].cellY;
        ShowCharacterLook(facing, false, false, 0);
        state = SKB_PLAY;
      }
      // The view may have moved with the character, so the resting cargos are placed again.
      PlaceCargos();
      break;
    case SKB_SHOCK_BEGIN:
    case SKB_SLIDE_BEGIN:
      PlaySound(11);
      // Falls through to the motion, so the sound plays once and the first step falls in the same
      // frame. Unlike walking and pushing, these motions do not tick the timer here.
      state = state == SKB_SHOCK_BEGIN ? SKB_CARGO_MOTION : SKB_SLIDE_MOTION;
      [[fallthrough]];
    case SKB_CARGO_MOTION:
    case SKB_SLIDE_MOTION:
      if (state == SKB_SLIDE_MOTION) ShowCharacterLook(facing, false, false, 0);
      if (cargoMotion.Step())
        FinishCargoMotion(state == SKB_SLIDE_MOTION ? SKB_SLIDE_DELIVERY : SKB_DELIVERY);
      break;
    case SKB_PUSH_BEGIN:
      PlaySound(5);
      // Speaks on about half of the pushes.
      if (MgRandom(2) == 0) PlayVoice(VOICE_PUSH);
      state = SKB_PUSH_MOTION;
      [[fallthrough]];
    case SKB_PUSH_MOTION: {
      TickTimer();
      if (state != SKB_PUSH_MOTION) break;
      // The character and the cargo can finish on different frames; testing active keeps a
      // finished motion from being stepped again.
      if (charMotion.active && charMotion.Step()) {
        charX = charMotion.moves[0].cellX;
        charY = charMotion.moves[0].cellY;
        ShowCharacterLook(facing, false, false, 0);
      }
      bool delivered = false;
      if (cargoMotion.active && cargoMotion.Step()) {
        const SOUKOBANMOVE& m = cargoMotion.moves[0];
        cargos[m.key].x = m.cellX;
        cargos[m.key].y = m.cellY;
        // The new cell is written first, so that CheckExits sees the cargo where it now stands.
        delivered = CheckExits();
      }
      PlaceCargos();
      // A delivery goes first; otherwise play resumes when both motions have ended.
      if (delivered) state = SKB_DELIVERY;
      else if (!charMotion.active && !cargoMotion.active) state = SKB_PLAY;
      break;
    }
    case SKB_PLAY:
      TickTimer();
      // Tested again because TickTimer may just have ended play.
      if (state == SKB_PLAY) PushIconAnimation();
      break;
    case SKB_DELIVERY: Delivery(); break;
    case SKB_SLIDE_DELIVERY: SlideDelivery(); break;
    case SKB_CUTIN_BEGIN: StartCutIn(); break;
    case SKB_CUTIN:
      if (!TweensDone()) break;
      MgTween_ClearAll();
      for (int32_t s = 248; s <= 252; ++s) MgBoard_Show(s, false);
      PauseEffects(false);
      // Goes back to what the cut-in interrupted, with the effects running again.
      state = returnState;
      break;
    case SKB_BLOCK_BROKEN:
      PlaySound(13);
      state = SKB_PLAY;
      break;
    case SKB_SELECT_OPEN:
      for (int32_t s : kSelectSlots) MgBoard_Show(s, true);
      MgBoard_Show(321, false);
      StepStage(0);
      ShowStageNumber();
      animCounter = 0;
      hovered = 0;
      state = SKB_SELECT;
      break;
    case SKB_SELECT: break;
    case SKB_STAGE_CHOSEN:
      if (!TweensDone()) break;
      MgTween_ClearAll();
      for (int32_t s = 319; s <= 325; ++s) {
        MgBoard_Show(s, false);
        // The turn left the slots at 90 degrees; they are set straight while hidden, ready for the
        // next opening.
        MgBoard_SetRotationXYZ(s, 0.0f, 0.0f, 0.0f);
      }
      ResetPlate();
      PlayVoice(VOICE_CHOSEN);
      // Sets the state itself, which is why none is assigned here.
      ShowBanner(SKB_BANNER_START);
      break;
    case SKB_RESULT_OPEN: {
      ShowResultScreen();
      const int64_t amount = static_cast<int64_t>(stageData.timePoint) * timeLeft + stageData.clearScore +
                             stageData.cargoScore;
      // The same sum as the total line, paid as the screen opens and not tied to the count.
      // ShowResultScreen has already moved the state on, so it is paid once.
      MiniGame_PayReward(kSoukobanOwner, Saturate(amount));
      break;
    }
    case SKB_RESULT_COUNT: ResultPhase(); break;
    case SKB_RESULT: ResultIdle(); break;
    case SKB_BACK_TO_SELECT:
      if (!TweensDone()) break;
      MgTween_ClearAll();
      // The result stays visible behind the select while that turns in, and is hidden when the
      // turn is done.
      for (int32_t s = 258; s <= 318; ++s) MgBoard_Show(s, false);
      ResetPlate();
      for (int32_t s = 319; s <= 325; ++s) MgBoard_SetRotationXYZ(s, 0.0f, 0.0f, 0.0f);
      // Moves on after a solved stage and stops at 99, the largest number two digits can show.
      if (stageData.clearScore != 0 && stage < 99) ++stage;
      state = SKB_SELECT_OPEN;
      break;
    default: break;
  }
  // Runs in every state, so effects started in play fade out even under a banner.
  StepEffects();
  return state;
}

// ---- input ---------------------------------------------------------------------------------------

int32_t CMiniGameSoukoban::HitTest(int32_t x, int32_t y) const {
  // The select and the result have their own boxes and return before the play field is tested, so
  // their areas cannot turn up in another state.
  if (state == SKB_SELECT) {
    if (y >= 195 && y <= 236 && x >= 34 && x <= 66) return SKB_AREA_PREV;
    if (y >= 195 && y <= 236 && x >= 295 && x <= 327) return SKB_AREA_NEXT;
    if (y >= 585 && y <= 624 && x >= 70 && x <= 280) return SKB_AREA_START;
    return 0;
  }
  if (state == SKB_RESULT) {
    if (y >= 447 && y <= 482 && x >= 232 && x <= 322) return SKB_AREA_OK;
    return 0;
  }
  // A negative coordinate becomes a huge unsigned number and so falls outside the field without a
  // test of its own.
  const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
  if (uy < 40 || uy >= 560 || ux >= 360) {
    // The mode button counts as an area only while smashes are left, so it is not hovered or
    // clicked without them.
    if (x >= 211 && x <= 272 && y >= 569 && y <= 630 && smashesLeft > 0) return SKB_AREA_MODE;
    if (x >= 20 && x <= 81 && y >= 569 && y <= 630) return SKB_AREA_MENU;
    return 0;
  }
  const int32_t fy = y - 40;
  // Scales x to the field's height of 520, so that the diagonals of the 360 by 520 field can be
  // compared directly with fy.
  const int32_t d = x * 520 / 360;
  // The two diagonals cut the field into four triangles. At (300, 300), fy is 260 and d is 433:
  // above one diagonal and, as 260 > 87, below the other, which gives right.
  if (fy <= d) return fy > 520 - d ? kSoukobanRight : kSoukobanUp;
  return fy > 520 - d ? kSoukobanDown : kSoukobanLeft;
}

void CMiniGameSoukoban::OnButton(int32_t down, int32_t x, int32_t y) {
  // Acts on the press; a release or any other value is ignored.
  if (down == 1) OnClick(x, y);
}

void CMiniGameSoukoban::OnClick(int32_t x, int32_t y) {
  const int32_t area = HitTest(x, y);
  switch (area) {
    case kSoukobanLeft:
    case kSoukobanRight:
    case kSoukobanUp:
    case kSoukobanDown:
      // HitTest reports field areas in banners and motions too, so the play areas check the state
      // here. The select and result areas come up in their own states alone.
      if (state != SKB_PLAY) break;
      if (moveMode == 1) SmashMove(area);
      else Move(area);
      break;
    case SKB_AREA_MODE:
      if (state == SKB_PLAY) ToggleMoveMode();
      break;
    case SKB_AREA_MENU:
      if (state == SKB_PLAY) ShowBanner(SKB_BANNER_GIVEUP);
      break;
    case SKB_AREA_PREV:
    case SKB_AREA_NEXT:
      StepStage(area == SKB_AREA_PREV ? -1 : 1);
      ShowStageNumber();
      break;
    case SKB_AREA_START: DecideStageSelect(); break;
    case SKB_AREA_OK: DecideMenu(); break;
    default: break;
  }
}

void CMiniGameSoukoban::OnKey(int32_t key) {
  if (state == SKB_PLAY) {
    // These are the Windows virtual-key codes of the arrow keys.
    const int32_t d = key == 0x25 ? kSoukobanLeft : key == 0x26 ? kSoukobanUp : key == 0x27 ? kSoukobanRight
                      : key == 0x28                               ? kSoukobanDown
                                                                  : 0;
    if (d == 0) return;
    if (moveMode == 1) SmashMove(d);
    else Move(d);
  } else if (state == SKB_SELECT) {
    if (key != 0x25 && key != 0x27) return;
    StepStage(key == 0x25 ? -1 : 1);
    ShowStageNumber();
  }
}

// Does in each state what a click on its main button does: change the mode, start the stage or
// leave the result.
bool CMiniGameSoukoban::OnDecide() {
  if (state == SKB_PLAY) ToggleMoveMode();
  else if (state == SKB_SELECT) DecideStageSelect();
  else if (state == SKB_RESULT) DecideMenu();
  return true;
}

void CMiniGameSoukoban::Hover(int32_t area, bool on) {
  if (area == 0) return;
  if (state == SKB_PLAY) {
    // Indexed by the area numbers 1 to 4 of the field; entry 0 is unused.
    static constexpr int32_t kArrow[5] = {0, 239, 240, 237, 238};
    // An arrow is at full strength while hovered and at half strength otherwise.
    if (area >= 1 && area <= 4) MgBoard_SetAlpha(kArrow[area], on ? 255 : 128);
    if (area == SKB_AREA_MENU) SetLook(235, on ? skb::kMenuButtonHover : skb::kMenuButton);
    // Sounds on entering, not on leaving.
    if ((area == SKB_AREA_MENU || area == SKB_AREA_MODE) && on) PlaySound(6);
  } else if (state == SKB_SELECT) {
    if (area == SKB_AREA_PREV) SetLook(324, on ? skb::kPrevArrowHover : skb::kPrevArrow);
    if (area == SKB_AREA_NEXT) SetLook(325, on ? skb::kNextArrowHover : skb::kNextArrow);
    if (area == SKB_AREA_START) MgBoard_Show(321, on);
    if (on) PlaySound(6);
  } else if (state == SKB_RESULT) {
    if (area == SKB_AREA_OK) {
      SetLook(318, on ? skb::kOkButtonHover : skb::kOkButton);
      if (on) PlaySound(6);
    }
  }
}

void CMiniGameSoukoban::OnMouseMove(int32_t x, int32_t y) {
  // Other states leave hovered as it is, which is why the openings of play, select and result set
  // it to 0.
  if (state != SKB_PLAY && state != SKB_SELECT && state != SKB_RESULT) return;
  const int32_t area = HitTest(x, y);
  if (area == hovered) return;
  // The old area is switched off before the new one is lit. An unchanged area returned above, so
  // the sound is not repeated while the pointer stays inside.
  Hover(hovered, false);
  Hover(area, true);
  hovered = area;
}
