// Standard output, as every program writes it (DOS handle 1, the console stream). On a
// terminal each write goes out at once, as the user expects to see it. Into a file or a
// pipe the bytes are gathered and written in large blocks, as the C library does, so a
// program printing 100,000 lines makes a handful of write calls instead of 200,000. What
// is gathered goes out before anything could show the order changed or lose it: before
// standard input or another device is read, before standard error is written, before
// the program waits, when handle 1 is closed, at exit, and when a signal ends the
// program.
#pragma once

#include <cstddef>

#include "host_write.h"

namespace velkore::machine::dos {

// Writes `size` bytes to standard output, or gathers them when it is no terminal (then
// they count as written; an error that meets them later is kept for
// StandardOutputError).
HostWriteResult WriteStandardOutput(const char* bytes, std::size_t size);

// Writes what is gathered.
void FlushStandardOutput();

// The host error that first cut standard output short (a full device, a closed or
// read-only descriptor), or 0 while everything written to handle 1 arrived.
int StandardOutputError();

}  // namespace velkore::machine::dos
