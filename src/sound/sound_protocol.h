// The protocol between the request functions (main thread) and the sound thread: thread
// messages, the records posted by address, and the answer events the thread sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "sound/sound.h"

struct PLATEVENT;
class CSoundStream;

enum : uint32_t {
  SNDM_QUIT = 0x500,
  SNDM_LOADBGM = 0x501,         // wParam name, lParam loop flag; answers ROVERUDid
  SNDM_STARTBGM = 0x502,
  SNDM_STOPBGM = 0x503,
  SNDM_PAUSEBGM = 0x504,        // mode, value
  SNDM_BGMVOLUME = 0x505,       // volume
  SNDM_LOADSE = 0x506,          // name, id; answers DSESENew
  SNDM_UNLOADSE = 0x507,        // fade ms, target
  SNDM_PLAYSE = 0x508,          // loop flag, slot or id
  SNDM_FADESE = 0x509,          // fade ms, target
  SNDM_SEVOLUME = 0x50A,        // volume, slot or id
  SNDM_GROUPVOLUME = 0x50B,     // volume, group
  SNDM_PLAYVOICE = 0x50E,       // VOICEREQUEST*; answers DSELVNew
  SNDM_STOPVOICE = 0x510,       // fade ms, voice id
  SNDM_PAUSEVOICES = 0x511,
  SNDM_VOICEVOLUME = 0x512,     // volume, voice id
  SNDM_SEPAN = 0x513,           // pan, slot or id
  SNDM_FADEOUTBGM = 0x515,      // fade ms
  SNDM_CROSSFADEBGM = 0x516,    // 0, fade ms
  SNDM_QUERY = 0x517,           // mode, int32_t*; answers DSEGETInfo
  SNDM_PAUSESE = 0x518,         // flag
  SNDM_PAUSEALL = 0x519,        // 0, flag
  SNDM_PLAYVOICELIST = 0x51A,   // VOICELISTREQUEST*; answers DSELVNew
  SNDM_MUTE = 0x51B,            // 0, flag
  SNDM_LOADSEFIXED = 0x51C,     // name, slot; answers DSESENew
  SNDM_DUCKLEVEL = 0x51D,       // 0, duck level word
  SNDM_SEGROUP = 0x51E,         // group, id
  SNDM_SEGUARD = 0x521,         // ms, id
  SNDM_LOADBGMLEADIN = 0x530,   // name, BGMLEADINREQUEST*; answers ROVERUDid
};

// The id an anonymous voice is stored under.
inline constexpr int32_t kAnonymousVoiceId = 2147483647;

struct VOICEREQUEST {
  const char* name;  // voice file name without folder
  uint32_t duck;     // duck level word for the music while it plays (0 none)
  int32_t result;    // written by the thread: the voice's length in ms
  int32_t id;        // -1 anonymous
  int32_t volume;    // 0-10000
  int32_t pan;       // hundredths of a decibel
  int32_t loop;      // non-zero: the voice loops
};

struct VOICELISTREQUEST {
  int32_t count;
  char names[kVoiceListNames][kVoiceNameBytes];
  uint32_t duck;
  int32_t result;  // written by the thread: total length in ms
  int32_t id;
  int32_t volume;
  int32_t pan;
};

// The answer record of 0x517: the value (a voice id on entry for mode 1) and a mark the thread
// sets once it has written the answer. The request side keeps these records for the life of
// the program, so a late answer never writes into a finished call.
struct SOUNDQUERY {
  std::atomic<int32_t> value{0};
  std::atomic<int32_t> done{0};
};

struct BGMLEADINREQUEST {
  const char* name;
  int32_t leadInMs;
  CSoundStream* player;  // written by the thread: the player that took the music, or null
};

// What the request side shares with the thread: the four answer events and the music list
// image (the text of BGM.ini followed by NUL bytes, or null). Written only while the thread
// is not running.
struct SOUNDCLIENT {
  PLATEVENT* bgmLoaded = nullptr;     // "ROVERUDid"
  PLATEVENT* voiceAnswer = nullptr;   // "DSELVNew"
  PLATEVENT* effectLoaded = nullptr;  // "DSESENew"
  PLATEVENT* infoAnswer = nullptr;    // "DSEGETInfo"
  const char* bgmIni = nullptr;
};
extern SOUNDCLIENT SoundClient;

// A duck level word as a volume 0-10000: below 0x10000 it is 10000 / w (0 counts as 1); from
// 0x10000 on, 10000 * high / low. A low half of 0 names no ratio and means no lowering.
int32_t Sound_DuckVolume(uint32_t word);

// The request side's rules, for the tests of the request functions: the pan of a preset, the
// duck word a voice request carries, and the automatic effect id taken next.
int32_t Sound_PanOfPreset(int32_t preset);
uint32_t Sound_VoiceDuckLevel();
int32_t Sound_NextEffectId();
void Sound_SetNextEffectId(int32_t id);

// Sound file paths: BaseFolder + folder + "\" + name.
std::string Sound_Path(const char* folder, const char* name);
