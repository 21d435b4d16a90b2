#include "terminal_front_end.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "host_write.h"
#include "kitty_encoder.h"
#include "terminal_owner.h"

namespace velkore::machine {
namespace {

// The answers to the image questions are awaited this long at most, so that a terminal
// that never answers costs no visible delay.
constexpr auto kProbeLimit = std::chrono::milliseconds(80);
// The VGA's own cell, for images forced on a terminal that does not tell its cell size.
constexpr int kVgaCellWidth = 9, kVgaCellHeight = 16;
// Images go out at most 25 times a second: a moving picture still moves smoothly, and
// the encoding (and the terminal's decoding) of a picture that changes all over at the
// VGA's 70 frames a second would take a good part of a core.
constexpr auto kImageGap = std::chrono::milliseconds(40);

// A terminal with fewer rows than this gets the screen cropped with a notice rather than
// text modes of its rows, in which the programs' windows would not fit (the font editor
// alone takes 18).
constexpr int kFewestLaidOutRows = 20;

// xterm's Meta and Alt keys send ESC before the key while the program runs (Alt+X is
// ESC x, which the input parser takes for Alt), not the key with its eighth bit set; the
// user's own choice is saved and put back (XTSAVE, XTRESTORE).
constexpr const char* kMetaSendsEscape = "\x1b[?1036;1039s\x1b[?1036;1039h";
constexpr const char* kMetaAsBefore = "\x1b[?1036;1039r";

// The terminal's palette is set to the VGA's where it takes that and the pictures use it:
// not for 24-bit colour, which names every colour itself, nor without colours.
bool SetsVgaPalette(const TerminalCapabilities& caps) {
  return caps.sets_palette &&
         (caps.depth == ColorDepth::kSixteen || caps.depth == ColorDepth::kEight);
}

// Colours and attributes off, the terminal's own palette back, cursor shown in the
// terminal's default style, main screen (or, without an alternate screen, the picture
// cleared away); mouse reports (every motion, SGR form) off. Where images may be shown,
// an image broken off is ended first (ST), sixel display mode goes off and kitty's
// images are dropped (not inside a multiplexer, which would keep kitty's command as its
// title, unless told it takes them).
std::string RestoreSequence(const TerminalCapabilities& caps) {
  std::string text;
  if (caps.images != TerminalImages::kOff) {
    text = "\x1b\\\x1b[?80l";
    if (!caps.multiplexer || caps.images == TerminalImages::kKitty) text += KittyDeleteAll();
  }
  if (SetsVgaPalette(caps)) text += kPaletteReset;
  text += caps.cursor_shapes ? "\x1b[0m\x1b[0 q\x1b[?25h" : "\x1b[0m\x1b[?25h";
  text += caps.leave_screen.empty() ? "\x1b[2J\x1b[H" : caps.leave_screen;
  if (caps.mouse) text += "\x1b[?1003l\x1b[?1006l";
  if (caps.meta_modes) text += kMetaAsBefore;
  return text;
}

std::string TakeOverSequence(const TerminalCapabilities& caps) {
  std::string text = caps.enter_screen + "\x1b[?25l\x1b[0m\x1b[2J";
  if (caps.mouse) text += "\x1b[?1003h\x1b[?1006h";
  if (caps.meta_modes) text += kMetaSendsEscape;
  return text;
}

// Keys come one by one and unechoed; Ctrl+C and Ctrl+\ arrive as bytes, so that the
// program can take Ctrl+C as its break key. The terminal's suspend key (Ctrl+Z) stops the
// program, as in every full-screen program on Linux.
termios RawModes(const termios& saved) {
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// For the user who needs Ctrl+Z as the key it is on a PC (VPC_CTRL_Z=key).
termios RawModesWithCtrlZAsKey(const termios& saved) {
  termios raw = RawModes(saved);
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  return raw;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(int input_fd, int output_fd,
                                   const TerminalCapabilities& capabilities)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      writer_(capabilities.depth, capabilities.utf8, capabilities.cursor_shapes),
      capabilities_(capabilities) {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row >= kFewestLaidOutRows) {
    most_text_rows_ = size.ws_row;
  }
}

TerminalFrontEnd::~TerminalFrontEnd() {
  Shutdown();
}

void TerminalFrontEnd::WriteAll(const std::string& bytes) {
  // A terminal that takes no more (gone, or its output closed) loses the picture; the
  // program goes on, as a PC goes on with its monitor switched off.
  WriteWhole(bytes.size(), [&](std::size_t done) -> ssize_t {
    // The terminal went to the shell and came back while this was written: the rest would
    // land outside its sequence (an image's middle as text); the repaint sends it all.
    if (terminal_owner::ContinuePending()) {
      errno = ECANCELED;
      return -1;
    }
    return write(output_fd_, bytes.data() + done, bytes.size() - done);
  });
}

void TerminalFrontEnd::TakeOver() {
  terminal_owner::Take(input_fd_, output_fd_,
                       capabilities_.ctrl_z_suspends ? RawModes : RawModesWithCtrlZAsKey,
                       TakeOverSequence(capabilities_),
                       RestoreSequence(capabilities_));
  ReadTerminalSize();
  SetPalette();
  if (capabilities_.images != TerminalImages::kOff) FindImages();
  active_ = true;
}

void TerminalFrontEnd::SetPalette() {
  // Not in the take-over sequence, which the signal handlers hold in a small buffer: sent
  // here, and again on every return from the shell, whose way out put it back.
  if (SetsVgaPalette(capabilities_)) WriteAll(VgaPaletteSequence());
}

void TerminalFrontEnd::FindImages() {
  TerminalPixels found = ProbeTerminalPixels(
      input_fd_, output_fd_, kProbeLimit, input_,
      capabilities_.multiplexer ? kMultiplexerPixelQueries : kTerminalPixelQueries);
  if (capabilities_.images != TerminalImages::kAsk) {
    found.images = capabilities_.images;
    if (found.cell_width == 0 || found.cell_height == 0) {
      found.cell_width = kVgaCellWidth;
      found.cell_height = kVgaCellHeight;
    }
  }
  if (found.images == TerminalImages::kOff || found.cell_width == 0 || found.cell_height == 0) {
    return;
  }
  pictures_.emplace(found.images, found.cell_width, found.cell_height, found.sixel_display_mode);
  pictures_->SetTerminalSize(terminal_columns_, terminal_rows_);
}

bool TerminalFrontEnd::ImagesForced() const {
  return capabilities_.images != TerminalImages::kAsk;
}

bool TerminalFrontEnd::ShowsImage(const ScreenSnapshot& screen) const {
  // A slide stays in cells: an image for each of its steps would show the text in the
  // VGA's font and the still screen in the terminal's, a flip at every key.
  return pictures_ && !CellsShowText(screen) && (ImagesForced() || pictures_->Legible(screen));
}

bool TerminalFrontEnd::DrawsOwnGlyphs() const {
  static const ScreenSnapshot kTextScreen;
  const ScreenSnapshot& screen = last_ ? *last_ : kTextScreen;
  return !pictures_ || !(ImagesForced() || pictures_->Legible(screen));
}

void TerminalFrontEnd::ReadTerminalSize() {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    terminal_columns_ = size.ws_col;
    terminal_rows_ = size.ws_row;
  }
  if (pictures_) {
    // A new size may come with a new font; whether the image is legible depends on both.
    const TerminalPixels cells = KernelCellSize(output_fd_);
    if (cells.cell_width > 0 && cells.cell_height > 0) {
      pictures_->SetCellSize(cells.cell_width, cells.cell_height);
    }
    pictures_->SetTerminalSize(terminal_columns_, terminal_rows_);
  }
  fitted_ = {-1, -1};  // fit the picture again
}

std::string TerminalFrontEnd::CroppedNotice(int columns, int rows) const {
  std::string notice = " The terminal (" + std::to_string(terminal_columns_) + "x" +
                       std::to_string(terminal_rows_) + ") is smaller than the screen (" +
                       std::to_string(columns) + "x" + std::to_string(rows) +
                       "): enlarge it to see all of it ";
  notice.resize(static_cast<std::size_t>(terminal_columns_), ' ');
  return "\x1b[" + std::to_string(terminal_rows_) + ";1H\x1b[0;1;7m" + notice + "\x1b[0m";
}

std::string TerminalFrontEnd::Picture(const ScreenSnapshot& screen) {
  std::string out;
  const bool images = ShowsImage(screen);
  if (images != showing_images_) {
    showing_images_ = images;
    if (!images) out += pictures_->Leave();
    writer_.Invalidate();
    fitted_ = {-1, -1};
  }
  const CellGrid grid = images ? PictureGrid(screen) : CellGrid{screen.columns, screen.rows};
  if (grid != fitted_) {
    fitted_ = grid;
    // An image, and mode 13h in half blocks, is fitted into the terminal whatever its
    // size; text cells are not: a terminal too small for them keeps its last row for the
    // notice, the picture its top-left corner in the terminal's.
    cropped_ =
        !images && screen.text && (grid.columns > terminal_columns_ || grid.rows > terminal_rows_);
    writer_.SetTerminalSize(terminal_columns_, cropped_ ? terminal_rows_ - 1 : terminal_rows_);
  }
  mouse_grid_ = images ? pictures_->CellsCovered(screen) : grid;
  const bool repaint = images ? pictures_->NeedsRepaint(screen) : writer_.NeedsRepaint(screen);
  out += images ? pictures_->Update(screen) : writer_.Update(screen);
  if (cropped_ && repaint) {
    out += CroppedNotice(grid.columns, grid.rows);
    // The notice moved the terminal's cursor and changed its colours: put them back.
    writer_.ForgetCursorAndPen();
    out += writer_.Update(screen);
  }
  return out;
}

void TerminalFrontEnd::CatchUpWithSignals() {
  bool repaint = false;
  if (terminal_owner::TakeContinued()) {
    // The shell has written over the screen and had the terminal's own palette.
    SetPalette();
    writer_.Invalidate();
    if (pictures_) pictures_->Invalidate();
    repaint = true;
  }
  if (terminal_owner::TakeResized()) {
    ReadTerminalSize();
    resized_ = true;
    repaint = true;
  }
  if (repaint && last_) WriteAll(Picture(*last_));
}

void TerminalFrontEnd::Present(const ScreenSnapshot& screen) {
  if (!active_) TakeOver();
  CatchUpWithSignals();
  Show(screen);
}

void TerminalFrontEnd::Show(const ScreenSnapshot& screen) {
  last_ = screen;
  const auto now = std::chrono::steady_clock::now();
  image_held_ = showing_images_ && !CellsShowText(screen) && now < next_image_;
  if (image_held_) return;
  WriteAll(Picture(screen));
  if (showing_images_) next_image_ = now + kImageGap;
}

void TerminalFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  if (active_) CatchUpWithSignals();
  while (image_held_ && next_image_ < deadline) {
    if (PollInput(next_image_)) return;
    Show(*last_);
  }
  PollInput(deadline);
}

bool TerminalFrontEnd::PollInput(std::chrono::steady_clock::time_point deadline) {
  if (input_closed_) {
    std::this_thread::sleep_until(deadline);
    return false;
  }
  // Rounded up: a wait cut short of the deadline would come straight back, and the caller
  // would spin through the last millisecond before each tick.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd wanted{input_fd_, POLLIN, 0};
  const int ready = poll(&wanted, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
  // A resize or a return from the shell wakes the poll: show the picture again at once.
  if (active_) CatchUpWithSignals();
  if (ready <= 0) return false;
  char buffer[256];
  const ssize_t got = read(input_fd_, buffer, sizeof buffer);
  if (got > 0) {
    input_.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_closed_ = true;  // end of input: from now on only the deadline wakes us
  }
  return true;
}

bool TerminalFrontEnd::TakeInput(std::vector<HostInput>& inputs) {
  if (!active_) return false;
  WaitForInput(std::chrono::steady_clock::now());
  if (std::exchange(resized_, false)) {
    HostInput resize{HostInput::Kind::kResize};
    resize.x = terminal_columns_;
    resize.y = terminal_rows_;
    inputs.push_back(resize);
  }
  const auto now = std::chrono::steady_clock::now();
  const std::size_t first = inputs.size();
  parser_.Feed(std::exchange(input_, {}), now, inputs);
  parser_.Tick(now, inputs);
  static const ScreenSnapshot kNothingShown;
  const ScreenSnapshot& shown = last_ ? *last_ : kNothingShown;
  const int columns = std::max(mouse_grid_.columns, 1), rows = std::max(mouse_grid_.rows, 1);
  for (std::size_t i = first; i < inputs.size(); ++i) {
    HostInput& input = inputs[i];
    if (input.kind == HostInput::Kind::kWheel) mouse_reported_ = true;
    if (input.kind != HostInput::Kind::kMouseCell) continue;
    mouse_reported_ = true;
    // The top-left pixel of the cell, as the driver counts cells.
    input = HostInput::Mouse((input.x - 1) * shown.pointer_width / columns,
                             (input.y - 1) * shown.pointer_height / rows, input.buttons);
  }
  return true;
}

void TerminalFrontEnd::Shutdown() {
  if (!active_) return;
  terminal_owner::GiveBack();
  active_ = false;
}

}  // namespace velkore::machine
