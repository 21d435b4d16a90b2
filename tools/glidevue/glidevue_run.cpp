#include "glidevue_run.h"

#include <array>

#include "command_table.h"
#include "events.h"
#include "line_list.h"
#include "settings.h"
#include "short_text.h"
#include "text_loader.h"
#include "text_screen.h"
#include "viewer.h"

namespace velkore::glidevue {
namespace {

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

void WriteUsage() {
  WriteLine(ShortText("Usage: GLIDEVUE filename"));
  for (const char* line : kUsageLines) {
    ShortText indented("    ");
    AppendCapped(indented, ShortText(line));
    WriteLine(indented);
  }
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

void LoadTexts(int argc, char** argv, LineList& lines, Settings& settings) {
  TextLoader loader((ScreenMax & 0xFF) + 1, lines);
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const ShortText argument(argv[i]);
    if (ApplySwitch(argument, settings)) continue;
    if (++files > 1) loader.AddHeading(argument);
    loader.AddFile(argument);
  }
}

}  // namespace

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
  LoadTexts(argc, argv, lines, settings);
  Viewer viewer(lines, settings);
  viewer.Show();
  viewer.Run();
  viewer.End();
  if (viewer.settings() != remembered) WriteSettings(viewer.settings());
  return 0;
}

}  // namespace velkore::glidevue
