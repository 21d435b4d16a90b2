#include "command_table.h"

namespace velkore {
namespace {

// Shift states the entries test: Ctrl 0004h, Alt 0008h, left Ctrl 0100h, left Alt 0200h,
// the shift keys 0001h (right) and 0002h (left).
constexpr TKeyTableEntry Entry(std::uint16_t key, std::uint16_t command, std::uint16_t shift,
                               std::uint16_t mode) {
  return TKeyTableEntry{key, command, shift, mode, {}};
}

}  // namespace

// Key, command, shift value, mode (2: exactly that shift state; 1: at least its bits;
// 0: any). The first entry that matches decides, so the order matters.
const std::array<TKeyTableEntry, 41> BuiltInCommandTable = {
    Entry(0x0008, 0x0102, 0x0000, 2),  // Backspace
    Entry(0x0063, 0x0005, 0x0104, 2),  // Break
    Entry(0x0077, 0x0008, 0x0208, 2),  // Close
    Entry(0x0063, 0x0201, 0x0008, 2),  // Copy
    Entry(0x0063, 0x0201, 0x0208, 2),  // Copy
    Entry(0x0078, 0x0200, 0x0008, 2),  // Cut
    Entry(0x0078, 0x0200, 0x0208, 2),  // Cut
    Entry(0x0008, 0x0103, 0x0104, 1),  // Delete
    Entry(0x5300, 0x0103, 0x0000, 2),  // Delete
    Entry(0x5000, 0x0113, 0x0000, 2),  // Down
    Entry(0x000D, 0x0105, 0x0000, 2),  // Enter
    Entry(0x001B, 0x0107, 0x0000, 2),  // Escape
    Entry(0x5100, 0x011B, 0x0001, 2),  // GroupNext
    Entry(0x5100, 0x011B, 0x0002, 2),  // GroupNext
    Entry(0x4900, 0x011A, 0x0001, 2),  // GroupPrevious
    Entry(0x4900, 0x011A, 0x0002, 2),  // GroupPrevious
    Entry(0x3B00, 0x0007, 0x0000, 2),  // Help
    Entry(0x5200, 0x0108, 0x0000, 2),  // Insert
    Entry(0x4B00, 0x0110, 0x0000, 2),  // Left
    Entry(0x4D00, 0x0117, 0x0008, 2),  // LineEnd
    Entry(0x4B00, 0x0117, 0x0208, 2),  // LineEnd
    Entry(0x4B00, 0x0116, 0x0008, 2),  // LineStart
    Entry(0x4D00, 0x0116, 0x0208, 2),  // LineStart
    Entry(0x4D00, 0x0115, 0x0001, 2),  // Next
    Entry(0x4D00, 0x0115, 0x0002, 2),  // Next
    Entry(0x0000, 0x0000, 0x0000, 0),  // None
    Entry(0x5100, 0x0119, 0x0000, 2),  // PageDown
    Entry(0x4900, 0x0118, 0x0000, 2),  // PageUp
    Entry(0x0076, 0x0202, 0x0008, 2),  // Paste
    Entry(0x0076, 0x0202, 0x0208, 2),  // Paste
    Entry(0x4B00, 0x0114, 0x0001, 2),  // Previous
    Entry(0x4B00, 0x0114, 0x0002, 2),  // Previous
    Entry(0x0071, 0x0006, 0x0208, 1),  // Quit
    Entry(0x000D, 0x0106, 0x0004, 1),  // Return
    Entry(0x4D00, 0x0111, 0x0000, 2),  // Right
    Entry(0x007A, 0x0104, 0x0104, 1),  // Stop
    Entry(0x0009, 0x0100, 0x0000, 2),  // Tab
    Entry(0x5100, 0x011D, 0x0208, 1),  // TextEnd
    Entry(0x4900, 0x011C, 0x0208, 1),  // TextStart
    Entry(0x0009, 0x0101, 0x0003, 1),  // Untab
    Entry(0x4800, 0x0112, 0x0000, 2),  // Up
};

void InstallBuiltInKeyTables() {
  SetKeyTables(nullptr, 0, BuiltInCommandTable.data(),
               static_cast<int>(BuiltInCommandTable.size()));
}

}  // namespace velkore
