/*
 * Scrolls a menu panel by moving one tall texture up the board while its masks stay in place. The
 * kind picks the panel's y, visible height and mask; added images grow the content height, from
 * which Finish derives the scroll limit that the wheel and thumb rely on. The slots are fixed, so
 * only one panel can hold content at a time.
 */
#include "minigame/dungeon/gb_scroll_panel.h"

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"

namespace {

constexpr int32_t kMaskI = 306, kMaskJ = 309, kTexture = 307, kMaskImage = 308;
constexpr int32_t kTextureHeight = 1024;
constexpr int32_t kWheelStep = 9;

struct PANELKIND {
  float y;
  int32_t visible;
  const char* mask;
};
constexpr PANELKIND kKinds[3] = {{398.0f, 154, "mg07_st_mask"}, {300.0f, 154, "mg07_cf_mask"}, {200.0f, 160, "mg07_rs_mask"}};

}  // namespace

void CGBScrollPanel::Create(int32_t k) {
  // Frees the four slots of an earlier panel before they are made again.
  Close();
  if (k < 0 || k > 2) k = 0;
  kind = k;
  MgBoard_CreateMaskPair(kGbOwner, kMaskI, kMaskJ, kBoardWidth, kBoardHeight);
  MgBoard_CreateBlank(kGbOwner, kTexture, kBoardWidth, kTextureHeight);
  textureX = 0.0f;
  textureY = kKinds[k].y;
  visibleHeight = kKinds[k].visible;
  MgBoard_LoadImage(kGbOwner, kKinds[k].mask, kMaskImage);
  contentHeight = 0;
  position = 0;
  maximum = 0;
  MgBoard_SetDrawMode(kMaskImage, 1);
  MgBoard_SetPos(kMaskI, 0.0f, 0.0f);
  MgBoard_SetPos(kMaskImage, 0.0f, 0.0f);
  MgBoard_SetPos(kTexture, textureX, textureY);
}

void CGBScrollPanel::AddImage(const MGSPRITEDEF& def, int32_t x, int32_t y) {
  MgBoard_BlendFile(kTexture, def, x, y, 0);
  // Keeps the lowest bottom edge, so images may be added in any order.
  if (y + def.height > contentHeight) contentHeight = y + def.height;
}

void CGBScrollPanel::Finish() {
  MgBoard_UploadSlot(kTexture);
  // Content of 400 in a 154 window scrolls by 246; content that fits gives 0, which also hides the
  // thumb.
  maximum = contentHeight > visibleHeight ? contentHeight - visibleHeight : 0;
}

void CGBScrollPanel::Open() {
  for (int32_t s : {kMaskI, kTexture, kMaskJ, kMaskImage}) MgBoard_Show(s, true);
  position = 0;
  ShowBar(true);
  open = 1;
}

void CGBScrollPanel::Close() {
  ShowBar(false);
  for (int32_t s : {kMaskI, kMaskJ, kTexture, kMaskImage}) MgBoard_FreeSlot(kGbOwner, s);
  open = 0;
}

void CGBScrollPanel::OnWheel(int32_t delta) {
  if (!open || delta == 0) return;
  if (delta < 0) {
    // A negative delta moves down the content; the last step is cut short, as in 0, 9, 18, 20 for
    // a maximum of 20.
    position = position + kWheelStep > maximum ? maximum : position + kWheelStep;
  } else {
    position = position - kWheelStep < 0 ? 0 : position - kWheelStep;
  }
  MgBoard_SetPos(kTexture, textureX, textureY - static_cast<float>(position));
  UpdateThumb();
}

void CGBScrollPanel::SetupBar(int32_t bar, int32_t thumb, float top, float bottom) {
  barSlot = bar;
  thumbSlot = thumb;
  thumbTop = top;
  thumbBottom = bottom;
  range = bottom - top;
  float y = 0.0f;
  thumbX = 0.0f;
  // The thumb's x is read from the board, so its slot must be placed before this call.
  if (thumb) MgBoard_GetPos(thumb, &thumbX, &y);
}

void CGBScrollPanel::ShowBar(bool on) {
  if (barSlot) MgBoard_Show(barSlot, on);
  if (thumbSlot) MgBoard_Show(thumbSlot, on && maximum != 0);
}

void CGBScrollPanel::UpdateThumb() {
  // A maximum of 0 would divide by zero below.
  if (!thumbSlot || maximum == 0) return;
  MgBoard_SetPos(thumbSlot, thumbX, thumbTop + static_cast<float>(position) * range / static_cast<float>(maximum));
}
