// PINFONT: writes a resident font program, a DOS .COM file that makes the font of a font
// file the BIOS text font of a VGA PC and stays resident holding it.
#include <string>
#include <vector>

#include "font_tool.h"
#include "pinfont_template.h"
#include "standard_options.h"

namespace velkore::fonts {
namespace {

// What the installed program prints after its own message: an empty line, then each
// metadata line, then the zero byte that ends the text. It is printed on DOS, so its
// lines end in CR LF.
std::string MessageText(const std::vector<std::string>& lines) {
  std::string text = "\r\n";
  for (const auto& line : lines) text += line + "\r\n";
  return text + '\0';
}

bool WriteAt(ToolFile& file, std::size_t offset, const void* data, std::size_t count) {
  std::uint32_t position = 0;
  return file.Seek(SeekFrom::kStart, static_cast<std::int32_t>(offset), position) &&
         file.Write(data, count);
}

// The text follows the bitmap and skips the installer: once it reaches the installer it
// goes on at the end of the file.
bool WriteMessageText(ToolFile& file, std::size_t offset, std::string_view text) {
  std::uint32_t position = 0;
  if (!file.Seek(SeekFrom::kStart, static_cast<std::int32_t>(offset), position)) return false;
  for (const char character : text) {
    if (!file.Seek(SeekFrom::kCurrent, 0, position)) return false;
    if (position == kResidentInstallerOffset && !file.Seek(SeekFrom::kEnd, 0, position)) {
      return false;
    }
    if (!file.Write(&character, 1)) return false;
  }
  return true;
}

std::string HeightMessage(int height) {
  return "Invalid font height of " + std::to_string(height) + ". Only up to " +
         std::to_string(kMaxResidentHeight) + " is supported.";
}

int WriteProgram(const std::string& name, const ToolFont& font) {
  ToolFile program;
  const auto image = ResidentFontProgram();
  if (!program.Create(name) || !program.Write(image.data(), image.size()) || !program.Commit()) {
    PrintLine("Error creating TSR file.");
    return kToolFailure;
  }
  const auto height = static_cast<std::uint8_t>(font.header.height);
  if (!WriteAt(program, kResidentHeightOffset, &height, 1) ||
      !WriteAt(program, kResidentFontOffset, font.bitmap.data(), font.bitmap.size()) ||
      !WriteMessageText(program, kResidentFontOffset + font.bitmap.size(),
                        MessageText(font.lines)) ||
      !program.Close()) {
    return ReportError("Writing to TSR file.");
  }
  return kToolSuccess;
}

void PrintAdvice(int height) {
  PrintLine("Please note that TSR font will not function when using DOSBox.");
  if (height == 16) return;
  PrintLine();
  PrintLine("Also, this is a 8x" + std::to_string(height) +
            " font. Nearly all VGA cards will only support a 8x16");
  PrintLine("font as a system replacement for the default VGA text mode font.");
  PrintLine();
}

const machine::ProgramUsage kUsage(
    "Usage: PINFONT font-file [program]\nWrites a resident DOS program (.COM) that keeps the "
    "font.\n");

int Run(int argc, char** argv) {
  ToolFont font;
  int exit_code = kToolSuccess;
  const FontReading reading = {.usage = "Please Specify a Velkore font file use for making a TSR.",
                               .max_height = kMaxResidentHeight,
                               .height_message = HeightMessage};
  if (!ReadToolFont(argc, argv, reading, font, exit_code)) return exit_code;

  const std::string output =
      argc > 2 ? std::string(argv[2]) : DerivedOutputName(font.path, "COM");
  PrintLine();
  PrintQuotedName("Creating TSR for VELK font file ", output);
  if (const int status = WriteProgram(output, font); status != kToolSuccess) return status;
  PrintAdvice(font.header.height);
  return kToolSuccess;
}

}  // namespace
}  // namespace velkore::fonts

int main(int argc, char** argv) {
  velkore::fonts::RunTool(argc, argv, velkore::fonts::Run);
}
