/*
 * Builds the reference program image by patching the template: the height byte, the bitmap, then
 * the message text, with any text that would run past offset 6,208 appended after the template.
 */
#include "expected_program.h"

#include <algorithm>

#include "pinfont_template.h"

namespace suite_test {

std::string MessageText(const std::vector<std::string>& lines) {
  std::string text = "\r\n";
  for (const auto& line : lines) text += line + "\r\n";
  return text + '\0';
}

std::string ExpectedProgram(int height, const std::string& bitmap,
                            const std::vector<std::string>& lines) {
  const auto program = velkore::fonts::ResidentFontProgram();
  std::string image(program.begin(), program.end());
  image[54] = static_cast<char>(height);
  image.replace(64, bitmap.size(), bitmap);
  const std::string text = MessageText(lines);
  const std::size_t start = 64 + bitmap.size();
  // For height 24 the bitmap is 256 * 24 = 6,144 bytes and ends exactly at 64 + 6,144 = 6,208, so
  // nothing fits before the installer and the whole text is appended.
  const std::size_t before_installer = std::min(text.size(), std::size_t{6208} - start);
  image.replace(start, before_installer, text.substr(0, before_installer));
  return image + text.substr(before_installer);
}

}  // namespace suite_test
