#include "text_input.h"

#include <string>

#include "dos_files.h"

namespace velkore {
namespace {

constexpr int kLineBytes = ShortText::kMaxLength + 2;  // the text, CR and LF

// DOS handle 0 a byte at a time up to LF, as DOS's line read of a file or pipe goes.
int ReadFromDos(char* buffer, int size) {
  int count = 0;
  char c = 0;
  std::uint32_t done = 0;
  while (c != '\n' &&
         machine::dos::ReadFile(machine::dos::kStdIn, &c, 1, done) == machine::dos::kSuccess &&
         done == 1) {
    if (count < size) buffer[count] = c;
    ++count;
  }
  return count < size ? count : size;
}

InputDevice g_device = ReadFromDos;

}  // namespace

bool ReadInputText(ShortText& line) {
  char buffer[kLineBytes];
  int count = g_device(buffer, kLineBytes);
  if (count == 0) return false;
  std::string_view text(buffer, static_cast<std::size_t>(count));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  line = ShortText(text);
  return true;
}

void SetInputDevice(InputDevice device) {
  g_device = device != nullptr ? device : ReadFromDos;
}

}  // namespace velkore
