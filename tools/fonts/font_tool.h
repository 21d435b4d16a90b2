// What the command-line font tools share: plain lines on standard output, the "ERROR: "
// report, the one read sequence of a font file with its table of failures, and the
// output name derived from the input name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "font_file.h"

namespace velkore::fonts {

inline constexpr int kToolSuccess = 0;
inline constexpr int kToolFailure = 1;

// Starts the virtual PC for the tool (drives, paths), runs it and ends the process with
// the code it answers. Should memory run out, the tool ends with "ERROR: Not enough
// memory." and the code of a failed tool.
[[noreturn]] void RunTool(int argc, char** argv, int (*tool)(int argc, char** argv));

void PrintLine(std::string_view text = {});

// Prints "ERROR: " and the message and answers the exit code of a failed tool.
int ReportError(std::string_view message);

// "Reading raw font file "NAME"." and its kin: a lead-in, the quoted name, a full stop.
void PrintQuotedName(std::string_view lead_in, std::string_view name);

// Each way reading a font file can fail: what a tool prints and the code it ends with.
struct ReadFailure {
  FontReadError step;
  std::string_view message;
  bool error_prefix;  // printed after "ERROR: "; a file that cannot be opened is said bare
  int exit_code;
};

inline constexpr std::array<ReadFailure, 7> kReadFailures = {{
    {FontReadError::Open, "Error opening VELK font file.", false, kToolFailure},
    {FontReadError::Header, "Reading Font Header", true, kToolFailure},
    {FontReadError::Format, "Invalid file format.", true, kToolFailure},
    {FontReadError::Metadata, "Reading font file.", true, kToolFailure},
    {FontReadError::Width, "Invalid font width", true, kToolFailure},
    {FontReadError::Height, "Invalid font height", true, kToolFailure},
    {FontReadError::Data, "Reading Font Data", true, kToolFailure},
}};

// The row of kReadFailures for a failed step (not None).
const ReadFailure& ReadFailureOf(FontReadError step);

// How a tool reads its font file.
struct FontReading {
  std::string_view usage;  // printed when no file is named; the tool then ends with success
  int max_height = kMaxToolHeight;
  bool print_lines = true;  // each metadata line on a line of its own, as it is read
  // Words the height failure with the height read, in place of the table's message.
  std::string (*height_message)(int height) = nullptr;
};

// A font file as a tool has read it: its parts (the metadata lines in file order, the end
// mark not included) and its name.
struct ToolFont : FontFileParts {
  std::string path;  // as named on the command line
};

// The read sequence of every tool that takes a font file as argument 1: the usage line
// when none is named; the file read through its bitmap (ReadFontFile); then, as far as
// the read got, the metadata lines, the "Font dimensions" and "Font size" lines once the
// dimensions were good, and the failure. True when `font` holds the whole font and the
// tool goes on; otherwise the tool has said why and ends with `exit_code`.
bool ReadToolFont(int argc, char** argv, const FontReading& reading, ToolFont& font,
                  int& exit_code);
// The same read of the font file at `path`, for a tool that has its name already.
bool ReadToolFontFile(const std::string& path, const FontReading& reading, ToolFont& font,
                      int& exit_code);

// Writes the font file `font.path` step by step, saying which step failed as BIN2FNT
// words it, and answers the exit code. With `print_dimensions` the "Font dimensions" and
// "Font size" lines are printed once the dimensions are written.
int WriteToolFont(const ToolFont& font, bool print_dimensions);

// The "Font dimensions: 8x16" and "Font size: 4096" lines.
void PrintDimensions(const FontHeader& header);

// The output name a tool uses when none is given: the input minus its last three
// characters plus the new extension, with every directory part removed so the file is
// made in the current directory. "\" and "/" both end a directory part; a drive prefix
// without a separator ("A:FONT.BIN") stays.
std::string DerivedOutputName(std::string_view input, std::string_view extension);

}  // namespace velkore::fonts
