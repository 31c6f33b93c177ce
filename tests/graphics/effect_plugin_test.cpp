// The screen-effect plug-in host with a plug-in the test scripts (tests/data/effect_scripted)
// and with the project's mosaic: safe loading, the negotiation, the life cycle of slots and
// libraries, the information exchange, the frames of each output kind, a device loss, and the
// mosaic's frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../data/effect_scripted/scripted_effect.h"
#include "core/frame_clock.h"
#include "gfxdev_fixture.h"
#include "graphics/effect_plugin.h"
#include "graphics/effect_plugin_api.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"
#include "platform/library.h"
#include "platform/msgbox.h"
#include "render_fixture.h"
#include "vm/variables.h"
#include "support/golden.h"
#include "support/scoped_env.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Drives the effect host through its public calls and checks what the plug-in saw and what reached
// the screen. A test sets the plug-in's answers with Script, loads it into a slot, builds an old
// and a new picture with TwoScenes, starts the effect, and steps it with Transition_Advance using
// times counted from the value Start returned. The plug-in writes each call it logs into one
// string, which Log splits for comparison. Script settings and log live in the library instance
// that lib_ keeps open, so they outlast the host's own loads and unloads. Tests that loop end the
// effect before they reuse its slot.
constexpr uint32_t kOldColour = 0xFF3366CCu, kNewColour = 0xFFCC6633u;

// A script in which everything goes well: zeroed fields mean no refused modes, no information
// wanted and a successful start. Tests change single fields to provoke one deviation at a time.
SCRIPTEDEFFECT Config(uint32_t caps) {
  SCRIPTEDEFFECT c{};
  c.version = EFFECT_API_VERSION;
  c.caps = caps;
  c.finishAt = 1000;
  c.colour = 0xFF10E020u;
  return c;
}

// Each entry ends with a semicolon, so "Start(500);End;" gives two strings, and text after the
// last semicolon is dropped. An empty log gives an empty vector, on which back() must not be
// called.
std::vector<std::string> Split(const std::string& log) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = log.find(';', from)) != std::string::npos; from = at + 1) out.push_back(log.substr(from, at - from));
  return out;
}

class EffectPlugins : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    CopyPlugins();
  }
  // Separate from SetUp so that the letterboxed fixture can run it after starting the device in
  // its own way. It needs root_ to exist already, and copy_file throws if a built plug-in is
  // absent.
  void CopyPlugins() {
    for (const char* name : {"effect_scripted.so", "effect_nocaps.so"})
      fs::copy_file(fs::path(MORVA_BINARY_DIR) / "test_plugins" / name, root_ / name);
    fs::copy_file(fs::path(MORVA_BINARY_DIR) / "plugins" / "mosaic.so", root_ / "mosaic.so");
    // The test's own handle: the host's loads of the same file get this instance.
    lib_ = PlatLib_Load(root_.string().c_str(), "effect_scripted.so");
    ASSERT_NE(lib_, nullptr);
    // Both pointers lead into the library, so they are valid only while lib_ stays loaded.
    configure_ = reinterpret_cast<ScriptedConfigureFn>(PlatLib_GetExport(lib_, "Scripted_Configure"));
    log_ = reinterpret_cast<ScriptedLogFn>(PlatLib_GetExport(lib_, "Scripted_Log"));
    ASSERT_TRUE(configure_ && log_);
    // Boxes are recorded globally; clearing them lets a test count only those its own loads raise.
    PlatHeadless_ClearBoxes();
  }
  // The order matters: the running effect ends while its library is still loaded, then the slots
  // let go, then the test's own handle, and the base fixture is torn down last.
  void TearDown() override {
    Transition_End();
    EffectPlugin_UnloadAll();
    PlatLib_Unload(lib_);
    RenderTest::TearDown();
  }
  // Callers often pass a temporary, so the pointer is good only for the duration of this call.
  void Script(const SCRIPTEDEFFECT& c) { configure_(&c); }
  // The device services the scripted plug-in was handed (through the callback).
  const EFFECTDEVICE* Device() const {
    using DeviceFn = const EFFECTDEVICE* (*)();
    auto fn = reinterpret_cast<DeviceFn>(PlatLib_GetExport(lib_, "Scripted_Device"));
    return fn ? fn() : nullptr;
  }
  std::vector<std::string> Log() const { return Split(log_()); }
  // Keeps only the mode negotiation, in call order; rfind with position 0 matches the prefix alone
  // and not a later occurrence.
  std::vector<std::string> SetModes() const {
    std::vector<std::string> out;
    for (const std::string& s : Log())
      if (s.rfind("SetMode", 0) == 0) out.push_back(s);
    return out;
  }
  // The old picture shown, the new one built.
  void TwoScenes() {
    CDisplayObject* old = Solid(1280, 720, kOldColour, 1, 0.0f, 0.0f);
    // This frame puts the old picture on the screen. The new one is only built, not rendered here,
    // so the effect's start has to capture both: the old from what was shown, the new from the
    // scene list.
    Frame();
    SceneList_DeleteObject(old);
    Solid(1280, 720, kNewColour, 1, 0.0f, 0.0f);
  }

  PLATLIB* lib_ = nullptr;
  ScriptedConfigureFn configure_ = nullptr;
  ScriptedLogFn log_ = nullptr;
};

