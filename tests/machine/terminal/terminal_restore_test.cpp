// The terminal front-end gives the user's terminal back: echo and line editing on, the
// cursor shown, the main screen back; after a normal shutdown, when a signal ends the
// program and while it is suspended. It fits the picture to a resized terminal, and the
// console stream shows code page 437 on a terminal. Each case runs in a forked child on
// a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <chrono>
#include <string>
#include <vector>

#include "console_stream.h"

#include "rom_fonts.h"
#include "screen_snapshot.h"
#include "terminal_front_end.h"
#include "terminal_probe.h"
#include "video_bios.h"

namespace suite_test {
namespace {

using namespace velkore::machine;

struct ChildRun {
  std::string output;
  int status = 0;
  termios modes_after{};
};

// Runs `body` in a child whose standard input and output are the slave side of a new
// pseudo-terminal, collects what it wrote and reads the terminal's modes after it ended.
template <typename Body>
ChildRun RunOnPty(Body body) {
  int master = -1, slave = -1;
  ChildRun run;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(master);
    body();
    _exit(0);
  }
  // The parent keeps the slave side open to read its modes afterwards, so the master
  // never reports the end: read while the child lives, then what is left.
  char buffer[4096];
  bool ended = false;
  while (!ended) {
    ended = waitpid(child, &run.status, WNOHANG) == child;
    pollfd readable{master, POLLIN, 0};
    while (poll(&readable, 1, ended ? 0 : 50) > 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
  }
  tcgetattr(slave, &run.modes_after);
  close(master);
  close(slave);
  return run;
}

void ShowAScreen(TerminalFrontEnd& front_end) {
  video::PowerOn();
  front_end.Present(TakeSnapshot());
}

bool TerminalGivenBack(const ChildRun& run) {
  const auto alternate_on = run.output.find("\x1b[?1049h");
  const auto alternate_off = run.output.rfind("\x1b[?1049l");
  return alternate_on != std::string::npos && alternate_off != std::string::npos &&
         alternate_off > alternate_on && run.output.rfind("\x1b[?25h") != std::string::npos &&
         (run.modes_after.c_lflag & ECHO) && (run.modes_after.c_lflag & ICANON);
}

TEST(TerminalRestore, NormalShutdownGivesTheTerminalBack) {
  const ChildRun run = RunOnPty([] {
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.depth = ColorDepth::kSixteen});
    ShowAScreen(front_end);
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    if (modes.c_lflag & ECHO) _exit(3);  // while it runs, keys are not echoed
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_TRUE(TerminalGivenBack(run));
}

TEST(TerminalRestore, ASignalEndsTheProgramWithTheTerminalGivenBack) {
  // Every signal whose default action ends the process.
  for (const int signal_number :
       {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
        SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
        SIGIO, SIGPWR, SIGSYS}) {
    SCOPED_TRACE(strsignal(signal_number));
    const ChildRun run = RunOnPty([signal_number] {
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {});
      ShowAScreen(front_end);
      raise(signal_number);
      _exit(4);  // not reached: the signal ends the process
    });
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal_number) << run.status;
    EXPECT_TRUE(TerminalGivenBack(run));
  }
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TerminalRestore, SuspendGivesTheTerminalBackAndContinueTakesItAgain) {
  const ChildRun run = RunOnPty([] {
    // The program runs in a process group of its own under this one, as a shell runs a
    // job, so its stop is real and this parent, as the shell, continues it.
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.depth = ColorDepth::kSixteen});
      ShowAScreen(front_end);
      raise(SIGTSTP);
      termios modes{};
      tcgetattr(STDIN_FILENO, &modes);
      if (modes.c_lflag & ECHO) _exit(4);  // the program's modes again
      front_end.WaitForInput(std::chrono::steady_clock::now());  // repaints
      front_end.Shutdown();
      _exit(0);
    }
    int status = 0;
    if (waitpid(program, &status, WUNTRACED) != program || !WIFSTOPPED(status)) _exit(2);
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    if (!(modes.c_lflag & ECHO)) _exit(3);  // the shell's modes while it is stopped
    kill(program, SIGCONT);
    waitpid(program, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_EQ(Count(run.output, "\x1b[?1049h"), 2u);  // taken, given back, taken again
  EXPECT_EQ(Count(run.output, "\x1b[?1049l"), 2u);
  // The picture was sent again after the return: a second full repaint.
  EXPECT_EQ(Count(run.output, "\x1b[2J"), 4u);
  // With the PC's cursor, which the take-over had hidden, shown again.
  const std::string again = run.output.substr(run.output.rfind("\x1b[?1049h"));
  EXPECT_NE(again.find("\x1b[?25h"), again.rfind("\x1b[?25h")) << "shown, and given back";
  EXPECT_TRUE(TerminalGivenBack(run));
}

