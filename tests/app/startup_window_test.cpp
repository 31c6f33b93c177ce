// The main window's rules, run through the real window procedure and frame loop headless:
// placement, the quit requests, the boxes, full screen and activation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_boxes.h"
#include "app/app_shell.h"
#include "app/app_startup.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "storage/config.h"
#include "core/sys_settings.h"
#include "sound/ogg_fixture.h"
#include "sound/sound.h"
#include "graphics/movie_internal.h"
#include "graphics/movie_player.h"
#include "platform/clock.h"
#include "support/fake_movie.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/sound_probe.h"

using namespace sb;

namespace {


std::string Sjis(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }

// A scenario that waits for ever, drawing every frame; with escHandler, Esc enters a handler
// that counts in bank 1 [0].
ScriptBuilder Waiting(bool escHandler = false) {
  ScriptBuilder s;
  // The binding stands before the wait label, so the loop does not run it again.
  if (escHandler) s.Op(kBind, {Imm(7), ImmAt("esc")});
  s.Label("wait").Op(kTimedWait, {Imm(0)}).Op(0x01000202, {At("wait")});
  // The handler lies behind the endless loop, so the script does not fall into it. Each entry adds
  // 1, which lets a test count how often it ran.
  s.Label("esc").Op(kIncrement, {Var(1, 0)}).Op(kReturn);
  return s;
}

// Starts the harness on a waiting scenario, in full screen when asked.
void Start(CHarness& h, bool fullScreen, bool escHandler = false) {
  // The flag goes in before h.Start(), so the window is already in full screen when this returns.
  if (fullScreen) ConfigFlags |= kConfigFullScreen;
  // A failed assertion here returns from this helper only, not from the test that called it.
  ASSERT_TRUE(h.Load(Waiting(escHandler)));
  ASSERT_TRUE(h.Start());
  // Tests count boxes from zero after the start.
  PlatHeadless_ClearBoxes();
}

// A game folder with a looping piece of music and a looping sound effect playing on the
// headless device once the harness has started.
class StartupSound : public GameFolder {
 protected:
  // The two clips differ in rate and channels on purpose: Effect() picks the effect's buffer out
  // by its 22,050 Hz mono format, which the 44,100 Hz stereo music does not share.
  void StartPlaying(CHarness& h) {
    Write("bgm/theme.ogg", MakeOgg(44100, 2, 2.0, 440, 440).ogg);
    Write("se/chime.ogg", MakeOgg(22050, 1, 1.0, 880, 880).ogg);
    // A harness closes the data files as it ends: each one opens them afresh.
    App_CloseDataFiles();
    App_OpenDataFiles();
    Start(h, false);
    Sound_LoadBgm("theme", 1);
    ASSERT_EQ(Sound_StartBgm(), 1);
    const int32_t id = Sound_LoadEffect("chime", -1, 3, 0);
    ASSERT_GE(id, 0);
    ASSERT_EQ(Sound_Play(id, 1), 1);
    // Both must be heard playing first, otherwise a later check that they are held would pass
    // without proving anything.
    ASSERT_TRUE(MusicPlays());
    ASSERT_TRUE(EffectPlays());
  }
  static bool MusicPlays() { return SoundProbe_MusicPlays(); }
  // Muting is read from the volume and not from the playing state: muted music still plays on.
  static bool MusicMuted() { return SoundProbe_MusicVolume() == SND_VOLUME_MIN; }
  // The effect clip's buffer (22,050 Hz mono among the device's buffers).
  static SNDBUFFERSTATE Effect() {
    // The buffers are asked for again on each call, so the result is a snapshot and must not be
    // kept across a change of state.
    for (const SNDBUFFERSTATE& b : SoundProbe_Buffers())
      if (b.format.samplesPerSec == 22050 && b.format.channels == 1) return b;
    return SNDBUFFERSTATE{};
  }
  static bool EffectPlays() { return Effect().playing; }
  // The full-screen movie's position moves on with the clock.
  static bool MovieMoves() {
    // Without a full-screen movie the answer is false. Otherwise the call itself moves the shared
    // virtual clock on by 50, so a held movie is one that stays put although time has passed.
    if (!MovieState.fullScreen) return false;
    const double before = MovieState.fullScreen->GetPosition();
    PlatClock_AdvanceVirtual(50);
    return MovieState.fullScreen->GetPosition() > before;
  }
};

int Position(int x, int y) {
  // Packs x into the high and y into the low 16 bits: (100, 50) gives 0x00640032. The mask keeps a
  // negative y out of the x half: (10, -1) gives 0x000AFFFF, where an unmasked -1 would set every
  // bit.
  return static_cast<int>((static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFF));
}

}  // namespace

