// winddemo: a small windowed application for seeing the framework at work. Not one of
// the suite's programs.
//
// A title bar docked at the top, a status line docked at the bottom (it shows the help
// line of the control under the mouse), a panel of buttons anchored to the top left and
// a panel of facts about the settings anchored to the top right. "Greet" (Alt+G or a
// click) counts, "Info" (Alt+I) hides and shows the right panel, "Quit" (Escape, Alt+Q
// or a click) ends the program; "Controls" (Alt+O) opens a dialog of check boxes, edit
// fields and drop lists (demo_controls.h). Its settings files are WINDDEMO.CFG and the
// language, theme and key map files it names, in the program's directory
// (build/tools-demo).
//
//   VPC_DISPLAY=terminal build/tools-demo/winddemo
//   VPC_INPUT='wait:20 dump:demo Alt+Q' VPC_DISPLAY=headless build/tools-demo/winddemo
#include "demo_application.h"
#include "exit_chain.h"
#include "windows_start.h"

using namespace velkore;
using winddemo::TDemoApplication;

int main(int argc, char** argv) {
  StartWindows(argc, argv);
  auto* application = new TDemoApplication;
  application->Run();
  delete application;
  Halt(0);
}
