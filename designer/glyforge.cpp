// GLYFORGE: the font designer. "glyforge [FONT]" opens the designer, with FONT (a font
// file named as the user sees it from where the program was started) to edit;
// "glyforge --recover" opens the newest recovery file (recovery_file.h).
//
// Nothing the user made is lost however the program ends. The signals that end a
// program from outside (INT, TERM, HUP, QUIT; a terminal that goes away sends HUP) are
// held for the whole run: one that arrives makes the designer quit as Exit does, wherever
// it waits for input, and takes effect at the very end, so the shell still sees the
// program ended by it. Unlike a hold over a file's last steps, this one spans the waits
// for the user; but every wait for input asks (the idle hook), so a signal waits no
// longer than a pass of the event loop, or a preview's delay. The price: a designer
// stuck outside its event loop no longer ends on TERM or HUP (the window's unanswered
// close included), only on KILL. A font with unsaved changes is then kept as a recovery file,
// whether the program ended by Exit, a closed window, a signal, or memory running out
// (from memory set aside for it in advance), and one line on standard error names it
// after everything else the program says.
#include <string>
#include <string_view>
#include <utility>

#include "dos_services.h"
#include "ending_signals.h"
#include "events.h"
#include "exit_chain.h"
#include "font_designer.h"
#include "machine_services.h"
#include "recovery_file.h"
#include "standard_options.h"
#include "text_output.h"
#include "text_screen.h"
#include "windows_start.h"

using namespace velkore;

const velkore::machine::ProgramUsage kUsage(
    "Usage: GLYFORGE [font-file]\n       GLYFORGE --recover\nOpens the font designer, with the font "
    "file to edit, or with the newest recovery file of unsaved changes; F1 in it for help.\n");

namespace {

constexpr std::string_view kRecoverOption = "--recover";

struct Session {
  TFontDesigner* designer = nullptr;
  RecoveryReserve reserve;
  bool kept = false;  // the recovery file was written, or tried
  std::string report;  // the line for standard error, when there is one
  IdleProcedure previous_idle = nullptr;
};

Session& TheSession() {
  static Session session;
  return session;
}

// Keeps the font when it has changes no file holds.
void KeepWork() {
  Session& s = TheSession();
  if (s.kept || s.designer == nullptr || s.designer->Editor == nullptr) return;
  s.kept = true;
  TFontEdit& editor = *s.designer->Editor;
  if (editor.Font.GetBitmap() == nullptr || !editor.Changed()) return;
  s.reserve.GiveUp();
  ShortText file;
  std::string failure;
  s.report = KeepRecoveryFile(editor, file, failure)
                 ? "GLYFORGE: Unsaved changes kept in " + std::string(file.View()) +
                       " (glyforge --recover opens it)."
                 : "GLYFORGE: Unsaved changes could not be kept: " + failure + ".";
}

// Whenever the program waits for input: memory for the recovery kept in step with the
// font, and an ending signal made a Quit.
void OnIdle() {
  Session& s = TheSession();
  if (s.previous_idle != nullptr) s.previous_idle();
  if (s.designer == nullptr) return;
  if (s.designer->Editor != nullptr) s.reserve.Fit(*s.designer->Editor);
  if (!s.designer->QuitRequested && machine::ending_signals::Pending()) s.designer->Quit();
}

// The last exit step, once the screen is given back: the line naming the recovery
// file, then a held signal takes effect.
void SayWhereWorkIsAndLetSignalsIn() {
  Session& s = TheSession();
  if (!s.report.empty()) machine::console::ErrorLine(s.report);
  machine::ending_signals::Release();
}

}  // namespace

int main(int argc, char** argv) {
  AddExitStep(SayWhereWorkIsAndLetSignalsIn);
  StartWindows(argc, argv);
  machine::ending_signals::Hold();
  // The application makes the program's directory current, so a name the user typed
  // is made whole against the directory it was typed in first.
  ShortText font_file;
  if (argc > 1 && std::string_view(argv[1]) == kRecoverOption) {
    font_file = NewestRecoveryFile();
    if (font_file.Empty()) {
      machine::console::ErrorLine("GLYFORGE: There is no recovery file to open.");
      Halt(1);
    }
  } else if (argc > 1) {
    font_file = ExpandPath(ShortText(argv[1]));
  }
  WriteOutput("Starting Vantorel Font Designer...");
  Session& session = TheSession();
  session.designer = new TFontDesigner(font_file);
  // Runs before the screen is given back: an end through Halt (memory running out) keeps
  // the font too.
  AddExitStep(KeepWork);
  session.previous_idle = IdleHook;
  IdleHook = OnIdle;
  session.designer->Run();
  KeepWork();
  IdleHook = session.previous_idle;
  delete std::exchange(session.designer, nullptr);
  TextAttr = 0x08;
  GotoXY(1, WhereY());
  WriteOutput("Goodbye.");
  ClrEol();
  TextAttr = 0x07;
  WriteOutputLine();
  Halt(0);
}
