/*
 * Gives a Linux virtual console the virtual PC's font through the KDFONTOP and Unicode-map ioctls.
 * Before a lasting load, the console's own font and map are read back and written once to a file
 * in the runtime directory; RestoreConsoleFont sets them again and removes that file only after
 * they were set. The passing loads read the console's own font into memory instead and hand it to
 * the caller as bytes. If the new font is refused, they set the console's font straight back.
 * Setting a font always means one font op, then clearing the Unicode map and loading the new
 * pairs.
 */
#include "linux_console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "display_state.h"
#include "host_write.h"

namespace velkore::machine {
namespace {

// The kernel's font data keeps 32 rows for every glyph, whatever its height, and each
// row is (width + 7) / 8 bytes; a console font has at most 512 glyphs of 32 x 32.
constexpr unsigned kDataRows = 32;
// A read asks for the largest font, so any console font fits its buffer: 512 glyphs x 32 rows x 4
// bytes a row = 65,536 bytes.
constexpr unsigned kMaxGlyphs = 512;
constexpr unsigned kMaxSide = 32;
// The largest count unimapdesc's unsigned short can carry; the read buffer has this many pairs,
// and Deserialize accepts no more.
constexpr unsigned kMaxMapEntries = 0xFFFF;

// Standard input or output when it is a Linux virtual console (only those answer the
// keyboard type request), else -1.
int ConsoleDescriptor() {
  // Standard input is tried first; the first descriptor that is a terminal and answers the
  // keyboard type request is the console.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    char type = 0;
    if (isatty(fd) && ioctl(fd, KDGKBTYPE, &type) == 0) return fd;
  }
  return -1;
}

// A console's font and map as the saved file holds them: four 32-bit numbers (width,
// height, glyph count, map entries), the font data, then the map's pairs.
struct SavedFont {
  // Kept in the order Serialize writes them.
  std::uint32_t width = 0, height = 0, glyphs = 0, entries = 0;
  std::vector<unsigned char> data;
  std::vector<unipair> map;

