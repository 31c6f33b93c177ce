// Full-screen geometry: display size, scale, offsets, border bars and cursor clip per type
// and desktop; the mapping of game coordinates and of mouse positions; the bars as drawn.
#include <cmath>
#include <vector>

#include "gfxdev_fixture.h"

namespace {

// An expected bar by its top-left and bottom-right vertex positions.
struct QUAD {
  float x0, y0, x1, y1;
};

// A full-screen type on a given desktop, with all that the device should hold once it has started.
struct LetterboxCase {
  const char* what;
  int32_t type;
  int deskW, deskH;
  std::vector<PLATSIZE> modes;  // empty: the desktop size only
  uint32_t displayW, displayH;
  // One scale serves both axes. The offsets are the top-left corner of the game area on the
  // display, in display pixels.
  float scale, ox, oy;
  // In the order the device stores them, since they are compared index by index.
  std::vector<QUAD> quads;
  // False means that the start must leave the cursor clip as it found it.
  bool clips;
  PLATRECT clip;
};

// A rectangle that no case expects, so a clip left alone can be told from one that was set.
const PLATRECT kSentinelClip{5, 6, 7, 8};

TEST_F(GfxDevTest, LetterboxPerTypeAndDesktop) {
  // Type 2 scales by the smaller ratio and halves what is left: on 1920 x 1200 the ratios are 1.5
  // and 1.67, so the picture is 1920 x 1080 and 120 spare rows give bars of 60. Type 3 keeps scale
  // 1 and centres: on 1366 x 768 the offsets are 86 / 2 = 43 and 48 / 2 = 24. Type 1 centres in
  // the chosen mode, so 1280 x 800 leaves 40 above and below. Outer bar edges lie one pixel beyond
  // the display.
  const LetterboxCase cases[] = {
      {"type 0 keeps the game size", 0, 1920, 1080, {{1280, 720}, {1920, 1080}}, 1280, 720, 1.0f, 0, 0, {}, false, {}},
      {"type 1 takes the smallest mode of at least 1280 x 720",
       1,
       1920,
       1200,
       {{1024, 768}, {1280, 800}, {1366, 768}, {1920, 1200}},
       1280,
       800,
       1.0f,
       0,
       40,
       {{-1, -1, 1281, 40}, {-1, 760, 1281, 801}},
       true,
       {0, 40, 1280, 760}},
      {"type 2 on 1920 x 1200: bars of 60 above and below",
       2,
       1920,
       1200,
       {},
       1920,
       1200,
       1.5f,
       0,
       60,
       {{-1, -1, 1921, 60}, {-1, 1140, 1921, 1201}},
       true,
       {0, 60, 1920, 1140}},
      {"type 2 on 2560 x 1080: bars of 320 left and right",
       2,
       2560,
       1080,
       {},
       2560,
       1080,
       1.5f,
       320,
       0,
       {{-1, -1, 320, 1081}, {2240, -1, 2561, 1081}},
       true,
       {320, 0, 2240, 1080}},
      {"type 2 on exactly 1280 x 720", 2, 1280, 720, {}, 1280, 720, 1.0f, 0, 0,
       {{-1, -1, 1281, 0}, {-1, 720, 1281, 721}}, true, {0, 0, 1280, 720}},
      {"type 3 on 1280 x 1024: bars of 152 above and below",
       3,
       1280,
       1024,
       {},
       1280,
       1024,
       1.0f,
       0,
       152,
       {{-1, -1, 1281, 152}, {-1, 872, 1281, 1025}},
       false,
       {}},
      {"type 3 on 1920 x 1080: four bars, left and right first",
       3,
       1920,
       1080,
       {},
       1920,
       1080,
       1.0f,
       320,
       180,
       {{-1, -1, 320, 1081}, {1600, -1, 1921, 1081}, {-1, -1, 1921, 180}, {-1, 900, 1921, 1081}},
       false,
       {}},
      {"type 3 on 1366 x 768: whole-pixel offsets", 3, 1366, 768, {}, 1366, 768, 1.0f, 43, 24,
       {{-1, -1, 43, 769}, {1323, -1, 1367, 769}, {-1, -1, 1367, 24}, {-1, 744, 1367, 769}}, false, {}},
      {"type 3 on exactly 1280 x 720: no bars", 3, 1280, 720, {}, 1280, 720, 1.0f, 0, 0, {}, false, {}},
  };
  for (const LetterboxCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, because the case before may have left its own clip.
    PlatInput_ClipCursor(&kSentinelClip);
    ASSERT_EQ(InitFullScreen(c.type, c.deskW, c.deskH, c.modes), GFXINIT_OK);
    const GFXDEVICE& g = GfxDevice;
    EXPECT_EQ(g.device->PresentParams().width, c.displayW);
    EXPECT_EQ(g.device->PresentParams().height, c.displayH);
    EXPECT_EQ(g.displayWidth, static_cast<int32_t>(c.displayW));
    EXPECT_EQ(g.displayHeight, static_cast<int32_t>(c.displayH));
    // Exact comparison works here: the scales 1.0 and 1.5 and the whole offsets have exact float
    // values.
    EXPECT_EQ(g.scaleX, c.scale);
    EXPECT_EQ(g.scaleY, c.scale);
    EXPECT_EQ(g.offsetX, c.ox);
    EXPECT_EQ(g.offsetY, c.oy);
    // Stops the test on a wrong count, since the loop below reads that many stored bars. Type 2 on
    // an exact fit still has two, lying outside the picture or without height inside it; type 3
    // then has none.
    ASSERT_EQ(g.borderQuadCount, static_cast<int32_t>(c.quads.size()));
    for (size_t i = 0; i < c.quads.size(); ++i) {
      const QUAD& q = c.quads[i];
      // Strip order: top left, top right, bottom left, bottom right.
      const float xs[4] = {q.x0, q.x1, q.x0, q.x1}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
      for (int k = 0; k < 4; ++k) {
        const SCREENVERTEX& v = g.borders[i][k];
        EXPECT_EQ(v.x, xs[k]) << "quad " << i << " vertex " << k;
        EXPECT_EQ(v.y, ys[k]) << "quad " << i << " vertex " << k;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        // Opaque black; the texture coordinates stay 0 because the bars use no texture.
        EXPECT_EQ(v.diffuse, 0xFF000000u);
        EXPECT_EQ(v.specular, 0u);
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
      }
    }
    PLATRECT clip{};
    ASSERT_TRUE(PlatInput_GetClipCursor(&clip));
    const PLATRECT want = c.clips ? c.clip : kSentinelClip;
    EXPECT_EQ(clip.left, want.left);
    EXPECT_EQ(clip.top, want.top);
    EXPECT_EQ(clip.right, want.right);
    EXPECT_EQ(clip.bottom, want.bottom);
    GfxDevice_Shutdown();
  }
}

TEST_F(GfxDevTest, FullScreenRefusalsChangeNothing) {
  struct Case {
    const char* what;
    int32_t type;
    int deskW, deskH;
    std::vector<PLATSIZE> modes;
  } cases[] = {
      {"type 3 on a desktop below 1280 x 720", 3, 1024, 768, {}},
      {"type 3 on a desktop too low", 3, 1920, 700, {}},
      {"type 1 without a mode of 1280 x 720", 1, 1920, 1080, {{1024, 768}, {1280, 700}}},
      {"unknown type", 4, 1920, 1080, {}},
      {"negative type", -1, 1920, 1080, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A working windowed device comes first, so a refusal has something it could damage.
    ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
    // An empty list stands for a single mode of the desktop's own size.
    PlatHeadless_SetDesktop(c.deskW, c.deskH, c.modes.empty() ? std::vector<PLATSIZE>{{c.deskW, c.deskH}} : c.modes);
    TGFXSETTINGS::fullScreen = true;
    TGFXSETTINGS::type = c.type;
    // Called directly rather than through GfxDevice_Init, so the refusal meets the device that is
    // already running.
    EXPECT_EQ(GfxDevice_CreateFullscreen(), 0);
    EXPECT_EQ(GfxDevice.borderQuadCount, 0);
    EXPECT_EQ(GfxDevice.displayWidth, 0);
    // The windowed device stays as it was.
    EXPECT_TRUE(GfxDevice.device->PresentParams().windowed);
    GfxDevice_Shutdown();
    // The next pass starts in a window again.
    TGFXSETTINGS::fullScreen = false;
  }
}

TEST_F(GfxDevTest, DisplayModeSearchTakesTheSmallestFit) {
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  struct Case {
    std::vector<PLATSIZE> modes;
    bool found;
    int32_t w, h;
  } cases[] = {
      {{{800, 600}, {1280, 720}, {1920, 1080}}, true, 1280, 720},
      {{{1280, 1024}, {1360, 768}, {1920, 1080}}, true, 1280, 1024},  // the first fit stays: 1360 is wider
      {{{1024, 768}, {1280, 768}, {1280, 800}}, true, 1280, 768},
      {{{640, 480}, {1280, 600}}, false, 1280, 720},
  };
  for (const Case& c : cases) {
    PlatHeadless_SetDesktop(1920, 1080, c.modes);
    // Both values go in as the smallest size wanted and come out as the mode found; without a fit
    // they keep 1280 x 720.
    int32_t w = 1280, h = 720;
    // Width decides before height: 1280 x 1024 is kept over 1360 x 768 although the latter has
    // fewer pixels, and at equal width 768 rows win over 800.
    EXPECT_EQ(GfxDevice_FindDisplayMode(w, h), c.found);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST_F(GfxDevTest, MouseMapsBackToGameCoordinatesWithoutClamping) {
  struct Case {
    const char* what;
    bool fullScreen;
    int32_t type;
    int deskW, deskH;
    // The position as a mouse message carries it: x in the low 16 bits, y in the high 16.
    uint32_t packed;
    int32_t x, y;
  } cases[] = {
      {"type 2: top edge of the game area", true, 2, 1920, 1200, (60u << 16) | 960u, 640, 0},
      {"type 2: in the upper bar", true, 2, 1920, 1200, 0u, 0, -40},
      {"type 2: bottom-right pixel", true, 2, 1920, 1200, (1199u << 16) | 1919u, 1279, 759},
      {"type 2 on 2560 x 1080: in the left bar", true, 2, 2560, 1080, (540u << 16) | 0u, -213, 360},
      {"type 2 on 2560 x 1080: the game area's corner", true, 2, 2560, 1080, 320u, 0, 0},
      {"type 3 on 1280 x 1024", true, 3, 1280, 1024, (152u << 16) | 0u, 0, 0},
      {"type 3 in the upper bar", true, 3, 1280, 1024, (100u << 16) | 100u, 100, -52},
      {"type 0: unchanged and unsigned", true, 0, 1920, 1080, 0xFFFF0005u, 5, 65535},
      {"windowed: signed", false, 1, 1920, 1080, 0xFFFF0005u, 5, -1},
      {"windowed: signed both", false, 1, 1920, 1080, 0x8000FFFFu, -1, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fullScreen) {
      ASSERT_EQ(InitFullScreen(c.type, c.deskW, c.deskH), GFXINIT_OK);
    } else {
      ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
    }
    // Values no case expects, so an output that was not written shows up.
    int32_t x = 12345, y = 12345;
    // Takes off the offset, then divides by the scale and drops the fraction towards zero: in the
    // left bar (0 - 320) / 1.5 = -213.3 gives -213. Nothing is clamped: row 1199 gives (1199 - 60)
    // / 1.5 = 759, below the 720 game rows. The halves are signed in a window, where 0xFFFF is -1,
    // but unsigned for type 0, where it is 65535.
    GfxDevice_MapMouseToGame(c.packed, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    // Either output may be left out.
    int32_t only = 0;
    GfxDevice_MapMouseToGame(c.packed, &only, nullptr);
    EXPECT_EQ(only, c.x);
    GfxDevice_MapMouseToGame(c.packed, nullptr, &only);
    EXPECT_EQ(only, c.y);
    // Suspending the mapping does not change the mouse mapping.
    GfxDevice_SuspendMapping();
    GfxDevice_MapMouseToGame(c.packed, &x, &y);
    EXPECT_EQ(x, c.x);
    // Undone within the pass, so the next case starts with the mapping active.
    GfxDevice_ResumeMapping();
    GfxDevice_Shutdown();
    TGFXSETTINGS::fullScreen = false;
  }
}

TEST_F(GfxDevTest, GameCoordinatesMapToTheScreen) {
  // Type 2 on 1920 x 1200: scale 1.5, offset (0, 60).
  ASSERT_EQ(InitFullScreen(2, 1920, 1200), GFXINIT_OK);
  float x = 640, y = 360;
  GfxDevice_MapPoint(x, y);
  // 640 x 1.5 = 960, and 360 x 1.5 + 60 = 600.
  EXPECT_EQ(x, 960.0f);
  EXPECT_EQ(y, 600.0f);
  EXPECT_EQ(GfxDevice_MapX(100), 150.0f);
  EXPECT_EQ(GfxDevice_MapY(100), 210.0f);
  // Pixel positions are half a pixel less than mapped points, so that vertices fall on pixel
  // edges: 1279 x 1.5 - 0.5 = 1918.
  EXPECT_EQ(GfxDevice_MapPixelX(0), -0.5f);
  EXPECT_EQ(GfxDevice_MapPixelY(0), 59.5f);
  EXPECT_EQ(GfxDevice_MapPixelX(1279), 1918.0f);
  float left = 0, right = 0, top = 0, bottom = 0;
  // Centres a width in the 1280 game columns, then maps both ends: 640 wide runs from 320 to 960,
  // on screen from 480 to 1440. The height works alike, plus the offset: 180 to 540 becomes 330 to
  // 870.
  GfxDevice_MapSpanX(left, right, 640);
  EXPECT_EQ(left, 480.0f);
  EXPECT_EQ(right, 1440.0f);
  GfxDevice_MapSpanY(top, bottom, 360);
  EXPECT_EQ(top, 330.0f);
  EXPECT_EQ(bottom, 870.0f);
  // With the mapping active the bounds are the whole display, bars included: row 1199 lies in the
  // lower bar.
  EXPECT_TRUE(GfxDevice_IsInGameArea(1919, 1199));
  EXPECT_FALSE(GfxDevice_IsInGameArea(1920, 0));  // x equal to the display width
  EXPECT_FALSE(GfxDevice_IsInGameArea(0, 1200));
  EXPECT_FALSE(GfxDevice_IsInGameArea(-1, 0));

  // Suspended (drawing into a render target): the identity and the game area, counted.
  GfxDevice_SuspendMapping();
  GfxDevice_SuspendMapping();
  // Two suspensions and one resumption leave the count at 1, so the mapping is still off.
  GfxDevice_ResumeMapping();
  x = 640, y = 360;
  GfxDevice_MapPoint(x, y);
  EXPECT_EQ(x, 640.0f);
  EXPECT_EQ(y, 360.0f);
  // The half pixel is still taken off; suspending drops just scale and offset.
  EXPECT_EQ(GfxDevice_MapPixelY(0), -0.5f);
  GfxDevice_MapSpanX(left, right, 640);
  EXPECT_EQ(left, 320.0f);
  EXPECT_EQ(right, 960.0f);
  // Inside the 1920 wide display, but past the 1280 columns that bound a suspended mapping.
  EXPECT_FALSE(GfxDevice_IsInGameArea(1300, 0));
  GfxDevice_ResumeMapping();
  // A count of -1 would make the next suspension reach 0 and leave the mapping on.
  GfxDevice_ResumeMapping();  // never below zero
  EXPECT_EQ(GfxDevice.mappingSuspend, 0);
  EXPECT_EQ(GfxDevice_MapX(100), 150.0f);
  GfxDevice_Shutdown();

  // Type 3 on 1280 x 1024: an offset alone.
  ASSERT_EQ(InitFullScreen(3, 1280, 1024), GFXINIT_OK);
  EXPECT_EQ(GfxDevice_MapY(0), 152.0f);
  // 10 + 152 - 0.5 = 161.5.
  EXPECT_EQ(GfxDevice_MapPixelY(10), 161.5f);
  GfxDevice_MapSpanY(top, bottom, 720);
  EXPECT_EQ(top, 152.0f);
  EXPECT_EQ(bottom, 872.0f);
  EXPECT_TRUE(GfxDevice_IsInGameArea(100, 1023));
  GfxDevice_Shutdown();

  // Type 0, and a window: every point maps to itself.
  for (bool full : {true, false}) {
    if (full) {
      ASSERT_EQ(InitFullScreen(0, 1280, 720), GFXINIT_OK);
    } else {
      TGFXSETTINGS::fullScreen = false;
      ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
    }
    // A fraction shows that the identity does not round.
    x = 17.25f, y = 3;
    GfxDevice_MapPoint(x, y);
    EXPECT_EQ(x, 17.25f);
    EXPECT_EQ(y, 3.0f);
    EXPECT_EQ(GfxDevice_MapPixelX(0), -0.5f);
    EXPECT_TRUE(GfxDevice_IsInGameArea(1279, 719));
    EXPECT_FALSE(GfxDevice_IsInGameArea(1280, 719));
    GfxDevice_Shutdown();
  }
}

TEST_F(GfxDevTest, AScaledWindowMapsTheMouseAndClipThroughTheDisplay) {
  // Type 1 picks a 1280 x 800 back buffer, but the window covers the 1920 x 1200 desktop and
  // shows the picture scaled: mouse positions and the clip convert between the two.
  CreateWindow();
  // The window has to exist by now, since its client area supplies the second scale.
  ASSERT_EQ(InitFullScreen(1, 1920, 1200, {{1280, 800}, {1920, 1200}}), GFXINIT_OK);
  EXPECT_EQ(PlatWindow_ClientRect().right, 1920);
  EXPECT_EQ(GfxDevice.displayWidth, 1280);
  int32_t x = 0, y = 0;
  // Window to back buffer first, by 1280 / 1920: (960, 60) becomes (640, 40). Then the offset of
  // 40 comes off, which gives row 0.
  GfxDevice_MapMouseToGame((60u << 16) | 960u, &x, &y);
  EXPECT_EQ(x, 640);
  EXPECT_EQ(y, 0);
  GfxDevice_MapMouseToGame((1199u << 16) | 1919u, &x, &y);
  EXPECT_EQ(x, 1279);
  EXPECT_EQ(y, 759);
  PLATRECT clip{};
  ASSERT_TRUE(PlatInput_GetClipCursor(&clip));
  EXPECT_EQ(clip.left, 0);
  // The clip goes the other way, from back buffer to window: rows 40 and 760 times 1.5 are 60 and
  // 1140.
  EXPECT_EQ(clip.top, 60);
  EXPECT_EQ(clip.right, 1920);
  EXPECT_EQ(clip.bottom, 1140);
}

TEST_F(GfxDevTest, BordersAreDrawnBlackAroundTheGameArea) {
  // A pixel of the back buffer and whether a bar covers it. The probes sit in pairs on both sides
  // of an edge, such as rows 59 and 60, so a bar one pixel off fails.
  struct Probe {
    int x, y;
    bool black;
  };
  struct Case {
    const char* what;
    int32_t type;
    int w, h;
    std::vector<Probe> probes;
  } cases[] = {
      {"type 2, above and below", 2, 1920, 1200,
       {{0, 0, true}, {960, 59, true}, {960, 60, false}, {0, 600, false}, {1919, 1139, false}, {960, 1140, true},
        {1919, 1199, true}}},
      {"type 3, four bars", 3, 1920, 1080,
       {{319, 500, true}, {320, 500, false}, {1599, 500, false}, {1600, 500, true}, {800, 179, true},
        {800, 180, false}, {800, 899, false}, {800, 900, true}}},
      {"type 0, none", 0, 1280, 720, {{0, 0, false}, {1279, 719, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(InitFullScreen(c.type, c.w, c.h), GFXINIT_OK);
    // White everywhere first, so black can come from the bars alone.
    GfxDevice.device->Clear(GPU_CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    GfxDevice.device->BeginScene();
    GfxDevice_DrawBorders();
    GfxDevice.device->EndScene();
    // Type 0 has no bars to draw, so its draw mode is not checked.
    if (c.type != 0) {
      EXPECT_EQ(GfxDevice.drawMode, DRAWMODE_COLOURED_POINT);
    }
    std::vector<uint32_t> back = TReadBackBuffer();
    for (const Probe& p : c.probes)
      EXPECT_EQ(back[size_t(p.y) * c.w + p.x], p.black ? 0xFF000000u : 0xFFFFFFFFu) << p.x << ", " << p.y;
    GfxDevice_Shutdown();
  }
}

TEST_F(GfxDevTest, NoBordersInAWindow) {
  ASSERT_EQ(InitFullScreen(2, 1920, 1200), GFXINIT_OK);
  TGFXSETTINGS::fullScreen = false;  // the setting says window: no bars even on this device
  int calls = 0;
  // Set after the start, so it counts the calls of GfxDevice_DrawBorders alone; not even a draw
  // mode may be sent.
  GfxDevice_TestHook_SetSpy([&](const GFXDEVICECALL&) { ++calls; });
  GfxDevice_DrawBorders();
  EXPECT_EQ(calls, 0);
}

}  // namespace