// The numbers in a logged SetMode are the source, work and output kinds in that order: BB appears
// as 8, WL as 400 and D as 80000. In the second case the plug-in answers BB, so the host keeps
// source and work and moves the output on from 80000 to 40000.
TEST_F(EffectPlugins, NegotiationTriesOutputsThenSourcesThenWorksAndFollowsTheAnswers) {
  constexpr uint32_t D = EFFECT_OUTPUT_DEVICE, L = EFFECT_OUTPUT_TEXLIST, BB = EFFECT_SOURCE_BACKBUFFER,
                     SL = EFFECT_SOURCE_TEXLIST, WL = EFFECT_WORK_TEXLIST, WS = EFFECT_WORK_SURFACE;
  struct CASE {
    const char* what;
    uint32_t caps;
    // Answers to successive SetMode calls. Calls beyond the list are accepted, which is why an
    // empty list loads at the first try.
    std::vector<uint32_t> answers;
    std::vector<std::string> calls;
    bool loads;
  };
  const CASE cases[] = {
      {"device, texture list, back buffer: that first", D | WL | BB, {}, {"SetMode(8,400,80000)"}, true},
      {"the source kind as answer: next output kind", D | L | BB | SL | WL, {BB},
       {"SetMode(8,400,80000)", "SetMode(8,400,40000)"}, true},
      {"the output kind as answer: next source kind", D | BB | SL | WL, {D},
       {"SetMode(8,400,80000)", "SetMode(4,400,80000)"}, true},
      {"another answer: next work kind", D | BB | WL | WS, {5},
       {"SetMode(8,400,80000)", "SetMode(8,200,80000)"}, true},
      {"nothing taken: the slot stays empty", D | BB | WL, {5}, {"SetMode(8,400,80000)"}, false},
      {"no kinds at all", 0, {}, {}, false},
  };
  // All cases use slot 0 without unloading, so each load also has to replace what the case before
  // left there.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    SCRIPTEDEFFECT config = Config(c.caps);
    for (size_t i = 0; i < c.answers.size(); ++i) config.setModeAnswers[i] = c.answers[i];
    config.setModeCount = static_cast<uint32_t>(c.answers.size());
    Script(config);
    EXPECT_EQ(EffectPlugin_Load(0, "effect_scripted.so"), c.loads);
    EXPECT_EQ(SetModes(), c.calls);
    // After a refusal the name must be empty too, although the previous case filled the same slot.
    EXPECT_EQ(EffectPlugin_Slot(0)->name[0] != '\0', c.loads);
  }
}