  // A 9-wide font of 256 glyphs has 2-byte rows: 256 x 32 x 2 = 16,384 bytes.
  static std::size_t DataBytes(std::uint32_t width, std::uint32_t glyphs) {
    return std::size_t(glyphs) * kDataRows * ((width + 7) / 8);
  }
};

// An empty path means there is nowhere to keep the font; the save then fails and the restore does
// nothing.
std::string SavedFontPath(int fd) {
  const char* terminal = ttyname(fd);
  const std::string directory = RuntimeDirectory();
  if (terminal == nullptr || directory.empty()) return {};
  return directory + "/" + display_state::FileNameForTerminal("console-font-", terminal);
}

bool ReadConsoleFont(int fd, SavedFont& font) {
  // The kernel writes the real width, height and glyph count back into `op`, and the buffer is
  // trimmed to them below.
  font.data.assign(SavedFont::DataBytes(kMaxSide, kMaxGlyphs), 0);
  console_font_op op{KD_FONT_OP_GET, 0, kMaxSide, kMaxSide, kMaxGlyphs, font.data.data()};
  if (ioctl(fd, KDFONTOP, &op) != 0) return false;
  font.map.assign(kMaxMapEntries, unipair{});
  unimapdesc map{static_cast<unsigned short>(kMaxMapEntries), font.map.data()};
  if (ioctl(fd, GIO_UNIMAP, &map) != 0) return false;
  font.width = op.width;
  font.height = op.height;
  font.glyphs = op.charcount;
  font.entries = map.entry_ct;
  // Trimmed so Serialize writes exactly the size Deserialize demands: 8 x 16 with 256 glyphs keeps
  // 256 x 32 x 1 = 8,192 bytes.
  font.data.resize(SavedFont::DataBytes(font.width, font.glyphs));
  font.map.resize(font.entries);
  return true;
}

// Writes a 16-byte header in the host's byte order, then the padded glyph data and the raw unipair
// structs.
std::string Serialize(const SavedFont& font) {
  const std::uint32_t numbers[] = {font.width, font.height, font.glyphs, font.entries};
  std::string bytes(reinterpret_cast<const char*>(numbers), sizeof numbers);
  bytes.append(font.data.begin(), font.data.end());
  bytes.append(reinterpret_cast<const char*>(font.map.data()), font.map.size() * sizeof(unipair));
  return bytes;
}

// The saved file, every number in range and its size exact; false otherwise.
bool Deserialize(const std::string& bytes, SavedFont& font) {
  std::uint32_t numbers[4];
  if (bytes.size() < sizeof numbers) return false;
  std::memcpy(numbers, bytes.data(), sizeof numbers);
  font.width = numbers[0], font.height = numbers[1], font.glyphs = numbers[2], font.entries = numbers[3];
  if (font.width < 1 || font.width > kMaxSide || font.height < 1 || font.height > kMaxSide ||
      font.glyphs < 1 || font.glyphs > kMaxGlyphs || font.entries > kMaxMapEntries) {
    return false;
  }
  const std::size_t data_bytes = SavedFont::DataBytes(font.width, font.glyphs);
  // For 8 wide, 256 glyphs and no map pairs, only 16 + 8,192 = 8,208 bytes are accepted.
  if (bytes.size() != sizeof numbers + data_bytes + font.entries * sizeof(unipair)) return false;
  const char* at = bytes.data() + sizeof numbers;
  font.data.assign(at, at + data_bytes);
  font.map.resize(font.entries);
  std::memcpy(font.map.data(), at + data_bytes, font.entries * sizeof(unipair));
  return true;
}

bool SetConsoleFont(int fd, std::uint32_t width, std::uint32_t height, std::uint32_t glyphs,
                    unsigned char* data, std::vector<unipair>& map) {
  console_font_op op{KD_FONT_OP_SET, 0, width, height, glyphs, data};
  // The table is cleared first, so no pair from the console's previous map survives next to the
  // new ones.
  unimapinit clear{0, 0, 0};
  unimapdesc entries{static_cast<unsigned short>(map.size()), map.data()};
  return ioctl(fd, KDFONTOP, &op) == 0 && ioctl(fd, PIO_UNIMAPCLR, &clear) == 0 &&
         ioctl(fd, PIO_UNIMAP, &entries) == 0;
}

// 256 glyphs of `height` rows under the code page 437 map.
bool SetCp437ConsoleFont(int fd, const std::uint8_t* bitmap, int height) {
  // The bitmap holds `height` rows a glyph, packed together, while the kernel wants 32: at height
  // 16, glyph c's rows move from offset c x 16 to c x 32, and the rest stays zero.
  std::vector<unsigned char> data(256 * kDataRows, 0);
  for (int c = 0; c < 256; ++c) std::memcpy(&data[c * kDataRows], bitmap + c * height, height);
  std::vector<unipair> map;
  for (const ConsoleMapEntry& entry : Cp437ConsoleMap())
    map.push_back({entry.unicode, entry.glyph});
  return SetConsoleFont(fd, 8, static_cast<std::uint32_t>(height), 256, data.data(), map);
}

// Keeps the console's own font for a reset, unless it is kept already.
bool SaveOwnFont(int fd) {
  const std::string saved = SavedFontPath(fd);
  if (saved.empty()) return false;
  // An existing file is left alone, so the font put back is the console's own from before the
  // first load, not a font loaded since.
  if (access(saved.c_str(), F_OK) == 0) return true;
  SavedFont own;
  // False unless the console's font was read and stored; the callers then give the console no new
  // font.
  return ReadConsoleFont(fd, own) && WriteHostFile(saved, Serialize(own));
}

bool PutBack(int fd, SavedFont& own) {
  return SetConsoleFont(fd, own.width, own.height, own.glyphs, own.data.data(), own.map);
}

}  // namespace