// ---- placement ----------------------------------------------------------------------------

TEST(StartupPlacement, ASavedPositionOffTheDesktopIsCentred) {
  // A saved corner is kept while x is 0 to 1919 and y is 0 to 1079 on a 1920 x 1080 desktop.
  // Otherwise the 1280 x 720 window is centred across, (1920 - 1280) / 2 = 320, and set two fifths
  // of the way down, (1080 - 720) * 2 / 5 = 144. On a desktop smaller than the window these would
  // be negative, and the result is 0.
  struct CASE {
    const char* what;
    int savedX, savedY, deskW, deskH;
    int x, y;
  } cases[] = {
      {"on the desktop: kept", 100, 50, 1920, 1080, 100, 50},
      {"at the corner: kept", 0, 0, 1920, 1080, 0, 0},
      {"a little left of it", -5, 100, 1920, 1080, 320, 144},
      {"above it", 10, -1, 1920, 1080, 320, 144},
      {"right of it", 1920, 10, 1920, 1080, 320, 144},
      {"below it", 10, 1080, 1920, 1080, 320, 144},
      {"a desktop as wide as the window", -1, 0, 1280, 720, 0, 0},
      {"a desktop smaller than the window", -1, 0, 1024, 600, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    SysSettings.WindowPosition = Position(c.savedX, c.savedY);
    // No row expects -99, so a coordinate left unwritten shows up.
    int x = -99, y = -99;
    App_PlaceWindow(PLATSIZE{c.deskW, c.deskH}, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(SysSettings.WindowPosition, Position(c.x, c.y)) << "the position in use is the one saved";
  }
}

TEST(StartupPlacement, TheWindowIsMadeWhereThePlacementSays) {
  CHarness h;
  // This position is off the desktop, so the start-up moves the window to (320, 144).
  SysSettings.WindowPosition = Position(-5, 100);
  PlatHeadless_SetFrameBorders(2, 30, 2, 2);
  ASSERT_TRUE(h.Load(Waiting()));
  ASSERT_TRUE(h.Start());
  const PLATHEADLESSWINDOW w = PlatHeadless_Window();
  // The placement is the frame's corner, while the window reports its client area: the left border
  // of 2 and the top border of 30 are added.
  EXPECT_EQ(w.clientX, 320 + 2);
  EXPECT_EQ(w.clientY, 144 + 30);
  EXPECT_EQ(w.clientWidth, 1280);
  EXPECT_EQ(w.clientHeight, 720);
  EXPECT_FALSE(w.fullScreen);
}

// Messages go straight to the window procedure here, so each one has taken effect before the next
// line runs.
TEST(StartupPlacement, MovesAreRecordedButTheFirstAfterAltEnter) {
  CHarness h;
  PlatHeadless_SetFrameBorders(2, 30, 2, 2);
  Start(h, false);
  // A move reports the client origin; the frame's corner is saved.
  App_WndProc(PLAT_WM_MOVE, 0, PlatMsg_MakeLParam(102, 130));
  // The borders are taken off again: 102 - 2 = 100 and 130 - 30 = 100.
  EXPECT_EQ(SysSettings.WindowPosition, Position(100, 100));

  // The window itself stands where a new system data put it (the message above was only
  // told): switching to full screen saves where it is.
  App_WndProc(PLAT_WM_SYSKEYDOWN, PLAT_VK_RETURN, PLAT_KF_ALTDOWN);  // to full screen
  EXPECT_TRUE(ConfigFlags & kConfigFullScreen);
  EXPECT_EQ(SysSettings.WindowPosition, Position(320, 180));
  App_WndProc(PLAT_WM_MOVE, 0, PlatMsg_MakeLParam(0, 0));            // a full-screen window is not moved by the player
  App_WndProc(PLAT_WM_SYSKEYDOWN, PLAT_VK_RETURN, PLAT_KF_ALTDOWN);  // back to a window
  EXPECT_FALSE(ConfigFlags & kConfigFullScreen);
  App_WndProc(PLAT_WM_MOVE, 0, PlatMsg_MakeLParam(502, 530));
  // Had this move been recorded, the position would be (500, 500). The same message sent once more
  // is recorded, so just one move is dropped.
  EXPECT_EQ(SysSettings.WindowPosition, Position(320, 180)) << "the first move after Alt+Enter";
  App_WndProc(PLAT_WM_MOVE, 0, PlatMsg_MakeLParam(502, 530));
  EXPECT_EQ(SysSettings.WindowPosition, Position(500, 500));
}

// Leaving full screen has a looser rule than the start-up: x may go down to -1280, where the
// window's right edge touches the desktop's left edge, and -1281 is refused. A refused position is
// centred by half both ways, (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 = 180. A y above the
// desktop is still refused.
TEST(StartupPlacement, LeavingFullScreenAcceptsAWindowPartlyLeftOfTheDesktop) {
  struct CASE {
    int savedX, savedY;
    int x, y;
  } cases[] = {
      {-5, 100, -5, 100},                          // start-up would centre this one; leaving full screen keeps it
      {-1280, 0, -1280, 0}, {-1281, 0, 320, 180},  // centred by half, not two fifths
      {10, -1, 320, 180},   {1920, 10, 320, 180},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.savedX) + ", " + std::to_string(c.savedY));
    CHarness h;
    Start(h, true);
    ASSERT_TRUE(PlatHeadless_Window().fullScreen);
    // Set after the start, because placing the window at start-up writes this setting itself.
    SysSettings.WindowPosition = Position(c.savedX, c.savedY);
    Window_ToggleFullScreen();
    const PLATHEADLESSWINDOW w = PlatHeadless_Window();
    EXPECT_FALSE(w.fullScreen);
    // No frame borders are set in this test, so the client origin equals the saved corner.
    EXPECT_EQ(w.clientX, c.x);
    EXPECT_EQ(w.clientY, c.y);
    EXPECT_EQ(SysSettings.WindowPosition, Position(c.x, c.y));
  }
}

