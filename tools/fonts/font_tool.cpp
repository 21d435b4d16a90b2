#include "font_tool.h"

#include <cstdio>

#include "machine.h"

namespace velkore::fonts {

void RunTool(int argc, char** argv, int (*tool)(int argc, char** argv)) {
  machine::StartMachine(argc, argv);
  machine::PowerOff(tool(argc, argv));
}

void PrintLine(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

int ReportError(std::string_view message) {
  PrintLine("ERROR: " + std::string(message));
  return kToolFailure;
}

void PrintQuotedName(std::string_view lead_in, std::string_view name) {
  PrintLine(std::string(lead_in) + '"' + std::string(name) + "\".");
}

bool OpenNamedFont(int argc, char** argv, std::string_view usage, FontFileReader& reader,
                   int& exit_code) {
  if (argc < 2 || argv[1][0] == '\0') {
    PrintLine(usage);
    exit_code = kToolSuccess;
    return false;
  }
  if (!reader.Open(argv[1])) {
    PrintLine(kOpenFontFailed);
    exit_code = kToolFailure;
    return false;
  }
  return true;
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
