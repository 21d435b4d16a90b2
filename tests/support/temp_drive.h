// A temporary host directory mounted as drive D: and made the current directory, for
// tests of the DOS services against a real file tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace suite_test {

class TempDriveTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a host file (and its folders) below the drive's root.
  void MakeFile(const std::string& relative, const std::string& bytes = "");
  std::string ReadHostFile(const std::string& relative) const;

  std::filesystem::path root_;

 private:
  std::filesystem::path previous_directory_;
};

}  // namespace suite_test
