// GLYFORGE keeps what the user made: undo and redo of every change, recovery files
// however the program ends, and a file too large for the font it begins refused
// without costing the font being edited. The program as built, driven by scripted keys
// and mouse on the headless display; its files compared byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "designer_run.h"
#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;

std::string Backspaces(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "Backspace ";
  return keys;
}

// Save As, over whatever name the dialog offers; `dump` names a dump of the dialog as it
// opens. Enter in the name field presses Save As.
std::string SaveAs(const std::string& name, const std::string& dump = "") {
  return "a wait:30 " + (dump.empty() ? "" : "dump:" + dump + " ") + "End " + Backspaces(24) +
         "\"" + name + "\" Enter wait:10 ";
}

void ExpectShown(const std::string& dump, const std::string& text) {
  EXPECT_NE(dump.find(text), std::string::npos) << text << "\n" << dump;
}

std::string Font(int height, std::string raw) {
  return FontFile(ConvertedFontLines(), 8, height, raw);
}
const std::string kFont = Font(16, RawFont(16));

// The first pixel of "A" (the grid's top-left) toggled with the pixel cursor.
constexpr const char* kTogglePixel = "p wait:1 Space Esc wait:2 ";

struct Operation {
  const char* name;
  std::string keys;
  // What the screen shows after the undo: the character the change was made on.
  const char* shown_after_undo = "VALUE: 0x41h";
  // The name Save As offers after the undo: a whole font brings its own back.
  const char* offered_after_undo = "EDITED.FNT";
};

// On 80 x 25: the resize dialog's size field, stretch box and OK; the info dialog's key
// and value fields; the file dialogs' name field and OK. The glyph tools are letters.
const std::string kResize = "s wait:3 click:50,10 wait:3 End " + Backspaces(2) + "\"8\" wait:2 ";
constexpr const char* kResizeOk = "click:39,15 wait:3 ";
// The range dialog (F3): first code, then last.
const std::string kSelectAToZ = "F3 wait:3 End " + Backspaces(2) + "\"41\" Tab End " + Backspaces(2) +
                                "\"5A\" Enter wait:3 ";

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"pixel by key", std::string(kTogglePixel) + "PgDn wait:2 "},
      {"pixel by mouse", "click:8,5 wait:2 PgDn wait:2 "},
      {"shift left", "Left wait:2 "},
      {"shift right", "Right wait:2 "},
      {"shift up", "Up wait:2 "},
      {"shift down", "Down wait:2 "},
      {"paste", "Alt+C PgDn wait:2 Alt+V wait:2 PgDn wait:2 ", "VALUE: 0x42h"},
      {"resize", kResize + kResizeOk, "Height: 16"},
      {"stretch", kResize + "click:26,12 wait:2 " + kResizeOk, "Height: 16"},
      {"info", "i wait:3 click:30,10 wait:3 \"author\" Enter wait:2 click:30,13 wait:3 End " + Backspaces(32) +
                   "\"Me\" Enter wait:2 Enter wait:3 "},
      {"flip", "X wait:2 "},
      {"rotate", "E wait:2 "},
      {"invert", "N wait:2 "},
      {"bold", "B wait:2 "},
      {"shift without wrapping", "T wait:2 "},
      {"invert a range", kSelectAToZ + "N wait:2 "},
      // Pasted at "a": the undo shows the lowest code it changed.
      {"paste a range", kSelectAToZ + "K wait:2 J wait:3 End " + Backspaces(2) + "\"61\" Enter wait:3 ",
       "VALUE: 0x61h"},
      {"new", "c wait:3 Enter wait:3 ", "Height: 16", "F16.FNT"},
      {"load", "l wait:30 click:20,19 wait:3 End " + Backspaces(12) + "\"second.fnt\" Enter wait:3 click:60,17 wait:10 ",
       "Height: 16", "F16.FNT"},
  };
  return operations;
}

