// The report a program prints at its end when memory ran low while it ran or was not all
// given back: how much it used at most, the smallest largest block, and either the heap
// it left in use ("ERROR") or the low-water marks ("LOW").
#pragma once

namespace velkore {

// Puts the report at the head of the exit chain.
void InstallMemoryReport();

// The report's part of the exit chain, for tests: gives back the blocks the library
// keeps to the end (the key tables) and prints the report when it is due.
void RunMemoryReport();

}  // namespace velkore