TEST_F(EffectPlugins, AnotherVersionIsRefusedAndTheSlotEmptied) {
  SCRIPTEDEFFECT config = Config(0x10101);
  config.version = 0x10000;
  Script(config);
  EXPECT_FALSE(EffectPlugin_Load(3, "effect_scripted.so"));
  EXPECT_EQ(EffectPlugin_Slot(3)->module, nullptr);
  EXPECT_EQ(EffectPlugin_Slot(3)->name[0], '\0');
  // The version is checked before any mode is offered, so the refusal leaves no SetMode in the
  // log.
  EXPECT_TRUE(SetModes().empty());
}

TEST_F(EffectPlugins, AMissingCapsExportShowsTheLoadersTextAndLoadsNothing) {
  EXPECT_FALSE(EffectPlugin_Load(0, "effect_nocaps.so"));
  // Fatal on purpose, because the next line reads element 0.
  ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
  const PLATBOXRECORD& box = PlatHeadless_Boxes()[0];
  EXPECT_EQ(box.captionSjis, "error message");
  EXPECT_NE(box.textSjis.find("GetCaps"), std::string::npos) << box.textSjis;
  EXPECT_EQ(box.type & PLAT_MB_ICONMASK, PLAT_MB_ICONERROR);
}

TEST_F(EffectPlugins, NamesThatCouldReachOutsideTheGameFolderAreRefused) {
  Script(Config(0x10101));
  fs::create_directories(root_ / "sub");
  // A working library under the subfolder: the load would succeed if the path were followed, so a
  // refusal can only come from the name.
  fs::copy_file(root_ / "effect_scripted.so", root_ / "sub" / "inner.so");
  const fs::path elsewhere = Test_Folder("morva_effect_elsewhere");
  fs::create_directories(elsewhere);
  // This file exists only outside the game folder, under a plain name without separators.
  // Overwriting copes with a folder left over from an interrupted run.
  fs::copy_file(root_ / "effect_scripted.so", elsewhere / "only_elsewhere.so", fs::copy_options::overwrite_existing);
  const std::string absolute = (root_ / "effect_scripted.so").string();
  // A link in the game folder to a working plug-in elsewhere.
  fs::create_symlink(fs::path(MORVA_BINARY_DIR) / "plugins" / "mosaic.so", root_ / "linked.so");
  const std::string long64(60, 'a');
  // Both kinds of separator, the dot names, an absolute path, a drive prefix, a file absent from
  // the game folder, a link leading out of it and the empty name.
  const char* names[] = {"sub/inner.so", "sub\\inner.so", "..", ".", absolute.c_str(), "C:effect_scripted.so",
                         "only_elsewhere.so", "linked.so", ""};
  CScopedEnv path("LD_LIBRARY_PATH", elsewhere.c_str());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(EffectPlugin_Load(0, name));
    EXPECT_EQ(EffectPlugin_Slot(0)->module, nullptr);
  }
  // 63 bytes fit; 64 are refused, not cut.
  const std::string fits = std::string(60, 'b').append(".so"), tooLong = std::string(61, 'c').append(".so");
  // Both files really exist, so the length of the name alone decides: 60 + 3 bytes load, 61 + 3 do
  // not.
  fs::copy_file(root_ / "effect_scripted.so", root_ / fits);
  fs::copy_file(root_ / "effect_scripted.so", root_ / tooLong);
  EXPECT_TRUE(EffectPlugin_Load(0, fits.c_str()));
  EXPECT_FALSE(EffectPlugin_Load(1, tooLong.c_str()));
  // A ".dll" name falls back to the ".so" beside it.
  EXPECT_TRUE(EffectPlugin_Load(2, "effect_scripted.dll"));
  // A link that stays inside the game folder is followed.
  fs::create_symlink("mosaic.so", root_ / "alias.so");
  // The link's target is relative and resolves to the mosaic beside it, whereas linked.so pointed
  // into the build folder and was refused above.
  EXPECT_TRUE(EffectPlugin_Load(3, "alias.so"));
  fs::remove_all(elsewhere);
}

