// The menu bar and the stage list: a tall map of ten stages, fogged above the first stage not
// yet cleared, scrolled by the wheel, the track and a draggable thumb.
#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_record.h"

namespace {

// Holds the tall map as composed by OpenStageList from slot 226 and the fog, so it has to be
// rebuilt whenever the cleared flags may have changed.
constexpr int32_t kMapSlot = 202;
constexpr int32_t kMapHeight = 1350;

// A button's normal or hover cell (the hover cell lies below the normal one).
void SetCell(int32_t slot, bool hover) {
  // The offset is worked out from the descriptor each time, not from the current cell, so setting
  // the same look twice does no harm.
  const MGSPRITEDEF& d = GB_SpriteDef(slot);
  MgBoard_SetSrcOffset(slot, d.srcX, d.srcY + (hover ? d.height : 0));
}

// Maps hit codes to button slots: 4 to 8 become 266 to 270 (262 + 4 = 266) and 9 becomes 311.
// Other codes give -1, which the caller must test before using the slot.
int32_t MenuSlot(int32_t code) { return code == 9 ? 311 : (code >= 4 && code <= 8 ? 262 + code : -1); }

}  // namespace

// Bit n stands for stage number n, not for the array index, so stages 1 and 3 give 2 + 8 = 10 and
// bit 0 stays clear. HitTest hands the mask to GB_HitStageList.
uint32_t CMiniGameGhostBusters::StagesPresent() const {
  uint32_t mask = 0;
  const int32_t n = data.stageCount < kGbStages ? data.stageCount : kGbStages;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t s = data.stages[i].stageno;
    if (s >= 1 && s <= 10) mask |= 1u << s;
  }
  return mask;
}

// The bar and slot 311 exclude each other: hiding the bar shows 311. To have neither, call
// HideMenuBar.
void CMiniGameGhostBusters::ShowMenuBar(bool bar) {
  MgBoard_Show(310, bar);
  for (int32_t s = 266; s <= 270; ++s) MgBoard_Show(s, bar);
  MgBoard_Show(311, !bar);
}

void CMiniGameGhostBusters::HideMenuBar() {
  ShowMenuBar(false);
  // Has to come after ShowMenuBar(false), which has just turned 311 on.
  MgBoard_Show(311, false);
}

// The button being left is reset before the entered one is lit, so a move straight from one button
// to the next leaves one lit.
void CMiniGameGhostBusters::MenuBarHover(int32_t left, int32_t entered) {
  if (MenuSlot(left) >= 0) SetCell(MenuSlot(left), false);
  if (MenuSlot(entered) >= 0) {
    SetCell(MenuSlot(entered), true);
    PlayEffect(entered == 9 ? "SE_720" : "SE_701");
  }
}

void CMiniGameGhostBusters::OpenStageList() {
  for (int32_t s : {201, 223, 224, 225}) MgBoard_Show(s, true);
  if (MgRecord_FindKey(static_cast<int32_t>(kGbOwner))) {
    MgRecord_LoadData(static_cast<int32_t>(kGbOwner), stageFlags, kGbStageFlags);
  } else {
    // Without a saved record no stage counts as cleared.
    for (int32_t& f : stageFlags) f = 0;
  }
  // Set whatever the record holds; stage numbers start at 1, so this entry belongs to no stage.
  stageFlags[0] = 1;
  if (!MgBoard_IsUsed(kMapSlot)) MgBoard_CreateBlank(kGbOwner, kMapSlot, kBoardWidth, kMapHeight);
  // The base picture is copied in again at each opening and the fog blended over it, since the fog
  // depends on the flags just loaded. The upload comes last so that it carries both.
  MgBoard_CopySlot(kGbOwner, kMapSlot, 226, 0, 0);
  int32_t mask = 0, maskY = 0;
  if (GB_FogMask(GB_FogCount(stageFlags), &mask, &maskY)) MgBoard_BlendSlot(kGbOwner, kMapSlot, mask, 0, maskY, 1);
  MgBoard_UploadSlot(kMapSlot);
  MgBoard_Show(kMapSlot, true);
  // The marks of cleared stages: stage 1 is slot 213, stage 10 is slot 222.
  for (int32_t s = 1; s <= 10; ++s) MgBoard_Show(212 + s, stageFlags[s] != 0);
  stageScrollUpper = kGbStageListUpper;
  stageScrollLower = kGbStageListLower;
  // Must be set before PlaceStageList, which positions everything from it.
  stageScroll = kGbStageListLower;
  PlaceStageList();
  dragging = 0;
  ShowMenuBar(true);
  SetBgm(GBBGM_MENU);
  PlayVoice("DUN_S20033");
}

