// GLYFORGE end to end: the program as built, driven by scripted keys and mouse on the
// headless display, its screens read from the dumps and its files byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "font.h"
#include "font_fixtures.h"
#include "font_scaling.h"
#include "machine_fixture.h"
#include "designer_run.h"
#include "program_runner.h"
#include "utf8_decoder.h"

namespace suite_test {
namespace {

// The grid's first pixel on 80 x 25: the editor's frame is at column 7 and its box is
// centred in the window, so a glyph of h rows starts at row 13 - h / 2.
constexpr int kGridColumn = 8;
int GridTop(int height) {
  return 12 - (height + 2) / 2 + 2;
}

// The screen dump's lines as characters (the dump is UTF-8).
std::vector<std::u32string> ScreenLines(const std::string& dump) {
  std::vector<std::u32string> lines(1);
  for (std::size_t i = 0; i < dump.size();) {
    // A byte that begins no character is kept as itself, for a failure to show.
    const velkore::machine::Utf8Step step =
        velkore::machine::DecodeUtf8Prefix(std::string_view(dump).substr(i));
    const bool whole = step.status == velkore::machine::Utf8Status::kComplete;
    const char32_t c = whole ? step.code_point : static_cast<unsigned char>(dump[i]);
    i += whole ? step.length : 1;
    if (c == U'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The glyph the editor shows: each pixel two cells, set when they are the shade block.
std::vector<int> GridRows(const std::string& dump, int height) {
  const std::vector<std::u32string> lines = ScreenLines(dump);
  std::vector<int> rows;
  for (int r = 0; r < height; ++r) {
    const std::u32string& line = lines.at(GridTop(height) + r - 1);
    int bits = 0;
    for (int c = 0; c < 8; ++c) {
      const std::size_t at = kGridColumn - 1 + 2 * c;
      if (at < line.size() && line[at] == U'\x2593') bits |= 0x80 >> c;
    }
    rows.push_back(bits);
  }
  return rows;
}

std::vector<int> GlyphOf(const std::string& bitmap, int height, int code) {
  std::vector<int> rows;
  for (int r = 0; r < height; ++r) rows.push_back(static_cast<unsigned char>(bitmap[code * height + r]));
  return rows;
}

// An 8x8 font as BIN2FNT makes it from a raw font.
std::string ConvertedEightByEight() {
  const RunResult made = RunProgram({.program = "bin2fnt", .args = {"F8.BIN"}, .files = {{"F8.BIN", RawFont(8)}}});
  EXPECT_EQ(made.status, 0) << made.out;
  return made.files.at("F8.FNT");
}

// The video ROM's font `kind` as the designer copies it: its bitmap and metadata lines.
struct RomFont {
  std::string bitmap;
  std::vector<std::string> lines;
};
RomFont CopyOfRomFont(std::uint8_t kind) {
  PowerOnMachine();
  velkore::TFont rom("ROM");
  rom.CaptureRomFont(kind);
  RomFont font{std::string(reinterpret_cast<const char*>(rom.GetBitmap()), 256 * rom.GetHeight()), {}};
  for (const velkore::TListItem* line = rom.GetHeader()->First; line != nullptr; line = line->Next)
    font.lines.emplace_back(line->NameView());
  return font;
}

// Glyph `code` of the video ROM's font `kind`, as the machine under the program has it.
std::vector<int> RomGlyph(std::uint8_t kind, int code) {
  return GlyphOf(CopyOfRomFont(kind).bitmap, kind == velkore::kRomFont8x16 ? 16 : 14, code);
}

void PutGlyph(std::string& bitmap, int height, int code, const std::vector<int>& rows) {
  for (int r = 0; r < height; ++r) bitmap[code * height + r] = static_cast<char>(rows[r]);
}

// `rows` of 16 made 8 by the scaling or the cut the editor uses.
std::vector<int> Halved(const std::vector<int>& rows, bool stretch) {
  std::string from(256 * 16, '\0'), to(256 * 8, '\0');
  for (int r = 0; r < 16; ++r) from[r] = static_cast<char>(rows[r]);
  const auto* in = reinterpret_cast<const std::uint8_t*>(from.data());
  auto* out = reinterpret_cast<std::uint8_t*>(to.data());
  if (stretch) {
    velkore::StretchGlyphs(in, 16, out, 8);
  } else {
    velkore::ResizeGlyphs(in, 16, out, 8);
  }
  return GlyphOf(to, 8, 0);
}

constexpr const char* kStarted = "wait:5 ";
// On 80 x 25: the new-font dialog's size field and clone box, the resize dialog's size
// field and stretch box. A field clicked is given a moment before the typing starts:
// the line editor drops keys typed before it runs.
constexpr const char* kNewSizeField = "click:50,9 wait:3 ";
constexpr const char* kNewCloneBox = "click:26,11 ";
constexpr const char* kResizeSizeField = "click:50,10 wait:3 ";
constexpr const char* kResizeStretchBox = "click:26,12 ";
std::string Backspaces(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "Backspace ";
  return keys;
}

// Clears a size field being edited and types the height.
std::string TypeHeight(int height) {
  return "End " + Backspaces(2) + "\"" + std::to_string(height) + "\" Enter wait:2 ";
}

void ExpectShown(const std::string& dump, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) EXPECT_NE(dump.find(text), std::string::npos) << text << "\n" << dump;
}

TEST(Glyforge, StartsWithAnEmptyEditorAndEndsOnAltQ) {
  const RunResult run = RunProgram(DesignerRun("wait:5 dump:start.txt Alt+Q"));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& dump = run.files.at("start.txt");
  ExpectShown(dump, {"Vantorel Font Designer", "Create Font", "Load Font", "Save Font",
                     "Width: 00", "Height: 00", "Size: -1", "ASCII: \"\"", "VALUE: 0x??h",
                     "Previous", "Next", "Copy", "Paste", "Help", "Exit",
                     "│XXXXXXXXXXXXXXXX│"});
}

// Closing the window is the Quit command: the designer ends as on Exit (a hang-up would
// give 129), from its main window and from a dialog whose field is being edited.
TEST(Glyforge, ClosingTheWindowEndsItAsExitDoes) {
  const std::string in_dialog = "c wait:3 " + std::string(kNewSizeField);
  for (const std::string& steps : {std::string("close"), in_dialog + "close"}) {
    SCOPED_TRACE(steps);
    const RunResult run = RunProgram(DesignerRun(kStarted + steps));
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

TEST(Glyforge, LoadsAnEightByEightFontNamedRelativeToWhereItWasStarted) {
  const std::string font = ConvertedEightByEight();
  const RunResult run = RunProgram(DesignerRun("wait:5 dump:loaded.txt Alt+Q", {{"FONTS/F8.FNT", font}}, {"FONTS/F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& dump = run.files.at("loaded.txt");
  ExpectShown(dump, {"Width: 08", "Height: 08", "Size: 2048", "ASCII: \"A\"", "VALUE: 0x41h"});
  EXPECT_EQ(GridRows(dump, 8), GlyphOf(RawFont(8), 8, 'A'));
}

TEST(Glyforge, EditsGlyphsWithMouseAndKeysAndQuitsWithoutSavingThem) {
  const std::string font = ConvertedEightByEight();
  const int top = GridTop(8);
  const std::string click_first = "click:8," + std::to_string(top);
  const std::string click_last = "click:23," + std::to_string(top + 7);
  // Two pixels of "A" toggled, "A" copied to "B", "B" shifted right, then quit.
  const std::string script = "wait:5 " + click_first + " " + click_last + " wait:2 dump:a.txt Alt+C PgDn wait:2 Alt+V wait:2 dump:b.txt Right wait:2 dump:shifted.txt Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script, {{"F8.FNT", font}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<int> a = GlyphOf(RawFont(8), 8, 'A');
  a[0] ^= 0x80;
  a[7] ^= 0x01;
  EXPECT_EQ(GridRows(run.files.at("a.txt"), 8), a);
  EXPECT_EQ(GridRows(run.files.at("b.txt"), 8), a);
  ExpectShown(run.files.at("b.txt"), {"ASCII: \"B\"", "VALUE: 0x42h"});
  std::vector<int> shifted = a;
  for (int& row : shifted) row = ((row << 7) | (row >> 1)) & 0xFF;
  EXPECT_EQ(GridRows(run.files.at("shifted.txt"), 8), shifted);
  // No record of unsaved changes: the program ends without asking, the file untouched.
  EXPECT_EQ(run.files.at("F8.FNT"), font);
}

TEST(Glyforge, PreviousOnTheFirstCharacterAndNextOnTheLastChangeNothing) {
  const std::string font = ConvertedEightByEight();
  // Each key is given time to be handled: keys typed faster than the program takes them
  // overflow the keyboard's buffer, as on a PC.
  std::string script = "wait:5";
  for (int i = 0; i < 70; ++i) script += " PgUp wait:1";
  script += " wait:2 dump:first.txt";
  for (int i = 0; i < 260; ++i) script += " PgDn wait:1";
  script += " wait:2 dump:last.txt Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script, {{"F8.FNT", font}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("first.txt"), {"VALUE: 0x00h"});
  ExpectShown(run.files.at("last.txt"), {"VALUE: 0xFFh"});
  EXPECT_EQ(GridRows(run.files.at("last.txt"), 8), GlyphOf(RawFont(8), 8, 255));
}

TEST(Glyforge, AFontTooTallForTheScreenIsRefusedWithItsMessage) {
  for (int height : {32, 40}) {
    SCOPED_TRACE(height);
    const std::string tall = FontFile(ConvertedFontLines(), 8, height, RawFont(height));
    const RunResult run = RunProgram(DesignerRun("wait:5 dump:box.txt Esc wait:2 dump:after.txt Alt+Q", {{"TALL.FNT", tall}}, {"TALL.FNT"}));
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectShown(run.files.at("box.txt"), {"Oh, Me So Sorry!", "But, that font is to tall to edit with the current",
                                          "Maybe change it to FONT=KRV808.FNT"});
    ExpectShown(run.files.at("after.txt"), {"Height: 00", "Size: -1", "│XXXXXXXXXXXXXXXX│"});
    EXPECT_EQ(run.files.at("after.txt").find("Sorry"), std::string::npos);
  }
}

TEST(Glyforge, FilesThatAreNoUsableFontLeaveTheEditorEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"text", "Not a font at all\r\n"},
      {"no_rows", FontFile(ConvertedFontLines(), 8, 0, "")},
      {"missing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files files;
    if (!c.bytes.empty()) files["ODD.FNT"] = c.bytes;
    const RunResult run = RunProgram(DesignerRun("wait:5 dump:odd.txt Alt+Q", files, {"ODD.FNT"}));
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectShown(run.files.at("odd.txt"), {"Size: -1", "VALUE: 0x??h", "│XXXXXXXXXXXXXXXX│"});
  }
}

TEST(Glyforge, ClonesTheRomEightBySixteenFont) {
  const RunResult run = RunProgram(DesignerRun(std::string(kStarted) + "c wait:3 dump:dialog.txt Enter wait:3 dump:new.txt Alt+Q"));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("dialog.txt"), {"Create New Font", "Font Height (Max. 21):    16",
                                           "[X] Clone ROM BIOS font.", "[X] Stretch it. (Slow)", "OK"});
  const std::string& dump = run.files.at("new.txt");
  ExpectShown(dump, {"Width: 08", "Height: 16", "Size: 4096", "ASCII: \"A\""});
  EXPECT_EQ(GridRows(dump, 16), RomGlyph(velkore::kRomFont8x16, 'A'));
}

TEST(Glyforge, StartsABlankFontOfTheHeightTypedAndEditsItWithTheMouse) {
  const int top = GridTop(8);
  const std::string script = std::string(kStarted) + "c wait:3 " + kNewSizeField + TypeHeight(8) + kNewCloneBox +
                             "wait:2 dump:dialog.txt click:39,15 wait:3 dump:blank.txt click:8," + std::to_string(top) +
                             " click:23," + std::to_string(top + 7) + " wait:2 dump:edited.txt Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("dialog.txt"), {"Font Height (Max. 21):     8", "[ ] Clone ROM BIOS font."});
  ExpectShown(run.files.at("blank.txt"), {"Height: 08", "Size: 2048"});
  EXPECT_EQ(GridRows(run.files.at("blank.txt"), 8), std::vector<int>(8, 0));
  EXPECT_EQ(GridRows(run.files.at("edited.txt"), 8), std::vector<int>({0x80, 0, 0, 0, 0, 0, 0, 0x01}));
}

TEST(Glyforge, HeightsTypedOutsideOneToTheScreensLimitAreCorrected) {
  const std::string script = std::string(kStarted) + "c wait:3 " + kNewSizeField + TypeHeight(99) +
                             "dump:high.txt " + kNewSizeField + TypeHeight(0) + "dump:low.txt Esc wait:2 Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("high.txt"), {"Font Height (Max. 21):    21"});
  ExpectShown(run.files.at("low.txt"), {"Font Height (Max. 21):     1 "});
}

TEST(Glyforge, ResizesSixteenToEightByScalingAndByCropping) {
  const std::string script = std::string(kStarted) + "c wait:3 Enter wait:3 s wait:3 " + kResizeSizeField + TypeHeight(8) +
                             "Enter wait:3 dump:scaled.txt c wait:3 Enter wait:3 s wait:3 " + kResizeStretchBox +
                             "wait:2 Enter wait:3 dump:cropped.txt Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<int> a16 = RomGlyph(velkore::kRomFont8x16, 'A');
  ExpectShown(run.files.at("scaled.txt"), {"Height: 08", "Size: 2048"});
  EXPECT_EQ(GridRows(run.files.at("scaled.txt"), 8), Halved(a16, true));
  ExpectShown(run.files.at("cropped.txt"), {"Height: 08", "Size: 2048"});
  EXPECT_EQ(GridRows(run.files.at("cropped.txt"), 8), Halved(a16, false));
}

TEST(Glyforge, AHeightTypedAndConfirmedByClickingOkIsKeptAndOneClosedAwayIsNot) {
  // On 80 x 25 the resize dialog's OK is at 39, 15 and its close button at 24, 8. The
  // clicks end the edit themselves: no Enter before them.
  const std::string script = std::string(kStarted) + "c wait:3 Enter wait:3 s wait:3 " + kResizeSizeField + "End " +
                             Backspaces(2) + "\"8\" wait:2 click:39,15 wait:3 dump:resized.txt s wait:3 " +
                             kResizeSizeField + "End " + Backspaces(1) + "\"12\" wait:2 click:24,8 wait:3 "
                             "dump:closed.txt s wait:3 dump:again.txt Esc wait:2 Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("resized.txt"), {"Height: 08", "Size: 2048"});
  ExpectShown(run.files.at("closed.txt"), {"Height: 08"});
  ExpectShown(run.files.at("again.txt"), {"Font Height (Max. 21):     8"});
}

TEST(Glyforge, EditsTheMetadataThroughTheInformationDialog) {
  // On 80 x 25 the dialog's key field is at row 10 and its value field at row 13.
  const std::string script = std::string(kStarted) +
                             "c wait:3 Enter wait:3 i wait:3 click:30,10 wait:3 \"author\" Enter wait:2 dump:before.txt "
                             "click:30,13 wait:3 End " + Backspaces(7) + "\"Me\" Enter wait:2 Enter wait:3 "
                             "i wait:3 click:30,10 wait:3 \"author\" Enter wait:2 dump:after.txt Esc wait:2 Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("before.txt"), {"Font Information", "Font Information Fields:", "AUTHOR", "unknown"});
  ExpectShown(run.files.at("after.txt"), {"AUTHOR", "Me "});
  EXPECT_EQ(run.files.at("after.txt").find("unknown"), std::string::npos);
}

TEST(Glyforge, ThePreviewShowsEveryCharacterAndGivesTheScreenBackAsItWas) {
  // With and without a font of the program's own (the display's font then changes
  // twice), fading as the settings say by default. The pointer rests on the Demo
  // button: pointer and hover highlight come back where they were.
  for (const bool own_font : {false, true}) {
    SCOPED_TRACE(own_font ? "own font" : "ROM font");
    Files files = {{"F8.FNT", ConvertedEightByEight()}};
    if (own_font) files["PROG/DEFAULT.FNT"] = FontFile(ConvertedFontLines(), 8, 16, RawFont(16));
    const RunResult run = RunProgram(DesignerRun(
        "wait:5 mouse:48,20 wait:2 dump:before d wait:40 dump:preview.txt x wait:20 dump:after Alt+Q", files, {"F8.FNT"}));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string& preview = run.files.at("preview.txt");
    ExpectShown(preview, {"@ A B C D E F G H I J K L M N O P Q R S T U V W X Y Z [ \\ ] ^ _",
                          "Press a key or move the Mouse to return."});
    EXPECT_EQ(preview.find("terminal"), std::string::npos);
    EXPECT_EQ(run.files.at("after.txt"), run.files.at("before.txt"));
    EXPECT_TRUE(run.files.at("after.png") == run.files.at("before.png"));
  }
}

// On 80 x 25: the file dialogs' name field, and their OK ("Open", "Save As") and
// Cancel buttons. A click on OK while the name field is being edited first ends the
// edit and then comes again as a click: it is given the time for both.
constexpr const char* kFileNameField = "click:20,19 wait:3 ";
constexpr const char* kFileOk = "click:60,17 wait:10 ";
constexpr const char* kFileCancel = "click:60,19 wait:3 ";

// The ROM font's metadata as the information dialog writes it back with `author` set:
// keys in upper case, fields without a value gone.
std::vector<std::string> MetadataByInfoDialog(const RomFont& rom, const std::string& author) {
  std::vector<std::string> lines;
  for (const std::string& line : rom.lines) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == line.size()) continue;
    std::string key = line.substr(0, equals);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    lines.push_back(key + "=" + (key == "AUTHOR" ? author : line.substr(equals + 1)));
  }
  return lines;
}

TEST(Glyforge, MakesANewFontFromTheRomAndSavesItForFnt2Bin) {
  const int top = GridTop(16);
  // Clone the 8x16 font; toggle two pixels of A; copy A to B and shift B right; set
  // the author; save as NEW.FNT.
  const std::string script =
      std::string(kStarted) + "c wait:3 Enter wait:3 click:8," + std::to_string(top) + " click:23," +
      std::to_string(top + 15) + " Alt+C PgDn wait:2 Alt+V wait:2 Right wait:2 " +
      "i wait:3 click:30,10 wait:3 \"author\" Enter wait:2 click:30,13 wait:3 End " + Backspaces(7) +
      "\"Me\" Enter wait:2 Enter wait:3 a wait:30 " + kFileNameField + "\"NEW.FNT\" Enter wait:3 " + kFileOk +
      "dump:saved.txt Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script));
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.files.count("NEW.FNT")) << run.files.at("saved.txt");

  RomFont rom = CopyOfRomFont(velkore::kRomFont8x16);
  std::vector<int> a = GlyphOf(rom.bitmap, 16, 'A');
  a[0] ^= 0x80;
  a[15] ^= 0x01;
  std::vector<int> b = a;
  for (int& row : b) row = ((row << 7) | (row >> 1)) & 0xFF;
  PutGlyph(rom.bitmap, 16, 'A', a);
  PutGlyph(rom.bitmap, 16, 'B', b);
  const std::vector<std::string> lines = MetadataByInfoDialog(rom, "Me");
  EXPECT_EQ(run.files.at("NEW.FNT"), FontFile(lines, 8, 16, rom.bitmap));

  const RunResult back = RunProgram({.program = "fnt2bin", .args = {"NEW.FNT"}, .files = {{"NEW.FNT", run.files.at("NEW.FNT")}}});
  EXPECT_EQ(back.status, 0) << back.out;
  EXPECT_NE(back.out.find("AUTHOR=Me"), std::string::npos) << back.out;
  EXPECT_NE(back.out.find("Font dimensions: 8x16"), std::string::npos) << back.out;
  EXPECT_EQ(back.files.at("NEW.BIN"), rom.bitmap);
}

TEST(Glyforge, SavesAFontNamedOnTheCommandLineBackWhereItCameFrom) {
  const std::string font = ConvertedEightByEight();
  const std::string script = "wait:5 click:8," + std::to_string(GridTop(8)) + " wait:2 a wait:30 dump:save.txt " +
                             kFileOk + "Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script, {{"FONTS/F8.FNT", font}}, {"FONTS/F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("save.txt"), {"\\FONTS\\ ", "F8.FNT"});
  std::string raw = RawFont(8);
  raw['A' * 8] = static_cast<char>(raw['A' * 8] ^ 0x80);
  const RunResult back =
      RunProgram({.program = "fnt2bin", .args = {"F8.FNT"}, .files = {{"F8.FNT", run.files.at("FONTS/F8.FNT")}}});
  EXPECT_EQ(back.status, 0) << back.out;
  EXPECT_EQ(back.files.at("F8.BIN"), raw);
}

TEST(Glyforge, LoadingAnotherFontReplacesTheFirstAndCancelKeepsIt) {
  const Files files = {{"F8.FNT", ConvertedEightByEight()},
                       {"SECOND.FNT", FontFile(ConvertedFontLines(), 8, 14, RawFont(14))}};
  // The load dialog offers the font the program started with; its name is replaced.
  const std::string script = "wait:5 l wait:30 " + std::string(kFileNameField) + "End " + Backspaces(6) +
                             "\"second.fnt\" Enter wait:3 " + kFileOk + "dump:second.txt l wait:30 " +
                             kFileCancel + "dump:cancelled.txt a wait:30 dump:save.txt " + kFileCancel + "Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script, files, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("second.txt"), {"Height: 14", "Size: 3584", "ASCII: \"A\""});
  EXPECT_EQ(GridRows(run.files.at("second.txt"), 14), GlyphOf(RawFont(14), 14, 'A'));
  ExpectShown(run.files.at("cancelled.txt"), {"Height: 14"});
  // The save dialog starts where the font was loaded from, with its name.
  ExpectShown(run.files.at("save.txt"), {"\\WORK\\ ", "second.fnt"});
}

TEST(Glyforge, LoadingAFileThatHoldsNoFontKeepsTheFontBeingEdited) {
  const std::string click = "click:8," + std::to_string(GridTop(8)) + " wait:2 ";
  const std::string script = "wait:5 " + click + "l wait:30 " + std::string(kFileNameField) + "End " +
                             Backspaces(6) + "\"junk.fnt\" Enter wait:3 " + kFileOk +
                             "dump:box.txt Esc wait:2 dump:after.txt Alt+Q";
  const RunResult run =
      RunProgram(DesignerRun(script, {{"F8.FNT", ConvertedEightByEight()}, {"JUNK.FNT", "Not a font\r\n"}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("box.txt"), {"Font Not Loaded", "This file holds no font the designer can edit:",
                                        "The font being edited is kept."});
  std::vector<int> a = GlyphOf(RawFont(8), 8, 'A');
  a[0] ^= 0x80;
  ExpectShown(run.files.at("after.txt"), {"Height: 08", "VALUE: 0x41h"});
  EXPECT_EQ(GridRows(run.files.at("after.txt"), 8), a);
}

// Typed into a file dialog's name field over the 6 characters of "F8.FNT".
std::string TypeFileName(const std::string& name) {
  return std::string(kFileNameField) + "End " + Backspaces(6) + "\"" + name + "\" Enter wait:3 ";
}

// A font loaded from the command line with its first pixel of "A" toggled: the user's
// unsaved work, which no refused file may cost them.
std::string EditedEightByEight() {
  std::string raw = RawFont(8);
  raw['A' * 8] = static_cast<char>(raw['A' * 8] ^ 0x80);
  return FontFile(ConvertedFontLines(), 8, 8, raw);
}
const std::string kEditFirstPixel = "wait:10 click:8," + std::to_string(GridTop(8)) + " wait:2 ";

// Whatever the refused file, the font being edited stays, and Save As offers the file
// it came from, not the refused one, and writes the edits there.
TEST(Glyforge, ARefusedLoadKeepsTheFontAndTheNameItIsSavedUnder) {
  struct Case {
    const char* name;
    std::string bytes;  // a FIFO when empty
    const char* box;
  };
  const Case cases[] = {
      {"junk.fnt", "Not a font\r\n", "Font Not Loaded"},
      {"tall.fnt", FontFile(ConvertedFontLines(), 8, 32, RawFont(32)), "Oh, Me So Sorry!"},
      {"pipe.fnt", "", "Font Not Loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Files files = {{"F8.FNT", ConvertedEightByEight()}};
    if (!c.bytes.empty()) files[upper] = c.bytes;
    RunRequest run_request = DesignerRun(kEditFirstPixel + "l wait:30 " + TypeFileName(c.name) + kFileOk +
                                             "dump:box.txt Enter wait:2 dump:after.txt a wait:30 dump:save.txt " +
                                             kFileOk + "Alt+Q",
                                         files, {"F8.FNT"});
    if (c.bytes.empty()) {
      run_request.prepare = [&upper](const std::string& work) { ASSERT_EQ(mkfifo((work + "/" + upper).c_str(), 0644), 0); };
    }
    const RunResult run = RunProgram(run_request);
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectShown(run.files.at("box.txt"), {c.box});
    // Enter closed the box; the font is as the user left it.
    EXPECT_EQ(run.files.at("after.txt").find(c.box), std::string::npos);
    ExpectShown(run.files.at("after.txt"), {"Height: 08", "VALUE: 0x41h"});
    ExpectShown(run.files.at("save.txt"), {"F8.FNT"});
    EXPECT_EQ(run.files.at("F8.FNT"), EditedEightByEight());
    if (!c.bytes.empty()) {
      EXPECT_EQ(run.files.at(upper), c.bytes);
    }
  }
}

// A FIFO never freezes the designer: named on the command line it is a failed load,
// chosen in Save As it is a failed save, and the user goes on.
TEST(Glyforge, AFifoIsRefusedWithoutWaitingForAWriterOrReader) {
  const auto make_fifo = [](const std::string& work) { ASSERT_EQ(mkfifo((work + "/PIPE.FNT").c_str(), 0644), 0); };
  RunRequest started = DesignerRun("wait:5 dump:start.txt Alt+Q", {}, {"PIPE.FNT"});
  started.prepare = make_fifo;
  const RunResult start = RunProgram(started);
  EXPECT_EQ(start.status, 0) << start.err;
  ExpectShown(start.files.at("start.txt"), {"Size: -1", "│XXXXXXXXXXXXXXXX│"});

  RunRequest saving = DesignerRun(kEditFirstPixel + "a wait:30 " + TypeFileName("pipe.fnt") + kFileOk +
                                      "dump:box.txt Esc wait:2 dump:after.txt Alt+Q",
                                  {{"F8.FNT", ConvertedEightByEight()}}, {"F8.FNT"});
  saving.prepare = make_fifo;
  const RunResult save = RunProgram(saving);
  EXPECT_EQ(save.status, 0) << save.err;
  ExpectShown(save.files.at("box.txt"), {"Font Not Saved"});
  ExpectShown(save.files.at("after.txt"), {"Height: 08", "VALUE: 0x41h"});
}

// A bitmap with more than 64 KiB behind it (a resource block appended to the font)
// loads with its glyphs and its real size, and saving it back cuts nothing.
TEST(Glyforge, AFontFollowedByMoreThanSixtyFourKibibytesLoadsAndSavesWhole) {
  std::string trailer(70000, '\0');
  for (std::size_t i = 0; i < trailer.size(); ++i) trailer[i] = static_cast<char>(i * 13);
  const std::string raw = RawFont(8);
  std::string edited = raw;
  edited['A' * 8] = static_cast<char>(edited['A' * 8] ^ 0x80);
  const RunResult run = RunProgram(
      DesignerRun("wait:10 dump:loaded.txt click:8," + std::to_string(GridTop(8)) + " wait:2 a wait:30 " + kFileOk +
                      "Alt+Q",
                  {{"BIG.FNT", FontFile(ConvertedFontLines(), 8, 8, raw + trailer)}}, {"BIG.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("loaded.txt"), {"Height: 08", "Size: 72048"});
  EXPECT_EQ(GridRows(run.files.at("loaded.txt"), 8), GlyphOf(raw, 8, 'A'));
  EXPECT_EQ(run.files.at("BIG.FNT"), FontFile(ConvertedFontLines(), 8, 8, edited + trailer));
}

TEST(Glyforge, ASaveThatFailsNamesThePathWithOneKindOfSeparator) {
  const RunResult run = RunProgram(DesignerRun(kEditFirstPixel + "a wait:30 " + TypeFileName("nodir/x.fnt") +
                                                   kFileOk + "dump:box.txt Enter wait:2 Alt+Q",
                                               {{"F8.FNT", ConvertedEightByEight()}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("box.txt"), {"Font Not Saved", "\\WORK\\nodir\\x.fnt"});
  EXPECT_EQ(run.files.at("box.txt").find('/'), std::string::npos);
}

// The names of a run's files, to see that nothing was left beside them.
std::vector<std::string> NamesOf(const Files& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// A file size limit (ulimit -f) is a full disk: the save fails with its box, the font on
// the disk stays as it was, no replacement is left beside it, and the designer goes on.
TEST(Glyforge, ASaveBeyondTheFileSizeLimitKeepsTheOldFont) {
  const std::string font = FontFile(ConvertedFontLines(), 8, 16, RawFont(16));
  RunRequest request =
      DesignerRun("wait:5 click:8," + std::to_string(GridTop(16)) + " wait:2 a wait:30 " + kFileOk +
                      "dump:box.txt Enter wait:2 Alt+Q",
                  {{"F16.FNT", font}}, {"F16.FNT"});
  // Below the font's size, above that of the screen dump.
  request.file_size_limit = static_cast<long>(font.size()) - 300;
  const RunResult run = RunProgram(request);
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("box.txt"),
              {"Font Not Saved", "A file that was there is left as it was."});
  EXPECT_EQ(run.files.at("F16.FNT"), font);
  EXPECT_EQ(NamesOf(run.files),
            (std::vector<std::string>{"F16.FNT", "PROG/GLYFORGE.CFG", "box.txt"}));
}

// A font the user may write, in a directory they may not, is saved over in place.
TEST(Glyforge, SavesAFontInADirectoryTheUserMayNotWrite) {
  RunRequest request = DesignerRun(kEditFirstPixel + "a wait:30 " + kFileOk + "dump:saved.txt Alt+Q",
                                   {{"FONTS/F8.FNT", ConvertedEightByEight()}}, {"FONTS/F8.FNT"});
  request.unprivileged = true;
  request.prepare = [](const std::string& work) {
    ASSERT_EQ(chmod((work + "/FONTS").c_str(), 0555), 0);
  };
  const RunResult run = RunProgram(request);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.files.at("saved.txt").find("Font Not Saved"), std::string::npos)
      << run.files.at("saved.txt");
  EXPECT_EQ(run.files.at("FONTS/F8.FNT"), EditedEightByEight());
  EXPECT_EQ(NamesOf(run.files),
            (std::vector<std::string>{"FONTS/F8.FNT", "PROG/GLYFORGE.CFG", "saved.txt"}));
}

TEST(Glyforge, MakesSavesAndLoadsAFontWithoutTheMouse) {
  // Clone the 8x16 font (Enter is OK); with the pixel cursor (which stops at the grid's
  // edges) invert three pixels of A;
  // Tab to the information dialog's fields to set the author; save by typing the name;
  // replace the font by an 8-row one; load the saved font back by its offered name.
  const std::string script =
      std::string(kStarted) +
      "c wait:3 Enter wait:3 p wait:1 Left Up Space Right Right Space Down Space Esc wait:2 " +
      "i wait:3 Tab wait:1 \"author\" Enter wait:2 Tab wait:1 " + Backspaces(7) +
      "\"Me\" Enter wait:2 " +
      "Enter wait:3 a wait:30 \"NEW.FNT\" Enter wait:5 dump:saved.txt c wait:3 Tab wait:1 " +
      Backspaces(2) +
      "\"8\" Enter wait:2 Enter wait:3 dump:eight.txt l wait:30 dump:load.txt Enter wait:5 "
      "dump:loaded.txt Alt+Q";
  const RunResult run = RunProgram(DesignerRun(script));
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.files.count("NEW.FNT")) << run.files.at("saved.txt");

  RomFont rom = CopyOfRomFont(velkore::kRomFont8x16);
  std::vector<int> a = GlyphOf(rom.bitmap, 16, 'A');
  a[0] ^= 0x80 | 0x20;
  a[1] ^= 0x20;
  PutGlyph(rom.bitmap, 16, 'A', a);
  EXPECT_TRUE(run.files.at("NEW.FNT") ==
              FontFile(MetadataByInfoDialog(rom, "Me"), 8, 16, rom.bitmap))
      << run.files.at("NEW.FNT").substr(0, 200);
  ExpectShown(run.files.at("eight.txt"), {"Height: 08"});
  ExpectShown(run.files.at("load.txt"), {"Load Font", "NEW.FNT"});
  ExpectShown(run.files.at("loaded.txt"), {"Height: 16", "ASCII: \"A\""});
  EXPECT_EQ(GridRows(run.files.at("loaded.txt"), 16), a);
}

TEST(Glyforge, TheCharacterMapChoosesTheCharacterToEdit) {
  // On 80 x 25 the map's "B" (row 4, column 2 of the grid) is at column 25, row 9.
  const RunResult run = RunProgram(DesignerRun("wait:5 m wait:5 dump:map.txt click:25,9 wait:3 dump:b.txt Alt+Q",
                                               {{"F8.FNT", ConvertedEightByEight()}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("map.txt"), {"Character Map", "40  @  A  B  C"});
  ExpectShown(run.files.at("b.txt"), {"ASCII: \"B\"", "VALUE: 0x42h"});
  EXPECT_EQ(GridRows(run.files.at("b.txt"), 8), GlyphOf(RawFont(8), 8, 'B'));
}

}  // namespace
}  // namespace suite_test