TEST_F(EffectPlugins, WithoutTheKeepBitTheLibraryIsLoadedOnlyWhileAnEffectRuns) {
  for (uint32_t keep : {0u, EFFECT_KEEP_LOADED}) {
    SCOPED_TRACE(keep);
    Script(Config(0x10101 | keep));
    ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
    // Without the bit the slot is filled, with its name and chosen modes, but the library has
    // already been let go after the negotiation.
    EXPECT_EQ(EffectPlugin_Slot(0)->module != nullptr, keep != 0);
    TwoScenes();
    // A successful start returns the current clock time, which is the base for later
    // Transition_Advance calls; 0 means that nothing started.
    ASSERT_EQ(EffectPlugin_Start(0, 500, 0), Clock_Now());
    EXPECT_NE(EffectPlugin_Slot(0)->module, nullptr);
    EXPECT_EQ(EffectPlugin_Current(), EffectPlugin_Slot(0));
    EXPECT_EQ(TransitionState.kind, kTransPlugin);
    Transition_End();
    EXPECT_EQ(EffectPlugin_Current(), nullptr);
    EXPECT_EQ(EffectPlugin_Slot(0)->module != nullptr, keep != 0);
    EXPECT_EQ(EffectPlugin_Slot(0)->source, nullptr);
    // Readable even after the host has unloaded the library, since the test's own handle keeps the
    // instance and its log alive.
    EXPECT_EQ(Log().back(), "End");
    EffectPlugin_UnloadAll();
  }
}

TEST_F(EffectPlugins, TheLastModuleLoadedIntoASlotHoldsItAndEmptySlotsStartNothing) {
  Script(Config(0x10101));
  ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
  ASSERT_TRUE(EffectPlugin_Load(0, "mosaic.so"));
  EXPECT_STREQ(EffectPlugin_Slot(0)->name, "mosaic.so");
  // Slot 0 is left out because it holds the mosaic. The two calls after the loop use indexes
  // outside the valid range or without a plug-in, and get the same 0.
  for (int32_t i = 1; i < kEffectPluginSlots; ++i) EXPECT_EQ(EffectPlugin_Start(i, 500, 0), 0u);
  EXPECT_EQ(EffectPlugin_Start(16, 500, 0), 0u);
  EXPECT_EQ(EffectPlugin_Start(-1, 500, 0), 0u);
}

// Request 0 asks which information is wanted; one request follows for each known bit in the
// answer, and the answers to those may ask for more. With mask 0xF and answer 0 that is four
// requests and an end. In the last case one bit is asked for again every round, 0x100 is dropped,
// and the host stops after 16.
TEST_F(EffectPlugins, TheInformationExchangeFollowsTheMaskAndEnds) {
  struct CASE {
    const char* what;
    uint32_t mask, answer;
    size_t requests;  // AdvInfo calls after request 0
  };
  const CASE cases[] = {
      {"nothing wanted", 0, 0, 0},
      {"all four once", 0xF, 0, 4},
      {"unknown bits are dropped", 0xF0, 0, 0},
      {"a request that keeps asking stops after 16 rounds", EFFECT_INFO_CALLBACK, EFFECT_INFO_CALLBACK | 0x100, 16},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    SCRIPTEDEFFECT config = Config(0x10101);
    config.advInfoMask = c.mask;
    config.advInfoAnswer = c.answer;
    Script(config);
    ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
    TwoScenes();
    EffectPlugin_Start(0, 500, 0);
    ASSERT_NE(EffectPlugin_Current(), nullptr);
    size_t requests = 0, zero = 0;
    for (const std::string& s : Log()) {
      if (s == "AdvInfo(0)") ++zero;
      else if (s.rfind("AdvInfo", 0) == 0) ++requests;
    }
    // Request 0 is made once per start, even when later answers ask for another round.
    EXPECT_EQ(zero, 1u);
    EXPECT_EQ(requests, c.requests);
    Transition_End();
  }
}

TEST_F(EffectPlugins, AFailingStartLeavesNoEffectRunning) {
  SCRIPTEDEFFECT config = Config(0x10101);
  // Any non-zero answer would do as a failure here; the other tests leave it at zero.
  config.startAnswer = 7;
  Script(config);
  ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
  TwoScenes();
  EXPECT_EQ(EffectPlugin_Start(0, 500, 0), 0u);
  EXPECT_EQ(EffectPlugin_Current(), nullptr);
  EXPECT_NE(TransitionState.kind, kTransPlugin);
  // End is called even though Start failed, so a plug-in can release there whatever it had set up
  // before failing.
  EXPECT_EQ(Log().back(), "End");
}

