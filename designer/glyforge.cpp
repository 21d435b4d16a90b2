// GLYFORGE: the font designer. "glyforge [FONT]" opens the designer, with FONT (a font
// file named as the user sees it from where the program was started) to edit.
#include "dos_services.h"
#include "exit_chain.h"
#include "font_designer.h"
#include "standard_options.h"
#include "text_output.h"
#include "text_screen.h"
#include "windows_start.h"

using namespace velkore;

const velkore::machine::ProgramUsage kUsage(
    "Usage: GLYFORGE [font-file]\nOpens the font designer, with the font file to edit; F1 in it "
    "for help.\n");

int main(int argc, char** argv) {
  StartWindows(argc, argv);
  WriteOutput("Starting Vantorel Font Designer...");
  // The application makes the program's directory current, so a name the user typed
  // is made whole against the directory it was typed in first.
  const ShortText font_file = argc > 1 ? ExpandPath(ShortText(argv[1])) : ShortText();
  auto* designer = new TFontDesigner(font_file);
  designer->Run();
  delete designer;
  TextAttr = 0x08;
  GotoXY(1, WhereY());
  WriteOutput("Goodbye.");
  ClrEol();
  TextAttr = 0x07;
  WriteOutputLine();
  Halt(0);
}
