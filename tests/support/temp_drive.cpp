/*
 * Gives each test a fresh host directory as drive D: and as its current directory, restoring both
 * afterwards, and can cap file sizes so the disk looks full.
 */
#include "temp_drive.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dos_drives.h"

namespace suite_test {

bool TempDrive::Mount() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suite-drive-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside pattern's own buffer.
  if (mkdtemp(pattern.data()) == nullptr) return false;
  root = std::filesystem::canonical(pattern);
  previous_directory_ = std::filesystem::current_path();
  std::filesystem::current_path(root);
  // Drives are set up again only after VPC_DRIVES names the new root.
  setenv("VPC_DRIVES", ("D=" + root.string()).c_str(), 1);
  velkore::machine::dos::InitDrives();
  return true;
}

void TempDrive::Unmount() {
  std::filesystem::current_path(previous_directory_);
  // Owner rights are added back first so remove_all can enter directories a test made read-only.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  std::filesystem::remove_all(root);
  unsetenv("VPC_DRIVES");
}

void TempDrive::MakeFile(const std::string& relative, const std::string& bytes) const {
  const auto path = root / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempDrive::ReadHostFile(const std::string& relative) const {
  std::ifstream in(root / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TempDriveTest::SetUp() {
  ASSERT_TRUE(drive_.Mount());
  root_ = drive_.root;
}

void TempDriveTest::TearDown() { drive_.Unmount(); }

DiskFullAfter::DiskFullAfter(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_limit_);
  // SIGXFSZ is ignored before the limit drops, so a write past it fails with EFBIG instead of
  // ending the process; only the soft limit changes.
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