// Ctrl+C reaches the program as its break key, Ctrl+Z is the terminal's suspend key
// unless the user wants it as a key; xterm's Meta sends ESC while the program runs, and
// the user's own Meta modes come back with the terminal.
TEST(TerminalRestore, TheSuspendKeyStopsAndMetaSendsEscapeWhileTheProgramRuns) {
  for (const bool suspends : {true, false}) {
    SCOPED_TRACE(suspends ? "Ctrl+Z suspends" : "Ctrl+Z is a key");
    const ChildRun run = RunOnPty([suspends] {
      termios modes{};
      tcgetattr(STDIN_FILENO, &modes);
      modes.c_cc[VSUSP] = 0x1A;
      tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO,
                                 {.meta_modes = true, .ctrl_z_suspends = suspends});
      ShowAScreen(front_end);
      tcgetattr(STDIN_FILENO, &modes);
      if (!(modes.c_lflag & ISIG)) _exit(3);
      if (modes.c_cc[VINTR] != _POSIX_VDISABLE || modes.c_cc[VQUIT] != _POSIX_VDISABLE) _exit(4);
      if (modes.c_cc[VSUSP] != (suspends ? 0x1A : _POSIX_VDISABLE)) _exit(5);
      front_end.Shutdown();
    });
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    const auto meta_on = run.output.find("\x1b[?1036;1039s\x1b[?1036;1039h");
    const auto meta_back = run.output.rfind("\x1b[?1036;1039r");
    EXPECT_NE(meta_on, std::string::npos);
    EXPECT_TRUE(meta_back != std::string::npos && meta_back > meta_on);
    EXPECT_EQ(run.modes_after.c_cc[VSUSP], 0x1A);
  }
}

// A process group no shell can continue (this child is alone in its session) has its stop
// discarded by the kernel: the program goes on, with its terminal taken back and repainted.
TEST(TerminalRestore, AStopThatCannotHappenLeavesTheProgramItsTerminal) {
  const ChildRun run = RunOnPty([] {
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.depth = ColorDepth::kSixteen});
    ShowAScreen(front_end);
    raise(SIGTSTP);
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    if (modes.c_lflag & ECHO) _exit(3);  // the program's modes, not the shell's
    front_end.WaitForInput(std::chrono::steady_clock::now());  // repaints
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_EQ(Count(run.output, "\x1b[?1049h"), 2u);  // taken, given back, taken again
  EXPECT_EQ(Count(run.output, "\x1b[2J"), 4u);       // and the picture sent again
  EXPECT_TRUE(TerminalGivenBack(run));
}

void SetSize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
  raise(SIGWINCH);
}

TEST(TerminalRestore, ATerminalTooSmallSaysSoAndAResizeRepaints) {
  const ChildRun run = RunOnPty([] {
    SetSize(80, 25);
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.depth = ColorDepth::kSixteen});
    ShowAScreen(front_end);
    write(STDOUT_FILENO, "<small>", 7);
    SetSize(60, 20);
    std::vector<HostInput> inputs;
    front_end.TakeInput(inputs);
    if (inputs.empty() || inputs[0].kind != HostInput::Kind::kResize || inputs[0].x != 60) _exit(3);
    write(STDOUT_FILENO, "<large>", 7);
    SetSize(100, 30);
    front_end.WaitForInput(std::chrono::steady_clock::now());
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  const std::string small = run.output.substr(run.output.find("<small>"));
  const std::string large = run.output.substr(run.output.find("<large>"));
  EXPECT_NE(small.find("The terminal (60x20) is smaller than the screen (80x25)"),
            std::string::npos);
  EXPECT_NE(small.find("\x1b[20;1H"), std::string::npos);  // the notice on the last row
  EXPECT_EQ(small.find("\x1b[20;2H"), std::string::npos);  // which the picture leaves alone
  EXPECT_NE(large.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(large.find("is smaller"), std::string::npos);
}

TEST(TerminalRestore, MouseReportsOnlyWhenTheMachineHasAMouse) {
  for (const bool mouse : {true, false}) {
    const ChildRun run = RunOnPty([mouse] {
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.mouse = mouse});
      ShowAScreen(front_end);
      front_end.Shutdown();
    });
    EXPECT_EQ(run.output.find("\x1b[?1003h") != std::string::npos, mouse);
  }
}

