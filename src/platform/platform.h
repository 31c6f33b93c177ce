// The platform layer: our own interface in place of the desktop system the engine was
// designed against. Every piece has a real backend and a headless one; tests select the
// headless backend here, before the engine starts, never through the game's configuration.
#pragma once

enum class PlatBackend {
  Real,      // window, sound, fonts, clock and processes of the real machine
  Headless,  // no window, virtual clock, recorded boxes and launches; for tests
};

// Selects the backend for every piece of the layer. Call once before any other platform call.
void Plat_SelectBackend(PlatBackend backend);
PlatBackend Plat_Backend();
inline bool Plat_IsHeadless() { return Plat_Backend() == PlatBackend::Headless; }
