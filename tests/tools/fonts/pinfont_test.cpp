/*
 * Checks pinfont, which turns a Velkore font file into a DOS resident program. The parameterised
 * cases compare its printed text, exit status and written files with the program ExpectedProgram
 * builds. The layout tests pin the offsets of the height byte, bitmap and message text as plain
 * numbers, without that builder. The template test fixes the template's opening bytes. The
 * full-disk test runs the tool under a file-size limit to show that a template that does not fit
 * is reported as a creation error.
 */
#include "expected_program.h"
#include "font_fixtures.h"
#include "pinfont_template.h"
#include "program_runner.h"

namespace suite_test {
namespace {

const std::vector<std::string> kLines = {"TITLE=Test", "AUTHOR=Someone"};
// Each metadata line is echoed with a newline before the dimensions are printed.
const std::string kPrintedLines = "TITLE=Test\nAUTHOR=Someone\n";
const std::string kDosboxNote = "Please note that TSR font will not function when using DOSBox.\n";

// The size is 256 glyphs of one byte per row, so height 14 gives 3584 and height 24 gives 6144.
std::string Dimensions(int height) {
  return "Font dimensions: 8x" + std::to_string(height) +
         "\nFont size: " + std::to_string(256 * height) + "\n";
}

// The leading newline leaves a blank line between the dimensions and this message.
std::string Creating(const std::string& name) {
  return "\nCreating TSR for VELK font file \"" + name + "\".\n";
}

// Expected for every height in the cases except 16, which is the only case written without it.
std::string HeightNote(int height) {
  return "\nAlso, this is a 8x" + std::to_string(height) +
         " font. Nearly all VGA cards will only support a 8x16\n"
         "font as a system replacement for the default VGA text mode font.\n\n";
}

// The width goes only into the header, while the bitmap depends on the height alone. Font(9, 16)
// therefore carries an ordinary 16-row bitmap under a width the tool must refuse.
std::string Font(int width, int height, const std::vector<std::string>& lines = kLines) {
  return FontFile(lines, width, height, RawFont(height));
}

std::string Program(int height, const std::vector<std::string>& lines = kLines) {
  return ExpectedProgram(height, RawFont(height), lines);
}

// Two lines of 255 bytes: 516 bytes of message text with its CR LFs and zero byte.
const std::vector<std::string> kLongLines = {std::string(255, 'A'), std::string(255, 'B')};
// The 255-byte lines fill 510 of the 516 message bytes; the other six are the two CR LFs and the
// zero byte. On the console each line is echoed with a newline.
const std::string kPrintedLongLines = std::string(255, 'A') + "\n" + std::string(255, 'B') + "\n";

class PinFont : public testing::TestWithParam<ProgramCase> {};
TEST_P(PinFont, Run) {
  ExpectProgramCase("pinfont", GetParam());
}

// A derived output name keeps the input's base name in its own letter case, adds .COM and lands in
// the current directory. A given name is used verbatim. Heights 1 to 24 are accepted, and 0 and 25
// are refused before any dimensions are printed. The two creation failures differ: a missing
// directory stops the open, while /dev/full accepts the open and fails the write, yet both give
// the same message.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinFont,
    testing::Values(
        ProgramCase{.name = "without_arguments_asks_for_a_file",
                    .out = "Please Specify a Velkore font file use for making a TSR.\n"},
        ProgramCase{.name = "missing_file_cannot_be_opened",
                    .args = {"NONE.FNT"},
                    .out = "Error opening VELK font file.\n",
                    .status = 1},
        ProgramCase{.name = "writes_an_8x16_program_without_the_height_note",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 16)}},
                    .out = kPrintedLines + Dimensions(16) + Creating("A.COM") + kDosboxNote,
                    .made = {{"A.COM", Program(16)}}},
        ProgramCase{.name = "derived_name_lands_in_the_current_directory_with_the_8x14_note",
                    .args = {"FONTS/VGA.FNT"},
                    .given = {{"FONTS/VGA.FNT", Font(8, 14)}},
                    .out = kPrintedLines + Dimensions(14) + Creating("VGA.COM") + kDosboxNote +
                           HeightNote(14),
                    .made = {{"VGA.COM", Program(14)}}},
        ProgramCase{.name = "absolute_host_path_derives_a_name_in_the_current_directory",
                    .args = {"{WORK}/FONTS/VGA.FNT"},
                    .given = {{"FONTS/VGA.FNT", Font(8, 16)}},
                    .out = kPrintedLines + Dimensions(16) + Creating("VGA.COM") + kDosboxNote,
                    .made = {{"VGA.COM", Program(16)}}},
        ProgramCase{.name = "dos_path_in_any_letter_case",
                    .args = {"fonts\\vga.fnt"},
                    .given = {{"FONTS/VGA.FNT", Font(8, 16)}},
                    .out = kPrintedLines + Dimensions(16) + Creating("vga.COM") + kDosboxNote,
                    .made = {{"vga.COM", Program(16)}}},
        ProgramCase{.name = "given_name_is_used_unchanged",
                    .args = {"A.FNT", "OUT/PIN.EXE"},
                    .given = {{"A.FNT", Font(8, 16)}, {"OUT/KEEP", ""}},
                    .out = kPrintedLines + Dimensions(16) + Creating("OUT/PIN.EXE") + kDosboxNote,
                    .made = {{"OUT/PIN.EXE", Program(16)}}},
        ProgramCase{.name = "font_without_metadata_gives_an_empty_line_of_text",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 4, {})}},
                    .out = Dimensions(4) + Creating("A.COM") + kDosboxNote + HeightNote(4),
                    .made = {{"A.COM", Program(4, {})}}},
        ProgramCase{.name = "text_of_an_8x24_font_is_appended_behind_the_installer",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 24)}},
                    .out = kPrintedLines + Dimensions(24) + Creating("A.COM") + kDosboxNote +
                           HeightNote(24),
                    .made = {{"A.COM", Program(24)}}},
        ProgramCase{.name = "text_that_reaches_the_installer_goes_on_behind_it",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 23, kLongLines)}},
                    .out = kPrintedLongLines + Dimensions(23) + Creating("A.COM") + kDosboxNote +
                           HeightNote(23),
                    .made = {{"A.COM", Program(23, kLongLines)}}},
        ProgramCase{
            .name = "height_1_is_accepted",
            .args = {"A.FNT"},
            .given = {{"A.FNT", Font(8, 1)}},
            .out = kPrintedLines + Dimensions(1) + Creating("A.COM") + kDosboxNote + HeightNote(1),
            .made = {{"A.COM", Program(1)}}},
        ProgramCase{.name = "height_25_is_refused_naming_the_limit",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 25)}},
                    .out = kPrintedLines +
                           "ERROR: Invalid font height of 25. Only up to 24 is supported.\n",
                    .status = 1},
        ProgramCase{
            .name = "height_0_is_refused_naming_the_limit",
            .args = {"A.FNT"},
            .given = {{"A.FNT", Font(8, 0)}},
            .out = kPrintedLines + "ERROR: Invalid font height of 0. Only up to 24 is supported.\n",
            .status = 1},
        ProgramCase{.name = "width_9_is_refused",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(9, 16)}},
                    .out = kPrintedLines + "ERROR: Invalid font width\n",
                    .status = 1},
        ProgramCase{.name = "file_ending_inside_the_magic",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", "VELK-"}},
                    .out = "ERROR: Reading Font Header\n",
                    .status = 1},
        ProgramCase{.name = "magic_without_its_zero_byte",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", "VELK-FONT!" + Font(8, 8).substr(10)}},
                    .out = "ERROR: Invalid file format.\n",
                    .status = 1},
        ProgramCase{.name = "file_ending_inside_a_metadata_line",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 8).substr(0, 10 + 1 + 5)}},
                    .out = "ERROR: Reading font file.\n",
                    .status = 1},
        ProgramCase{.name = "bitmap_one_byte_short",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 16).substr(0, Font(8, 16).size() - 1)}},
                    .out = kPrintedLines + Dimensions(16) + "ERROR: Reading Font Data\n",
                    .status = 1},
        ProgramCase{.name = "output_that_cannot_be_created",
                    .args = {"A.FNT", "NODIR/A.COM"},
                    .given = {{"A.FNT", Font(8, 8)}},
                    .out = kPrintedLines + Dimensions(8) + Creating("NODIR/A.COM") +
                           "Error creating TSR file.\n",
                    .status = 1},
        ProgramCase{.name = "template_that_cannot_be_written",
                    .args = {"A.FNT", "/dev/full"},
                    .given = {{"A.FNT", Font(8, 8)}},
                    .out = kPrintedLines + Dimensions(8) + Creating("/dev/full") +
                           "Error creating TSR file.\n",
                    .status = 1}),
    CaseName());

