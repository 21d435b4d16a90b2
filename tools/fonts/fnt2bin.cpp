// FNT2BIN: turns a font file back into the raw bitmap, printing its metadata on the way.
#include <string>

#include "font_tool.h"
#include "standard_options.h"

namespace velkore::fonts {
namespace {

const machine::ProgramUsage kUsage(
    "Usage: FNT2BIN font-file\nPrints the font file's metadata and writes its raw bitmap "
    "(.BIN).\n");

int Run(int argc, char** argv) {
  ToolFont font;
  int exit_code = kToolSuccess;
  // ReadToolFont prints its own messages and sets exit_code, so a failed read just passes that
  // code on.
  if (!ReadToolFont(argc, argv, {.usage = "Please Specify a Velkore font file to convert."}, font,
                    exit_code)) {
    return exit_code;
  }
  const std::string output =
      argc > 2 ? std::string(argv[2]) : DerivedOutputName(font.path, "BIN");
  PrintLine();
  PrintQuotedName("Creating raw binary font file ", output);

  ToolFile raw;
  // A failed create prints its own message and exits with kToolFailure.
  if (!raw.Create(output)) {
    PrintLine("Error creating raw binary font file.");
    return kToolFailure;
  }
  // Close is checked as well, because a full disk may show only when the replacement is committed;
  // on failure the old file is left whole.
  if (!raw.Write(font.bitmap.data(), font.bitmap.size()) || !raw.Close()) {
    return ReportError("Writing to raw binary font file.");
  }
  return kToolSuccess;
}

}  // namespace
}  // namespace velkore::fonts

int main(int argc, char** argv) { velkore::fonts::RunTool(argc, argv, velkore::fonts::Run); }
