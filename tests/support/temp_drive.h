// A temporary host directory mounted as drive D: and made the current directory, for
// tests of the DOS services against a real file tree.
#pragma once

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace suite_test {

// The drive itself, for fixtures that already derive from another test class.
class TempDrive {
 public:
  // Makes the directory, mounts it as D: and makes it current; false when it cannot.
  bool Mount();
  // Goes back to the directory current before and removes the drive's tree.
  void Unmount();
  // Creates a host file (and its folders) below the drive's root.
  void MakeFile(const std::string& relative, const std::string& bytes = "") const;
  std::string ReadHostFile(const std::string& relative) const;

  std::filesystem::path root;

 private:
  std::filesystem::path previous_directory_;
};

class TempDriveTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void MakeFile(const std::string& relative, const std::string& bytes = "") {
    drive_.MakeFile(relative, bytes);
  }
  std::string ReadHostFile(const std::string& relative) const { return drive_.ReadHostFile(relative); }

  std::filesystem::path root_;

 private:
  TempDrive drive_;
};

// While it lives, the process may not grow a file past `bytes`: the disk looks full
// there (writes fail with EFBIG, the signal that would end the process is ignored).
class DiskFullAfter {
 public:
  explicit DiskFullAfter(rlim_t bytes);
  ~DiskFullAfter();
  DiskFullAfter(const DiskFullAfter&) = delete;
  DiskFullAfter& operator=(const DiskFullAfter&) = delete;

 private:
  struct rlimit old_limit_;
};

}  // namespace suite_test