// The frame of each output kind, through the transition's frame entry; the scripted plug-in
// paints its colour.
TEST_F(EffectPlugins, EachOutputKindShowsThePluginsFrame) {
  struct CASE {
    const char* what;
    const char* golden;
    uint32_t caps;
    // For the full-screen kinds this is the bottom right pixel, which shows that the picture
    // reaches the last row and column. For the texture list it is the last pixel covered, with its
    // right neighbour as the outside point.
    int32_t x, y;  // a point inside what the plug-in draws
    int32_t outX, outY;  // a point outside it (-1: none)
  };
  const CASE cases[] = {
      {"heap buffer", "output_buffer", EFFECT_SOURCE_BUFFER | EFFECT_WORK_BUFFER | EFFECT_OUTPUT_BUFFER, 1279, 719,
       -1, -1},
      {"surface", "output_surface", EFFECT_SOURCE_SURFACE | EFFECT_WORK_SURFACE | EFFECT_OUTPUT_SURFACE, 1279, 719,
       -1, -1},
      {"texture list: the default list stops at 1024 and 614", "output_texture_list",
       EFFECT_SOURCE_TEXLIST | EFFECT_WORK_TEXLIST | EFFECT_OUTPUT_TEXLIST, 1023, 613, 1024, 613},
      {"device", "output_device", EFFECT_SOURCE_BACKBUFFER | EFFECT_WORK_BUFFER | EFFECT_OUTPUT_DEVICE, 640, 360,
       100, 100},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    SCRIPTEDEFFECT config = Config(c.caps);
    // The callback is what hands the plug-in its device services.
    config.advInfoMask = EFFECT_INFO_CALLBACK | EFFECT_INFO_SCREEN;
    Script(config);
    ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
    TwoScenes();
    // The duration of 2000 is longer than the script's finishAt of 1000, so the end at start +
    // 1000 below can only come from the plug-in's own answer.
    const uint32_t start = EffectPlugin_Start(0, 2000, 0);
    ASSERT_EQ(TransitionState.kind, kTransPlugin);
    EXPECT_EQ(Transition_Advance(start, start + 100), 0);
    const std::vector<uint32_t> screen = Screen();
    EXPECT_EQ(Pixel(screen, c.x, c.y), config.colour);
    if (c.outX >= 0) {
      EXPECT_NE(Pixel(screen, c.outX, c.outY), config.colour);
    }
    EXPECT_TRUE(Golden_Match(std::string("effect/") + c.golden, Crop(screen, 0, 0, 1280, 720)));
    // It finishes when the plug-in says so.
    EXPECT_EQ(Transition_Advance(start, start + 1000), 1);
    Transition_End();
    EffectPlugin_UnloadAll();
  }
}

TEST_F(EffectPlugins, SourceAndWorkHoldTheOldAndTheNewScene) {
  Script(Config(0x10101));
  ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
  TwoScenes();
  EffectPlugin_Start(0, 500, 0);
  ASSERT_NE(EffectPlugin_Current(), nullptr);
  // These caps give plain heap buffers, so the pictures can be read as rows of 1280 pixels without
  // a lock.
  const auto* source = static_cast<const uint32_t*>(EffectPlugin_Current()->source);
  const auto* work = static_cast<const uint32_t*>(EffectPlugin_Current()->work);
  // The first pixel, the one at (640, 360) and the last, so a shifted or cut picture would show.
  for (size_t i : {size_t{0}, size_t{1280 * 360 + 640}, size_t{1280 * 720 - 1}}) {
    // Alpha is forced to opaque on the captured side because only the colour is being compared.
    EXPECT_EQ(source[i] | 0xFF000000u, kOldColour);
    EXPECT_EQ(work[i] | 0xFF000000u, kNewColour);
  }
}

