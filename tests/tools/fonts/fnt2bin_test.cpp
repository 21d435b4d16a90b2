/*
 * Checks fnt2bin end to end through table-driven cases. Each ProgramCase gives the arguments, the
 * input files and environment, and the exact output, exit status and files expected, and is handed
 * to ExpectProgramCase with the tool name. The helpers rebuild the tool's fixed messages, so a
 * case states only what differs: echoed metadata, dimensions, the creation line and a trailing
 * error. The cases cover argument handling, host and drive paths, header and height limits, a file
 * ending at each read step, and output that cannot be created or written.
 */
#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// Metadata lines put into most fixture files; the tool echoes them before anything else, as
// kPrintedLines spells out.
const std::vector<std::string> kLines = {"TITLE=Test", "AUTHOR=Someone"};
// Must follow kLines in order, each line ending in a bare LF; a case with other metadata, such as
// the 255-byte line, writes its echo out itself.
const std::string kPrintedLines = "TITLE=Test\nAUTHOR=Someone\n";

// The size counts one byte per row for each of 256 glyphs, so height 16 gives "Font size: 4096"
// and height 25 gives 6400; the width is fixed at 8 in this text, the only width the cases accept.
std::string Dimensions(int height) {
  return "Font dimensions: 8x" + std::to_string(height) +
         "\nFont size: " + std::to_string(256 * height) + "\n";
}

// Starts with a newline, so the output has a blank line between the dimensions and this line; the
// name appears exactly as the case passes it, so a {WORK} placeholder in the arguments also stands
// in the expected text.
std::string Creating(const std::string& name) {
  return "\nCreating raw binary font file \"" + name + "\".\n";
}

// A font file whose header says it is `width` x `height`, with a bitmap that fits it.
std::string Font(int width, int height) { return FontFile(kLines, width, height, RawFont(height)); }

// Makes a file that ends early; a file without metadata has a 13-byte header, so cutting it at 12
// leaves it one byte short, and cutting a full font one byte before its size loses the last bitmap
// byte.
std::string Prefix(const std::string& bytes, std::size_t size) { return bytes.substr(0, size); }

// One test per ProgramCase, named through CaseName().
class Fnt2Bin : public testing::TestWithParam<ProgramCase> {};
TEST_P(Fnt2Bin, Run) { ExpectProgramCase("fnt2bin", GetParam()); }

