/*
 * Ends at once with exit code 0, whatever folder is passed.
 */
#include "core/app.h"

int App_Main(const std::string& baseFolder) {
  (void)baseFolder;
  return 0;
}
