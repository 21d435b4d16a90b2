// Settings files of 2 GiB or more are past the sizes a DOS file tells: CONFWARD refuses
// them as files it cannot read, and leaves them as they are, never reading one as empty
// and writing that over it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "confward_runs.h"

namespace suite_test {
namespace {

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
const std::string kHead = "[S]\r\nA=1\r\n";
const std::string kTail = "[T]\r\nB=2\r\n";

class ConfwardLargeFiles : public ConfwardRuns {
 protected:
  // A sparse file of `size` bytes, a section at each end.
  void MakeSparse(const std::string& name, std::int64_t size) const {
    Put(name, kHead);
    std::filesystem::resize_file(dir_ / name, static_cast<std::uintmax_t>(size));
    std::fstream file(dir_ / name, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(size - static_cast<std::int64_t>(kTail.size()));
    file << kTail;
  }
  // The ends of the file, where its sections are.
  std::string Ends(const std::string& name) const {
    std::ifstream file(dir_ / name, std::ios::binary);
    std::string head(kHead.size(), '\0'), tail(kTail.size(), '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    file.seekg(-static_cast<std::streamoff>(tail.size()), std::ios::end);
    file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    return head + tail;
  }
};

TEST_F(ConfwardLargeFiles, AreRefusedAsAReadFailureAndLeftAsTheyAre) {
  const std::vector<std::string> runs[] = {{"SP.CFG", "/S", "S", "/K", "Z", "/D", "3", "/W"},
                                           {"SP.CFG", "/P"}};
  for (const std::int64_t size : {2 * kGiB, 4 * kGiB + 10}) {
    for (const std::vector<std::string>& args : runs) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + args.back());
      MakeSparse("SP.CFG", size);
      struct stat before {};
      ASSERT_EQ(stat(Path("SP.CFG").c_str(), &before), 0);
      EXPECT_EQ(Run(args, true), 100);
      const std::string out = Get("OUT.TXT");
      EXPECT_TRUE(out.starts_with("File too large: SP.CFG\n")) << out;
      EXPECT_NE(out.find("Disk read error"), std::string::npos) << out;
      struct stat after {};
      ASSERT_EQ(stat(Path("SP.CFG").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_size, size);
      EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
      EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << "nothing was written to it";
      EXPECT_EQ(Ends("SP.CFG"), kHead + kTail);
      std::vector<std::string> names = Names();
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"OUT.TXT", "SP.CFG"}));
    }
  }
}

}  // namespace
}  // namespace suite_test