// A font of the program's: the ROM's with one glyph changed.
void LoadEditedFont() {
  std::vector<std::uint8_t> font(kRomFont8x16.begin(), kRomFont8x16.end());
  font['A' * 16 + 3] ^= 0x18;
  video::LoadUserFont(font.data(), 16, 256, 0, 0, true);
}

// Where the terminal shows images, a user font goes to it as an image and the ROM font
// back brings the cells back; the terminal is asked once, and given back with sixel
// display mode off.
TEST(TerminalRestore, ImagesOnlyWhileCellsCannotShowTheScreen) {
  const ChildRun run = RunOnPty([] {
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.images = TerminalImages::kSixel});
    ShowAScreen(front_end);
    write(STDOUT_FILENO, "<font>", 6);
    LoadEditedFont();
    front_end.Present(TakeSnapshot());
    write(STDOUT_FILENO, "<rom>", 5);
    video::LoadRomFont(video::RomFont::k8x16, 0, true);
    front_end.Present(TakeSnapshot());
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  const std::string start = run.output.substr(0, run.output.find("<font>"));
  const std::string font = run.output.substr(run.output.find("<font>"));
  const std::string rom = run.output.substr(run.output.find("<rom>"));
  EXPECT_EQ(Count(start, std::string(kTerminalPixelQueries)), 1u);
  EXPECT_EQ(start.find("\x1bP"), std::string::npos);  // cells
  EXPECT_NE(font.find("\x1b[?80h\x1b[H\x1bP0;1;0q"), std::string::npos);
  EXPECT_NE(rom.find("\x1b[?80l"), std::string::npos);
  EXPECT_EQ(rom.find("\x1bP"), std::string::npos);
  EXPECT_NE(rom.find("\x1b[2J"), std::string::npos);  // the cells drawn again, all of them
  EXPECT_TRUE(TerminalGivenBack(run));
}

// An image is fitted into the terminal whole, above its last row, and fitted again when
// the terminal's size changes; after a suspend it is sent again; given back, the terminal
// leaves sixel display mode, with an image broken off ended first.
TEST(TerminalRestore, ImagesFollowResizeAndSuspend) {
  const ChildRun run = RunOnPty([] {
    SetSize(80, 26);  // the pseudo-terminal tells no pixels: cells of the VGA's 9 x 16
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.images = TerminalImages::kSixel});
    video::PowerOn();
    LoadEditedFont();
    front_end.Present(TakeSnapshot());
    write(STDOUT_FILENO, "<resized>", 9);
    SetSize(60, 20);
    front_end.WaitForInput(std::chrono::steady_clock::now());
    write(STDOUT_FILENO, "<continued>", 11);
    raise(SIGTSTP);
    raise(SIGCONT);
    front_end.WaitForInput(std::chrono::steady_clock::now());
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  const std::string start = run.output.substr(0, run.output.find("<resized>"));
  const std::string resized = run.output.substr(run.output.find("<resized>"));
  const std::string continued = run.output.substr(run.output.find("<continued>"));
  EXPECT_NE(start.find("\x1bP0;1;0q\"1;1;720;400"), std::string::npos);
  EXPECT_NE(resized.find("\x1bP0;1;0q\"1;1;540;304"), std::string::npos);  // 60 x 19 cells
  EXPECT_EQ(resized.find("is smaller"), std::string::npos);
  EXPECT_EQ(Count(continued, "\x1b\\\x1b[?80l"), 2u);  // given back on suspend and at the end
  EXPECT_NE(continued.find("\x1bP0;1;0q\"1;1;540;304"), std::string::npos);
  EXPECT_TRUE(TerminalGivenBack(run));
}