// Each operation, saved, undone and saved, done again and saved: the undone font is the
// original byte for byte, the redone one the edited one; the undo shows the character it
// changed, and a whole font comes back with the file it is saved to.
TEST(GlyforgeHistory, EachOperationUndoesToTheOriginalAndRedoesToTheEdit) {
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    const std::string script = "wait:5 " + op.keys + SaveAs("EDITED.FNT") + "u wait:3 dump:undone.txt " +
                               SaveAs("UNDONE.FNT", "offer.txt") + "y wait:3 " + SaveAs("REDONE.FNT") + "Alt+Q";
    const RunResult run = RunProgram(DesignerRun(
        script, {{"F16.FNT", kFont}, {"SECOND.FNT", Font(14, RawFont(14))}}, {"F16.FNT"}));
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.files.count("EDITED.FNT") && run.files.count("UNDONE.FNT") && run.files.count("REDONE.FNT"))
        << run.files.at("undone.txt");
    EXPECT_NE(run.files.at("EDITED.FNT"), kFont);
    EXPECT_TRUE(run.files.at("UNDONE.FNT") == kFont);
    EXPECT_TRUE(run.files.at("REDONE.FNT") == run.files.at("EDITED.FNT"));
    ExpectShown(run.files.at("undone.txt"), op.shown_after_undo);
    ExpectShown(run.files.at("offer.txt"), op.offered_after_undo);
  }
}

// A thousand operations at random over many characters, all undone, then all done
// again: the original, then the edited font, byte for byte.
TEST(GlyforgeHistory, AThousandRandomOperationsUndoAndRedoWhole) {
  constexpr int kOperations = 1000;
  const char* const kKeys[] = {"Left", "Right", "Up", "Down", "PgUp", "PgDn", "Alt+C", "Alt+V"};
  std::mt19937 random(44);
  std::string script = "wait:5 ";
  for (int i = 0; i < kOperations; ++i) {
    const unsigned pick = random() % 12;
    // A third are clicks on a pixel of the 8 x 16 grid, whose top-left cell is 8, 5.
    script += pick < 8 ? std::string(kKeys[pick])
                       : "click:" + std::to_string(8 + 2 * (random() % 8)) + "," + std::to_string(5 + random() % 16);
    script += " ";
  }
  // Undone and done again with Ctrl+Z (the command Stop) and Ctrl+Y, as U and Y do.
  std::string undo_all, redo_all;
  for (int i = 0; i < kOperations; ++i) {
    undo_all += "Ctrl+Z ";
    redo_all += "Ctrl+Y ";
  }
  script += "wait:5 " + SaveAs("EDITED.FNT") + undo_all + "wait:5 " + SaveAs("UNDONE.FNT") + redo_all +
            "wait:5 " + SaveAs("REDONE.FNT") + "Alt+Q";
  RunRequest request = DesignerRun(script, {{"F16.FNT", kFont}}, {"F16.FNT"});
  request.timeout_seconds = 120;
  const RunResult run = RunProgram(request);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.files.count("EDITED.FNT") && run.files.count("UNDONE.FNT") && run.files.count("REDONE.FNT"));
  EXPECT_NE(run.files.at("EDITED.FNT"), kFont);
  EXPECT_TRUE(run.files.at("UNDONE.FNT") == kFont);
  EXPECT_TRUE(run.files.at("REDONE.FNT") == run.files.at("EDITED.FNT"));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string EditedFont() {
  std::string raw = RawFont(16);
  raw['A' * 16] = static_cast<char>(raw['A' * 16] ^ 0x80);
  return Font(16, raw);
}

// GLYFORGE in the background of a shell, which sends it `signal` (when one is named)
// once it has made its edit and dumped the screen, then tells its status and the
// state directory's mode. The font and the state directory lie in `home`, which
// outlives the run.
RunRequest EndedRun(const fs::path& home, const std::string& script, const std::string& signal) {
  const std::string shell =
      std::string("\"$GLYFORGE\" \"$HOME_DIR/F16.FNT\" & pid=$!\n") +
      (signal.empty() ? ""
                      : "i=0; while [ ! -e READY.txt ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                        "kill -" + signal + " $pid\n") +
      // The shell's own word on how its job ended goes nowhere.
      "wait $pid 2>/dev/null; echo \"status $?\"; stat -c 'mode %a' \"$HOME_DIR/STATE/velkore\" 2>/dev/null\n";
  RunRequest request = DesignerRun(script);
  request.program = "/bin/sh";
  request.args = {"-c", shell};
  request.env["GLYFORGE"] = GLYFORGE_PATH;
  request.env["HOME_DIR"] = home.string();
  request.env["XDG_STATE_HOME"] = home.string() + "/STATE";
  return request;
}

// The recovery files in the state directory (without the files naming their fonts).
std::vector<fs::path> RecoveryFiles(const fs::path& home) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(home / "STATE" / "velkore", error)) {
    if (entry.path().extension() != ".from") found.push_back(entry.path());
  }
  return found;
}

