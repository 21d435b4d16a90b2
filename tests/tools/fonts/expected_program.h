// The resident font program that PINFONT has to write for a font, built from the
// template by plain arithmetic, as a reference for the tests.
#pragma once

#include <string>
#include <vector>

namespace suite_test {

// What the written program prints after its own message, zero byte included: CR LF,
// then each metadata line with CR LF.
std::string MessageText(const std::vector<std::string>& lines);

// The template with the height at 54, the bitmap at 64 and the message text after the
// bitmap; the part of the text that would reach the installer at 6,208 is appended
// behind the template's 6,732 bytes.
std::string ExpectedProgram(int height, const std::string& bitmap,
                            const std::vector<std::string>& lines);

}  // namespace suite_test
