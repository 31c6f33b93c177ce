// Category 0x03: the script's text boxes (group 0x00) and the player's name (group 0x01).
// Operands are lenient: one that names no valid source reads as 0, and a command whose box
// does not exist does nothing.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/shell.h"
#include "script/command_table.h"
#include "script/gfx_operands.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "text/font.h"
#include "text/text_box.h"
#include "ui/name_dialog.h"

namespace {
using gfxcmd::In;
using gfxcmd::Ctx;
using gfxcmd::Raw;
using gfxcmd::Val;

// Create gives this value to all four outline colours of a new box.
constexpr uint32_t kDefaultShadow = 0x513974;

// Null when no box has that id. The box functions are static and take the pointer as an argument,
// so handlers can pass the result straight on; a handler that reads the box's fields, such as
// NameFromBox, must test it.
CTextBox* Box(In in, uint32_t i) { return TextBoxes_Find(Val(in, i)); }
// The operand word itself refers to the text, so it is not evaluated. Null means there is no such
// text.
const char* Text(In in, uint32_t i) { return Script_GetText(Raw(in, i)); }

// Spreads one value over the four colours the box functions expect, for the commands that carry a
// single colour.
void Four(uint32_t out[4], int32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint32_t>(v);
}

const uint8_t* Create(In in, Ctx) {
  // Value-initialised, so a field that no operand fills is 0.
  TEXTBOXDESC d{};
  d.id = Val(in, 0);
  d.x = Val(in, 1);
  d.y = Val(in, 2);
  d.width = Val(in, 3);
  d.height = Val(in, 4);
  d.fontSize = Val(in, 5);
  d.pitchX = Val(in, 6);
  d.pitchY = Val(in, 7);
  // Taken as the raw word, unlike the other nine operands here and unlike the colour commands
  // below, which evaluate theirs.
  const auto colour = static_cast<int32_t>(Raw(in, 8));
  d.fontType = Val(in, 9);
  for (int i = 0; i < 4; ++i) {
    d.colors[i] = colour;
    d.outlineColors[i] = static_cast<int32_t>(kDefaultShadow);
  }
  // The box is registered with the script level that made it, and the script gets the
  // registration's result.
  ResultRegister = TextBoxes_Register(d, InterpreterState.level);
  return in.next;
}

const uint8_t* Remove(In in, Ctx) {
  const int32_t id = Val(in, 0);
  // The id -1 removes every box, so it cannot be used to address a single one.
  if (id == -1)
    TextBoxes_UnregisterAll();
  else if (CTextBox* b = TextBoxes_Find(id))
    TextBoxes_Unregister(b);
  return in.next;
}

const uint8_t* Clear(In in, Ctx) {
  CTextBox::Clear(Box(in, 0));
  return in.next;
}

const uint8_t* Print(In in, Ctx) {
  CTextBox* b = Box(in, 0);
  // A missing text prints nothing, whereas an empty one is still passed on to Print.
  if (const char* t = Text(in, 1)) CTextBox::Print(b, t, true);
  return in.next;
}

const uint8_t* PrintNumber(In in, Ctx) {
  CTextBox::PrintNumber(Box(in, 0), Val(in, 1), true);
  return in.next;
}

const uint8_t* Show(In in, Ctx) {
  CTextBox::Show(Box(in, 0), Val(in, 1));
  return in.next;
}

const uint8_t* SetCursor(In in, Ctx) {
  CTextBox::SetCursor(Box(in, 0), Val(in, 1), Val(in, 2));
  return in.next;
}

const uint8_t* Backspace(In in, Ctx) {
  CTextBox::Backspace(Box(in, 0));
  return in.next;
}

const uint8_t* IsMessageRead(In in, Ctx) {
  ResultRegister = SystemData_IsMessageRead(Val(in, 0)) ? 1 : 0;
  return in.next;
}

const uint8_t* Reveal(In in, Ctx c) {
  CTextBox* b = Box(in, 0);
  // With 0 in operand 1 no reveal is started and the script waits for a single draw. Otherwise the
  // reveal is started first and the wait state then holds the script on it.
  if (Val(in, 1) == 0) {
    *c.waitState = kWaitDrawOnce;
    return in.next;
  }
  CTextBox::StartReveal(b);
  *c.waitState = kWaitReveal;
  return in.next;
}

const uint8_t* DefaultFont(In in, Ctx) {
  // The choice is kept in TextDefaultFont and also handed to the font code; both have to change
  // together or they would disagree about the default.
  TextDefaultFont.fontType = Val(in, 0);
  TextDefaultFont.size = Val(in, 1);
  Font_SetDefault(static_cast<uint32_t>(TextDefaultFont.fontType), TextDefaultFont.size);
  return in.next;
}

const uint8_t* Colour(In in, Ctx) {
  uint32_t c[4];
  Four(c, Val(in, 1));
  CTextBox::SetColors(Box(in, 0), c);
  return in.next;
}

const uint8_t* Colours(In in, Ctx) {
  uint32_t c[4];
  // Operand 0 is the box, so colour i sits in operand i + 1: the four colours are operands 1 to 4.
  for (uint32_t i = 0; i < 4; ++i) c[i] = static_cast<uint32_t>(Val(in, i + 1));
  CTextBox::SetColors(Box(in, 0), c);
  return in.next;
}

const uint8_t* Font(In in, Ctx) {
  CTextBox::SetFont(Box(in, 0), static_cast<uint32_t>(Val(in, 1)));
  return in.next;
}

const uint8_t* Style(In in, Ctx) {
  CTextBox::SetStyle(Box(in, 0), Val(in, 1));
  return in.next;
}

const uint8_t* Shadow(In in, Ctx) {
  uint32_t c[4];
  Four(c, Val(in, 1));
  CTextBox::SetShadowColors(Box(in, 0), c);
  return in.next;
}

const uint8_t* Shadows(In in, Ctx) {
  uint32_t c[4];
  for (uint32_t i = 0; i < 4; ++i) c[i] = static_cast<uint32_t>(Val(in, i + 1));
  CTextBox::SetShadowColors(Box(in, 0), c);
  return in.next;
}

const uint8_t* MoveTo(In in, Ctx) {
  CTextBox::MoveTo(Box(in, 0), Val(in, 1), Val(in, 2));
  return in.next;
}

const uint8_t* RubyFont(In in, Ctx) {
  CTextBox::SetRubyFont(Box(in, 0), Val(in, 1), Val(in, 2));
  return in.next;
}

const uint8_t* PrintName(In in, Ctx) {
  CTextBox* b = Box(in, 0);
  // strnlen bounds the read, because a name that fills all kPlayerNameBytes may have no
  // terminator. The std::string copy supplies the one that Print needs.
  const std::string name(PlayerName_Current(), strnlen(PlayerName_Current(), kPlayerNameBytes));
  CTextBox::Print(b, name.c_str(), true);
  return in.next;
}

const uint8_t* MoveBy(In in, Ctx) {
  CTextBox::MoveBy(Box(in, 0), Val(in, 1), Val(in, 2));
  return in.next;
}

// ---- the player name --------------------------------------------------------------------

// The instruction holds one text (its length says two words in all): the current name starts
// as a copy of the default one, as the flag it sets says. A second text, where a longer form
// carries one, names the current name.
const uint8_t* NameSetBoth(In in, Ctx) {
  PlayerName_ClearAll();
  const char* def = Text(in, 0);
  // The word count includes the command word: 2 means one text, 3 or more that operand 1 exists.
  // Without the test a short instruction would have its second text read from beyond its own end.
  const char* name = in.words > 2 ? Text(in, 1) : nullptr;
  PlayerName_Set(false, def);
  PlayerName_Set(true, name ? name : def);
  PlayerName_SetFlag(true);
  return in.next;
}

const uint8_t* NameReset(In in, Ctx) {
  // The default name is copied out first, bounded like in PrintName, so PlayerName_Set gets a
  // terminated string that does not point into the name storage.
  const std::string def(PlayerName_Default(), strnlen(PlayerName_Default(), kPlayerNameBytes));
  PlayerName_Set(true, def.c_str());
  PlayerName_SetFlag(true);
  return in.next;
}

const uint8_t* NameDialog(In in, Ctx) {
  // Remembered before the dialog runs, so the second toggle restores the mode found here whatever
  // ConfigFlags says by then. A windowed game is not toggled at all.
  const bool fullScreen = (ConfigFlags & kConfigFullScreen) != 0;
  if (fullScreen) Window_ToggleFullScreen();
  ResultRegister = NameDlg_Run(Val(in, 0));
  if (fullScreen) Window_ToggleFullScreen();
  return in.next;
}

const uint8_t* NameFromBox(In in, Ctx) {
  CTextBox* b = Box(in, 0);
  if (!b) return in.next;
  std::string text;
  // The cursor may lie beyond the last cell, so the smaller value bounds the loop: cursor 12 in a
  // box of 10 cells reads cells 0 to 9.
  const int32_t end = std::min(b->cursor, b->cells);
  for (int32_t i = 0; i < end; ++i)
    if (b->codes[static_cast<size_t>(i)] != 0) text.push_back(static_cast<char>(b->codes[static_cast<size_t>(i)]));
  PlayerName_Set(true, text.c_str());
  // Compared after the name is stored, so typing the default name by hand also counts as the
  // default. The byte limit keeps the comparison inside both buffers.
  PlayerName_SetFlag(std::strncmp(PlayerName_Current(), PlayerName_Default(), kPlayerNameBytes) == 0);
  return in.next;
}

const uint8_t* NameIsDefault(In in, Ctx) {
  ResultRegister = PlayerName_IsDefault() ? 1 : 0;
  return in.next;
}

// The low byte of a code is the instruction's length in words: 0x0300000B is 11, the command word
// and the ten operands that Create reads.
constexpr SCRIPTCOMMAND kCommands[] = {
    {0x0300000B, &Create},      {0x03000102, &Remove},      {0x03000202, &Clear},      {0x03000303, &Print},
    {0x03000403, &PrintNumber}, {0x03000503, &Show},        {0x03000604, &SetCursor},  {0x03000702, &Backspace},
    {0x03000802, &IsMessageRead}, {0x03000903, &Reveal},    {0x03001003, &DefaultFont}, {0x03001103, &Colour},
    {0x03001206, &Colours},     {0x03001303, &Font},        {0x03001403, &Style},      {0x03001503, &Shadow},
    {0x03001606, &Shadows},     {0x03001704, &MoveTo},      {0x03001804, &RubyFont},   {0x03001B02, &PrintName},
    {0x03001C04, &MoveBy},      {0x03010002, &NameSetBoth}, {0x03010101, &NameReset},  {0x03010202, &NameDialog},
    {0x03010302, &NameFromBox}, {0x03010401, &NameIsDefault},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Text() { return kCommands; }
