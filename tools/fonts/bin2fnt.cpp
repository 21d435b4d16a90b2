// BIN2FNT: turns a raw bitmap font (256 glyphs, height known from the size) into a font
// file with the suite's metadata.
#include <cstdio>
#include <string>
#include <vector>

#include "font_file.h"
#include "font_tool.h"

namespace velkore::fonts {
namespace {

// The size of a file, or 0 when it cannot be opened or measured: a missing raw font is
// reported as one that is too small.
long RawFileSize(std::FILE* file) {
  if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  std::rewind(file);
  return size < 0 ? 0 : size;
}

int WriteFontFile(const std::string& name, const FontHeader& header,
                  const std::vector<std::uint8_t>& bitmap) {
  FontFileWriter writer;
  if (!writer.Create(name)) {
    PrintLine("Error creating font file.");
    return kToolFailure;
  }
  if (!writer.WriteMagic()) return ReportError("Writing Font Header.");
  bool wrote_lines = writer.WriteMetadataLine("TITLE=Converted Binary Font") &&
                     writer.WriteMetadataLine("LANGUAGE=EN_US") &&
                     writer.WriteMetadataLine("VERSION=1.00");
  for (const char* line : kCreditLines) wrote_lines = wrote_lines && writer.WriteMetadataLine(line);
  if (!wrote_lines || !writer.WriteMetadataEnd()) return ReportError("Writing font file.");
  if (!writer.WriteDimensions(header)) return ReportError("Writing Font Header");
  PrintDimensions(header);
  if (!writer.WriteBitmap(bitmap) || !writer.Close()) return ReportError("Writing Font Data");
  return kToolSuccess;
}

int Run(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '\0') {
    PrintLine("Please Specify a raw binary font file to convert.");
    return kToolSuccess;
  }
  const std::string input = argv[1];
  PrintQuotedName("Reading raw font file ", input);

  std::FILE* raw = std::fopen(input.c_str(), "rb");
  const long size = RawFileSize(raw);
  const auto fail = [raw](const char* message) {
    if (raw != nullptr) std::fclose(raw);
    return ReportError(message);
  };
  if (size % kGlyphCount != 0) return fail("Unable to determine raw font dimensions.");
  const long height = size / kGlyphCount;
  if (height < 1) return fail("Confused reguarding raw font dimensions. It seems to small.");
  if (height > kMaxToolHeight) {
    return fail("Confused reguarding raw font dimensions. It seems to big.");
  }

  const FontHeader header{kGlyphWidth, static_cast<int>(height)};
  std::vector<std::uint8_t> bitmap(BitmapBytes(header.height), 0);
  if (std::fread(bitmap.data(), 1, bitmap.size(), raw) != bitmap.size()) {
    return fail("Reading raw font file.");
  }
  std::fclose(raw);
  PrintLine();

  const std::string output =
      argc > 2 && argv[2][0] != '\0' ? std::string(argv[2]) : DerivedOutputName(input, "FNT");
  PrintQuotedName("Creating Velkore font file ", output);
  return WriteFontFile(output, header, bitmap);
}

}  // namespace
}  // namespace velkore::fonts

int main(int argc, char** argv) { return velkore::fonts::Run(argc, argv); }