// The places of the written program spelt out as numbers, independent of the reference
// builder above.
std::string WrittenProgram(int height) {
  // Builds a default 8x<height> font and returns the program pinfont writes for it.
  const RunResult result = RunProgram({"pinfont", {"A.FNT"}, {{"A.FNT", Font(8, height)}}});
  EXPECT_EQ(result.status, 0);
  return result.files.at("A.COM");
}

// The template is 6732 bytes, and byte 54 holds the height. The 16-row bitmap fills 64 to 4160,
// 256 x 16 bytes. The text follows at once and the rest up to 6208 stays zero. 6208 is 64 + 256 x
// 24, the end of room kept for the tallest bitmap, so a 16-row font's text fits inside the
// template.
TEST(PinFontLayout, BitmapAndTextOfAn8x16FontStayInsideTheTemplate) {
  const std::string program = WrittenProgram(16);
  const std::string text = MessageText(kLines);
  ASSERT_EQ(program.size(), 6732u);
  EXPECT_EQ(program[54], 16);
  EXPECT_EQ(program.substr(64, 4096), RawFont(16));
  EXPECT_EQ(program.substr(4160, text.size()), text);
  EXPECT_EQ(program.substr(4160 + text.size(), 6208 - 4160 - text.size()),
            std::string(6208 - 4160 - text.size(), '\0'));
}

