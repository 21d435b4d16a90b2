/*
 * Turns an error number into its text by a binary search of one constant table ordered by code.
 * The compile-time check below keeps that order true, which the search needs. Numbers in the gaps
 * between entries, such as 11, 13, 14 or 20 to 99, are not errors the table knows, and they get
 * the same fallback text as numbers above the last entry.
 */
#include "error_texts.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace velkore {
namespace {

// One row of the table; text is a string literal, so it lives as long as the program does.
struct ErrorEntry {
  std::uint16_t code;
  const char* text;
};

// Ordered by code. The texts are shown to users exactly as they stand, old spellings and
// all. 384 to 434 are the extended-memory driver's error numbers 80h to B2h plus 256.
constexpr ErrorEntry kErrorTable[] = {
    {0, "No error"},
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many files open"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {7, "User terminated"},
    {8, "Insufficient memory"},
    {9, "Mouse not found"},
    {10, "Internal error"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {19, "File already exists"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {149, "Disk full"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not Ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream regestration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
    {300, "No overlay error"},
    {301, "Overlay error"},
    {302, "Overlay file not found"},
    {303, "Insufficient memory for overlay"},
    {304, "Overlay I/O error"},
    {305, "No EMS Driver installed for overlay"},
    {306, "Insufficient EMS memory available for overlay"},
    {307, "No XMS Driver installed for overlay"},
    {308, "Insufficient XMS memory available for overlay"},
    {384, "XMS function not implemented"},
    {385, "VDISK device driver detected"},
    {386, "A20 error"},
    {398, "General XMM driver error"},
    {399, "Unrecoverable XMM driver error"},
    {400, "HMA does not exists"},
    {401, "HMA already in use"},
    {402, "Insufficient XMM size"},
    {403, "HMA not allocated"},
    {404, "A20 line still enabled"},
    {416, "All XMS is allocated"},
    {417, "XMS handles exhaused"},
    {418, "Invalid XMS handle"},
    {419, "Invalid XMS source handle"},
    {420, "Invalid XMS source offset"},
    {421, "Invalid XMS destination handle"},
    {422, "Invalid XMS destination offset"},
    {423, "Invalid XMS byte count"},
    {424, "Invalid XMS overlap in move"},
    {425, "XMS Parity Error"},
    {426, "XMS Block not locked"},
    {427, "XMS Block is locked"},
    {428, "XMS lock count overflow"},
    {429, "XMS lock failure"},
    {432, "Smaller UMB available"},
    {433, "No UMB's available"},
    {434, "Invalid UMB segment"},
    {2001, "Invalid or missing command line parameter"},
};

// An entry added out of order fails the build instead of making lookups miss codes. Equal codes
// pass this check, and the lookup then finds the first of them.
static_assert(std::is_sorted(std::begin(kErrorTable), std::end(kErrorTable),
                             [](const ErrorEntry& a, const ErrorEntry& b) {
                               return a.code < b.code;
                             }),
              "ErrorText searches the table by halves");

}  // namespace

// lower_bound gives the first entry whose code is not below the one wanted. For 11 that is the
// entry for 12, so the codes differ and the fallback text is returned; for 2001 it is the last
// entry, which matches.
ShortText ErrorText(std::uint16_t code) {
  const auto entry = std::lower_bound(
      std::begin(kErrorTable), std::end(kErrorTable), code,
      [](const ErrorEntry& entry, std::uint16_t wanted) { return entry.code < wanted; });
  // Both tests are needed. The end test catches codes above 2001, such as 3000, and the code test
  // catches a gap that lands on the next entry.
  if (entry == std::end(kErrorTable) || entry->code != code) return "unknown error code";
  return entry->text;
}

}  // namespace velkore
