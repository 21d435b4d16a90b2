/*
 * Holds every option row in one fixed array and answers name lookups and help-screen lines from
 * it. FindOption scans the rows in screen order and hands back a pointer into that static array,
 * which stays valid for the whole run. The empty separator rows (Option::kNone) are never matched.
 * HelpLine measures both name columns over the whole table on each call, so every row's line lines
 * up with the others whichever row is printed.
 */
#include "option_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velkore::confward {
namespace {

// A separator row: all names empty and Option::kNone, so FindOption passes over it and the help
// screen shows an empty line.
constexpr OptionRow kEmpty{"", "", false, false, "", Option::kNone};

// The 23 rows are 19 options and 4 separators; the order here is the help screen's order.
constexpr std::array<OptionRow, 23> kOptions = {{
    kEmpty,
    {"V", "VERBOSE", true, false, "+/- set verbose level.", Option::kVerbose},
    {"H", "HELP", false, false, "Display this help screen.", Option::kHelp},
    {"#", "COMMENT", false, true, "Mostly only useful in files for commenting.", Option::kComment},
    kEmpty,
    {"R", "READ", false, true, "Read/merge FILENAME into the current data.", Option::kRead},
    {"W", "WRITE", false, false, "Write changes to output file now.", Option::kWrite},
    {"O", "OUTPUT", false, true, "Set output FILENAME.", Option::kOutput},
    {"M", "AUTOMERGE", true, false, "+/- set auto merging state.", Option::kAutoMerge},
    kEmpty,
    {"S", "SECTION", false, true, "Select section NAME.", Option::kSection},
    {"K", "KEY", false, true, "Select key NAME.", Option::kKey},
    {"D", "DATA", false, true, "Set DATA for key.", Option::kData},
    {"A", "APPEND", false, true, "Append DATA to key.", Option::kAppend},
    {"U", "UNSELECT", false, false, "Unselect section and key", Option::kUnselect},
    {"X", "EXPORT", false, false, "Export selection.", Option::kExport},
    {"E", "ERASE", false, false, "Erase selection.", Option::kErase},
    {"P", "PRINT", false, false, "Print selection to display.", Option::kPrint},
    {"L", "LIST", false, false, "List sections, keys or values.", Option::kList},
    kEmpty,
    {"F", "FILE", false, true, "Process FILENAME line command line options.", Option::kFile},
    {"", "PAUSE", false, false, "Pause processing and wait for keypress.", Option::kPause},
    {"", "STOP", false, false, "Stop processing and quit.", Option::kStop},
}};

// The widths of the help screen's name columns: the widest short name plus one (at
// least 4 plus one), and the longest long name.
int ShortField() {
  // Starting at 4 keeps the short column at least 5 wide; every short name here is 0 or 1
  // character, so the result is 5.
  std::size_t widest = 4;
  for (const auto& row : kOptions) widest = std::max(widest, std::strlen(row.short_name));
  return static_cast<int>(widest) + 1;
}

int LongField() {
  std::size_t widest = 0;
  // The longest long name here is "AUTOMERGE", so the long column is 9 wide.
  for (const auto& row : kOptions) widest = std::max(widest, std::strlen(row.long_name));
  return static_cast<int>(widest);
}

}  // namespace

std::span<const OptionRow> OptionTable() { return kOptions; }

const OptionRow* FindOption(const ShortText& name) {
  for (const auto& row : kOptions) {
    // An empty name would otherwise equal the empty short name of PAUSE or STOP, so it matches
    // nothing.
    if (row.option == Option::kNone || name.Empty()) continue;
    // The first row where either name matches wins.
    if (name == ShortText(row.short_name) || name == ShortText(row.long_name)) return &row;
  }
  return nullptr;
}

ShortText HelpLine(const OptionRow& row) {
  // The comma is written only when the row has both names; PAUSE and STOP get two spaces instead,
  // which keeps their long names in the same column.
  const bool both = *row.short_name != '\0' && *row.long_name != '\0';
  // For the V row: "    V" + ", " + "VERBOSE  " + " " + help gives the header's example line.
  ShortText line = PadLeft(row.short_name, ShortField());
  AppendCapped(line, both ? ", " : "  ");
  AppendCapped(line, PadRight(row.long_name, LongField()));
  AppendCapped(line, " ");
  AppendCapped(line, row.help);
  return line;
}

}  // namespace velkore::confward
