// FNT2BIN: turns a font file back into the raw bitmap, printing its metadata on the way.
#include <string>
#include <vector>

#include "font_file.h"
#include "font_tool.h"

namespace velkore::fonts {
namespace {

int Run(int argc, char** argv) {
  FontFileReader reader;
  int exit_code = kToolSuccess;
  if (!OpenNamedFont(argc, argv, "Please Specify a Velkore font file to convert.", reader,
                     exit_code)) {
    return exit_code;
  }
  const std::string input = argv[1];
  FontHeader header;
  const auto print_line = [](std::string_view line) { PrintLine(line); };
  if (const auto error = reader.ReadHeader(kMaxToolHeight, print_line, header);
      error != FontReadError::None) {
    return ReportError(ToolMessage(error));
  }
  PrintDimensions(header);
  std::vector<std::uint8_t> bitmap;
  if (const auto error = reader.ReadBitmap(header.height, bitmap); error != FontReadError::None) {
    return ReportError(ToolMessage(error));
  }
  reader.Close();

  const std::string output = argc > 2 ? std::string(argv[2]) : DerivedOutputName(input, "BIN");
  PrintLine();
  PrintQuotedName("Creating raw binary font file ", output);

  ToolFile raw;
  if (!raw.Create(output)) {
    PrintLine("Error creating raw binary font file.");
    return kToolFailure;
  }
  if (!raw.Write(bitmap.data(), bitmap.size()) || !raw.Close()) {
    return ReportError("Writing to raw binary font file.");
  }
  return kToolSuccess;
}

}  // namespace
}  // namespace velkore::fonts

int main(int argc, char** argv) { velkore::fonts::RunTool(argc, argv, velkore::fonts::Run); }
