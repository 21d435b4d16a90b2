// The four modules as programs: settings, memory faults, and the end on input.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace {

using suite_test::Environment;
using suite_test::Files;
using suite_test::RunProgram;
using suite_test::RunRequest;

constexpr const char* kSettings = "CLOCKSAV.CFG";

// A run that ends on a key typed well after the warm-up, with the settings file in the
// run's directory.
RunRequest SaverRun(const std::string& program, const std::string& steps, Files files = {}) {
  return {.program = program,
          .files = std::move(files),
          .env = {{"VPC_DISPLAY", "headless"},
                  {"VPC_CLOCK_RATE", "10"},
                  {"VPC_PROGRAM_DIR", "{WORK}"},
                  {"VPC_INPUT", steps}}};
}

TEST(SaverPrograms, EachEndsOnAKeyAfterTheWarmUp) {
  for (const char* program : {"blanksav", "clocksav", "driftsav", "lifesav"}) {
    const auto result = RunProgram(SaverRun(program, "x wait:40 q"));
    EXPECT_EQ(result.status, 0) << program << result.out << result.err;
    EXPECT_TRUE(result.files.empty()) << program;  // no settings written, nothing else
  }
}

TEST(SaverPrograms, BlankSaverShowsABlankScreen) {
  const auto result = RunProgram(SaverRun("blanksav", "wait:40 dump:during.txt q"));
  EXPECT_EQ(result.status, 0);
  ASSERT_TRUE(result.files.count("during.txt"));
  EXPECT_EQ(result.files.at("during.txt").find_first_not_of("\n"), std::string::npos);
}

TEST(SaverPrograms, ClockSettingsAreRewrittenOnlyWhenTheScaleInUseChanged) {
  const std::string rewritten3 = "[CLOCKSAV]\r\n\r\n\tSCALE=3\r\n";
  struct Case {
    const char* name;
    const char* given;  // nullptr: no settings file
    const char* steps;
    std::string expected;  // "" : the file as given (or none)
  };
  const Case cases[] = {
      {"out of range acts as 3 and is written back", "[OTHER]\r\nSCALE=7\r\nKEPT=1\r\n",
       "wait:40 q", rewritten3},
      {"S four times comes back to the scale read", "\tscale = 1\r\n", "wait:40 S s S s q", ""},
      {"S once moves on to the next scale", "SCALE=2\r\n", "wait:40 S wait:40 q", rewritten3},
      {"closing the window ends it as a key does", "SCALE=2\r\n", "wait:40 S wait:40 close",
       rewritten3},
      {"S from scale 3 goes round to 0", "SCALE=3\r\n", "wait:40 s wait:40 q",
       "[CLOCKSAV]\r\n\r\n\tSCALE=0\r\n"},
      {"no file and no S writes nothing", nullptr, "wait:40 q", ""},
      {"a scale that is no number reads as 0", "SCALE=big\r\n", "wait:40 q", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files given;
    if (c.given != nullptr) given[kSettings] = c.given;
    const auto result = RunProgram(SaverRun("clocksav", c.steps, given));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    if (c.expected.empty()) {
      EXPECT_EQ(result.files, given);
    } else {
      ASSERT_TRUE(result.files.count(kSettings));
      EXPECT_EQ(result.files.at(kSettings), c.expected);
    }
  }
}

TEST(SaverPrograms, TooLittleMemoryEndsBeforeTheSaverStarts) {
  struct Case {
    const char* program;
    const char* heap_kb;
    int status;
  };
  const Case cases[] = {
      // The 64000-byte picture buffers are taken without asking: the heap overflow.
      {"clocksav", "40", 203},
      {"lifesav", "40", 203},
      // No room for the copy of the text screen: out of memory, before the saver starts.
      {"blanksav", "1", 8},
      {"driftsav", "1", 8},
  };
  for (const Case& c : cases) {
    RunRequest run = SaverRun(c.program, "wait:40 q");
    run.env["VPC_HEAP_KB"] = c.heap_kb;
    const auto result = RunProgram(run);
    EXPECT_EQ(result.status, c.status) << c.program;
    EXPECT_NE(result.out.find("#" + std::to_string(c.status)), std::string::npos) << result.out;
  }
}

}  // namespace
