/*
 * Starts graphics on a headless window before each test, stops them after it, and builds the small
 * objects the scene tests use. Tear-down undoes the set-up in reverse, so the graphics stop while
 * their window still exists. Pixels hands back an unlisted object that the caller must insert or
 * destroy, Colour a listed one by its id, and TMakeChild one that hangs on its parent.
 */
#include "scene_fixture.h"

#include "platform/platform.h"

namespace {
intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }
}  // namespace

void SceneTest::SetUp() {
  GraphicsFolder::SetUp();
  PlatHeadless_ResetWindow();
  GfxDevice_BindSettings(GFXSETTINGS{});
  PLATWINDOWDESC d;
  d.titleSjis = "scene";
  d.wndProc = DefProc;
  ASSERT_TRUE(PlatWindow_Create(d));
  ASSERT_EQ(Gfx_Startup("scene", kRendererDirect3D), 1);
}

void SceneTest::TearDown() {
  Gfx_Shutdown();
  PlatWindow_Destroy();
  PlatHeadless_ResetWindow();
  GraphicsFolder::TearDown();
}

CDisplayObject* SceneTest::Pixels(int32_t w, int32_t h, int32_t layer, uint32_t argb) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
  return CDisplayObject::CreateFromPixels(px.data(), w, h, layer, false);
}

uint32_t SceneTest::Colour(int32_t layer, uint32_t id) {
  return SceneList_CreateColourObject(0x10000000u, 0xFF000000u, layer, id);
}

std::vector<int32_t> SceneTest::Layers() {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < SceneList.count; ++i) out.push_back(SceneList.slots[i]->layer);
  return out;
}

CDisplayObject* TMakeChild(CDisplayObject* parent, uint32_t attach) {
  CDisplayObject* child = CDisplayObject::CreateColour(0x10000000u, 10, 10, 0xFFFFFFFFu);
  // A refused child has no parent to destroy it with, so it is destroyed here and the caller gets
  // null.
  if (child && !CDisplayObject::InsertChild(parent, child, attach)) {
    CDisplayObject::Destroy(child, true);
    return nullptr;
  }
  return child;
}
