#include "temp_drive.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dos_drives.h"

namespace suite_test {

void TempDriveTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suite-drive-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = std::filesystem::canonical(pattern);
  previous_directory_ = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  setenv("VPC_DRIVES", ("D=" + root_.string()).c_str(), 1);
  velkore::machine::dos::InitDrives();
}

void TempDriveTest::TearDown() {
  std::filesystem::current_path(previous_directory_);
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  std::filesystem::remove_all(root_);
  unsetenv("VPC_DRIVES");
}

void TempDriveTest::MakeFile(const std::string& relative, const std::string& bytes) {
  const auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempDriveTest::ReadHostFile(const std::string& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

DiskFullAfter::DiskFullAfter(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_limit_);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit_;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

DiskFullAfter::~DiskFullAfter() {
  setrlimit(RLIMIT_FSIZE, &old_limit_);
  signal(SIGXFSZ, SIG_DFL);
}

}  // namespace suite_test
