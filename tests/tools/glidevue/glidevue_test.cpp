// GLIDEVUE end to end: the usage, the settings file, the texts as the screen shows them
// at the end (files, standard input, gzip files, FIFOs), and the input that moves
// through them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "program_runner.h"

namespace suite_test {
namespace {

const std::string kUsage =
    "Usage: GLIDEVUE filename\n"
    "    \n"
    "       /S[-/+]     Force disable/enable of smooth scrolling\n"
    "    \n"
    "    Copyright (C) 2026 The Glyforge Suite Developers.\n"
    "    GLIDEVUE is free software under the MIT License: you may use,\n"
    "    copy, change and share it. It comes without any warranty; see\n"
    "    https://opensource.org/licenses/MIT for the licence text.\n"
    "    \n";

std::string SettingsFile(const char* smooth, const char* smooth_up) {
  return std::string("[GLIDEVUE]\r\n\r\n\tSMOOTH=") + smooth + "\r\n\tSMOOTH_UP=" + smooth_up +
         "\r\n";
}

// "line 0" to "line N-1", one a line.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// The screen at the end: `first` numbered lines from `top` on, then the cleared last row.
// Screen rows holding numbered lines from `top` on.
std::string NumberedRows(int top, int rows) {
  std::string text;
  for (int i = top; i < top + rows; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::string PageFrom(int top, int rows = 24) {
  return NumberedRows(top, rows) + "\n";
}

// The heading before a file from the second on.
std::string Heading(const std::string& name) {
  const std::string marked = ">" + name + "<";
  const std::size_t fill = 78 - marked.size();
  return " " + std::string((fill + 1) / 2, '=') + marked + std::string(fill / 2, '=');
}

// `text` as one gzip member.
std::string Gzipped(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

ProgramCase Viewing(ProgramCase c) {
  c.env["VPC_DISPLAY"] = "headless";
  c.env["VPC_PROGRAM_DIR"] = "{WORK}";
  c.env["VPC_SCREEN_TEXT"] = "{WORK}/SCREEN.TXT";
  return c;
}

const std::string k80(80, 'a');
const std::string kBlankScreen(25, '\n');

class Glidevue : public testing::TestWithParam<ProgramCase> {};

TEST_P(Glidevue, Runs) {
  ExpectProgramCase("glidevue", GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Glidevue,
    testing::Values(
        Viewing({.name = "SwitchOffIsRemembered",
                 .args = {"/s-", "A.TXT"},
                 .given = {{"A.TXT", "text\r\n"}, {"GLIDEVUE.CFG", SettingsFile("TRUE", "TRUE")}},
                 .made = {{"GLIDEVUE.CFG", SettingsFile("FALSE", "TRUE")},
                          {"SCREEN.TXT", "text\n" + std::string(24, '\n')}},
                 .env = {{"VPC_INPUT", "Esc"}}}),
        Viewing({.name = "SmoothTwiceWritesNothing",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", "text\r\n"}},
                 .made = {{"SCREEN.TXT", "text\n" + std::string(24, '\n')}},
                 .env = {{"VPC_INPUT", "S s Esc"}}}),
        Viewing({.name = "SmoothUpSwitchedIsWritten",
                 .args = {"A.TXT", "/S"},
                 .given = {{"A.TXT", ""}},
                 .made = {{"GLIDEVUE.CFG", SettingsFile("TRUE", "FALSE")},
                          {"SCREEN.TXT", kBlankScreen}},
                 .env = {{"VPC_INPUT", "u Esc"}}}),
        // The key counts in any section, a key without a value is ignored and a line far
        // beyond 255 characters is skipped whole.
        Viewing({.name = "OddSettingsFileIsReadSafely",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", ""},
                           {"GLIDEVUE.CFG", "[OTHER]\n s\tmooth = no \n" + std::string(5000, 'x') +
                                                "=yes\nSMOOTH_UP=\n[GLIDEVUE\n"}},
                 .made = {{"GLIDEVUE.CFG", SettingsFile("TRUE", "TRUE")},
                          {"SCREEN.TXT", kBlankScreen}},
                 .env = {{"VPC_INPUT", "S Esc"}}}),
        // With smooth scrolling off "U" is any other key: it ends the viewer.
        Viewing({.name = "UWithSmoothOffEnds",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", "text\r\n"}, {"GLIDEVUE.CFG", SettingsFile("FALSE", "TRUE")}},
                 .made = {{"SCREEN.TXT", "text\n" + std::string(24, '\n')}},
                 .env = {{"VPC_INPUT", "U"}}}),
        Viewing({.name = "LongLinesTabsAndTheExactWidth",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", std::string(100, 'x') + "\r\na\tb\r\n" + k80 + "\r\nend\r\n"}},
                 .made = {{"SCREEN.TXT", std::string(80, 'x') + "\n" + std::string(20, 'x') +
                                             "\na   b\n" + k80 + "\n\nend\n" +
                                             std::string(19, '\n')}},
                 .env = {{"VPC_INPUT", "Esc"}}}),
        Viewing({.name = "HeadingsBetweenFiles",
                 .args = {"A.TXT", "B.TXT", "NONE.TXT"},
                 .given = {{"A.TXT", "first\r\n"}, {"B.TXT", "second\r\n"}},
                 .made = {{"SCREEN.TXT", "first\n\n" + Heading("B.TXT") + "\n\nsecond\n\n" +
                                             Heading("NONE.TXT") + "\n\n" + std::string(17, '\n')}},
                 .env = {{"VPC_INPUT", "Esc"}}}),
        // Each move goes on its own: 24 lines for Page Down, none past either end. Up and
        // Down drop typed-ahead input, so the script waits after them.
        Viewing({.name = "PageDownMovesTheScreenLessOneLine",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", NumberedLines(100)}},
                 .made = {{"SCREEN.TXT", PageFrom(24)}},
                 .env = {{"VPC_INPUT", "PgDn Esc"}}}),
        Viewing({.name = "UpAtTheTopDoesNothing",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", NumberedLines(30)}},
                 .made = {{"SCREEN.TXT", PageFrom(0)}},
                 .env = {{"VPC_INPUT", "Up PgUp Esc"}}}),
        Viewing({.name = "DownAtTheBottomDoesNothing",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", NumberedLines(27)}},
                 .made = {{"SCREEN.TXT", PageFrom(2)}},
                 .env = {{"VPC_INPUT", "PgDn Down wait:2 Down wait:2 Esc"}}}),
        Viewing({.name = "PageUpComesBack",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", NumberedLines(100)}},
                 .made = {{"SCREEN.TXT", PageFrom(2)}},
                 .env = {{"VPC_INPUT",
                          "PgDn PgDn Up wait:2 PgUp PgUp Down wait:2 Down wait:2 Esc"}}}),
        // The first move of 11 rows from the centre pages; the pointer is put back at
        // the centre, so the next move of 3 rows up counts from there.
        Viewing({.name = "MouseMovesScrollByRows",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", NumberedLines(100)}},
                 .made = {{"SCREEN.TXT", PageFrom(21)}},
                 .env = {{"VPC_INPUT", "mouse:40,23 mouse:40,20 Esc"}}}),
        // A press that comes with a move (the pointer was put back at the centre) counts
        // as the move; a press alone ends the viewer.
        Viewing({.name = "AMouseClickEnds",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", NumberedLines(100)}},
                 .made = {{"SCREEN.TXT", PageFrom(1)}},
                 .env = {{"VPC_INPUT", "mouse:40,13 click:40,13 click:40,13 PgDn"}}}),
        Viewing({.name = "EmptyFileScrollsNothing",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", ""}},
                 .made = {{"SCREEN.TXT", kBlankScreen}},
                 .env = {{"VPC_INPUT", "Down wait:2 PgDn Up wait:2 PgUp mouse:40,25 x"}}}),
        // A directory and a missing file give no text.
        Viewing({.name = "DirectoryAndMissingFileShowNothing",
                 .args = {"SUB", "MISSING.TXT"},
                 .given = {{"SUB/X", "x"}},
                 .made = {{"SCREEN.TXT",
                           "\n" + Heading("MISSING.TXT") + "\n" + std::string(23, '\n')}},
                 .env = {{"VPC_INPUT", "Esc"}}}),
        // Not UTF-8: every byte is its code page 437 glyph (NUL and FFh blank).
        Viewing({.name = "BinaryBytesShowAsTheirGlyphs",
                 .args = {"A.BIN"},
                 .given = {{"A.BIN", std::string("\x00\x01\x1b"
                                                 "A\xff\xb0\r\n",
                                                 8)}},
                 .made = {{"SCREEN.TXT",
                           " \xE2\x98\xBA\xE2\x86\x90"
                           "A \xE2\x96\x91\n" +
                               std::string(24, '\n')}},
                 .env = {{"VPC_INPUT", "Esc"}}}),
        // UTF-8: characters count, each shown by its glyph or "?".
        Viewing({.name = "Utf8CountsCharacters",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT",
                            "gr\xC3\xB6\xC3\x9F"
                            "e \xE2\x82\xAC\n"}},
                 .made = {{"SCREEN.TXT",
                           "gr\xC3\xB6\xC3\x9F"
                           "e ?\n" +
                               std::string(24, '\n')}},
                 .env = {{"VPC_INPUT", "Esc"}}}),
        // A heap too small for the text ends the program quietly with code 8.
        Viewing({.name = "OutOfMemoryEndsWithEight",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", NumberedLines(40000)}},
                 .status = 8,
                 .made = {{"SCREEN.TXT", kBlankScreen}},
                 .env = {{"VPC_INPUT", "S Esc"}, {"VPC_HEAP_KB", "100"}}}),
        // Closing the window ends the viewer as Esc does: the changed setting is kept.
        Viewing({.name = "ClosingTheWindowKeepsTheSettingsAsEscDoes",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", "text\r\n"}, {"GLIDEVUE.CFG", SettingsFile("TRUE", "TRUE")}},
                 .made = {{"GLIDEVUE.CFG", SettingsFile("FALSE", "TRUE")},
                          {"SCREEN.TXT", "text\n" + std::string(24, '\n')}},
                 .env = {{"VPC_INPUT", "S close"}}}),
        // A break ends the program at once, as Ctrl-C ends a shell tool: the changed setting
        // is not written (nor the final screen).
        Viewing({.name = "BreakLeavesTheSettingsUnwritten",
                 .args = {"A.TXT"},
                 .given = {{"A.TXT", "text\r\n"}},
                 .check_out = [](const std::string&) {},
                 .status = 130,
                 .made = {{"SCREEN.TXT", ""}},
                 .env = {{"VPC_INPUT", "S Ctrl+C"}}}),
        // Standard input carries the text with "-", or without arguments when it is a
        // file or a pipe; its bytes are never keys ("S" would switch smooth scrolling and
        // write the settings, "q" would end the viewer before the dump).
        Viewing({.name = "DashShowsStandardInput",
                 .args = {"-"},
                 .made = {{"D.txt", "S\nq\n" + std::string(23, '\n')},
                          {"SCREEN.TXT", "S\nq\n" + std::string(23, '\n')}},
                 .input = "S\r\nq\r\n",
                 .env = {{"VPC_INPUT", "dump:D.txt Esc"}}}),
        Viewing({.name = "NoArgumentsShowStandardInputThatIsAFile",
                 .made = {{"SCREEN.TXT", PageFrom(24)}},
                 .input = NumberedLines(100),
                 .env = {{"VPC_INPUT", "PgDn Esc"}}}),
        // "./-" names a file; a second "-" finds standard input taken and adds no text.
        Viewing({.name = "DotSlashDashIsAFile",
                 .args = {"./-", "-", "-"},
                 .given = {{"-", "the file\r\n"}},
                 .made = {{"SCREEN.TXT", "the file\n\n" + Heading("-") + "\n\npiped\n\n" +
                                             Heading("-") + "\n\n" + std::string(17, '\n')}},
                 .input = "piped\n",
                 .env = {{"VPC_INPUT", "Esc"}}}),
        // A ".gz" file shows its content, members one after another as one; a file so
        // named that is no gzip stream shows as it is; a cut one up to where it breaks.
        Viewing({.name = "GzipFilesShowUncompressed",
                 .args = {"A.TXT.GZ", "B.GZ", "CUT.gz"},
                 .given = {{"A.TXT.GZ", Gzipped("first member\r\n") + Gzipped("second\r\n")},
                           {"B.GZ", "plain\r\n"},
                           {"CUT.gz", Gzipped("whole\r\n") + Gzipped("lost\r\n").substr(0, 10)}},
                 .made = {{"SCREEN.TXT", "first member\nsecond\n\n" + Heading("B.GZ") +
                                             "\n\nplain\n\n" + Heading("CUT.gz") +
                                             "\n\nwhole\n" + std::string(15, '\n')}},
                 .env = {{"VPC_INPUT", "Esc"}}})),
    CaseName());

// The settings file is replaced only when the new one is whole: a full disk or a
// read-only file leaves the old one as it was.
ProgramCase InShell(const char* name, const std::string& setup) {
  const std::string old_settings = "[GLIDEVUE]\r\n\tSMOOTH=TRUE\r\n; kept\r\n";
  return {
      .name = name,
      .args = {"-c", setup + "; exec \"$0\" \"$@\"", GLIDEVUE, "A.TXT"},
      .given = {{"A.TXT", "text\r\n"}, {"GLIDEVUE.CFG", old_settings}},
      .env = {{"VPC_DISPLAY", "headless"}, {"VPC_PROGRAM_DIR", "{WORK}"}, {"VPC_INPUT", "S Esc"}}};
}

class GlidevueInShell : public testing::TestWithParam<ProgramCase> {};

TEST_P(GlidevueInShell, KeepsTheOldSettings) {
  ExpectProgramCase("/bin/sh", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, GlidevueInShell,
                         testing::Values(InShell("FullDisk", "trap '' XFSZ; ulimit -f 0"),
                                         InShell("ReadOnlyFile", "chmod 444 GLIDEVUE.CFG")),
                         CaseName());

// A text the user may read but not write is shown like any other.
TEST(GlidevueText, ShowsAReadOnlyFile) {
  const RunResult result = RunProgram(
      {.program = "/bin/sh",
       .args = {"-c", "chmod 444 A.TXT; exec \"$0\" \"$@\"", GLIDEVUE, "A.TXT"},
       .files = {{"A.TXT", "text\r\n"}},
       .env = {{"VPC_DISPLAY", "headless"},
               {"VPC_PROGRAM_DIR", "{WORK}"},
               {"VPC_SCREEN_TEXT", "{WORK}/S.TXT"},
               {"VPC_INPUT", "Esc"}}});
  EXPECT_EQ(result.files.at("S.TXT"), "text\n" + std::string(24, '\n'));
}

// A character device would give lines without end: it is refused before a byte is read.
class GlidevueDevice : public testing::TestWithParam<const char*> {};

TEST_P(GlidevueDevice, IsRefusedWithAMessage) {
  const RunResult result = RunProgram({.program = "glidevue",
                                       .args = {GetParam()},
                                       .env = {{"VPC_DISPLAY", "headless"},
                                               {"VPC_PROGRAM_DIR", "{WORK}"},
                                               {"VPC_INPUT", "Esc"}},
                                       .timeout_seconds = 10});
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.out,
            "GLIDEVUE: \"" + std::string(GetParam()) + "\" is a device, not a file to show\n");
  EXPECT_TRUE(result.files.empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, GlidevueDevice, testing::Values("/dev/zero", "/dev/urandom"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param + 5);
                         });

// A FIFO ends when its writer does: it is shown like a file.
TEST(GlidevueText, ShowsWhatAFifoGives) {
  const RunResult result = RunProgram(
      {.program = "/bin/sh",
       .args = {"-c", "mkfifo P; printf 'text\\r\\n' > P & exec \"$0\" \"$@\"", GLIDEVUE, "P"},
       .env = {{"VPC_DISPLAY", "headless"},
               {"VPC_PROGRAM_DIR", "{WORK}"},
               {"VPC_SCREEN_TEXT", "{WORK}/S.TXT"},
               {"VPC_INPUT", "wait:5 Esc"}}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.files.at("S.TXT"), "text\n" + std::string(24, '\n'));
}

// A file of 100 characters of "é" is one line of 80 characters and one of 20.
TEST(GlidevueText, WidthsCountUtf8Characters) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "\xC3\xA9";
  const RunResult result = RunProgram({.program = "glidevue",
                                       .args = {"A.TXT"},
                                       .files = {{"A.TXT", text + "\n"}},
                                       .env = {{"VPC_DISPLAY", "headless"},
                                               {"VPC_PROGRAM_DIR", "{WORK}"},
                                               {"VPC_SCREEN_TEXT", "{WORK}/S.TXT"},
                                               {"VPC_INPUT", "Esc"}}});
  std::string first, second;
  for (int i = 0; i < 80; ++i) first += "\xC3\xA9";
  for (int i = 0; i < 20; ++i) second += "\xC3\xA9";
  EXPECT_EQ(result.files.at("S.TXT"), first + "\n" + second + "\n" + std::string(23, '\n'));
}

// Without arguments and with standard input a terminal (or another device, such as
// /dev/null) there is no text to show: the usage is written.
TEST(GlidevueUsage, WithoutATextToShow) {
  std::string on_terminal = RunOnTerminal("glidevue", {}, {});
  std::erase(on_terminal, '\r');
  EXPECT_EQ(on_terminal, kUsage);
  const RunResult from_null = RunProgram(
      {.program = "/bin/sh", .args = {"-c", "exec \"$0\" < /dev/null", GLIDEVUE}});
  EXPECT_EQ(from_null.out, kUsage);
  EXPECT_EQ(from_null.status, 0);
}

// "-" with standard input a device has no text to give: refused as a device is.
TEST(GlidevueUsage, DashWithoutAText) {
  const RunResult result = RunProgram({.program = "/bin/sh",
                                       .args = {"-c", "exec \"$0\" A.TXT - < /dev/null", GLIDEVUE},
                                       .files = {{"A.TXT", "text\r\n"}},
                                       .env = {{"VPC_PROGRAM_DIR", "{WORK}"}}});
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.out, "GLIDEVUE: \"-\" is a device, not a file to show\n");
}

// A pipe without arguments: the text is what comes through it.
TEST(GlidevueText, ShowsWhatComesThroughAPipe) {
  const RunResult result = RunProgram(
      {.program = "/bin/sh",
       .args = {"-c", "printf 'through\\na pipe\\n' | \"$0\"", GLIDEVUE},
       .env = {{"VPC_PROGRAM_DIR", "{WORK}"},
               {"VPC_SCREEN_TEXT", "{WORK}/S.TXT"},
               {"VPC_INPUT", "Esc"}}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.files.at("S.TXT"), "through\na pipe\n" + std::string(23, '\n'));
}

// The first screen of a large text is there before the reading ends: the dump is taken
// while the FIFO's writer (this test) still holds it open with more to come.
TEST(GlidevueText, FirstScreenWhileTheWriterHoldsBackTheRest) {
  const std::string first_part = NumberedLines(20000);  // 200 KB, more than one piece read
  int writer = -1;
  const RunResult result = RunProgram(
      {.program = "glidevue",
       .args = {"BIG.TXT"},
       .env = {{"VPC_DISPLAY", "headless"},
               {"VPC_PROGRAM_DIR", "{WORK}"},
               {"VPC_INPUT", "dump:FIRST.txt Esc"}},
       .prepare =
           [&](const std::string& work) {
             const std::string fifo = work + "/BIG.TXT";
             ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             // Read and write: the open does not wait for a reader, and the FIFO keeps a
             // writer for as long as the test holds it.
             writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
             ASSERT_GE(writer, 0);
             ASSERT_GE(fcntl(writer, F_SETPIPE_SZ, 1 << 20), static_cast<int>(first_part.size()));
             ASSERT_EQ(write(writer, first_part.data(), first_part.size()),
                       static_cast<ssize_t>(first_part.size()));
           }});
  if (writer >= 0) close(writer);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.files.at("FIRST.txt"), NumberedRows(0, 25));
}

}  // namespace
}  // namespace suite_test