// Images come at most 25 times a second; the one held back goes out when the program
// waits, not lost.
TEST(TerminalRestore, AnImageHeldBackGoesOutDuringTheWait) {
  const ChildRun run = RunOnPty([] {
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.images = TerminalImages::kSixel});
    video::PowerOn();
    LoadEditedFont();
    front_end.Present(TakeSnapshot());
    video::WriteCell('A', 0x1E, 0, 1);
    front_end.Present(TakeSnapshot());
    front_end.WaitForInput(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  // The second is held back when the first took less than the gap to send (a slow build
  // may send it at once): either way both have gone out by the wait's end.
  EXPECT_EQ(Count(run.output, "\x1bP"), 2u);
}

// In mode 13h the image spans the cells of the 80 x 25 text screen, and the mouse is
// reported over them (cells showed the BIOS's 40 x 25).
TEST(TerminalRestore, TheMouseIsReportedOverTheImagesCells) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  video::PowerOn();
  video::SetMode(0x13);
  {
    TerminalFrontEnd front_end(input[0], output[1], {.images = TerminalImages::kSixel});
    front_end.Present(TakeSnapshot());
    // A pipe tells no size: an 80 x 25 terminal, the image over 80 x 24 cells.
    const std::string press = "\x1b[<0;41;13M";
    ASSERT_EQ(write(input[1], press.data(), press.size()), static_cast<ssize_t>(press.size()));
    std::vector<HostInput> inputs;
    front_end.TakeInput(inputs);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0], HostInput::Mouse(320, 100, 1));
  }
  for (const int fd : {input[0], input[1], output[0], output[1]}) close(fd);
}

// The pointer shows once the terminal has reported the mouse: a terminal without one
// (a vt100) never has a pointer standing in a dialog.
TEST(TerminalRestore, ThePointerShowsOnceTheTerminalReportedTheMouse) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe2(output, O_NONBLOCK), 0);
  video::PowerOn();
  {
    TerminalFrontEnd front_end(input[0], output[1], {});
    front_end.Present(TakeSnapshot(front_end.ShowsPointer()));
    std::vector<HostInput> inputs;
    for (const std::string& typed : {std::string("x"), std::string("\x1b[<35;10;5M")}) {
      EXPECT_FALSE(front_end.ShowsPointer()) << typed;
      ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
      front_end.TakeInput(inputs);
    }
    EXPECT_TRUE(front_end.ShowsPointer());
  }
  for (const int fd : {input[0], input[1], output[0], output[1]}) close(fd);
}

// Where the terminal tells its cells, a user font's image too small to read (the VGA's
// 9 x 16 cells on 6 x 13 ones) gives way to cells, unless images were asked for; a
// terminal that knows sixel display mode gets the image into its last row, as far as
// xterm draws it.
TEST(TerminalRestore, ImagesOnlyWhereLegibleUnlessAskedFor) {
  const struct {
    const char* name;
    TerminalImages images;
    std::string answers;
    const char* image;  // the image's size; null for cells
  } cases[] = {
      {"9 x 16", TerminalImages::kAsk, "\x1b[6;16;9t\x1b[?63;4c", "\"1;1;720;384"},
      {"9 x 16, display mode known", TerminalImages::kAsk, "\x1b[6;16;9t\x1b[?80;2$y\x1b[?63;4c",
       "\"1;1;720;390"},
      {"6 x 13", TerminalImages::kAsk, "\x1b[6;13;6t\x1b[?80;2$y\x1b[?63;4c", nullptr},
      {"6 x 13, images asked for", TerminalImages::kSixel, "\x1b[6;13;6t\x1b[?80;2$y\x1b[?63;4c",
       "\"1;1;480;318"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe2(output, O_NONBLOCK), 0);
    ASSERT_EQ(write(input[1], c.answers.data(), c.answers.size()),
              static_cast<ssize_t>(c.answers.size()));
    video::PowerOn();
    LoadEditedFont();
    video::WriteCell('A', 0x1E, 0, 1);
    {
      // A pipe tells no size: an 80 x 25 terminal.
      TerminalFrontEnd front_end(input[0], output[1], {.images = c.images});
      front_end.Present(TakeSnapshot());
      EXPECT_EQ(front_end.DrawsOwnGlyphs(), c.image == nullptr);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
      shown.append(buffer, static_cast<std::size_t>(got));
    }
    if (c.image != nullptr) {
      EXPECT_NE(shown.find(c.image), std::string::npos);
    } else {
      EXPECT_EQ(shown.find("\x1bP"), std::string::npos);
      EXPECT_NE(shown.find("mA"), std::string::npos) << "the cells drawn";
    }
    for (const int fd : {input[0], input[1], output[0], output[1]}) close(fd);
  }
}

