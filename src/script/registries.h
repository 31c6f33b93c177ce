// The temporary graphics list: display objects that go away when the player advances past the
// current message. Stand-in bodies: script/seams_script.cpp.
#pragma once

#include <cstdint>

// Marks every entry free.
void TempGraphics_Clear();
// Releases every entry registered with the key (deleting its object where it owns one).
void TempGraphics_Release(int32_t key);

// The volume to play a voice file with (0-10000; 10000 when no entry matches) and its voice id.
int32_t VoiceVolumes_Lookup(const char* fileName, int32_t* voiceId);
