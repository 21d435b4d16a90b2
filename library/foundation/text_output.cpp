#include "text_output.h"

#include "dos_files.h"

namespace velkore {
namespace {

void WriteToDos(std::string_view text) {
  std::uint32_t done = 0;
  machine::dos::WriteFile(machine::dos::kStdOut, text.data(), static_cast<std::uint32_t>(text.size()),
                          done);
}

TextDevice g_device = WriteToDos;

}  // namespace

void WriteOutput(std::string_view text) {
  if (!text.empty()) g_device(text);
}

void WriteOutputLine(std::string_view text) {
  WriteOutput(text);
  g_device("\n");
}

void SetTextDevice(TextDevice device) { g_device = device != nullptr ? device : WriteToDos; }

}  // namespace velkore