// What the front-end sends a terminal follows what the terminal is: tmux and screen are
// asked nothing they would show as the window's title; a terminal that takes a palette
// gets the VGA's and its own back; one without colours gets none.
TEST(TerminalRestore, WhatIsAskedAndSetFollowsTheTerminal) {
  struct Case {
    const char* term;
    const char* tmux;  // TMUX, nullptr: not set
    bool kitty_asked, palette_set, colours;
  };
  const Case cases[] = {
      {"vt100", nullptr, true, false, false},
      {"vt100", "/tmp/tmux-0/default,1,0", false, false, false},
      {"linux", nullptr, true, false, true},
      {"xterm", nullptr, true, false, true},
      {"xterm-256color", nullptr, true, true, true},
      {"xterm-256color", "/tmp/tmux-0/default,1,0", false, false, true},
      {"screen", nullptr, false, false, true},
      {"tmux-256color", nullptr, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.tmux ? " in tmux" : ""));
    const ChildRun run = RunOnPty([&c] {
      setenv("TERM", c.term, 1);
      unsetenv("COLORTERM");
      unsetenv("XTERM_VERSION");
      if (c.tmux != nullptr) {
        setenv("TMUX", c.tmux, 1);
      } else {
        unsetenv("TMUX");
      }
      TerminalCapabilities caps = ReadTerminalCapabilities();
      caps.images = TerminalImages::kAsk;
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, caps);
      video::PowerOn();
      video::WriteCell('A', 0x1E, 0, 1);
      front_end.Present(TakeSnapshot());
      front_end.Shutdown();
    });
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_EQ(run.output.find("\x1b_G") != std::string::npos, c.kitty_asked);
    EXPECT_EQ(Count(run.output, "\x1b]4;"), c.palette_set ? 1u : 0u);
    EXPECT_EQ(Count(run.output, "\x1b]104"), c.palette_set ? 1u : 0u);
    if (c.palette_set) {
      EXPECT_LT(run.output.find("\x1b]4;"), run.output.find("mA"));
      EXPECT_GT(run.output.find("\x1b]104"), run.output.find("mA"));
    }
    EXPECT_EQ(run.output.find("44m") != std::string::npos, c.colours);
  }
}

// The terminal's own palette comes back on every way out, and the VGA's again when the
// program takes the terminal back.
TEST(TerminalRestore, ThePaletteIsTheVgasOnlyWhileTheProgramHoldsTheTerminal) {
  struct Case {
    const char* name;
    void (*leave)(TerminalFrontEnd& front_end);
    std::size_t sets, resets;
  };
  const Case cases[] = {
      {"Shutdown", [](TerminalFrontEnd& front_end) { front_end.Shutdown(); }, 1, 1},
      {"Signal", [](TerminalFrontEnd&) { raise(SIGTERM); }, 1, 1},
      // A stop the kernel discards (no shell to continue it) gives the terminal back and
      // takes it again at once.
      {"Stop",
       [](TerminalFrontEnd& front_end) {
         raise(SIGTSTP);
         front_end.WaitForInput(std::chrono::steady_clock::now());
         front_end.Shutdown();
       },
       2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildRun run = RunOnPty([&c] {
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO,
                                 {.depth = ColorDepth::kSixteen, .sets_palette = true});
      ShowAScreen(front_end);
      c.leave(front_end);
    });
    EXPECT_EQ(Count(run.output, VgaPaletteSequence()), c.sets);
    EXPECT_EQ(Count(run.output, kPaletteReset), c.resets);
    EXPECT_GT(run.output.rfind(kPaletteReset), run.output.rfind(VgaPaletteSequence()));
    EXPECT_TRUE(TerminalGivenBack(run));
  }
}