// ---- quit requests ------------------------------------------------------------------------

TEST(StartupQuit, EveryQuitRequest) {
  // Each row is one way to ask for the end, with the answer waiting for the confirmation, whether
  // the question should appear and whether the game should end.
  struct CASE {
    const char* what;
    bool fullScreen;
    bool quickClose;  // the system reports 6.1 or later
    std::function<void(CHarness&)> request;
    int answer;  // to the exit confirmation
    bool asks;
    bool ends;
  };
  // The requests are due at pass 2, well inside the 4 passes run below, so the game is already
  // going when they arrive.
  auto esc = [](CHarness& h) { h.Key(2, PLAT_VK_ESCAPE); };
  auto altF4 = [](CHarness& h) { h.Post(2, PLAT_WM_SYSKEYDOWN, PLAT_VK_F4, PLAT_KF_ALTDOWN); };
  auto closeBox = [](CHarness& h) { h.At(2, [] { PlatHeadless_CloseBox(); }); };
  auto quit = [](CHarness& h) { h.Post(2, WMU_QUIT); };
  const CASE cases[] = {
      {"Esc, Cancel", false, true, esc, PLAT_IDCANCEL, true, false},
      {"Esc, OK", false, true, esc, PLAT_IDOK, true, true},
      {"close box, Cancel", false, true, closeBox, PLAT_IDCANCEL, true, false},
      {"close box, OK", false, true, closeBox, PLAT_IDOK, true, true},
      {"Alt+F4 in a window", false, true, altF4, PLAT_IDCANCEL, true, false},
      {"Alt+F4 in full screen closes at once", true, true, altF4, PLAT_IDCANCEL, false, true},
      {"Esc in full screen does nothing", true, true, esc, PLAT_IDOK, false, false},
      {"Alt+F4 in full screen on an older system asks", true, false, altF4, PLAT_IDOK, true, true},
      {"Esc in full screen on an older system asks", true, false, esc, PLAT_IDCANCEL, true, false},
      {"WMU_QUIT closes without asking", false, true, quit, PLAT_IDCANCEL, false, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CHarness h;
    Start(h, c.fullScreen);
    // Set after the start, so that the row's value is the one in force when the request comes.
    QuickCloseInFullScreen = c.quickClose;
    // Rows that should not ask get the answer that contradicts their outcome: Alt+F4 in full
    // screen ends although Cancel is queued, and Esc there does not end although OK is queued. A
    // question wrongly asked would change the result.
    PlatHeadless_QueueBoxAnswer(c.answer);
    c.request(h);
    h.Run(4);
    EXPECT_EQ(h.Ended(), c.ends);
    if (c.asks) {
      ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
      const PLATBOXRECORD& box = PlatHeadless_Boxes()[0];
      EXPECT_EQ(box.textSjis, Sjis("終了しますか？"));
      EXPECT_EQ(box.type & PLAT_MB_TYPEMASK, PLAT_MB_OKCANCEL);
      EXPECT_TRUE(box.owned);
    } else {
      EXPECT_TRUE(PlatHeadless_Boxes().empty());
    }
  }
}

TEST(StartupQuit, AnEscBindingTakesEscBeforeTheQuestion) {
  CHarness h;
  Start(h, false, true);
  h.Key(2, PLAT_VK_ESCAPE);
  h.Run(4);
  EXPECT_FALSE(h.Ended());
  // Exactly one key press, one run of the handler: the binding has used up the key, so no question
  // follows.
  EXPECT_EQ(h.Bank(1, 0), 1);
  EXPECT_TRUE(PlatHeadless_Boxes().empty());
}

TEST_F(StartupSound, CancelResumesWhatTheQuestionPaused) {
  CHarness h;
  StartPlaying(h);
  CFakeMovie movie;
  // The movie has to be the full-screen one, since MovieMoves() looks at no other.
  ASSERT_TRUE(movie.PlayFullScreen());
  // While the question is up the music, the effects and the movie are held.
  bool musicDuring = true, effectDuring = true, movieDuring = true;
  // The observer runs while the box is up. The three flags start as true, so an observer that was
  // never called fails the test as well.
  PlatHeadless_SetBoxObserver([&](const PLATBOXRECORD&) {
    musicDuring = MusicPlays();
    effectDuring = EffectPlays();
    movieDuring = MovieMoves();
  });
  PlatHeadless_QueueBoxAnswer(PLAT_IDCANCEL);
  // The question is asked from inside a running pass, as in play, and the pause flag must be down
  // again as soon as it returns.
  h.At(2, [] {
    EXPECT_FALSE(App_ConfirmExit());
    EXPECT_FALSE(ModalPause);
  });
  h.Run(3);
  ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
  EXPECT_FALSE(musicDuring);
  EXPECT_FALSE(effectDuring);
  EXPECT_FALSE(movieDuring);
  EXPECT_TRUE(MusicPlays()) << "played on after Cancel";
  EXPECT_TRUE(EffectPlays());
  EXPECT_TRUE(MovieMoves());
  EXPECT_FALSE(h.Ended());
}

// ---- boxes --------------------------------------------------------------------------------

TEST(StartupBoxes, TheErrorBoxTextOfEachCode) {
  // Only codes 5 and 6 put the file name into the text. The last three rows are codes without a
  // text of their own, on either side of known ones, and get the general message.
  struct CASE {
    uint32_t code;
    const char* text;
  } cases[] = {
      {2, "メモリ確保に失敗しました。他のアプリケーションを終了させて下さい。"},
      {3, "SCRIPT : 階層が深すぎます。"},
      {4, "SCRIPT : 未対応のコマンドです。"},
      {5, "ファイルの読み込みに失敗しました。\r\n FILENAME : bg01.epa"},
      {6, "ファイルの書き込みに失敗しました。\r\n FILENAME : bg01.epa\r\nディスク容量をチェックして下さい。"},
      {100, "サーフェスの作成に失敗しました。"},
      {101, "テクスチャの作成に失敗しました。"},
      {0x110001, "サウンドバッファの作成に失敗しました。"},
      {0x80000000u, "サウンドの初期化に失敗しました。サウンドデバイスの動作を確認して下さい。"},
      {7, "何らかのエラーが発生しました。"},
      {102, "何らかのエラーが発生しました。"},
      {1, "何らかのエラーが発生しました。"},
  };
  for (const CASE& c : cases) EXPECT_EQ(App_ErrorText(c.code, "bg01.epa"), Sjis(c.text)) << c.code;
  // A null name is shown as an empty one; the rest of the text stays.
  EXPECT_EQ(App_ErrorText(5, nullptr), Sjis("ファイルの読み込みに失敗しました。\r\n FILENAME : "));
}

TEST(StartupBoxes, ALongFileNameIsCutWholeCharactersAtTheBoxSize) {
  const std::string ascii(400, 'a');
  // The limit is 259 bytes for the whole text, fixed words included, not for the name alone.
  EXPECT_EQ(App_ErrorText(5, ascii.c_str()).size(), 259u);
  // A name of double-byte characters: the text never ends in half a character.
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "\x83\x41";  // katakana A
  for (uint32_t code : {5u, 6u}) {
    // For code 5 the fixed part takes 34 + 2 + 12 = 48 bytes in Shift-JIS, which leaves 211 for
    // the name. That holds 105 characters of two bytes, so the text ends at 258; a 259th byte
    // would be half a character.
    const std::string text = App_ErrorText(code, wide.c_str());
    EXPECT_LE(text.size(), 259u);
    EXPECT_GE(text.size(), 258u);
    // Steps through the text character by character. If the last byte were a lone lead byte, the
    // step of 2 would carry the index one past the size and the comparison would fail.
    size_t i = 0;
    while (i < text.size()) i += PlatText_IsSjisLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    EXPECT_EQ(i, text.size()) << code;
  }
}

TEST(StartupBoxes, WmuErrorShowsTheBoxAndTheGameGoesOn) {
  // The message carries only the pointer, as an integer, so the name must still exist when a later
  // pass handles it. Static storage sees to that.
  static const char kName[] = "voice\\v001.ogg";
  CHarness h;
  Start(h, false);
  h.Post(2, WMU_ERROR, 5, reinterpret_cast<intptr_t>(kName));
  h.Post(3, WMU_ERROR, 0, 0);  // the sound thread has ended: no box
  h.Post(4, WMU_ERROR, 0x110001, 0);
  h.Run(6);
  EXPECT_FALSE(h.Ended());
  // Three messages, two boxes: code 0 shows none, so the second box belongs to code 0x110001.
  ASSERT_EQ(PlatHeadless_Boxes().size(), 2u);
  EXPECT_EQ(PlatHeadless_Boxes()[0].textSjis, App_ErrorText(5, kName));
  EXPECT_EQ(PlatHeadless_Boxes()[0].captionSjis, App_GameTitle());
  EXPECT_EQ(PlatHeadless_Boxes()[0].type & PLAT_MB_TYPEMASK, PLAT_MB_OKCANCEL);
  EXPECT_EQ(PlatHeadless_Boxes()[1].textSjis, Sjis("サウンドバッファの作成に失敗しました。"));
}

TEST(StartupBoxes, TheVersionDialogLeavesFullScreenAndTheGameGoesOnInAWindow) {
  // Both starts must end the same way, in a window with the pause lifted; only the second has a
  // full screen to leave.
  for (bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen);
    CHarness h;
    Start(h, fullScreen);
    h.Post(2, WMU_VERSIONDIALOG);
    h.Run(4);
    EXPECT_FALSE(h.Ended());
    ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
    EXPECT_EQ(PlatHeadless_Boxes()[0].kind, PlatBoxKind::Version);
    EXPECT_FALSE(ConfigFlags & kConfigFullScreen);
    EXPECT_FALSE(PlatHeadless_Window().fullScreen);
    EXPECT_FALSE(ModalPause);
  }
}

