#include "fatal_error_report.h"

#include <string>

#include "error_texts.h"
#include "exit_chain.h"
#include "text_screen.h"

namespace velkore {

bool ReportFatalErrors = true;
bool ClearOnFatalError = true;

namespace {

constexpr std::uint8_t kPlain = 0x07;  // light grey on black
constexpr std::uint8_t kBar = 0x4F;    // white on red
constexpr int kQuietMark = 0xF000;

void ReportFatalError() {
  if (!ReportFatalErrors || ExitCode == 0) return;
  const auto code = static_cast<std::uint16_t>(ExitCode);
  if ((code & kQuietMark) == kQuietMark) {
    ExitCode = code & 0x0FFF;
    return;
  }
  // The report also goes to the console stream, so it is read in a pipe and after a
  // full-screen program has given the terminal back.
  const bool echo = ConsoleEcho();
  SetConsoleEcho(true);
  TextAttr = kPlain;
  if ((VideoMode & 3) != 3) SetVideoMode(3);
  if (ClearOnFatalError) {
    ClrScr();
  } else {
    NewLine();
  }
  TextAttr = kBar;
  WriteText(" ERROR: #" + std::to_string(code) + ", \"" + std::string(ErrorText(code).View()) +
            "\" ");
  ClrEol();
  TextAttr = kPlain;
  NewLine();
  NewLine();
  WriteText(" Sorry, but the application has suffered a severe error and has been terminated.");
  NewLine();
  SyncCursor();
  SetConsoleEcho(echo);
}

}  // namespace

void InstallFatalErrorReport() {
  // The chain goes on with the steps added before this one once the report has run: an
  // exit step is taken off the chain before it runs.
  AddExitStep(ReportFatalError);
}

}  // namespace velkore
