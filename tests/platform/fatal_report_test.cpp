// The fatal error report at the end of a whole program, on the screen (the headless
// front-end's dump) and on standard output.
#include <string>

#include "program_runner.h"

namespace suite_test {
namespace {

const std::string kApology =
    " Sorry, but the application has suffered a severe error and has been terminated.\n";

std::string Report(const std::string& code_and_text) {
  return " ERROR: #" + code_and_text + " \n\n" + kApology;
}

// The screen after a report on a cleared 80 x 25 screen: the bar, a blank line, the
// apology, and the rest of the 25 rows empty.
std::string ReportScreen(const std::string& code_and_text) {
  return " ERROR: #" + code_and_text + "\n\n" + kApology + std::string(22, '\n');
}

const Environment kDump = {{"VPC_SCREEN_TEXT", "SCREEN.TXT"}};

class FatalReport : public testing::TestWithParam<ProgramCase> {};
TEST_P(FatalReport, Run) {
  ExpectProgramCase(SCREEN_PROBE, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatalReport,
    testing::Values(
        ProgramCase{.name = "out_of_memory_shows_bar_blank_line_and_apology",
                    .args = {"console", "halt", "8"},
                    .out = "probe line\n" + Report("8, \"Insufficient memory\""),
                    .status = 8,
                    .made = {{"SCREEN.TXT", ReportScreen("8, \"Insufficient memory\"")}},
                    .env = kDump},
        ProgramCase{.name = "code_f000h_plus_n_ends_quietly_with_n",
                    .args = {"console", "halt", "61445"},
                    .out = "probe line\n",
                    .status = 5},
        ProgramCase{.name = "exit_code_0_writes_nothing",
                    .args = {"console", "halt", "0"},
                    .out = "probe line\n",
                    .status = 0},
        ProgramCase{.name = "code_not_in_the_table",
                    .args = {"console", "halt", "11"},
                    .out = "probe line\n" + Report("11, \"unknown error code\""),
                    .status = 11},
        ProgramCase{
            .name = "bad_parameter_code_ends_with_its_low_byte",
            .args = {"console", "halt", "2001"},
            .out = "probe line\n" + Report("2001, \"Invalid or missing command line parameter\""),
            .status = 209},
        ProgramCase{.name = "old_dos_is_reported_after_the_version_message",
                    .args = {"console", "halt", "0"},
                    .out = "This program requires DOS 4.00+. Your version says it is DOS 3.30\n" +
                           Report("1, \"Invalid function number\""),
                    .status = 1,
                    .made = {{"SCREEN.TXT", ReportScreen("1, \"Invalid function number\"")}},
                    .env = {{"VPC_DOS_VERSION", "3.30"}, {"VPC_SCREEN_TEXT", "SCREEN.TXT"}}},
        ProgramCase{.name = "full_screen_program_reports_on_screen_and_as_lines",
                    .args = {"full", "halt", "8"},
                    .out = Report("8, \"Insufficient memory\""),
                    .status = 8,
                    .made = {{"SCREEN.TXT", ReportScreen("8, \"Insufficient memory\"")}},
                    .env = kDump},
        ProgramCase{.name = "a_40_column_mode_is_switched_to_80_columns",
                    .args = {"full", "mode", "1", "8"},
                    .out = Report("8, \"Insufficient memory\""),
                    .status = 8,
                    .made = {{"SCREEN.TXT", ReportScreen("8, \"Insufficient memory\"")}},
                    .env = kDump},
        ProgramCase{.name = "mode_13h_is_kept",
                    .args = {"full", "mode", "13", "8"},
                    .out = Report("8, \"Insufficient memory\""),
                    .status = 8,
                    .made = {{"SCREEN.TXT", ""}},  // a graphics screen has no text
                    .env = kDump}),
    CaseName());

// Settings the machine cannot follow stop the program before it starts, with the reason
// on standard error, rather than show or write something else than was asked for.
TEST(DisplaySettings, AreRefusedWithAReasonBeforeTheProgramRuns) {
  struct Refusal {
    Environment env;
    std::string reason;
  };
  const Refusal refusals[] = {
      {{{"VPC_DISPLAY", "bogus"}}, "VPC_DISPLAY: no front-end called \"bogus\""},
      // The runs' environment names no display.
      {{{"VPC_DISPLAY", "sdl"}}, "VPC_DISPLAY: no graphical display for the sdl window"},
      // A display nobody answers at is no window, not one nobody sees.
      {{{"VPC_DISPLAY", "sdl"}, {"DISPLAY", ":97"}},
       "VPC_DISPLAY: no window can be opened on DISPLAY=\":97\""},
      // Unseen and without input, the program could only wait forever.
      {{{"VPC_DISPLAY", "auto"}, {"DISPLAY", ":97"}},
       "nothing to show the screen on and nothing to read keys from"},
      {{{"VPC_CTRL_Z", "ignore"}, {"VPC_DISPLAY", "terminal"}},
       "VPC_CTRL_Z: \"ignore\" is not suspend or key"},
      {{{"VPC_ASPECT", "16:9"}, {"VPC_DISPLAY", "sdl"}}, "VPC_ASPECT: \"16:9\" is not"},
      {{{"VPC_SCREEN_PNG", "NO/SUCH/DIR/S.PNG"}}, "VPC_SCREEN_PNG: cannot write"},
      {{{"VPC_SCREEN_TEXT", "NO/SUCH/DIR/S.TXT"}}, "VPC_SCREEN_TEXT: cannot write"},
      {{{"VPC_TERMINAL_PIXELS", "png"}, {"VPC_DISPLAY", "terminal"}},
       "VPC_TERMINAL_PIXELS: \"png\" is not auto, off, sixel or kitty"},
  };
  for (const Refusal& refusal : refusals) {
    const RunResult result = RunProgram({SCREEN_PROBE, {"full", "halt", "0"}, {}, refusal.env});
    EXPECT_EQ(result.status, 1) << refusal.reason;
    EXPECT_EQ(result.out, "") << refusal.reason;
    EXPECT_NE(result.err.find(refusal.reason), std::string::npos) << result.err;
  }
}

// Keys on standard input (a file here, as from a pipe) are a way to drive a program that
// shows nothing: with no terminal and no window it runs unseen.
TEST(DisplaySettings, WithKeysOnStandardInputAProgramRunsUnseen) {
  RunRequest request{SCREEN_PROBE, {"full", "halt", "0"}, {}, {{"VPC_DISPLAY", "auto"}}};
  request.input = "x";
  const RunResult result = RunProgram(request);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

// The zero crossings of an 8-bit WAV's samples from `first` to `last` (seconds), as a
// frequency.
double FrequencyBetween(const std::string& wav, double first, double last) {
  const std::size_t data = wav.find("data") + 8;
  const auto at = [&](double second) { return data + static_cast<std::size_t>(second * 22050); };
  int rises = 0;
  for (std::size_t i = at(first) + 1; i < at(last) && i < wav.size(); ++i) {
    rises += static_cast<std::uint8_t>(wav[i - 1]) < 128 && static_cast<std::uint8_t>(wav[i]) > 128;
  }
  return rises / (last - first);
}

// The speaker on the host's sound device: where none can be opened (as on a build
// machine), the tune plays on in silence, and the sound libraries' complaints stay off
// standard error.
TEST(HostSpeaker, WithoutASoundDeviceIsSilentAndSaysNothing) {
  const RunResult result =
      RunProgram({SCREEN_PROBE, {"full", "tune", "440:1,880:1"}, {}, {{"VPC_CLOCK_RATE", "10"}}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

TEST(SpeakerRecording, HoldsWhatTheSpeakerPlayedForAsLongAsItPlayed) {
  // Nine ticks each (about half a second). The machine's clock runs at the host's pace, and
  // each part is measured away from its ends, so a busy host that takes a change late by
  // up to a tenth of a second still gives the same figures.
  const RunResult result = RunProgram(
      {SCREEN_PROBE, {"full", "tune", "440:9,0:9,880:9"}, {}, {{"VPC_SOUND", "wav:TUNE.WAV"}}});
  EXPECT_EQ(result.status, 0);
  const auto wav = result.files.find("TUNE.WAV");
  ASSERT_NE(wav, result.files.end());
  const std::string& bytes = wav->second;
  ASSERT_EQ(bytes.substr(0, 4), "RIFF");
  const double seconds = static_cast<double>(bytes.size() - 44) / 22050;
  EXPECT_NEAR(seconds, 1.5, 0.3);
  EXPECT_NEAR(FrequencyBetween(bytes, 0.1, 0.4), 440, 10);
  EXPECT_EQ(FrequencyBetween(bytes, 0.6, 0.9), 0);
  EXPECT_NEAR(FrequencyBetween(bytes, 1.1, 1.4), 880, 10);
}

}  // namespace
}  // namespace suite_test
