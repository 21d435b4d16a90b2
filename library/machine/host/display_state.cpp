#include "display_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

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
constexpr std::string_view kFilePrefix = "display-";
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

// A directory only the user may enter.
bool IsPrivateDirectory(const std::string& path) {
  struct stat status{};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == getuid() && (status.st_mode & 077) == 0;
}

// A decimal number written as std::to_string writes it, so a name holds only one
// spelling of its numbers.
std::optional<std::uint64_t> ParseDecimal(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || std::to_string(value) != text) {
    return std::nullopt;
  }
  return value;
}

struct SessionLeader {
  std::int64_t process = 0;
  std::uint64_t start = 0;
};

// The leader a name of FileNameForSession's form stands for; nothing for any other name
// (the temporary files beside it, the console's saved fonts, the user's own files).
std::optional<SessionLeader> LeaderNamedBy(std::string_view name) {
  if (!name.starts_with(kFilePrefix)) return std::nullopt;
  name.remove_prefix(kFilePrefix.size());
  const std::size_t start_at = name.rfind('-');
  if (start_at == std::string_view::npos || start_at == 0) return std::nullopt;
  const std::size_t leader_at = name.rfind('-', start_at - 1);
  if (leader_at == std::string_view::npos || leader_at == 0) return std::nullopt;
  const bool terminal_fits = std::all_of(name.begin(), name.begin() + leader_at, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  });
  const auto leader = ParseDecimal(name.substr(leader_at + 1, start_at - leader_at - 1));
  const auto start = ParseDecimal(name.substr(start_at + 1));
  if (!terminal_fits || !leader || !start || *leader == 0 ||
      *leader > std::uint64_t{std::numeric_limits<pid_t>::max()}) {
    return std::nullopt;
  }
  return SessionLeader{static_cast<std::int64_t>(*leader), *start};
}

// A session has ended when its leader is gone, or when its process id now names a process
// started at another time. Whatever cannot be told for sure (no /proc) keeps the file.
bool SessionEnded(const SessionLeader& leader) {
  if (kill(static_cast<pid_t>(leader.process), 0) != 0) return errno == ESRCH;
  const std::optional<std::uint64_t> start = display_state::ProcessStartTime(leader.process);
  return start && *start != leader.start;
}

// The session of the controlling terminal, when one of the standard streams is it.
std::optional<display_state::TerminalSession> ControllingSession() {
  for (int fd = 0; fd <= 2; ++fd) {
    const pid_t leader = isatty(fd) ? tcgetsid(fd) : -1;
    if (leader <= 0 || leader != getsid(0)) continue;
    const char* terminal = ttyname(fd);
    const std::optional<std::uint64_t> start = display_state::ProcessStartTime(leader);
    if (terminal == nullptr || !start) return std::nullopt;
    return display_state::TerminalSession{terminal, leader, *start};
  }
  return std::nullopt;
}

// Where the state is kept: its file, and the private directory that holds the files of
// every session (empty when VPC_MACHINE_STATE names the file, or nothing is kept).
struct StatePlace {
  std::string path;
  std::string session_directory;
};

StatePlace PlaceOfState() {
  const char* setting = std::getenv("VPC_MACHINE_STATE");
  if (setting != nullptr && setting[0] != '\0') {
    return {std::string_view(setting) == "off" ? "" : setting, ""};
  }
  const std::optional<display_state::TerminalSession> session = ControllingSession();
  if (!session) return {};
  const std::string directory = RuntimeDirectory();
  if (directory.empty()) return {};
  return {directory + "/" + display_state::FileNameForSession(*session), directory};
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

std::string FileNameForSession(const TerminalSession& session) {
  return FileNameForTerminal(kFilePrefix, session.terminal) + "-" + std::to_string(session.leader) +
         "-" + std::to_string(session.leader_start);
}

std::optional<std::uint64_t> ProcessStartTime(std::int64_t process) {
  if (process <= 0) return std::nullopt;
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  // Field 2, the command's name, is in parentheses and may hold spaces and parentheses
  // itself, so the fields are counted from the last ')': field 3 on, the start is 22.
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(name_end + 1));
  std::string skipped;
  for (int field = 3; field < 22; ++field) fields >> skipped;
  std::uint64_t start = 0;
  if (!(fields >> start)) return std::nullopt;
  return start;
}

void RemoveEndedSessions(const std::string& directory) {
  const int directory_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory_fd < 0) return;
  DIR* listing = fdopendir(directory_fd);
  if (listing == nullptr) {
    close(directory_fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::optional<SessionLeader> leader = LeaderNamedBy(entry->d_name);
    if (!leader || !SessionEnded(*leader)) continue;
    // Only what this machine writes: a link or anything else of that name is not ours.
    struct stat status{};
    if (fstatat(directory_fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    // Another program ending at the same time may have removed it first.
    if (unlinkat(directory_fd, entry->d_name, 0) != 0 && errno != ENOENT) {
      std::fprintf(stderr, "cannot remove the ended session's display state \"%s/%s\": %s\n",
                   directory.c_str(), entry->d_name, std::strerror(errno));
    }
  }
  closedir(listing);
}

std::string StatePath() {
  return PlaceOfState().path;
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
  const StatePlace place = PlaceOfState();
  if (place.path.empty()) return;
  WriteStateFile(place.path, now);
  if (!place.session_directory.empty()) display_state::RemoveEndedSessions(place.session_directory);
}

}  // namespace velkore::machine
