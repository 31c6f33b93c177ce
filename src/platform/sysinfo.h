// What the system says about itself to the engine.
#pragma once

struct PLATSYSVERSION {
  int major;
  int minor;
};

// The version number the engine compares for its full-screen Alt+F4 rule. We report 6.2:
// what current releases of the desktop system the engine was written for tell a program
// that, like the engine, carries no compatibility manifest. (Its releases since 6.2 all
// answer 6.2 to such a program.) The same on every backend.
PLATSYSVERSION PlatSys_Version();
