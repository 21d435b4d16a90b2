#include "font_tool.h"

#include <algorithm>
#include <span>
#include <utility>

#include "machine.h"
#include "machine_services.h"

namespace velkore::fonts {

void RunTool(int argc, char** argv, int (*tool)(int argc, char** argv)) {
  machine::StartMachine(argc, argv);
  // Memory running out is a failed step like any other.
  machine::SetOutOfMemoryExit([] { machine::PowerOff(ReportError("Not enough memory.")); });
  machine::PowerOff(tool(argc, argv));
}

// Through the machine's console, so metadata lines and names from the command line show
// as their glyphs on a terminal rather than drive it.
void PrintLine(std::string_view text) {
  machine::console::Write(text);
  machine::console::EndLine();
}

int ReportError(std::string_view message) {
  PrintLine("ERROR: " + std::string(message));
  return kToolFailure;
}

void PrintQuotedName(std::string_view lead_in, std::string_view name) {
  PrintLine(std::string(lead_in) + '"' + std::string(name) + "\".");
}

const ReadFailure& ReadFailureOf(FontReadError step) {
  return *std::find_if(kReadFailures.begin(), kReadFailures.end(),
                       [step](const ReadFailure& failure) { return failure.step == step; });
}

namespace {

// Says why the read failed, as the table words it or in `message` when one is given.
int ReportReadFailure(FontReadError step, std::string_view message = {}) {
  const ReadFailure& failure = ReadFailureOf(step);
  if (message.empty()) message = failure.message;
  PrintLine(failure.error_prefix ? "ERROR: " + std::string(message) : std::string(message));
  return failure.exit_code;
}

}  // namespace

bool ReadToolFont(int argc, char** argv, const FontReading& reading, ToolFont& font,
                  int& exit_code) {
  if (argc < 2 || argv[1][0] == '\0') {
    PrintLine(reading.usage);
    exit_code = kToolSuccess;
    return false;
  }
  return ReadToolFontFile(argv[1], reading, font, exit_code);
}

bool ReadToolFontFile(const std::string& path, const FontReading& reading, ToolFont& font,
                      int& exit_code) {
  font.path = path;
  FontFileParts parts;
  const FontReadError error = ReadFontFile(font.path, reading.max_height, parts);
  font.header = parts.header;
  font.lines = std::move(parts.lines);
  font.bitmap = std::move(parts.bitmap);
  // What was read is said before what failed after it.
  if (reading.print_lines) {
    for (const std::string& line : font.lines) PrintLine(line);
  }
  if (error == FontReadError::Height && reading.height_message != nullptr) {
    exit_code = ReportReadFailure(error, reading.height_message(font.header.height));
    return false;
  }
  if (error == FontReadError::None || error == FontReadError::Data) PrintDimensions(font.header);
  if (error != FontReadError::None) {
    exit_code = ReportReadFailure(error);
    return false;
  }
  return true;
}

// Each part is written on its own, so that the failure names the part that did not fit.
int WriteToolFont(const ToolFont& font, bool print_dimensions) {
  ToolFile file;
  if (!file.Create(font.path)) {
    PrintLine("Error creating font file.");
    return kToolFailure;
  }
  const FontFileBytes bytes = EncodeFontFile(font.lines, font.header, font.bitmap);
  const auto write = [&file](std::span<const std::uint8_t> part) {
    return file.Write(part.data(), part.size());
  };
  if (!write(bytes.magic)) return ReportError("Writing Font Header.");
  if (!bytes.metadata || !write(*bytes.metadata)) return ReportError("Writing font file.");
  if (!write(bytes.dimensions)) return ReportError("Writing Font Header");
  if (print_dimensions) PrintDimensions(font.header);
  if (!write(bytes.bitmap) || !file.Close()) return ReportError("Writing Font Data");
  return kToolSuccess;
}

void PrintDimensions(const FontHeader& header) {
  PrintLine("Font dimensions: " + std::to_string(header.width) + "x" +
            std::to_string(header.height));
  PrintLine("Font size: " + std::to_string(BitmapBytes(header.height)));
}

std::string DerivedOutputName(std::string_view input, std::string_view extension) {
  std::string name(input.substr(0, input.size() < 3 ? 0 : input.size() - 3));
  name += extension;
  const auto separator = name.find_last_of("\\/");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  return name;
}

}  // namespace velkore::fonts
