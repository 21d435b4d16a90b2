// The one table that turns every error number of the system into a short English text:
// DOS error codes, the file objects' codes, device (critical) errors, run-time errors,
// overlay and extended-memory driver errors, and the library's command-line error.
#pragma once

#include <cstdint>

#include "short_text.h"

namespace velkore {

// The text for a code, or "unknown error code" for a code the table does not hold.
ShortText ErrorText(std::uint16_t code);

}  // namespace velkore
