// Standard input as the library reads it: lines through DOS handle 0 until a text
// device (the "CRT" device's line editor) takes it over.
#pragma once

#include "short_text.h"

namespace velkore {

// Reads a line into `buffer` with its line end and gives the number of bytes, 0 at the
// end of the input.
using InputDevice = int (*)(char* buffer, int size);

// One line without its line end (at most 255 characters; a longer line is read to its
// end and cut); false at the end of the input.
bool ReadInputText(ShortText& line);

// Takes all later reads from `device`; nullptr puts DOS standard input back.
void SetInputDevice(InputDevice device);

}  // namespace velkore
