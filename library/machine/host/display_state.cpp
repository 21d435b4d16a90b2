#include "display_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <array>
#include <cstdlib>
#include <cstring>

#include "bios_data_area.h"
#include "host_write.h"
#include "little_endian.h"
#include "vga.h"
#include "video_bios.h"

namespace velkore::machine {
namespace {

// The file: "VPC-DISP", the layout's version, then the fields in Encode's order.
constexpr std::array<std::uint8_t, 8> kMagic = {'V', 'P', 'C', '-', 'D', 'I', 'S', 'P'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kFontBytes = 256 * vga::kGlyphBytes;
constexpr std::size_t kStateBytes = kMagic.size() + 1 +  // magic, version
                                    1 + 1 + 2 + 1 + 1 +  // mode, height, cursor, control, flags
                                    16 + 1 + 256 * 3 +   // palette, overscan, DAC
                                    kFontBytes;          // font block 0

// Bits of the flags byte.
constexpr std::uint8_t kFlagBlink = 0x01;
constexpr std::uint8_t kFlagLineGraphics = 0x02;
constexpr std::uint8_t kFlagNineDot = 0x04;

constexpr std::uint8_t kGraphicsMode = 0x13;
constexpr std::uint8_t kLargestColour = 63;  // six bits per DAC component and palette entry

bool IsKnownMode(std::uint8_t mode) {
  return mode <= 0x03 || mode == 0x07 || mode == kGraphicsMode;
}

// The machine's record of this run: whether the display was powered on, and how.
struct RunRecord {
  bool powered_on = false;
  std::vector<std::uint8_t> at_power_on;
};

RunRecord& Record() {
  static RunRecord record;
  return record;
}

// Reads a whole regular file of exactly `size` bytes; empty otherwise. A FIFO or device
// put in its place is not waited on.
std::vector<std::uint8_t> ReadStateFile(const std::string& path, std::size_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<std::uint8_t> bytes;
  struct stat status{};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) == size) {
    bytes.resize(size);
    const ssize_t got = read(fd, bytes.data(), size);
    if (got != static_cast<ssize_t>(size)) bytes.clear();
  }
  close(fd);
  return bytes;
}

// Writes the file under a unique temporary name beside it and renames it into place. A
// failure is said on standard error: the next program would power on otherwise than this
// one left the display.
void WriteStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    error = WriteWhole(bytes.size(), [&](std::size_t done) {
              return write(fd, bytes.data() + done, bytes.size() - done);
            }).error;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
  }
  if (error != 0) {
    std::fprintf(stderr, "cannot keep the display state in \"%s\": %s\n", path.c_str(),
                 std::strerror(error));
  }
}

// The controlling terminal, when one of the standard streams is it.
std::string ControllingTerminal() {
  const pid_t session = getsid(0);
  for (int fd = 0; fd <= 2; ++fd) {
    if (isatty(fd) && tcgetsid(fd) == session) {
      const char* name = ttyname(fd);
      if (name != nullptr) return name;
    }
  }
  return {};
}

// A directory only the user may enter.
bool IsPrivateDirectory(const std::string& path) {
  struct stat status{};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == getuid() && (status.st_mode & 077) == 0;
}

}  // namespace

std::string RuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return IsPrivateDirectory(runtime) ? runtime : "";
  const std::string fallback = "/tmp/vpc-" + std::to_string(getuid());
  mkdir(fallback.c_str(), 0700);  // already there is fine: it is checked next
  return IsPrivateDirectory(fallback) ? fallback : "";
}