// A terminal with fewer rows than the screen has the text modes keep to its rows, font
// loads too, so the screen's last row is the terminal's; one too small for the programs'
// windows gets the screen cropped with a notice; a larger one changes nothing.
TEST(TerminalRestore, TheTextModesKeepToATerminalsRows) {
  struct Case {
    int rows;
    int text_rows, small_font_rows;  // in mode 3, and with the 8 x 8 font
    bool notice;
  };
  const Case cases[] = {{24, 24, 24, false}, {30, 25, 30, false}, {19, 25, 50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const ChildRun run = RunOnPty([&c] {
      SetSize(80, c.rows);
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.depth = ColorDepth::kSixteen});
      video::LimitTextRows(front_end.MostTextRows());
      video::PowerOn();
      if (video::Rows() != c.text_rows) _exit(3);
      video::LoadRomFont(video::RomFont::k8x8, 0, true);
      if (video::Rows() != c.small_font_rows) _exit(4);
      video::SetMode(3);  // a later mode set keeps to them too
      video::SetCursorPosition(0, static_cast<std::uint8_t>(video::Rows() - 1), 0);
      video::WriteCell('Z', 0x1F, 0, 1);
      front_end.Present(TakeSnapshot());
      front_end.Shutdown();
      video::LimitTextRows(0);
    });
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    const std::string last_row = "\x1b[" + std::to_string(c.text_rows) + ";1H";
    EXPECT_EQ(run.output.find(last_row) != std::string::npos, !c.notice) << last_row;
    EXPECT_EQ(run.output.find("is smaller") != std::string::npos, c.notice);
  }
}

// Mode 13h in half blocks is fitted into any terminal: nothing of it is cut off, so no
// notice says so.
TEST(TerminalRestore, GraphicsFitASmallTerminalWithoutANotice) {
  const ChildRun run = RunOnPty([] {
    SetSize(80, 24);
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, {.depth = ColorDepth::kSixteen});
    video::PowerOn();
    video::SetMode(0x13);
    front_end.Present(TakeSnapshot());
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_NE(run.output.find("\x1b[24;1H"), std::string::npos);  // its last row drawn
  EXPECT_EQ(run.output.find("is smaller"), std::string::npos);
}

TEST(ConsoleStream, ATerminalGetsCodePage437AndOnlyColourChanges) {
  const ChildRun run = RunOnPty([] {
    setenv("TERM", "xterm", 1);
    console::SetAttribute(0x07);
    console::Write("caf\x82 \x1b[31m\a|");
    console::SetAttribute(0x07);
    console::Write("ab\b\tc");
    console::EndLine();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  // ESC and BEL show as their glyphs; backspace and tab keep their effect; grey text
  // needs no colour sequence at all. (The terminal turns LF into CR LF.)
  EXPECT_EQ(run.output, "café ←[31m•|ab\b\tc\r\n");
}

// Console text keeps to the terminal's own look: light grey on black is its default
// colours, a black ground its own ground (dark grey text on a white terminal is no black
// bar), and a terminal without colours gets no colour at all.
TEST(ConsoleStream, TextInTheScreensDefaultColoursTakesTheTerminals) {
  struct Case {
    const char* term;
    std::uint8_t attribute;
    const char* shown;
  };
  const Case cases[] = {
      {"xterm", 0x07, "Goodbye.\r\n"},
      {"xterm", 0x08, "\x1b[0;90mGoodbye.\x1b[0m\r\n"},
      {"xterm", 0x1E, "\x1b[0;93;44mGoodbye.\x1b[0m\r\n"},
      {"vt100", 0x08, "Goodbye.\r\n"},
      {"vt100", 0x1E, "Goodbye.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.attribute));
    const ChildRun run = RunOnPty([&c] {
      setenv("TERM", c.term, 1);
      console::SetAttribute(c.attribute);
      console::Write("Goodbye.");
      console::EndLine();
    });
    EXPECT_EQ(run.output, c.shown);
  }
}

}  // namespace
}  // namespace suite_test
