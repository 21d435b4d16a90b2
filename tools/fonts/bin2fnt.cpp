// BIN2FNT: turns a raw bitmap font (256 glyphs, height known from the size) into a font
// file with the suite's metadata.
#include <string>
#include <vector>

#include "font_file.h"
#include "font_tool.h"
#include "standard_options.h"

namespace velkore::fonts {
namespace {

const machine::ProgramUsage kUsage(
    "Usage: BIN2FNT raw-font [font-file]\nMakes a font file (the raw font's name with .FNT) from a "
    "raw bitmap font.\n");

int Run(int argc, char** argv) {
  // A missing or empty file name only prints a prompt, and the tool still exits with success.
  if (argc < 2 || argv[1][0] == '\0') {
    PrintLine("Please Specify a raw binary font file to convert.");
    return kToolSuccess;
  }
  const std::string input = argv[1];
  PrintQuotedName("Reading raw font file ", input);

  // A raw font that cannot be opened has size 0, and so seems too small.
  ToolFile raw;
  raw.OpenForReading(input);
  const long size = raw.Size();
  // The file must hold a whole number of rows for every glyph: with 256 glyphs, a 4096-byte file
  // gives a height of 16.
  if (size % kGlyphCount != 0) return ReportError("Unable to determine raw font dimensions.");
  const long height = size / kGlyphCount;
  if (height < 1) return ReportError("Confused reguarding raw font dimensions. It seems to small.");
  if (height > kMaxToolHeight) {
    return ReportError("Confused reguarding raw font dimensions. It seems to big.");
  }

  const FontHeader header{kGlyphWidth, static_cast<int>(height)};
  // The buffer is sized from the height, so it takes the whole file, and Read fails unless every
  // byte arrives.
  std::vector<std::uint8_t> bitmap(BitmapBytes(header.height), 0);
  if (!raw.Read(bitmap.data(), bitmap.size())) return ReportError("Reading raw font file.");
  raw.Close();
  PrintLine();

  // An empty second argument counts as absent, so the output name comes from the input name with
  // the FNT extension.
  const std::string output =
      argc > 2 && argv[2][0] != '\0' ? std::string(argv[2]) : DerivedOutputName(input, "FNT");
  PrintQuotedName("Creating Velkore font file ", output);
  ToolFont font{{.lines = {"TITLE=Converted Binary Font", "LANGUAGE=EN_US", "VERSION=1.00"},
                 .header = header,
                 .bitmap = std::move(bitmap)},
                output};
  // The suite's credit lines go after the three metadata lines.
  font.lines.insert(font.lines.end(), kSuiteCreditLines.begin(), kSuiteCreditLines.end());
  return WriteToolFont(font, true);
}

}  // namespace
}  // namespace velkore::fonts

int main(int argc, char** argv) { velkore::fonts::RunTool(argc, argv, velkore::fonts::Run); }