namespace display_state {

std::vector<std::uint8_t> Encode() {
  const vga::Adapter& adapter = vga::State();
  std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
  const std::uint16_t cursor = bda::Word(bda::kCursorShape);
  const std::uint8_t flags = (adapter.blink ? kFlagBlink : 0) |
                             (adapter.line_graphics ? kFlagLineGraphics : 0) |
                             (adapter.nine_dot ? kFlagNineDot : 0);
  const std::uint8_t fields[] = {kVersion,
                                 bda::Byte(bda::kVideoMode),
                                 static_cast<std::uint8_t>(bda::Word(bda::kCharHeight)),
                                 static_cast<std::uint8_t>(cursor),
                                 static_cast<std::uint8_t>(cursor >> 8),
                                 bda::Byte(bda::kVideoControl),
                                 flags};
  bytes.insert(bytes.end(), std::begin(fields), std::end(fields));
  bytes.insert(bytes.end(), adapter.palette.begin(), adapter.palette.end());
  bytes.push_back(adapter.overscan);
  for (const vga::DacColor& colour : adapter.dac) {
    bytes.insert(bytes.end(), {colour.red, colour.green, colour.blue});
  }
  bytes.insert(bytes.end(), adapter.font[0].begin(), adapter.font[0].end());
  return bytes;
}

bool Apply(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kStateBytes || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return false;
  }
  std::size_t at = kMagic.size();
  const auto next = [&] { return bytes[at++]; };
  const std::uint8_t version = next(), mode = next(), height = next();
  // Read in two steps: the two reads of one expression may come in either order.
  const std::uint16_t cursor = ReadLittleEndian16(&bytes[at]);
  at += 2;
  const std::uint8_t control = next(), flags = next();
  const auto colours = bytes.subspan(at, 16 + 1 + 256 * 3);
  const auto font = bytes.subspan(at + colours.size(), kFontBytes);
  const bool text = mode != kGraphicsMode;
  const bool height_fits = text ? height >= 1 && height <= vga::kGlyphBytes : height == 8;
  const bool colours_fit =
      std::all_of(colours.begin(), colours.begin() + 16, [](auto v) { return v <= kLargestColour; }) &&
      std::all_of(colours.begin() + 17, colours.end(), [](auto v) { return v <= kLargestColour; });
  if (version != kVersion || !IsKnownMode(mode) || !height_fits || (flags & ~0x07) != 0 ||
      !colours_fit) {
    return false;
  }

  video::SetMode(mode);
  vga::Adapter& adapter = vga::State();
  if (text) {
    // The glyphs go in through the BIOS font load, which also sets the rows for the height.
    std::array<std::uint8_t, 256 * vga::kGlyphBytes> table{};
    for (int c = 0; c < 256; ++c) {
      std::copy_n(font.begin() + c * vga::kGlyphBytes, height, table.begin() + c * height);
    }
    video::LoadUserFont(table.data(), height, 256, 0, 0, true);
  }
  std::copy(font.begin(), font.end(), adapter.font[0].begin());
  std::copy_n(colours.begin(), 16, adapter.palette.begin());
  adapter.overscan = colours[16];
  for (std::size_t i = 0; i < adapter.dac.size(); ++i) {
    adapter.dac[i] = {colours[17 + 3 * i], colours[18 + 3 * i], colours[19 + 3 * i]};
  }
  adapter.blink = (flags & kFlagBlink) != 0;
  adapter.line_graphics = (flags & kFlagLineGraphics) != 0;
  adapter.nine_dot = (flags & kFlagNineDot) != 0;
  bda::SetByte(bda::kModeControl, static_cast<std::uint8_t>(
                                      (bda::Byte(bda::kModeControl) & ~bda::kModeControlBlink) |
                                      (adapter.blink ? bda::kModeControlBlink : 0)));
  bda::SetByte(bda::kVideoControl, control);
  video::SetCursorShape(cursor);
  return true;
}

std::string FileNameForTerminal(std::string_view prefix, std::string_view terminal) {
  if (terminal.starts_with("/dev/")) terminal.remove_prefix(5);
  std::string name(prefix);
  for (const char c : terminal) name += c == '/' ? '-' : c;
  return name;
}

std::string StatePath() {
  const char* setting = std::getenv("VPC_MACHINE_STATE");
  if (setting != nullptr && setting[0] != '\0') {
    return std::string_view(setting) == "off" ? "" : setting;
  }
  const std::string terminal = ControllingTerminal();
  if (terminal.empty()) return {};
  const std::string directory = RuntimeDirectory();
  return directory.empty() ? "" : directory + "/" + FileNameForTerminal("display-", terminal);
}

}  // namespace display_state

void PowerOnDisplay() {
  video::PowerOn();
  const std::string path = display_state::StatePath();
  if (!path.empty()) display_state::Apply(ReadStateFile(path, kStateBytes));
  RunRecord& record = Record();
  record.powered_on = true;
  record.at_power_on = display_state::Encode();
}

void KeepDisplayState() {
  const RunRecord& record = Record();
  if (!record.powered_on) return;
  const std::vector<std::uint8_t> now = display_state::Encode();
  if (now == record.at_power_on) return;
  const std::string path = display_state::StatePath();
  if (!path.empty()) WriteStateFile(path, now);
}

}  // namespace velkore::machine
