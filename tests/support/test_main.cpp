// The main of every test program: each test runs in a fresh folder of its own under the system's
// temporary folder, made its working folder for the test and removed afterwards. A test that
// writes beside itself (a save folder left empty, a file named without a folder) writes there,
// never into the build folder or into the folder of a test running beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class CTestFolders : public ::testing::EmptyTestEventListener {
 public:
  explicit CTestFolders(std::filesystem::path start) : start_(std::move(start)) {}

 private:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::string pattern = (std::filesystem::temp_directory_path() / "morva-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
      std::perror("test folder");
      std::abort();
    }
    folder_ = pattern;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (chdir(start_.c_str()) != 0) std::perror("test folder");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }

  std::filesystem::path start_;
  std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::error_code ec;
  ::testing::UnitTest::GetInstance()->listeners().Append(new CTestFolders(std::filesystem::current_path(ec)));
  return RUN_ALL_TESTS();
}