void CMiniGameGhostBusters::CloseStageList() {
  // The range takes in the hover pictures 203 to 212, so a stage still lit at the click goes dark
  // too.
  for (int32_t s = 201; s <= 228; ++s) MgBoard_Show(s, false);
  HideMenuBar();
}

// Moves the map, the stage pictures, the marks and the thumb together from stageScroll; call it
// after every change of that value.
void CMiniGameGhostBusters::PlaceStageList() {
  const float pos = static_cast<float>(stageScroll);
  MgBoard_SetPos(kMapSlot, 0.0f, pos);
  const MGSPRITEDEF& mark = GB_SpriteDef(213);
  const MGSPRITEDEF& first = GB_SpriteDef(203);
  for (int32_t i = 0; i < 10; ++i) {
    const MGSPRITEDEF& h = GB_SpriteDef(203 + i);
    MgBoard_SetPos(203 + i, h.x, h.y + pos);
    // The distance between mark 213 and picture 203 serves all ten stages: if the first mark sits
    // 10 right of its picture, so does each other mark.
    MgBoard_SetPos(213 + i, h.x + (mark.x - first.x), h.y + (mark.y - first.y) + pos);
  }
  // Kept in a member because HitTest needs the thumb's present place.
  thumbY = GB_StageListThumbY(stageScroll);
  MgBoard_SetPos(225, static_cast<float>(341), thumbY);
}

void CMiniGameGhostBusters::ScrollStageList(int32_t delta) {
  if (delta == 0) return;
  stageScroll = GB_ScrollStageList(stageScroll, delta);
  PlaceStageList();
}

// Turns a board point into a hit code for the given state; Hover and Click read the code by the
// same state, as one number can mean different things on different screens. 0 means nothing was
// hit.
int32_t CMiniGameGhostBusters::HitTest(int32_t st, int32_t x, int32_t y) {
  switch (st) {
    case 12: return GB_HitStageList(x, y, stageFlags, StagesPresent(), stageScroll, thumbY);
    case 8: return GB_HitPartner(x, y, partnerPage);
    case 6: return GB_HitStatus(false, x, y);
    case 14: return GB_HitConfirm(x, y);
    case 26: return GB_HitStatus(true, x, y);
    case 18: return HitWalk(x, y);
    case 25:
    case 32: return HitTestTwoButtons(x, y);
    case 38: return HitTestDefeatPanel(x, y);
    case 40: return GB_HitMenuBar(x, y);
    default: return 0;
  }
}

