// A program the host refuses memory ends the suite's way, never with an uncaught
// exception and an abort: CONFWARD with exit code 8 and the fatal error report, a font
// tool with its "ERROR: " line and code 1.
#include <ostream>
#include <string>
#include <vector>

#include "gzip_data.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// AddressSanitizer reserves terabytes of address space at start, so a program built with
// it cannot start under an address-space limit at all.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Far more sections than 100 MB of address space holds.
std::string ManySections() {
  std::string file;
  for (int i = 0; i < 200000; ++i) file += "[S" + std::to_string(i) + "]\r\nK=V\r\n";
  return file;
}

// `mebibytes` of zeros as gzip members one after another, one a mebibyte: a few
// kilobytes that the reader takes as one content.
std::string GzipZeros(int mebibytes) {
  const std::string member = velkore::fonts::Gzip(std::string(1 << 20, '\0'));
  std::string stream;
  for (int i = 0; i < mebibytes; ++i) stream += member;
  return stream;
}

struct MemoryCase {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  Files files;
  int kilobytes;  // the address space the program gets (ulimit -v)
  std::string out_end;
  int status;
};

void PrintTo(const MemoryCase& c, std::ostream* os) {
  *os << c.name;
}

const MemoryCase kCases[] = {
    {"confward_with_more_sections_than_memory",
     "confward",
     {"BIG.CFG", "/S", "S5", "/K", "K", "/P"},
     {{"BIG.CFG", ManySections()}},
     100000,
     " ERROR: #8, \"Insufficient memory\" \n\n Sorry, but the application has suffered a "
     "severe error and has been terminated.\n",
     8},
    // A bomb is refused for its size before it takes the memory.
    {"fontconv_on_a_gzip_bomb",
     "fontconv",
     {"BOMB.PSF.GZ", "OUT.FNT"},
     {{"BOMB.PSF.GZ", GzipZeros(100)}},
     100000,
     "ERROR: The uncompressed file is larger than 64 MiB.\n",
     1},
    // A content the reader takes, in less memory than it needs.
    {"fontconv_on_a_content_larger_than_memory",
     "fontconv",
     {"BIG.PSF.GZ", "OUT.FNT"},
     {{"BIG.PSF.GZ", GzipZeros(48)}},
     50000,
     "ERROR: Not enough memory.\n",
     1},
};

class OutOfMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, EndsWithTheProgramsMessageAndCode) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under ulimit -v";
  const MemoryCase& c = GetParam();
  std::vector<std::string> args = {
      "-c", "ulimit -v " + std::to_string(c.kilobytes) + "; exec \"$0\" \"$@\"",
      std::string(SUITE_BIN_DIR) + "/" + c.program};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult result = RunProgram({.program = "/bin/sh", .args = args, .files = c.files});
  EXPECT_TRUE(result.out.ends_with(c.out_end)) << result.out << result.err;
  EXPECT_EQ(result.status, c.status) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, OutOfMemory, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MemoryCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace suite_test
