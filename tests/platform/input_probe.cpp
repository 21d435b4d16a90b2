// input_probe COMMAND [N]: a console program on the platform layer that reports the
// input it gets, for end-to-end runs with scripted or piped input.
// The built-in key map is in force and the break keys are counted.
//   events N    prints the first N events (or those that come before the input ends),
//               one a line
//   wait        prints what WaitInputText without events names, in brackets, until the
//               input has ended
//   waitevents  the same with events, once
//   lines       reads standard input's lines and prints each in angle brackets
//   terminal N FILE   full-screen (on the terminal front-end when there is a terminal):
//               writes the first N events to FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "command_table.h"
#include "events.h"
#include "exit_chain.h"
#include "host_input.h"
#include "platform_start.h"
#include "text_input.h"
#include "text_output.h"

using namespace velkore;

namespace {

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

std::string Describe(const TEvent& e) {
  if (e.What == EventKey) {
    return "key " + Hex(e.Keyboard.Key) + " shift " + Hex(e.Keyboard.Shift);
  }
  if (e.What == EventCommand) return "command " + Hex(e.Message.Command);
  if (e.What == EventSystem) {
    return "system " + std::to_string(e.System.Code) + " " + std::to_string(e.System.Data());
  }
  return "mouse " + Hex(e.What) + " b" + std::to_string(e.Mouse.Buttons) + " d" +
         std::to_string(e.Mouse.Double) + " " + std::to_string(e.Mouse.Column) + "," +
         std::to_string(e.Mouse.Row);
}

template <typename Print>
void PrintEvents(int count, Print print) {
  for (int seen = 0; seen < count;) {
    TEvent e;
    GetEvent(e);
    if (e.What != EventNone) {
      print(Describe(e));
      ++seen;
    } else if (machine::InputEnded()) {
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  StartPlatform(
      argc, argv,
      command == "terminal" ? machine::DisplayUse::kFullScreen : machine::DisplayUse::kConsole,
      true);
  InstallBuiltInKeyTables();
  BreakPassThrough = false;
  if (command == "events" && argc > 2) {
    PrintEvents(std::stoi(argv[2]), [](const std::string& line) { WriteOutputLine(line); });
  } else if (command == "terminal" && argc > 3) {
    std::ofstream log(argv[3]);
    PrintEvents(std::stoi(argv[2]), [&log](const std::string& line) { log << line << '\n'; });
  } else if (command == "wait") {
    for (ShortText text = WaitInputText(false); !text.Empty(); text = WaitInputText(false)) {
      WriteOutputLine("[" + std::string(text.View()) + "]");
    }
  } else if (command == "lines") {
    for (ShortText line; ReadInputText(line);) {
      WriteOutputLine("<" + std::string(line.View()) + ">");
    }
  } else if (command == "waitevents") {
    WriteOutputLine("[" + std::string(WaitInputText(true).View()) + "]");
  } else {
    Halt(2001);
  }
  Halt(0);
}
