// The program's entry point: the game is the one in the executable's own folder.
// No command line is read. Of the environment, only the platform layer reads anything: the
// display and sound settings the libraries under it take, the runtime folder for the
// single-instance lock, and MORVA_INSTANCE_GUARD (a guard name of its own for a test's copy).
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app.h"
#include "platform/heap.h"

int main() {
  PlatHeap_Configure();
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string base = ec ? std::string(".") : exe.parent_path().string();
  return App_Main(base);
}
