// Code page 437, the character set of the PC's video ROM, as Unicode: what each of the
// 256 glyphs shows. The front-ends need it to put cells on a Unicode terminal, and the
// build needs it to pick the ROM font glyphs out of the machine's console fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velkore::machine {

// Code 0 and FFh are blank cells (FFh is the no-break space).
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The UTF-8 form of a cell's character, always one printable character: control
// codes show their glyphs (01h is a smiling face), 0 and FFh are spaces.
const std::string& Cp437ToUtf8(std::uint8_t code);

// The nearest ASCII character to a cell's character, for a terminal whose character set
// is not UTF-8.
char Cp437ToAscii(std::uint8_t code);

// The code whose glyph is `c` among 80h to FFh (FFh for the no-break space), or -1 when
// none of them shows it.
int Cp437HighCodeOf(char32_t c);

// The code whose glyph is `c`: ASCII (control characters included) as itself, else the
// code among 01h-1Fh, 7Fh and 80h-FFh that shows it; -1 when none does.
int Cp437CodeOf(char32_t c);

// Appends the UTF-8 form of a Unicode scalar value.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace velkore::machine
