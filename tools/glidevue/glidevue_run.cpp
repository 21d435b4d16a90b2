#include "glidevue_run.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "events.h"
#include "machine_services.h"
#include "settings.h"
#include "short_text.h"
#include "text.h"
#include "text_opening.h"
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

constexpr std::string_view kStandardInput = "-";

// The parts to show, in order; the switches applied. Standard input's text is the first
// "-" (or the whole text without arguments); a later "-" gives none.
std::vector<TextPart> Parts(int argc, char** argv, Settings& settings,
                            std::unique_ptr<machine::PipedText> piped) {
  std::vector<TextPart> parts;
  if (argc < 2) parts.push_back({ShortText(kStandardInput), PipedSource(std::move(piped)), false});
  for (int i = 1; i < argc; ++i) {
    const ShortText argument(argv[i]);
    if (ApplySwitch(argument, settings)) continue;
    TextPart part{argument, nullptr, argument.View() != kStandardInput};
    if (!part.opens_by_name && piped) part.source = PipedSource(std::move(piped));
    parts.push_back(std::move(part));
  }
  return parts;
}

// On the console stream, which reaches the terminal once the screen is given back.
int RefuseDevice(const ShortText& name) {
  machine::console::Write("GLIDEVUE: \"" + std::string(name.View()) +
                          "\" is a device, not a file to show");
  machine::console::EndLine();
  return kExitDeviceRefused;
}

}  // namespace

bool ShowsStandardInput(int argc, char** argv) {
  if (argc < 2) return machine::PipedText::StandardInputCarriesText();
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == kStandardInput) return true;
  }
  return false;
}

std::string UsageText() {
  return LinesText(UsageLines());
}

int Run(int argc, char** argv, std::unique_ptr<machine::PipedText> piped) {
  Settings settings = DefaultSettings();
  MouseOff();
  if (argc < 2 && !piped) {
    WriteUsage();
    return 0;
  }
  // "-" with standard input a terminal (or another device) has no text to give.
  if (!piped && ShowsStandardInput(argc, argv)) return RefuseDevice(ShortText(kStandardInput));
  ReadSettings(settings);
  const Settings remembered = settings;
  HideCursor();
  ScrollEnabled = false;
  UpdateCursor = false;
  SetKeyTables(nullptr, 0, BuiltInCommandTable.data(),
               static_cast<int>(BuiltInCommandTable.size()));
  Text text((ScreenMax & 0xFF) + 1, Parts(argc, argv, settings, std::move(piped)));
  Viewer viewer(text, settings);
  // The first screen needs no more than its lines; the rest is read while the user looks.
  text.ReadFirst((ScreenMax >> 8) + 1);
  if (text.Refused()) return RefuseDevice(*text.Refused());
  viewer.Show();
  viewer.Run();
  viewer.End();
  if (text.Refused()) return RefuseDevice(*text.Refused());
  if (viewer.settings() != remembered) WriteSettings(viewer.settings());
  return 0;
}

}  // namespace velkore::glidevue
