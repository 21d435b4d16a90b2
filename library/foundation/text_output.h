// Standard output as the library writes it: the machine's console stream
// (console_stream.h), with the host's line end (LF), written out at each call, until a
// text device (the text screen) takes it over.
#pragma once

#include <string_view>

namespace velkore {

using TextDevice = void (*)(std::string_view text);

void WriteOutput(std::string_view text);
// The text and a line end.
void WriteOutputLine(std::string_view text = {});

// Sends all later output to `device`; nullptr puts the console stream back.
void SetTextDevice(TextDevice device);

}  // namespace velkore