TEST_F(EffectPlugins, ADeviceLossEndsRecreatesAndRestartsTheEffect) {
  // Source and work are both device objects here, so neither can simply be carried through a
  // reset.
  Script(Config(EFFECT_SOURCE_SURFACE | EFFECT_WORK_TEXLIST | EFFECT_OUTPUT_SURFACE));
  ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
  TwoScenes();
  EffectPlugin_Start(0, 500, 0);
  ASSERT_NE(EffectPlugin_Current(), nullptr);
  // The device is first lost, then made ready for a reset; only then can the check bring it back
  // and return 1.
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  const std::vector<std::string> log = Log();
  // At least the first Start, the End for the loss and the second Start; this also protects the
  // index size() - 2.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 2], "End");
  // The restart passes the full duration again, not what was left of it.
  EXPECT_EQ(log.back(), "Start(500)");
  ASSERT_NE(EffectPlugin_Current(), nullptr);
  EXPECT_NE(EffectPlugin_Current()->source, nullptr);
  const auto* list = static_cast<const EFFECTTEXLIST*>(EffectPlugin_Current()->work);
  ASSERT_NE(list, nullptr);
  for (int32_t i = 0; i < list->count; ++i) EXPECT_NE(list->entries[i].texture, nullptr);
}

// A heap output reaches the screen through the new set of capture tiles: made for the effect,
// made again by a device reset (the next frame is the same), gone with its end.
TEST_F(EffectPlugins, AHeapOutputHoldsTheNewCaptureTilesWhileItRuns) {
  // Looks through the whole tile array rather than the first tileCount entries, so a texture left
  // behind after the end is found even if the count has been reset.
  auto anyTile = [](bool oldSet) {
    for (const CAPTURETILE& t : TransitionState.tiles)
      if (oldSet ? t.oldTexture != nullptr : t.newTexture != nullptr) return true;
    return false;
  };
  Script(Config(EFFECT_SOURCE_BUFFER | EFFECT_WORK_BUFFER | EFFECT_OUTPUT_BUFFER));
  ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
  TwoScenes();
  const uint32_t start = EffectPlugin_Start(0, 2000, 0);
  ASSERT_EQ(TransitionState.kind, kTransPlugin);
  EXPECT_FALSE(anyTile(true));
  for (uint32_t i = 0; i < TransitionState.tileCount; ++i) EXPECT_TRUE(TransitionState.tiles[i].newTexture);
  EXPECT_EQ(Transition_Advance(start, start + 100), 0);
  const std::vector<uint32_t> before = Screen();
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  // The same time as before the loss, so the plug-in has to paint the same picture and any
  // difference comes from the remade tiles.
  EXPECT_EQ(Transition_Advance(start, start + 100), 0);
  EXPECT_TRUE(Screen() == before) << "the frame after the reset differs";
  Transition_End();
  EXPECT_FALSE(anyTile(true));
  EXPECT_FALSE(anyTile(false));
}

TEST_F(EffectPlugins, TheMosaicCoarsensTheOldSceneThenRefinesTheNewOneAndEndsOnTime) {
  StartDataFiles();
  ASSERT_TRUE(EffectPlugin_Load(0, "mosaic.so"));
  EXPECT_EQ(EffectPlugin_Slot(0)->outputKind, EFFECT_OUTPUT_BUFFER);
  Image(TChecker(1280, 720, 16, 0xFF204080u, 0xFFE0C060u), 1280, 720, 1, 0.0f, 0.0f);
  Frame();
  // Only the scene list is emptied; the checker stays on the screen as the old picture for the
  // capture.
  SceneList_DeleteAll();
  Image(TGradient(1280, 720), 1280, 720, 1, 0.0f, 0.0f);
  // Unlike the scripted plug-in, the mosaic ends by the duration given here.
  const uint32_t start = EffectPlugin_Start(0, 1000, 0);
  ASSERT_EQ(TransitionState.kind, kTransPlugin);
  // Blocks of one pixel at either end: the old scene, then the new one, as they are.
  EXPECT_EQ(Transition_Advance(start, start), 0);
  EXPECT_TRUE(Screen() == TChecker(1280, 720, 16, 0xFF204080u, 0xFFE0C060u));
  EXPECT_EQ(Transition_Advance(start, start + 250), 0);
  EXPECT_TRUE(Golden_Match("effect/mosaic_250", Crop(Screen(), 0, 0, 1280, 720)));
  EXPECT_EQ(Transition_Advance(start, start + 750), 0);
  EXPECT_TRUE(Golden_Match("effect/mosaic_750", Crop(Screen(), 0, 0, 1280, 720)));
  // The last millisecond is still part of the effect and must already equal the new scene exactly,
  // so nothing jumps when the effect ends.
  EXPECT_EQ(Transition_Advance(start, start + 999), 0);
  EXPECT_TRUE(Screen() == TGradient(1280, 720));
  EXPECT_EQ(Transition_Advance(start, start + 1000), 1);
}

