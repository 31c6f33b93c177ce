// A scenario of the weather, particle and overlay-panel commands through the real frame loop on
// the virtual clock: petals over the field by day, fireflies from an emitter seen through a
// camera, and the panel's bars sliding in; the frame after the slide is the golden one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_texture.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/weather.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "core/sys_settings.h"
#include "support/epa_writer.h"
#include "support/golden.h"
#include "support/graphic_bin_writer.h"
#include "support/harness.h"
#include "support/script_builder.h"
#include "support/test_folder.h"
#include "../../tools/sample_art.h"

using namespace sb;

namespace {

// Fixture that gives the scenario its own folder: SetUp writes the pictures and graphic.bin, Start
// adds the script and brings up storage and graphics, and TearDown undoes the global state. The
// effects, the settings and the device are globals outside the harness, so whatever a test starts
// has to be freed here.
class WeatherSceneE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Test_Folder("e2e_weather_scene");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "graph");
    for (const char* name : {"bg_field_day", "sakura", "firefly", "panel_bar"}) Picture(name);
    GraphicBinWriter defs;
    ASSERT_TRUE(defs.Add("field", "src = bg_field_day.epa\ntype = 1\n"));
    ASSERT_TRUE(defs.Add("bar_top", "src = panel_bar.epa\nxpos = 0\nypos = 0\n"));
    // 648 is 720 - 72, so the bottom bar rests with its lower edge on the screen's edge.
    ASSERT_TRUE(defs.Add("bar_bottom", "src = panel_bar.epa\nxpos = 0\nypos = 648\n"));
    const std::vector<uint8_t> bin = defs.Build();
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Start loads it.
    std::ofstream(dir / "graphic.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    // Start sets a bit in this global, so the value is kept for TearDown to put back.
    savedConfig = ConfigFlags;
  }
  // The particles, panel and effects are released while the device is still up; Gfx_Shutdown comes
  // after them.
  void TearDown() override {
    ConfigFlags = savedConfig;
    Particles_FreeAllAndTrails();
    OverlayPanel_Free();
    SpinSpriteEffect_Clear();
    StreakEffect_Clear();
    Gfx_Shutdown();
    GraphicDefs_Free();
    LooseFiles_Destroy();
    FileLock_Delete();
    // With an error code remove_all doesn't throw, so a file that can't be deleted doesn't fail
    // the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Paints the named sample picture and stores it as an epa file, with mode 2 if it has alpha and
  // 1 if not. An unknown name is a fatal failure, which keeps the test body from running.
  void Picture(const std::string& name) {
    for (const sample_art::PICTURE& p : sample_art::Pictures()) {
      if (name != p.name) continue;
      const std::vector<uint8_t> bytes = EpaWriter_FromBgra(p.alpha ? 2 : 1, p.width, p.height, p.paint());
      std::ofstream(dir / "graph" / (name + ".epa"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return;
    }
    FAIL() << "no picture " << name;
  }
  // Reads the back buffer in rows of 1280 * 4 = 5120 bytes. It returns a value, so it uses EXPECT:
  // the ASSERT macros need a void function.
  static RGBAIMAGE Screen() {
    std::vector<uint32_t> px(1280 * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    return Png_FromBgra(reinterpret_cast<const uint8_t*>(px.data()), 1280, 720, 1280 * 4);
  }
  void Start(const ScriptBuilder& s) {
    ASSERT_TRUE(s.WriteFiles(dir.string()));
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ConfigFlags |= 0x10000000;  // animations on
    FileLock_Init();
    LooseFiles_Create();
    ASSERT_TRUE(h.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
    // The weather draws from the C run-time generator and Util_Random: both start over.
    PlatClock_ResetVirtual();
    // Seeding comes after startup and before the first pass, so each run draws the same numbers
    // and the golden picture can match.
    Crt_Srand(1);
    Util_TestHook_ResetRandom();
  }

  std::filesystem::path dir;
  CHarness h;
  int32_t savedConfig = 0;
};

}  // namespace

TEST_F(WeatherSceneE2E, PetalsFirefliesAndTheSlidingBarsDrawTheGoldenFrame) {
  ScriptBuilder s;
  const int field = s.File("field"), firefly = s.File("firefly"), top = s.File("bar_top"),
            bottom = s.File("bar_bottom");
  // The low byte of each code here is its operand count plus one: 0x0403010E ends in 0E, 14, and
  // takes 13 operands. Adding or dropping an operand means another code.
  s.Op(0x04000004, {Imm(1), field, Imm(3)})
      .Op(0xF0000201)  // petals
      .Op(0x0403000A, {Imm(400), Imm(-200), Imm(0), Imm(-400), Imm(-600), Imm(0), Imm(0), Imm(0), Imm(0)})
      .Op(0x0403010E, {Imm(1), SbWord(firefly), Imm(60), Imm(640), Imm(620), Imm(0), Imm(1000), Imm(100),
                       Imm(600), Imm(20), Imm(-1500), Imm(1000), Imm(300)})
      .Op(0x04030606, {Imm(1), Imm(1), Imm(2), Imm(6), Imm(0)})
      .Op(0x04030606, {Imm(1), Imm(2), Imm(0), Imm(-1000), Imm(0)})
      .Op(0x04030210, {Imm(1), Imm(640), Imm(360), Imm(-1000), Imm(0), Imm(0), Imm(0), Imm(10), Imm(3000),
                       Imm(200), Imm(2500), Imm(1000), Imm(100), Imm(20), Imm(255)})
      .Op(0x04030302, {Imm(120)})
      .Op(0x80050005, {SbWord(top), SbWord(bottom), SbWord(0), SbWord(0)})
      .Op(0x80050102, {Imm(1)})
      .Op(0x80050302, {Imm(0)})
      .Op(0x80050202, {Imm(500)})  // the bars slide in
      .Op(0x01000602, {Imm(0)})   // click wait
      .Op(0x01000001);
  Start(s);
  // Stops at the start of the slide, while the bar is still at its hidden place.
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitOverlayPanel; }, 20));
  CDisplayObject* bar = OverlayPanel_Object(1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->cur.y, -72.0f) << "hidden above the screen";
  // The script reaches the click wait only once the panel wait is over; the limit of 60 passes
  // makes a stuck slide fail instead of hang.
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitClick; }, 60));
  EXPECT_EQ(bar->cur.y, 0.0f);
  EXPECT_EQ(OverlayPanel_Object(2)->cur.y, 648.0f);
  // Checked before the picture, so an effect that never started is told apart from one drawn
  // differently.
  EXPECT_TRUE(SpinSpriteEffect.running);
  EXPECT_TRUE(Particles_Running());
  EXPECT_GT(Particles_DrawCount(), 0);
  // The click wait holds the script while the effects move on. The golden picture belongs to
  // exactly this pass, so another count needs a new picture.
  h.Run(30);
  EXPECT_TRUE(Golden_Match("e2e/weather_scene", Screen()));
}
