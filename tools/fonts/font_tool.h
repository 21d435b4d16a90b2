// Console behaviour shared by the command-line font tools: plain lines on standard
// output, the "ERROR: " report and the output name derived from the input name.
#pragma once

#include <string>
#include <string_view>

#include "font_file.h"

namespace velkore::fonts {

inline constexpr int kToolSuccess = 0;
inline constexpr int kToolFailure = 1;

// The suite's own credit lines, written into every font a tool creates, in file order
// after TITLE, LANGUAGE and VERSION.
inline constexpr std::array<const char*, 5> kCreditLines = {
    "COPYRIGHT=Copyright (C) 2026 The Glyforge Suite Developers",
    "AUTHOR=The Glyforge Suite Developers",
    "URL=https://glyforge.example.org/",
    "LICENSE=MIT License",
    "LURL=https://opensource.org/licenses/MIT",
};

// Starts the virtual PC for the tool (drives, paths), runs it and ends the process with
// the code it answers.
[[noreturn]] void RunTool(int argc, char** argv, int (*tool)(int argc, char** argv));

void PrintLine(std::string_view text = {});

// Prints "ERROR: " and the message and answers the exit code of a failed tool.
int ReportError(std::string_view message);

// "Reading raw font file "NAME"." and its kin: a lead-in, the quoted name, a full stop.
void PrintQuotedName(std::string_view lead_in, std::string_view name);

// How a tool that reads a font file starts: with no file named, it prints `usage` and
// ends with success; a file that cannot be opened ends it with the open message. True
// when the reader is open on argument 1 and the tool goes on; otherwise `exit_code`
// says how it ends.
bool OpenNamedFont(int argc, char** argv, std::string_view usage, FontFileReader& reader,
                   int& exit_code);

// The "Font dimensions: 8x16" and "Font size: 4096" lines.
void PrintDimensions(const FontHeader& header);

// The output name a tool uses when none is given: the input minus its last three
// characters plus the new extension, with every directory part removed so the file is
// made in the current directory. "\" and "/" both end a directory part; a drive prefix
// without a separator ("A:FONT.BIN") stays.
std::string DerivedOutputName(std::string_view input, std::string_view extension);

}  // namespace velkore::fonts
