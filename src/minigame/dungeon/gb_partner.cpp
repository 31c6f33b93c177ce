// The partner screen (one of three partners, its stats and five information pages) and the
// digit rows every screen shows numbers with.
#include <cstdio>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_random.h"

namespace {

constexpr int32_t kPortraitSlot = 162;
constexpr int32_t kPageSlot = 189;
constexpr int32_t kDigitW = 16, kDigitH = 24;

// Positions of each family.
constexpr int32_t kFamilyPositions[6] = {5, 4, 4, 4, 3, 6};

// The digit cells of a family lie in one row of the digit sheet, 0 to 9 from the left; the glove
// family's sign cells (plus, minus) follow its 9.
void DigitCell(int32_t family, int32_t digit, int32_t* x, int32_t* y) {
  *x = digit * kDigitW;
  *y = family * kDigitH;
}

const char* const kPartnerLines[3][3] = {
    {"BEL_S20033", "BEL_S20034", "BEL_S20035"},
    {"GIM_S20015", "GIM_S20016", "GIM_S20017"},
    {"FOS_S20015", "FOS_S20016", "FOS_S20017"},
};

const GBCHARA* FindChara(const GBDATA& data, int32_t charano) {
  const int32_t n = data.charaCount < kGbCharas ? data.charaCount : kGbCharas;
  for (int32_t i = 0; i < n; ++i) {
    if (data.charas[i].charano == charano) return &data.charas[i];
  }
  return nullptr;
}

void SetCell(int32_t slot, bool hover) {
  const MGSPRITEDEF& d = GB_SpriteDef(slot);
  MgBoard_SetSrcOffset(slot, d.srcX, d.srcY + (hover ? d.height : 0));
}

}  // namespace

void CMiniGameGhostBusters::ShowDigitRow(int32_t family, int32_t firstSlot, int64_t value) {
  if (family < 0 || family > 5) return;
  const bool isSigned = family == GBDIGIT_GLOVE;
  const GBDIGITROW row = GB_DigitRow(value, kFamilyPositions[family], isSigned);
  for (int32_t i = 0; i < row.positions; ++i) {
    int32_t x = 0, y = 0;
    DigitCell(family, row.digits[i], &x, &y);
    MgBoard_SetSrcOffset(firstSlot + i, x, y);
    MgBoard_Show(firstSlot + i, row.shown[i]);
  }
  if (isSigned) {
    // The sign sprite (156 + row) stands in front of the first shown position.
    const int32_t signSlot = 156 + (firstSlot - 140) / 4;
    int32_t x = 0, y = 0;
    DigitCell(family, row.negative ? 11 : 10, &x, &y);
    MgBoard_SetSrcOffset(signSlot, x, y);
    float px = 0.0f, py = 0.0f;
    MgBoard_GetPos(firstSlot + row.firstShown, &px, &py);
    MgBoard_SetPos(signSlot, px - static_cast<float>(kDigitW), py);
  }
}

void CMiniGameGhostBusters::OpenPartner() {
  for (int32_t s = 161; s <= 189; ++s) MgBoard_Show(s, true);
  const int32_t page = partnerPage;
  SelectPartner(partner, false);
  ShowPartnerPage(page);
  ShowMenuBar(true);
  SetBgm(GBBGM_MENU);
  PlayVoice("DUN_S20036");
}

void CMiniGameGhostBusters::ClosePartner() {
  for (int32_t s = 161; s <= 189; ++s) MgBoard_Show(s, false);
  MgBoard_FreeSlot(kGbOwner, kPortraitSlot);
  MgBoard_FreeSlot(kGbOwner, kPageSlot);
  HideMenuBar();
  ApplyCarryLimit();
}

void CMiniGameGhostBusters::SelectPartner(int32_t which, bool withVoice) {
  if (which < 1 || which > 3) which = 1;
  char name[32];
  std::snprintf(name, sizeof name, "mg07_ps_chara%d", which);
  MgBoard_FreeSlot(kGbOwner, kPortraitSlot);
  GB_LoadImageAt(kPortraitSlot, name, 0.0f, 0.0f);
  if (withVoice) PlayVoice(kPartnerLines[which - 1][MgRandom(3) % 3]);
  const GBCHARA* c = FindChara(data, which);
  ShowDigitRow(GBDIGIT_PARTNER, 164, c ? c->atk[0] : 0);
  ShowDigitRow(GBDIGIT_PARTNER, 168, c ? c->def[0] : 0);
  ShowDigitRow(GBDIGIT_PARTNER, 172, c ? c->spd[0] : 0);
  partner = which;
  ShowPartnerPage(0);
}

void CMiniGameGhostBusters::ShowPartnerPage(int32_t page) {
  if (page < 0 || page > 4) page = 0;
  SetCell(179 + partnerPage, false);
  // Every other tab shows its button: the screen opens with all of its slots shown.
  for (int32_t p = 0; p < 5; ++p) {
    MgBoard_Show(179 + p, p != page);
    MgBoard_Show(184 + p, p == page);
  }
  char name[32];
  std::snprintf(name, sizeof name, "mg07_ps_page%d%d", partner, page + 1);
  MgBoard_FreeSlot(kGbOwner, kPageSlot);
  GB_LoadImageAt(kPageSlot, name, 0.0f, 0.0f);
  partnerPage = page;
}