// However GLYFORGE ends with unsaved changes, they are kept as a recovery file in the
// font's own format in a private directory, named after "Goodbye." on standard error, and
// glyforge --recover takes them up again: Save As then offers the font's own file.
TEST(GlyforgeHistory, UnsavedChangesAreKeptHoweverItEndsAndRecovered) {
  struct Ending {
    const char* name;
    const char* keys;  // after the edit
    const char* signal;
    int status;
  };
  const Ending endings[] = {
      {"Exit", "Alt+Q", "", 0},
      {"window closed", "close", "", 0},
      {"SIGTERM", "dump:READY.txt wait:2000", "TERM", 128 + SIGTERM},
      {"SIGHUP", "dump:READY.txt wait:2000", "HUP", 128 + SIGHUP},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    TempDir home;
    std::ofstream(home.path() / "F16.FNT", std::ios::binary) << kFont;
    const RunResult ended =
        RunProgram(EndedRun(home.path(), std::string("wait:5 ") + kTogglePixel + ending.keys, ending.signal));
    EXPECT_NE(ended.out.find("status " + std::to_string(ending.status) + "\n"), std::string::npos) << ended.out;
    EXPECT_NE(ended.out.find("mode 700\n"), std::string::npos) << ended.out;
    const std::vector<fs::path> kept = RecoveryFiles(home.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().substr(0, 9), "glyforge-");
    EXPECT_TRUE(ReadFile(kept[0]) == EditedFont());
    EXPECT_EQ(ended.err, "GLYFORGE: Unsaved changes kept in " + kept[0].string() + " (glyforge --recover opens it).\n");
    EXPECT_TRUE(ReadFile(home.path() / "F16.FNT") == kFont);

    // Taken up again and saved where Save As offers: the font's own file.
    RunRequest recover = DesignerRun("wait:5 a wait:30 dump:offer.txt Enter wait:10 Alt+Q", {}, {"--recover"});
    recover.env["XDG_STATE_HOME"] = home.path().string() + "/STATE";
    const RunResult recovered = RunProgram(recover);
    EXPECT_EQ(recovered.status, 0) << recovered.err;
    ExpectShown(recovered.files.at("offer.txt"), "F16.FNT");
    EXPECT_TRUE(ReadFile(home.path() / "F16.FNT") == EditedFont());
    // Saved, the font has nothing more to keep.
    EXPECT_EQ(recovered.err, "");
    EXPECT_EQ(RecoveryFiles(home.path()).size(), 1u);
  }
}

