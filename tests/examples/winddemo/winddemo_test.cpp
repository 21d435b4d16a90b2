// The example application end to end: which settings files it reads and how it copes
// with files that are missing, empty, binary, huge, merged in a circle or full of values
// out of range; its key map; and a terminal closed under it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// The Quit button's cell, for ending a run whatever the key map says.
constexpr const char* kClickQuit = " click:8,10";

struct DemoCase {
  std::string name;
  Files files{};
  Environment env{};
  std::string script = std::string("wait:5 dump:screen.txt") + kClickQuit;
  std::vector<std::string> shown{};      // texts the screen dump holds
  std::vector<std::string> not_shown{};  // and texts it must not
};

void PrintTo(const DemoCase& c, std::ostream* os) {
  *os << c.name;
}

RunResult RunDemo(const DemoCase& c) {
  RunRequest request;
  request.program = WINDDEMO_PATH;
  request.files = c.files;
  request.env = {{"VPC_DISPLAY", "headless"},  {"VPC_PROGRAM_DIR", std::string(kWorkDir)},
                 {"VPC_MACHINE_STATE", "off"}, {"VPC_SOUND", "off"},
                 {"VPC_CLOCK_RATE", "20"},     {"VPC_INPUT", c.script}};
  for (const auto& [name, value] : c.env) request.env[name] = value;
  return RunProgram(request);
}