void LoadConsoleFont(const std::uint8_t* bitmap, int height) {
  const int fd = ConsoleDescriptor();
  // The console's own font must be saved before it changes, or a reset could not put it back.
  if (fd < 0 || height < 1 || height > int{kDataRows} || !SaveOwnFont(fd)) return;
  SetCp437ConsoleFont(fd, bitmap, height);
}

bool OnLinuxConsole() { return ConsoleDescriptor() >= 0; }

namespace {

bool WholeFontFits(int width, int height, int glyphs) {
  return width >= 1 && width <= int{kMaxSide} && height >= 1 && height <= int{kDataRows} &&
         glyphs >= 1 && glyphs <= int{kMaxGlyphs};
}

// The font given to the console: each glyph's rows at the top of the kernel's 32.
bool SetWholeConsoleFont(int fd, int width, int height, int glyphs, const std::uint8_t* bitmap,
                         const std::vector<ConsoleMapEntry>& map) {
  // Source glyphs take height x row_bytes bytes each; destination slots take 32 x row_bytes. At
  // width 9 and height 16, that is 32 and 64 bytes.
  const std::size_t row_bytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::vector<unsigned char> data(SavedFont::DataBytes(width, glyphs), 0);
  for (int glyph = 0; glyph < glyphs; ++glyph) {
    std::memcpy(&data[glyph * kDataRows * row_bytes], bitmap + glyph * height * row_bytes,
                height * row_bytes);
  }
  std::vector<unipair> pairs;
  for (const ConsoleMapEntry& entry : map) pairs.push_back({entry.unicode, entry.glyph});
  return SetConsoleFont(fd, width, height, glyphs, data.data(), pairs);
}

}  // namespace

bool LoadWholeConsoleFont(int width, int height, int glyphs, const std::uint8_t* bitmap,
                          const std::vector<ConsoleMapEntry>& map) {
  const int fd = ConsoleDescriptor();
  if (fd < 0 || !WholeFontFits(width, height, glyphs) || !SaveOwnFont(fd)) return false;
  return SetWholeConsoleFont(fd, width, height, glyphs, bitmap, map);
}

std::string LoadWholeConsoleFontForNow(int width, int height, int glyphs,
                                       const std::uint8_t* bitmap,
                                       const std::vector<ConsoleMapEntry>& map) {
  const int fd = ConsoleDescriptor();
  SavedFont own;
  // The console's current font is read before anything changes; without it there is nothing to
  // hand back.
  if (fd < 0 || !WholeFontFits(width, height, glyphs) || !ReadConsoleFont(fd, own)) return {};
  if (SetWholeConsoleFont(fd, width, height, glyphs, bitmap, map)) return Serialize(own);
  // The font op may have succeeded before the map calls failed, so the console's own font and map
  // are set again.
  PutBack(fd, own);
  return {};
}

void RestoreConsoleFont() {
  const int fd = ConsoleDescriptor();
  if (fd < 0) return;
  const std::string saved = SavedFontPath(fd);
  std::ifstream in(saved, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  SavedFont own;
  // An empty path, a missing file or a file of the wrong size all fail here, and the console is
  // left as it is.
  if (saved.empty() || !Deserialize(bytes, own)) return;
  // The file is removed only after a successful put-back, so a failed restore can be tried again,
  // and SaveOwnFont keeps its copy meanwhile.
  if (PutBack(fd, own)) unlink(saved.c_str());
}

std::string LoadConsoleFontForNow(const std::uint8_t* bitmap, int height) {
  const int fd = ConsoleDescriptor();
  SavedFont own;
  if (fd < 0 || height < 1 || height > int{kDataRows} || !ReadConsoleFont(fd, own)) return {};
  if (SetCp437ConsoleFont(fd, bitmap, height)) return Serialize(own);
  PutBack(fd, own);
  return {};
}

void PutBackConsoleFont(const std::string& held) {
  const int fd = ConsoleDescriptor();
  SavedFont own;
  // An empty `held` is shorter than the 16-byte header, so Deserialize rejects it and nothing is
  // set.
  if (fd >= 0 && Deserialize(held, own)) PutBack(fd, own);
}

}  // namespace velkore::machine
