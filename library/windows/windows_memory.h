// Blocks the framework keeps on the accounted heap: saved screen regions, the update
// bracket's screen copy, palettes. A block the program cannot do without ends it with
// exit code 8 (insufficient memory) when the heap cannot hold it.
#pragma once

#include <cstdint>

namespace velkore {

std::uint8_t* AllocateOrHalt(int size);
// Gives the block back and nulls the reference; a null one is left alone.
void FreeBlock(std::uint8_t*& block);

}  // namespace velkore
