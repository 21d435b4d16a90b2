// A glyph's Unicode as the user reads and types it: code points as "U+0041", separated
// by spaces (or commas), a sequence drawn with the one glyph as its code points joined
// with "+" ("U+0041+U+030A", a letter and its combining ring). The "U+" may be left out.
#pragma once

#include <string>
#include <string_view>

#include "glyph_font.h"

namespace velkore {

// The hint the code-point dialog shows over its field.
inline constexpr const char* kCodePointsHint = "U+XXXX, a space between; a sequence U+0041+U+030A";

// "U+0041 U+00C5 U+0041+U+030A": the singles first, then the sequences.
std::string CodePointsText(const fonts::GlyphCodes& codes);

// The codes `text` names; false, with the reason in `error` (naming the part it could not
// read), for anything else: a code point beyond U+10FFFF or a surrogate, a part that is
// no hexadecimal number. The same code point or sequence named twice counts once.
bool ParseCodePoints(std::string_view text, fonts::GlyphCodes& codes, std::string& error);

}  // namespace velkore
