#include "text_output.h"

#include "console_stream.h"

namespace velkore {
namespace {

// The machine's console stream, as the text screen's echo: names and lines from files
// show on a terminal as their code page 437 glyphs and cannot drive it, a pipe gets the
// bytes unchanged. Each write goes out at once, as through DOS's handle.
void WriteToConsole(std::string_view text) {
  machine::console::Write(text);
  machine::console::Flush();
}

TextDevice g_device = WriteToConsole;

}  // namespace

void WriteOutput(std::string_view text) {
  if (!text.empty()) g_device(text);
}

void WriteOutputLine(std::string_view text) {
  WriteOutput(text);
  g_device("\n");
}

void SetTextDevice(TextDevice device) { g_device = device != nullptr ? device : WriteToConsole; }

}  // namespace velkore