// A 24-row bitmap fills all of 64 to 6208. The template's code from 6208 to 6732 is kept
// unchanged, and the text is appended past the end, making the file longer than the template.
TEST(PinFontLayout, TextOfAn8x24FontFollowsTheTemplate) {
  const std::string program = WrittenProgram(24);
  const auto template_bytes = velkore::fonts::ResidentFontProgram();
  EXPECT_EQ(program.substr(64, 6144), RawFont(24));
  EXPECT_EQ(program.substr(6208, 6732 - 6208),
            std::string(template_bytes.begin() + 6208, template_bytes.end()));
  EXPECT_EQ(program.substr(6732), MessageText(kLines));
}

// E9 3D 18 is a near JMP. Loaded at offset 100h, it lands at 100h + 3 + 183Dh = 1940h, file offset
// 6208, just past the bitmap area; 90 pads it. Bytes 54 to 63 are the font table, which the
// installer test finds at 136h. It holds the default height 16, then at its seventh byte the mode
// list 03, ended by FF.
TEST(PinFontTemplate, StartsWithTheJumpAndTheMode3FontTable) {
  const auto program = velkore::fonts::ResidentFontProgram();
  const std::string bytes(program.begin(), program.end());
  ASSERT_EQ(bytes.size(), 6732u);
  EXPECT_EQ(bytes.substr(0, 4), "\xE9\x3D\x18\x90");
  EXPECT_EQ(bytes.substr(4, 50), std::string(50, '\0'));
  EXPECT_EQ(bytes.substr(54, 10), std::string("\x10\0\0\0\0\0\0\x03\xFF\0", 10));
  EXPECT_EQ(bytes.substr(64, 6144), std::string(6144, '\0'));
}

// Less room on the disk than the template needs: the template write is the step that
// fails, though the bytes only meet the full disk on their way out of the write buffer.
TEST(PinFontFullDisk, ATemplateThatDoesNotFitIsACreationError) {
  // The shell ignores SIGXFSZ, so a write past the limit fails with an error instead of killing
  // pinfont. The 4096-byte cap is below the 6732-byte template, yet a 4-row font is small. The
  // expected output lacks the DOSBox note, so it is printed only after the file is written.
  const RunResult result = RunProgram(
      {.program = "/bin/sh",
       .args = {"-c", "trap '' XFSZ; exec prlimit --fsize=4096 " SUITE_BIN_DIR "/pinfont A.FNT"},
       .files = {{"A.FNT", Font(8, 4)}}});
  EXPECT_EQ(result.out, kPrintedLines + Dimensions(4) + Creating("A.COM") + "Error creating TSR file.\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace suite_test