std::string Binary(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

std::string Huge(const std::string& section, int lines) {
  std::string text = "[" + section + "]\r\n";
  for (int i = 0; i < lines; ++i)
    text += "KEY" + std::to_string(i) + "=" + std::string(200, 'v') + "\r\n";
  return text;
}

class DemoTest : public testing::TestWithParam<DemoCase> {};

TEST_P(DemoTest, RunsAndShows) {
  const DemoCase& c = GetParam();
  const RunResult result = RunDemo(c);
  EXPECT_EQ(result.status, 0) << result.err;
  const auto dump = result.files.find("screen.txt");
  ASSERT_NE(dump, result.files.end()) << result.err;
  for (const std::string& text : c.shown)
    EXPECT_NE(dump->second.find(text), std::string::npos) << text << "\n" << dump->second;
  for (const std::string& text : c.not_shown)
    EXPECT_EQ(dump->second.find(text), std::string::npos) << text << "\n" << dump->second;
}

const std::string kBinary = Binary(4096);

INSTANTIATE_TEST_SUITE_P(
    Winddemo, DemoTest,
    testing::Values(
        DemoCase{.name = "NoSettingsFilesKeepEveryDefault",
                 .shown = {"Language en_US", "Theme DEFAULT.THM", "Key map DEFAULT.KMP",
                           "Key map read no", "Greetings: 0"}},
        DemoCase{.name = "TheLangSectionOfALinuxLocaleChoosesTheTheme",
                 .files = {{"WINDDEMO.CFG", "[LANG.DE_DE.UTF-8]\r\nTHEME=DARK.THM\r\n"}},
                 .env = {{"LANG", "de_DE.UTF-8"}},
                 .shown = {"Theme DARK.THM"}},
        DemoCase{.name = "TheStarSectionOverridesTheLangSection",
                 .files = {{"WINDDEMO.CFG",
                            "[LANG.DE_DE.UTF-8]\r\nTHEME=DARK.THM\r\n[*]\r\nTHEME=LIGHT.THM\r\n"}},
                 .env = {{"LANG", "de_DE.UTF-8"}},
                 .shown = {"Theme LIGHT.THM"}},
        DemoCase{.name = "WithoutLangTheNullSectionCounts",
                 .files = {{"WINDDEMO.CFG", "[LANG.NULL]\r\nKEYBOARD=NULL.KMP\r\n"}},
                 .shown = {"Key map NULL.KMP"}},
        DemoCase{.name = "TheLanguageFileGivesIdCaptionsAndHelp",
                 .files = {{"DEFAULT.LNG",
                            "[*]\r\nID=de_DE\r\n[STRINGS]\r\nWINDDEMO.PANEL.BUTTON.GREET=Gruss\r\n"
                            "[HELP]\r\nWINDDEMO.PANEL.BUTTON.GREET=Zaehlt einen Gruss\r\n"}},
                 .script = std::string("wait:5 mouse:8,6 wait:2 dump:screen.txt") + kClickQuit,
                 .shown = {"Language de_DE", "Gruss", "Zaehlt einen Gruss"}},
        DemoCase{.name = "EmptyFiles",
                 .files = {{"WINDDEMO.CFG", ""},
                           {"DEFAULT.LNG", ""},
                           {"DEFAULT.THM", ""},
                           {"DEFAULT.KMP", ""},
                           {"DEFAULT.FNT", ""}},
                 .shown = {"Language en_US", "Greetings: 0"}},
        DemoCase{.name = "BinaryFiles",
                 .files = {{"WINDDEMO.CFG", kBinary},
                           {"DEFAULT.LNG", kBinary},
                           {"DEFAULT.THM", kBinary},
                           {"DEFAULT.KMP", kBinary},
                           {"DEFAULT.FNT", kBinary}},
                 .shown = {"Greetings: 0"}},
        DemoCase{.name = "HugeFiles",
                 .files = {{"WINDDEMO.CFG", Huge("*", 20000)},
                           {"DEFAULT.THM", Huge("WINDDEMO.INFO", 20000)}},
                 .shown = {"Theme DEFAULT.THM"}},
        DemoCase{.name = "MergeInACircleStops",
                 .files = {{"WINDDEMO.CFG", "[*]\r\nMERGE=B.CFG\r\n"},
                           {"B.CFG", "[*]\r\nMERGE=WINDDEMO.CFG\r\nTHEME=LOOP.THM\r\n"}},
                 .shown = {"Theme LOOP.THM"}},
        DemoCase{.name = "ValuesOutOfRange",
                 .files = {{"WINDDEMO.CFG", "[WINDDEMO]\r\nCPU_IDLE=halt\r\nUSE_SOUND=maybe\r\n"},
                           {"DEFAULT.THM",
                            "[*]\r\nCLOSE.BUTTON=$FFFFFF\r\n"
                            "[WINDDEMO.INFO]\r\nBOUNDS=-500,-500,32767,32767\r\nCOLORS=99999,-1\r\n"
                            "MARGINS=-9,-9,300,300\r\nANCHORS=$FFFF\r\nALIGN=$7777\r\n"
                            "[WINDDEMO.PANEL]\r\nBOUNDS=70,20,200,200\r\n"
                            "[WINDDEMO]\r\nPALETTE.01=1000,-5,70\r\nPALETTE.0F=x\r\n"}},
                 .script = "wait:5 dump:screen.txt Alt+Q",
                 .shown = {"CPU idle mode 1"}},
        DemoCase{.name = "KeyMapItemsWithModesAnyContainsAndEquals",
                 .files = {{"DEFAULT.KMP",
                            "[ASSIMILATE]\r\n$0067=$0007:C+$0004\r\n$0078=$2D00:A\r\n"
                            "[COMMANDS]\r\nQuit=$0078:M+$0008\r\nQuit+=$0078:M+$0208\r\n"
                            "[KEYSTROKES]\r\nWINDDEMO.PANEL.BUTTON.GREET=$0067:C+$0004\r\n"
                            "[EVENTS]\r\nWINDDEMO.PANEL.BUTTON.INFO=User\r\n"}},
                 // Ctrl+G greets, a plain "g" does not, the Info button greets now, and
                 // Alt+Q no longer quits: only Alt+X does.
                 .script = "wait:5 Ctrl+G \"g\" click:8,8 Alt+Q wait:3 dump:screen.txt Alt+X",
                 .shown = {"Greetings: 2", "Key map read yes", "Settings"}},
        DemoCase{.name = "InputControlsKeepWhatOkCloses",
                 // A name typed with a character of code page 437 and one outside it,
                 // Tab to the font field, Bold on, the second colour chosen from the
                 // read-only list, Enter for OK.
                 .script = "wait:5 Alt+O wait:3 Alt+N wait:1 \"Zo\xC3\xAB\xE2\x82\xAC\" Tab "
                           "wait:1 \"x\" Enter wait:1 Alt+B Alt+L wait:2 Down Enter wait:1 "
                           "Enter wait:2 dump:screen.txt click:8,10",
                 .shown = {"Name: Zo\xC3\xAB, bold, Blue, Courierx"}},
        // The font field's own hot key opens it for editing.
        DemoCase{.name = "TheFontFieldIsEditedByItsHotKey",
                 .script = "wait:5 Alt+O wait:3 Alt+T wait:1 \"x\" Enter wait:1 Enter wait:2 "
                           "dump:screen.txt click:8,10",
                 .shown = {"Name: , Black, Courierx"}},
        // The open dialog centred at 11, 3: its list's second row is FONT.FNT, its Open
        // button at 55, 17.
        DemoCase{.name = "TheOpenDialogGivesTheFileClicked",
                 .files = {{"FONT.FNT", "font"}, {"NOTES.TXT", "notes"}},
                 .script = "wait:5 Alt+R wait:3 click:15,9 wait:2 click:55,17 wait:3 dump:screen.txt "
                           "click:8,10",
                 .shown = {"Open: ", "\\FONT.FNT"}},
        // The same two clicks with no pause: what the first one set off (the name field
        // letting go of the click, the list naming the file) is done before the second.
        DemoCase{.name = "TheOpenDialogTakesTwoQuickClicksInTurn",
                 .files = {{"FONT.FNT", "font"}},
                 .script = "wait:5 Alt+R wait:3 click:15,9 click:55,17 wait:3 dump:screen.txt "
                           "click:8,10",
                 .shown = {"Open: ", "\\FONT.FNT"}},
        // A name typed into the save dialog's field (at 13, 19) and Save As.
        DemoCase{.name = "TheSaveDialogGivesANewName",
                 .script = "wait:5 Alt+S wait:3 click:20,19 wait:1 \"NEW.TXT\" Enter wait:2 "
                           "click:55,17 wait:3 dump:screen.txt click:8,10",
                 .shown = {"Save as: ", "\\NEW.TXT"}},
        // The map centred at 12, 3: "A" under headings 40 and 01 at 22, 9.
        DemoCase{.name = "TheCharacterMapGivesTheCharacterClicked",
                 .script = "wait:5 Alt+M wait:3 click:22,9 wait:3 dump:screen.txt click:8,10",
                 .shown = {"Character 41h: A"}}),
    [](const testing::TestParamInfo<DemoCase>& info) { return info.param.name; });

// An 8-line custom font gives 50 rows: the application fills them, its status line on
// the last; at the end the screen is given back as it was found, 25 rows.
TEST(Winddemo, ACustomFontIsShownAndTheDisplayGivenBackAsFound) {
  DemoCase c{.name = "font",
             .files = {{"DEFAULT.FNT", FontFile(ConvertedFontLines(), 8, 8, RawFont(8))}},
             .script = std::string("wait:5 dump:screen.txt") + kClickQuit};
  c.env = {{"VPC_SCREEN_TEXT", "end.txt"}};
  const RunResult result = RunDemo(c);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string screen = result.files.count("screen.txt") ? result.files.at("screen.txt") : "";
  EXPECT_NE(screen.find("Screen 80 x 50"), std::string::npos) << screen;
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < screen.size(); start = end + 1) {
    end = screen.find('\n', start);
    if (end == std::string::npos) end = screen.size();
    lines.push_back(screen.substr(start, end - start));
  }
  ASSERT_GE(lines.size(), 50u);
  EXPECT_NE(lines[49].find("Move the mouse"), std::string::npos) << screen;
  ASSERT_EQ(result.files.count("end.txt"), 1u);
  const std::string& end = result.files.at("end.txt");
  EXPECT_EQ(end.find("Greetings"), std::string::npos) << end;
  EXPECT_LE(std::count(end.begin(), end.end(), '\n'), 25) << end;
}

TEST(Winddemo, QuitByItsKeysAndButtonsEndsWithStatus0) {
  for (const char* script : {"wait:3 Alt+Q", "wait:3 Esc", "wait:3 click:8,10"}) {
    DemoCase c{.name = "quit", .script = script};
    const RunResult result = RunDemo(c);
    EXPECT_EQ(result.status, 0) << script << "\n" << result.err;
  }
}

// The terminal is closed under the running program (the master side of its
// pseudo-terminal goes away, so the kernel hangs the session up): it ends.
TEST(Winddemo, AClosedTerminalEndsIt) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("VPC_DISPLAY", "terminal", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("VPC_MACHINE_STATE", "off", 1);
    setenv("VPC_SOUND", "off", 1);
    execl(WINDDEMO_PATH, WINDDEMO_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Read until the application has drawn itself.
  std::string output;
  char buffer[4096];
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (output.find("Greetings") == std::string::npos &&
         std::chrono::steady_clock::now() < give_up) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_NE(output.find("Greetings"), std::string::npos);
  close(master);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "still running after its terminal was closed";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

}  // namespace
}  // namespace suite_test