void CMiniGameGhostBusters::Hover(int32_t st, int32_t code) {
  // hoverCode still holds the code being left; it is not updated here.
  const int32_t left = hoverCode;
  switch (st) {
    case 18: WalkHover(code); break;
    case 25:
    case 32: LeaveQuestionHover(code); break;
    case 38:
      SetCell(107, code == 59);
      break;
    case 40:
      // The result's menu bar changes its looks without sounds.
      if (left >= 4 && left <= 8) SetCell(262 + left, false);
      if (code >= 4 && code <= 8) SetCell(262 + code, true);
      break;
    case 12:
      MenuBarHover(left, code);
      // Codes 35 to 44 are stages 1 to 10, with hover pictures in slots 203 to 212: code 37 lights
      // 205.
      if (left >= 35 && left <= 44) MgBoard_Show(203 + left - 35, false);
      if (code >= 35 && code <= 44) {
        PlayEffect("SE_703");
        MgBoard_Show(203 + code - 35, true);
      }
      break;
    case 6:
    case 26:
      MenuBarHover(left, code);
      break;
    case 14:
      MenuBarHover(left, code);
      if (left == 1 || left == 2) {
        // Each answer has two pictures, 260 and 262 or 261 and 263, and exactly one of the pair is
        // shown at a time.
        MgBoard_Show(left == 1 ? 260 : 261, true);
        MgBoard_Show(left == 1 ? 262 : 263, false);
      }
      if (code == 1 || code == 2) {
        PlayEffect("SE_705");
        MgBoard_Show(code == 1 ? 260 : 261, false);
        MgBoard_Show(code == 1 ? 262 : 263, true);
      }
      break;
    case 8:
      MenuBarHover(left, code);
      // Two slot runs: codes 28 and 29 are slots 177 and 178, codes 30 to 34 are slots 179 to 183.
      if (left >= 28 && left <= 34) SetCell(left <= 29 ? 177 + left - 28 : 179 + left - 30, false);
      if (code >= 28 && code <= 34) {
        SetCell(code <= 29 ? 177 + code - 28 : 179 + code - 30, true);
        PlayEffect(code <= 29 ? "SE_708" : "SE_710");
      }
      break;
    default: break;
  }
}

void CMiniGameGhostBusters::Click(int32_t st, int32_t code) {
  switch (st) {
    case 18: WalkClick(code); break;
    case 25:
    case 32: LeaveQuestionClick(code); break;
    case 38:
      if (code == 59) DropsClick();
      break;
    case 40:
      // GB_MenuBarState gives the state to go to, and 0 serves as "not a menu button". In each
      // case the open screen is closed before the state changes.
      if (GB_MenuBarState(code) != 0) {
        CloseResult();
        state = GB_MenuBarState(code);
      }
      break;
    case 12:
      if (GB_MenuBarState(code) != 0) {
        PlayEffect("SE_702");
        CloseStageList();
        state = GB_MenuBarState(code);
      } else if (code >= 35 && code <= 44) {
        PlayEffect("SE_704");
        // Code 35 is stage 1 and code 44 is stage 10; PrepareRun later looks the stage up by this
        // number.
        selectedStage = code - 34;
        CloseStageList();
        state = 13;
      } else if (code == 60) {
        ScrollStageList(120);
      } else if (code == 61) {
        ScrollStageList(-120);
      } else if (code == 62) {
        dragging = 0;
      }
      break;
    case 14:
      if (code == 1 || code == 2) {
        PlayEffect(code == 1 ? "SE_706" : "SE_707");
        CloseConfirm();
        state = code == 1 ? 15 : 11;
      } else if (GB_MenuBarState(code) != 0) {
        PlayEffect("SE_702");
        CloseConfirm();
        state = GB_MenuBarState(code);
      }
      break;
    case 6:
    case 26:
      if (GB_MenuBarState(code) != 0) {
        PlayEffect("SE_702");
        CloseStatus();
        state = GB_MenuBarState(code);
      } else if (code == 9) {
        PlayEffect("SE_721");
        CloseStatus();
        // WalkClick sets returnState to 18 before it opens this screen, so the back button leads
        // to the walk again.
        state = returnState;
      }
      break;
    case 8:
      if (GB_MenuBarState(code) != 0) {
        PlayEffect("SE_702");
        ClosePartner();
        state = GB_MenuBarState(code);
      } else if (code == 28 || code == 29) {
        PlayEffect("SE_709");
        SelectPartner(code == 28 ? GB_PreviousPartner(partner) : GB_NextPartner(partner), true);
      } else if (code >= 30 && code <= 34) {
        PlayEffect("SE_711");
        ShowPartnerPage(code - 30);
      }
      break;
    default: break;
  }
}