// The metadata is echoed before the width and height are checked, so those refusals still start
// with kPrintedLines, while magic and header failures print only their error. Accepted heights
// here run from 1 to 25, and 0 and 33 are refused. A derived output name drops every directory and
// lands in the current directory, also for a drive path mapped by VPC_DRIVES. /dev/full lets the
// file be created but makes the write fail, which the tool reports differently from a creation
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fnt2Bin,
    testing::Values(
        ProgramCase{.name = "without_arguments_asks_for_a_file",
                    .out = "Please Specify a Velkore font file to convert.\n"},
        ProgramCase{.name = "missing_file_cannot_be_opened",
                    .args = {"NONE.FNT"},
                    .out = "Error opening VELK font file.\n",
                    .status = 1},
        ProgramCase{.name = "absolute_host_paths_for_both_files",
                    .args = {"{WORK}/A.FNT", "{WORK}/SUB/A.BIN"},
                    .given = {{"A.FNT", Font(8, 16)}, {"SUB/KEEP", ""}},
                    .out = kPrintedLines + Dimensions(16) + Creating("{WORK}/SUB/A.BIN"),
                    .made = {{"SUB/A.BIN", RawFont(16)}}},
        ProgramCase{.name = "prints_metadata_then_writes_the_bitmap",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 16)}},
                    .out = kPrintedLines + Dimensions(16) + Creating("A.BIN"),
                    .made = {{"A.BIN", RawFont(16)}}},
        ProgramCase{.name = "derived_name_lands_in_the_current_directory",
                    .args = {"FONTS/VGA.FNT"},
                    .given = {{"FONTS/VGA.FNT", Font(8, 14)}},
                    .out = kPrintedLines + Dimensions(14) + Creating("VGA.BIN"),
                    .made = {{"VGA.BIN", RawFont(14)}}},
        ProgramCase{.name = "drive_path_writes_in_the_current_directory",
                    .args = {"F:\\FONTS\\VGA.FNT"},
                    .given = {{"FONTS/VGA.FNT", Font(8, 14)}},
                    .out = kPrintedLines + Dimensions(14) + Creating("VGA.BIN"),
                    .made = {{"VGA.BIN", RawFont(14)}},
                    .env = {{"VPC_DRIVES", "F=."}}},
        ProgramCase{.name = "file_without_metadata_is_13_bytes_plus_bitmap",
                    .args = {"A.FNT", "OUT.RAW"},
                    .given = {{"A.FNT", FontFile({}, 8, 8, RawFont(8))}},
                    .out = Dimensions(8) + Creating("OUT.RAW"),
                    .made = {{"OUT.RAW", RawFont(8)}}},
        ProgramCase{.name = "bytes_after_the_bitmap_are_ignored",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 16) + std::string(10, '\x55')}},
                    .out = kPrintedLines + Dimensions(16) + Creating("A.BIN"),
                    .made = {{"A.BIN", RawFont(16)}}},
        ProgramCase{.name = "line_of_255_bytes_is_printed_whole",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", FontFile({std::string(255, 'L')}, 8, 1, RawFont(1))}},
                    .out = std::string(255, 'L') + "\n" + Dimensions(1) + Creating("A.BIN"),
                    .made = {{"A.BIN", RawFont(1)}}},
        ProgramCase{.name = "height_25_is_accepted",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 25)}},
                    .out = kPrintedLines + Dimensions(25) + Creating("A.BIN"),
                    .made = {{"A.BIN", RawFont(25)}}},
        ProgramCase{.name = "width_9_is_refused",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(9, 16)}},
                    .out = kPrintedLines + "ERROR: Invalid font width\n",
                    .status = 1},
        ProgramCase{.name = "height_0_is_refused",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 0)}},
                    .out = kPrintedLines + "ERROR: Invalid font height\n",
                    .status = 1},
        ProgramCase{.name = "height_33_is_refused",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(8, 33)}},
                    .out = kPrintedLines + "ERROR: Invalid font height\n",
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
                    .given = {{"A.FNT", Prefix(Font(8, 8), 10 + 1 + 5)}},
                    .out = "ERROR: Reading font file.\n",
                    .status = 1},
        ProgramCase{.name = "file_ending_before_the_height",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Prefix(FontFile({}, 8, 8, ""), 12)}},
                    .out = "ERROR: Reading Font Header\n",
                    .status = 1},
        ProgramCase{.name = "bitmap_one_byte_short",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Prefix(Font(8, 16), Font(8, 16).size() - 1)}},
                    .out = kPrintedLines + Dimensions(16) + "ERROR: Reading Font Data\n",
                    .status = 1},
        ProgramCase{.name = "output_that_cannot_be_created",
                    .args = {"A.FNT", "NODIR/A.BIN"},
                    .given = {{"A.FNT", Font(8, 8)}},
                    .out = kPrintedLines + Dimensions(8) + Creating("NODIR/A.BIN") +
                           "Error creating raw binary font file.\n",
                    .status = 1},
        ProgramCase{.name = "full_disk_is_a_write_error",
                    .args = {"A.FNT", "/dev/full"},
                    .given = {{"A.FNT", Font(8, 8)}},
                    .out = kPrintedLines + Dimensions(8) + Creating("/dev/full") +
                           "ERROR: Writing to raw binary font file.\n",
                    .status = 1}),
    CaseName());

}  // namespace
}  // namespace suite_test
