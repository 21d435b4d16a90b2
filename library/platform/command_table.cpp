#include "command_table.h"

#include "commands.h"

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
    Entry(0x0008, command::kBackspace, 0x0000, 2),
    Entry(0x0063, command::kBreak, 0x0104, 2),
    Entry(0x0077, command::kClose, 0x0208, 2),
    Entry(0x0063, command::kCopy, 0x0008, 2),
    Entry(0x0063, command::kCopy, 0x0208, 2),
    Entry(0x0078, command::kCut, 0x0008, 2),
    Entry(0x0078, command::kCut, 0x0208, 2),
    Entry(0x0008, command::kDelete, 0x0104, 1),
    Entry(0x5300, command::kDelete, 0x0000, 2),
    Entry(0x5000, command::kDown, 0x0000, 2),
    Entry(0x000D, command::kEnter, 0x0000, 2),
    Entry(0x001B, command::kEscape, 0x0000, 2),
    Entry(0x5100, command::kGroupNext, 0x0001, 2),
    Entry(0x5100, command::kGroupNext, 0x0002, 2),
    Entry(0x4900, command::kGroupPrevious, 0x0001, 2),
    Entry(0x4900, command::kGroupPrevious, 0x0002, 2),
    Entry(0x3B00, command::kHelp, 0x0000, 2),
    Entry(0x5200, command::kInsert, 0x0000, 2),
    Entry(0x4B00, command::kLeft, 0x0000, 2),
    Entry(0x4D00, command::kLineEnd, 0x0008, 2),
    Entry(0x4B00, command::kLineEnd, 0x0208, 2),
    Entry(0x4B00, command::kLineStart, 0x0008, 2),
    Entry(0x4D00, command::kLineStart, 0x0208, 2),
    Entry(0x4D00, command::kNext, 0x0001, 2),
    Entry(0x4D00, command::kNext, 0x0002, 2),
    Entry(0x0000, command::kNone, 0x0000, 0),
    Entry(0x5100, command::kPageDown, 0x0000, 2),
    Entry(0x4900, command::kPageUp, 0x0000, 2),
    Entry(0x0076, command::kPaste, 0x0008, 2),
    Entry(0x0076, command::kPaste, 0x0208, 2),
    Entry(0x4B00, command::kPrevious, 0x0001, 2),
    Entry(0x4B00, command::kPrevious, 0x0002, 2),
    Entry(0x0071, command::kQuit, 0x0208, 1),
    Entry(0x000D, command::kReturn, 0x0004, 1),
    Entry(0x4D00, command::kRight, 0x0000, 2),
    Entry(0x007A, command::kStop, 0x0104, 1),
    Entry(0x0009, command::kTab, 0x0000, 2),
    Entry(0x5100, command::kTextEnd, 0x0208, 1),
    Entry(0x4900, command::kTextStart, 0x0208, 1),
    Entry(0x0009, command::kUntab, 0x0003, 1),
    Entry(0x4800, command::kUp, 0x0000, 2),
};

void InstallBuiltInKeyTables() {
  SetKeyTables(nullptr, 0, BuiltInCommandTable.data(),
               static_cast<int>(BuiltInCommandTable.size()));
}

}  // namespace velkore