// The display count goes up and down with each call, and the cursor shows while it is 0 or more.
// The message must step as often as needed, not once.
TEST(StartupBoxes, ShowCursorBringsTheCountJustToShownOrHidden) {
  CHarness h;
  Start(h, false);
  PlatInput_ShowCursor(false);
  PlatInput_ShowCursor(false);
  App_WndProc(WMU_SHOWCURSOR, 1, 0);
  EXPECT_EQ(PlatInput_CursorDisplayCount(), 0);
  // From 0 this raises the count to 1, so hiding has to take two steps to reach -1.
  PlatInput_ShowCursor(true);
  App_WndProc(WMU_SHOWCURSOR, 0, 0);
  EXPECT_EQ(PlatInput_CursorDisplayCount(), -1);
}

// ---- full screen and activation -----------------------------------------------------------

TEST(StartupWindow, AltEnterSwitchesBothWaysAndTheSettingFollows) {
  CHarness h;
  Start(h, false);
  h.Post(2, PLAT_WM_SYSKEYDOWN, PLAT_VK_RETURN, PLAT_KF_ALTDOWN);
  h.Run(2);
  EXPECT_TRUE(ConfigFlags & kConfigFullScreen);
  EXPECT_TRUE(PlatHeadless_Window().fullScreen);
  EXPECT_EQ(PlatHeadless_Window().fullScreenType, SysSettings.FullScreenType);
  // Pass numbers run on across calls of Run: passes 1 and 2 are over, and pass 4 falls into the
  // second Run(2).
  h.Post(4, WMU_TOGGLEFULLSCREEN, 0);
  h.Run(2);
  EXPECT_FALSE(ConfigFlags & kConfigFullScreen);
  EXPECT_FALSE(PlatHeadless_Window().fullScreen);
  EXPECT_FALSE(h.Ended());
}

