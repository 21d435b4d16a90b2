#include "glidevue_run.h"

#include <array>
#include <string>
#include <vector>

#include "command_table.h"
#include "console_stream.h"
#include "events.h"
#include "line_list.h"
#include "settings.h"
#include "short_text.h"
#include "text_loader.h"
#include "text_screen.h"
#include "viewer.h"

namespace velkore::glidevue {
namespace {

// DOS's code for access denied: a device is no file to show.
constexpr int kExitDeviceRefused = 5;

constexpr std::array<const char*, 8> kUsageLines = {
    "",
    "   /S[-/+]     Force disable/enable of smooth scrolling",
    "",
    "Copyright (C) 2026 The Glyforge Suite Developers.",
    "GLIDEVUE is free software under the MIT License: you may use,",
    "copy, change and share it. It comes without any warranty; see",
    "https://opensource.org/licenses/MIT for the licence text.",
    "",
};

std::vector<ShortText> UsageLines() {
  std::vector<ShortText> lines = {ShortText("Usage: GLIDEVUE filename")};
  for (const char* line : kUsageLines) {
    ShortText indented("    ");
    AppendCapped(indented, ShortText(line));
    lines.push_back(indented);
  }
  return lines;
}

void WriteUsage() {
  for (const ShortText& line : UsageLines()) WriteLine(line);
}

// "/S" or "/S+" turns smooth scrolling on, "/S-" off; false for a file name.
bool ApplySwitch(const ShortText& argument, Settings& settings) {
  const ShortText upper = UpperCase(argument);
  if (upper == ShortText("/S") || upper == ShortText("/S+")) {
    settings.smooth = true;
  } else if (upper == ShortText("/S-")) {
    settings.smooth = false;
  } else {
    return false;
  }
  return true;
}

// Loads the texts; false, with the name in `refused`, when one is a device the loader
// will not read.
bool LoadTexts(int argc, char** argv, LineList& lines, Settings& settings, ShortText& refused) {
  TextLoader loader((ScreenMax & 0xFF) + 1, lines);
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const ShortText argument(argv[i]);
    if (ApplySwitch(argument, settings)) continue;
    if (++files > 1) loader.AddHeading(argument);
    if (!loader.AddFile(argument)) {
      refused = argument;
      return false;
    }
  }
  return true;
}

}  // namespace

std::string UsageText() {
  return LinesText(UsageLines());
}

int Run(int argc, char** argv) {
  Settings settings = DefaultSettings();
  MouseOff();
  if (argc < 2) {
    WriteUsage();
    return 0;
  }
  ReadSettings(settings);
  const Settings remembered = settings;
  HideCursor();
  ScrollEnabled = false;
  UpdateCursor = false;
  SetKeyTables(nullptr, 0, BuiltInCommandTable.data(),
               static_cast<int>(BuiltInCommandTable.size()));
  LineList lines;
  if (ShortText refused; !LoadTexts(argc, argv, lines, settings, refused)) {
    // On the console stream, which reaches the terminal once the screen is given back.
    machine::console::Write("GLIDEVUE: \"" + std::string(refused.View()) +
                            "\" is a device, not a file to show");
    machine::console::EndLine();
    return kExitDeviceRefused;
  }
  Viewer viewer(lines, settings);
  viewer.Show();
  viewer.Run();
  viewer.End();
  if (viewer.settings() != remembered) WriteSettings(viewer.settings());
  return 0;
}

}  // namespace velkore::glidevue