// Full screen of type 2 on 1920 x 1200: the plug-in gets the same pictures as in a window, and
// the screen information tells it where the game area lies.
class LetterboxedEffectPlugins : public EffectPlugins {
 protected:
  void SetUp() override {
    // Calls the folder fixture directly and so bypasses the SetUp of RenderTest and EffectPlugins;
    // TStartLetterboxed takes the place of the usual start.
    GraphicsFolder::SetUp();
    // A fatal failure inside a helper only leaves the helper; this wrapper stops the set-up as
    // well.
    ASSERT_NO_FATAL_FAILURE(TStartLetterboxed("letterbox"));
    CopyPlugins();
  }
  void TearDown() override {
    EffectPlugins::TearDown();
    TEndLetterboxed();
  }
};

TEST_F(LetterboxedEffectPlugins, ThePluginGetsTheGamePicturesAndWhereTheyLie) {
  // The first value gives heap buffers for source and work, the second gives surfaces, so both
  // ways of reading the pictures are covered.
  for (uint32_t caps : {0x10101u, 0x10202u}) {
    SCOPED_TRACE(caps);
    SCRIPTEDEFFECT config = Config(caps);
    config.advInfoMask = EFFECT_INFO_SCREEN | EFFECT_INFO_CALLBACK;
    Script(config);
    ASSERT_TRUE(EffectPlugin_Load(0, "effect_scripted.so"));
    TwoScenes();
    EffectPlugin_Start(0, 500, 0);
    ASSERT_NE(EffectPlugin_Current(), nullptr);
    const EFFECTPLUGINSLOT& s = *EffectPlugin_Current();
    for (const auto& [p, colour] : {std::pair{s.source, kOldColour}, std::pair{s.work, kNewColour}}) {
      std::vector<uint32_t> px(size_t{1280} * 720);
      if (caps == 0x10101u) {
        std::memcpy(px.data(), p, px.size() * 4);
      } else {
        // The surfaces lock through the device services the callback handed out.
        void* bits = nullptr;
        int32_t pitch = 0;
        auto screen = reinterpret_cast<const EFFECTSCREENINFO* (*)()>(PlatLib_GetExport(lib_, "Scripted_Screen"))();
        EXPECT_EQ(screen->displayWidth, 1920);
        // 1280 x 720 grows by 1.5 to 1920 x 1080, and the remaining 120 of 1200 rows are split
        // into 60 above and 60 below.
        EXPECT_EQ(screen->offsetY, 60);
        const EFFECTDEVICE* device = Device();
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->lock(p, &bits, &pitch), 0);
        // Copied row by row because the pitch counts bytes and may be larger than the 5120 that a
        // row of pixels takes.
        for (int32_t y = 0; y < 720; ++y)
          std::memcpy(&px[size_t(y) * 1280], static_cast<uint8_t*>(bits) + size_t(y) * pitch, 1280 * 4);
        device->unlock(p);
      }
      for (size_t i : {size_t{0}, size_t{1280 * 360 + 640}, size_t{1280 * 720 - 1}}) EXPECT_EQ(px[i] | 0xFF000000u, colour);
    }
    Transition_End();
    EffectPlugin_UnloadAll();
  }
}

}  // namespace
