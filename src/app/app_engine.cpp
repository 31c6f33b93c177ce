// The engine's initialisation when the main window is created, and its shutdown when the
// window is destroyed.
#include "app/app_boxes.h"
#include "app/app_shell.h"
#include "core/click_rect.h"
#include "app/frame_loop.h"
#include "core/hit_area.h"
#include "app/input.h"
#include "vm/input_events.h"
#include "graphics/mouse_cursor.h"
#include "graphics/display_object.h"
#include "graphics/effect_plugin.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "graphics/weather.h"
#include "minigame/minigame.h"
#include "platform/window.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "vm/script_image.h"
#include "script/widget_commands.h"
#include "graphics/movie.h"
#include "sound/sound.h"
#include "storage/config.h"
#include "storage/game_ini.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "text/text_system.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/key_layers.h"
#include "ui/menu_panel.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"
#include "ui/touch.h"

namespace {

// What the initialisation got to, so that the shutdown after a failed one stops only what was
// started.
struct ENGINEPARTS {
  bool graphics;
  bool text;
  bool sound;
  bool movies;
  bool stacks;
  bool tables;  // the script-side tables, the widgets' slots and the bindings
};
ENGINEPARTS Started = {};

void DeleteObjectById(int32_t id) {
  if (CDisplayObject* object = SceneList_FindById(static_cast<uint32_t>(id))) SceneList_DeleteObject(object);
}

void BindGraphicsSettings() {
  GFXSETTINGS s;
  s.fullScreen = [] { return (ConfigFlags & kConfigFullScreen) != 0; };
  s.fullScreenType = [] { return SysSettings.FullScreenType; };
  s.externalConfig = [] { return ExternalConfig; };
  GfxDevice_BindSettings(s);
}

// Every table the script fills starts empty.
void ResetScriptTables() {
  InputEvents_Create();  // without a table no event is bound; the game still runs
  Input_ResetPending();
  for (CButton*& group : ButtonGroups) group = nullptr;
  for (CScrollBar*& bar : ScrollBars) bar = nullptr;
  ChoiceList = nullptr;
  ChoiceStyleSettings = CHOICESTYLESETTINGS{};
  ScriptMotions = nullptr;
  LayerEffectMotions = nullptr;
  for (int i = 0; i < kMsgWinBoxes; ++i) MsgWinNameBoxIds[i] = MsgWinMessageBoxIds[i] = -1;
  Script_ResetLevels();
  SaveState_Init();
  Backlog_Reset();
  ReadCtl_AutoWait(0, 0, 0);
  MsgWin_Reset();
  MouseCursor = nullptr;
  MenuPanels_Init();
  KeyLayers_Clear();
  HitArea_ResetList();
  ClickRects_ResetList();
  Registries_Reset();
  TempGraphics_Clear();
  SaveBlock_Clear();
}

// Frees every widget and table the script made.
void FreeScriptTables() {
  MiniGame_Stop();
  Touch_End();
  StreakEffect_Clear();
  SpinSpriteEffect_Clear();
  SpriteFallEffect_Clear();
  Registries_FreeAll();
  if (BacklogView.open) Backlog_CloseView();
  MouseCursor_Destroy();
  delete LayerEffectMotions;
  LayerEffectMotions = nullptr;
  delete ScriptMotions;
  ScriptMotions = nullptr;
  delete ChoiceList;
  ChoiceList = nullptr;
  for (CButton*& group : ButtonGroups) {
    delete group;
    group = nullptr;
  }
  for (CScrollBar*& bar : ScrollBars) {
    delete bar;
    bar = nullptr;
  }
  MenuPanels_DestroyAll();
  KeyLayers_FreeAll();
  ClickRects_FreeAll();
  HitArea_FreeAll();
}

}  // namespace

bool App_InitEngine() {
  Started = ENGINEPARTS{};
  App_SetFullScreenToggle(App_ToggleFullScreen);
  BindGraphicsSettings();
  const bool fullScreen = (ConfigFlags & kConfigFullScreen) != 0;
  if (!Gfx_Startup(App_GameTitle(), fullScreen ? (kRendererDirect3D | kRendererFullScreen) : kRendererDirect3D))
    return false;
  Started.graphics = true;
  TempGraphics_SetDeleter(&DeleteObjectById);

  TextSys_Init();
  Started.text = true;

  // Without a sound thread the game runs silent.
  Sound_Start(PlatWindow_Handle());
  Started.sound = true;
  Sound_SetBgmVolume(SysSettings.bgmVolume);
  Sound_SetGroupVolume(SysSettings.seVolume, 0);
  Sound_SetGroupVolume(SysSettings.voiceVolume, 1);

  if (!ScriptStacks_Create()) {
    ScriptStacks_Destroy();
    return false;
  }
  Started.stacks = true;

  ResetScriptTables();
  Started.tables = true;
  FrameLoop_Init();

  for (const char* module : GameInfo.modules) {
    if (module[0] != '\0') EffectPlugin_Load(0, module);
  }
  // Without the movie library there are no movies. It takes longer to load than any other
  // part of the start-up and loads on a thread of its own, beside the first frames; not
  // sooner, since while a library loads no other library loads and no thread starts, and the
  // parts started above load and start theirs.
  Movie_BindLibrary(PlatWindow_Handle(), 1);
  Started.movies = true;
  return true;
}

void App_Shutdown() {
  if (Started.tables) FreeScriptTables();

  // Also after a failed initialisation: the settings and marks of this run are kept.
  SystemData_Save();

  if (Started.sound) Sound_Stop();
  if (Started.text) TextSys_Shutdown();
  if (Started.graphics) {
    Gfx_Shutdown();
    TempGraphics_SetDeleter(nullptr);
  }
  if (Started.movies) Movie_UnbindLibrary();
  if (Started.stacks) ScriptStacks_Destroy();
  if (Started.tables) {
    InputEvents_Destroy();
    MgItem_ListDelete();
  }

  InterpreterState.ip = nullptr;
  Script_FreeImages();
  SystemData_Free();
  if (Started.tables) {
    SaveState_FreeBuffers();
    Backlog_Destroy();
  }
  Started = ENGINEPARTS{};
}
