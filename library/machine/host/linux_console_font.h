// The Linux virtual console's own font: where a program runs on the real text console
// (/dev/ttyN), the kernel draws the glyphs, so a font loaded into the virtual PC is also
// given to the console, with a map that tells the console which glyph shows each
// Unicode character of code page 437. The font and map the console had before the first
// load are kept in the runtime directory ("console-font-ttyN"), so a reset can put them
// back (and remove the file); a passing load, for a preview, holds them in memory
// instead. A console is known by its answer to KDGKBTYPE on standard input or output;
// the kernel keeps 32 rows per glyph. Anywhere else (a terminal emulator, a pipe, no
// console) none of it runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velkore::machine {

// Loads 256 glyphs of `height` rows (1 to 32, one byte a row) into the console on
// standard input or output, if that is a Linux virtual console; saves its own font and
// map first unless they are saved already.
void LoadConsoleFont(const std::uint8_t* bitmap, int height);

// Puts back the console's font and map from before the first load, if they were saved.
void RestoreConsoleFont();

// For a passing look at a font (the designer's preview): loads it into the console as
// LoadConsoleFont does, but keeps nothing for a reset, and answers the console's font and
// map as they were, for PutBackConsoleFont; empty where there is no console (or it
// refused the font).
std::string LoadConsoleFontForNow(const std::uint8_t* bitmap, int height);

// Puts back the font and map LoadConsoleFontForNow answered; nothing for an empty one.
void PutBackConsoleFont(const std::string& held);

// A console's Unicode map entry: character `unicode` is drawn with glyph `glyph`.
struct ConsoleMapEntry {
  std::uint16_t unicode;
  std::uint16_t glyph;
};

// Every code page 437 glyph but the empty 00h under the character it shows.
std::vector<ConsoleMapEntry> Cp437ConsoleMap();

// A whole console font, as the console's own loader gives it (a PSF's): `glyphs` glyphs
// (up to 512) of `width` x `height` (up to 32 x 32), each row (width + 7) / 8 bytes, and
// the map of the characters they show; saves the console's own font first, as
// LoadConsoleFont does. False where there is no console or it refused the font.
bool LoadWholeConsoleFont(int width, int height, int glyphs, const std::uint8_t* bitmap,
                          const std::vector<ConsoleMapEntry>& map);

// The same for a passing look (the designer's preview of a wide or 512-glyph font): keeps
// nothing for a reset and answers the console's font and map as they were, for
// PutBackConsoleFont; empty where there is no console or it refused the font.
std::string LoadWholeConsoleFontForNow(int width, int height, int glyphs,
                                       const std::uint8_t* bitmap,
                                       const std::vector<ConsoleMapEntry>& map);

// True when standard input or output is a Linux virtual console.
bool OnLinuxConsole();

}  // namespace velkore::machine