// The options are two independent bits: 1 pauses the game with its sound and 2 mutes. With 2 alone
// the loop and the sound go on, only silently; with 3 the sound is both held and muted.
TEST_F(StartupSound, AnInactiveWindowPausesOnlyWhenTheSettingsSaySo) {
  for (int32_t options : {0, 1, 2, 3}) {
    SCOPED_TRACE(options);
    CHarness h;
    StartPlaying(h);
    // Set once everything plays and before the message, which is when the options matter.
    PauseOptions = options;
    App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, 0);
    EXPECT_FALSE(AppActive);
    EXPECT_EQ(App_IsPaused() != 0, (options & 1) != 0);
    EXPECT_EQ(MusicPlays(), (options & 1) == 0) << "paused";
    EXPECT_EQ(EffectPlays(), (options & 1) == 0);
    EXPECT_EQ(MusicMuted(), (options & 2) != 0) << "muted";
    EXPECT_EQ(Effect().volume == SND_VOLUME_MIN, (options & 2) != 0);
    const uint32_t before = h.Now();
    // The passes are run in both cases; what tells them apart is whether the virtual clock moved.
    h.Run(5);
    if (options & 1)
      EXPECT_EQ(h.Now(), before) << "the loop idles and the clock stands";
    else
      EXPECT_GT(h.Now(), before);
    // Coming back must undo the pause and the mute alike, whichever of them was applied.
    App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0);
    EXPECT_TRUE(AppActive);
    EXPECT_EQ(App_IsPaused(), 0);
    EXPECT_TRUE(MusicPlays());
    EXPECT_TRUE(EffectPlays());
    EXPECT_FALSE(MusicMuted());
    EXPECT_NE(Effect().volume, SND_VOLUME_MIN);
  }
}

