// Ending the interpreter's waits from the player's input: what a click and the decide key do
// alike. The callers keep what differs between them (a click also commits a revealed line to
// the backlog; the decide key also works choice lists and button groups).
#pragma once

// Skip and auto mode stop where the system settings say input stops them.
void WaitEnd_StopModesPerSettings();
// The voice stops where the system settings say a click stops it.
void WaitEnd_StopVoicePerSettings();
// The click wait ends: the mark goes, the voice stops per the settings, the line joins the
// backlog, the auto wait forgets it, and the script runs on.
void WaitEnd_EndClickWait();
// A skippable wait for motions, a transition, the window's fade, a tile transition or the
// overlay panel finishes at once; false (nothing done) for any other wait.
bool WaitEnd_FinishVisualWait();