// A font saved, and a change undone back to what was saved, leave nothing to keep.
TEST(GlyforgeHistory, NothingIsKeptWhenTheFontIsAsSaved) {
  for (const char* keys : {"u", "a wait:30 Enter wait:10"}) {
    SCOPED_TRACE(keys);
    TempDir home;
    std::ofstream(home.path() / "F16.FNT", std::ios::binary) << kFont;
    const RunResult run =
        RunProgram(EndedRun(home.path(), std::string("wait:5 ") + kTogglePixel + keys + " Alt+Q", ""));
    EXPECT_NE(run.out.find("status 0\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(RecoveryFiles(home.path()).empty());
  }
}

// Keeping a recovery file removes those older than 30 days, but never a link or what it
// leads to; a state directory that is a link is not written through.
TEST(GlyforgeHistory, OldRecoveryFilesGoButNoLinkIsFollowed) {
  TempDir home;
  const fs::path state = home.path() / "STATE" / "velkore";
  fs::create_directories(state);
  std::ofstream(home.path() / "F16.FNT", std::ios::binary) << kFont;
  const auto make_old = [](const fs::path& path) {
    const timespec old[2] = {{time(nullptr) - 40 * 24 * 3600, 0}, {time(nullptr) - 40 * 24 * 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
  };
  std::ofstream(state / "glyforge-20200101-000000-00-OLD.FNT") << "old";
  make_old(state / "glyforge-20200101-000000-00-OLD.FNT");
  std::ofstream(state / "glyforge-20200101-000000-01-RECENT.FNT") << "recent";
  std::ofstream(home.path() / "TARGET") << "target";
  make_old(home.path() / "TARGET");
  fs::create_symlink(home.path() / "TARGET", state / "glyforge-20200101-000000-02-LINK.FNT");
  make_old(state / "glyforge-20200101-000000-02-LINK.FNT");
  const std::string edit = std::string("wait:5 ") + kTogglePixel + "Alt+Q";
  RunProgram(EndedRun(home.path(), edit, ""));
  EXPECT_FALSE(fs::exists(state / "glyforge-20200101-000000-00-OLD.FNT"));
  EXPECT_TRUE(fs::exists(state / "glyforge-20200101-000000-01-RECENT.FNT"));
  EXPECT_TRUE(fs::is_symlink(state / "glyforge-20200101-000000-02-LINK.FNT"));
  EXPECT_EQ(ReadFile(home.path() / "TARGET"), "target");

  // The state directory a link to another directory: refused, and said.
  TempDir linked;
  fs::create_directories(linked.path() / "STATE");
  fs::create_directories(linked.path() / "ELSEWHERE");
  fs::create_directory_symlink(linked.path() / "ELSEWHERE", linked.path() / "STATE" / "velkore");
  std::ofstream(linked.path() / "F16.FNT", std::ios::binary) << kFont;
  const RunResult refused = RunProgram(EndedRun(linked.path(), edit, ""));
  EXPECT_NE(refused.err.find("GLYFORGE: Unsaved changes could not be kept"), std::string::npos) << refused.err;
  EXPECT_TRUE(fs::is_empty(linked.path() / "ELSEWHERE"));
}

// A file that begins a small PSF font but is far larger than that font could be is
// refused before it is read whole, here in a memory limit the whole file would not
// fit in twice: the font being edited stays.
TEST(GlyforgeHistory, AFileLargerThanItsFontCouldBeIsRefusedKeepingTheFont) {
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer reserves terabytes of address space at start: a program built with
  // it cannot start under an address-space limit at all.
  GTEST_SKIP() << "an address-space limit does not go with AddressSanitizer";
#endif
  std::string psf(32, '\0');
  const unsigned header[] = {0x864AB572u, 0, 32, 0, 256, 16, 16, 8};
  for (int i = 0; i < 8; ++i) {
    for (int b = 0; b < 4; ++b) psf[i * 4 + b] = static_cast<char>(header[i] >> (8 * b));
  }
  psf += std::string(256 * 16, '\0');
  RunRequest request = DesignerRun(std::string("wait:5 ") + kTogglePixel + "l wait:30 click:20,19 wait:3 End " +
                                       Backspaces(12) + "\"big.psf\" Enter wait:3 click:60,17 wait:20 dump:box.txt " +
                                       "Enter wait:3 dump:after.txt " + SaveAs("AFTER.FNT") + "Alt+Q",
                                   {{"F16.FNT", kFont}, {"BIG.PSF", psf}}, {"F16.FNT"});
  request.prepare = [](const std::string& work) { fs::resize_file(work + "/BIG.PSF", 60u << 20); };
  request.args = {"-c", "ulimit -v 100000 && exec \"$GLYFORGE\" F16.FNT"};
  request.program = "/bin/sh";
  request.env["GLYFORGE"] = GLYFORGE_PATH;
  const RunResult run = RunProgram(request);
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("box.txt"), "The file is larger than the font it begins could be.");
  ExpectShown(run.files.at("box.txt"), "The font being edited is kept.");
  EXPECT_TRUE(run.files.at("AFTER.FNT") == EditedFont());
}

}  // namespace
}  // namespace suite_test