TEST(StartupWindow, AMinimisedActivationCountsAsInactive) {
  CHarness h;
  Start(h, false);
  // The low half of the parameter says active, the high half says minimised, and the second wins.
  App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE | (1u << 16), 0);
  EXPECT_FALSE(AppActive);
  App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_CLICKACTIVE, 0);
  EXPECT_TRUE(AppActive);
}

// ---- a lost graphics device ---------------------------------------------------------------

namespace {
// Dereferences without a check, so each test asserts that the device exists before calling it.
CGpuDevice& Device() { return *GfxDevice.device; }
}  // namespace

// App_IsPaused() is more than a query: 0 means running, 2 means the device is lost, and when a
// reset is possible the call makes it. Asking can therefore change the state, and the order of the
// calls in these tests matters.
TEST(StartupLostDevice, TheLoopIdlesWhileTheDeviceIsLostAndRunsOnceItIsReset) {
  CHarness h;
  Start(h, false);
  ASSERT_TRUE(GfxDevice.device);
  EXPECT_EQ(App_IsPaused(), 0);
  Device().TestHook_Lose();
  EXPECT_EQ(App_IsPaused(), 2) << "lost: nothing can be drawn yet";
  const uint32_t before = h.Now();
  h.Run(5);
  EXPECT_EQ(h.Now(), before) << "the loop idles and the clock stands";
  Device().TestHook_MakeResettable();
  EXPECT_EQ(App_IsPaused(), 0) << "resettable: the reset is made and the game runs on";
  h.Run(2);
  EXPECT_GT(h.Now(), before);
  EXPECT_FALSE(h.Ended());
}

