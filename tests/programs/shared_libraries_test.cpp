// No program links the desktop: SDL2, and with it X11, Wayland and the sound servers,
// come only from the window module, which a program loads when it opens a window or
// sounds the speaker. A command-line tool on a server starts without any of them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "program_runner.h"

namespace suite_test {
namespace {

const std::regex kDesktopLibrary("lib(SDL2|X11|xcb|wayland|pulse|asound|systemd|dbus)[^ ]*\\.so");

class SharedLibraries : public testing::TestWithParam<const char*> {};

TEST_P(SharedLibraries, HoldNothingOfTheDesktop) {
  const RunResult result = RunProgram(
      {.program = "/usr/bin/ldd", .args = {std::string(SUITE_BIN_DIR) + "/" + GetParam()}});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("libc.so"), std::string::npos) << result.out;
  EXPECT_FALSE(std::regex_search(result.out, kDesktopLibrary)) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, SharedLibraries,
                         testing::Values("confward", "reskeep", "bin2fnt", "fnt2bin", "fntload",
                                         "pinfont", "fontconv", "glidevue", "glyforge",
                                         "clocksav", "nooputil"));

}  // namespace
}  // namespace suite_test