TEST(StartupLostDevice, AResetThatFailsKeepsTheGamePausedInFullScreen) {
  CHarness h;
  Start(h, true);
  ASSERT_TRUE(GfxDevice.device);
  Device().TestHook_Lose();
  Device().TestHook_MakeResettable();
  // The display no longer offers the full-screen mode: every reset fails.
  PlatHeadless_SetDesktop(1024, 768, {{1024, 768}});
  // The device would accept a reset, but 1280 x 720 is not among the modes offered, so the answer
  // stays 2 instead of turning to 0.
  EXPECT_EQ(App_IsPaused(), 2);
  EXPECT_EQ(App_IsPaused(), 2) << "tried again on every call";
}

// An activation needs a working device before the game counts as active. The two cases differ in
// what happens to the window: minimised when it was windowed, left alone in full screen.
TEST(StartupLostDevice, AnActivationThatCannotRestoreTheDevice) {
  {
    SCOPED_TRACE("in a window: the window is minimised and stays inactive");
    CHarness h;
    Start(h, false);
    ASSERT_TRUE(GfxDevice.device);
    // Deactivated first, so that the next activation is a real change and AppActive starts from
    // false.
    App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, 0);
    Device().TestHook_Lose();
    App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0);
    EXPECT_FALSE(AppActive);
    EXPECT_TRUE(PlatWindow_IsMinimized());
  }
  {
    SCOPED_TRACE("in full screen: inactive until the device can be reset");
    CHarness h;
    Start(h, true);
    ASSERT_TRUE(GfxDevice.device);
    App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, 0);
    Device().TestHook_Lose();
    App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0);
    EXPECT_FALSE(AppActive);
    EXPECT_FALSE(PlatWindow_IsMinimized());
    Device().TestHook_MakeResettable();
    // The device being resettable is not enough by itself here; it is a new activation that
    // restores it and makes the game active.
    App_WndProc(PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0);
    EXPECT_TRUE(AppActive);
  }
}

TEST(StartupLostDevice, ARepaintWhileLostLeavesTheLossToThePause) {
  CHarness h;
  Start(h, false);
  ASSERT_TRUE(GfxDevice.device);
  Device().TestHook_Lose();
  const int presents = PlatHeadless_Window().presentCount;
  Window_OnPaint();  // the redraw itself reports no failure: the present is refused
  EXPECT_FALSE(PlatWindow_IsMinimized());
  // An unchanged count shows that nothing reached the screen while the device was lost.
  EXPECT_EQ(PlatHeadless_Window().presentCount, presents);
  EXPECT_EQ(App_IsPaused(), 2);
  Device().TestHook_MakeResettable();
  // This call makes the reset, so it has to come before the repaint below, which then presents
  // exactly once more.
  EXPECT_EQ(App_IsPaused(), 0);
  Window_OnPaint();
  EXPECT_EQ(PlatHeadless_Window().presentCount, presents + 1);
}

TEST(StartupLostDevice, ARepaintThatFailsAndCannotRestoreMinimisesTheWindow) {
  CHarness h;
  Start(h, false);
  ASSERT_TRUE(GfxDevice.device);
  // A plain repaint first, so that the minimising below can only come from the failure.
  App_WndProc(PLAT_WM_PAINT, 0, 0);
  ASSERT_FALSE(PlatWindow_IsMinimized()) << "a repaint that works leaves the window as it is";
  // A renderer word of no renderer this build has: the repaint and the restore both fail.
  const uint32_t mode = RendererMode;
  RendererMode = 0;
  App_WndProc(PLAT_WM_PAINT, 0, 0);
  // The mode is a global, so it is put back before anything else, the harness's own end included,
  // can use it.
  RendererMode = mode;
  EXPECT_TRUE(PlatWindow_IsMinimized());
}

TEST(StartupLostDevice, AFailedSwitchToFullScreenMinimisesTheWindow) {
  {
    SCOPED_TRACE("full screen in a mode the display does not offer");
    CHarness h;
    Start(h, false);
    ASSERT_TRUE(GfxDevice.device);
    const int32_t type = SysSettings.FullScreenType;
    SysSettings.FullScreenType = 1;  // the game's own size as a display mode
    // The only mode offered is 1024 x 768, so the switch to the game's 1280 x 720 cannot succeed.
    PlatHeadless_SetDesktop(1024, 768, {{1024, 768}});
    Window_ToggleFullScreen();
    // Put back before the check, since the settings are shared with the tests that follow.
    SysSettings.FullScreenType = type;
    EXPECT_TRUE(PlatWindow_IsMinimized());
  }
}
