/*
 * Gives the viewer's two settings their defaults, fills them from the program's settings file by
 * key, and writes both back as tab-indented KEY=value lines.
 */
#include "settings.h"

#include "machine_detect.h"
#include "program_settings.h"
#include "short_text.h"

namespace velkore::glidevue {
namespace {

ShortText KeyLine(const char* key, bool value) {
  ShortText line(key);
  AppendCapped(line, BoolStr(value));
  return line;
}

}  // namespace

Settings DefaultSettings() {
  // Smoothing is on under DOSBox or when no emulator is detected, and off under any other.
  const bool smooth = IsDOSBox() || !IsEmulated();
  return {smooth, smooth};
}

void ReadSettings(Settings& settings) {
  ReadProgramSettings([&settings](const ShortText& key, const ShortText& value) {
    // Keys match whole; unknown keys are ignored, and a repeated key overwrites.
    if (key == ShortText("SMOOTH")) settings.smooth = StrToBool(value);
    if (key == ShortText("SMOOTH_UP")) settings.smooth_up = StrToBool(value);
  });
}

void WriteSettings(const Settings& settings) {
  WriteProgramSettings({KeyLine("\tSMOOTH=", settings.smooth),
                        KeyLine("\tSMOOTH_UP=", settings.smooth_up)});
}

}  // namespace velkore::glidevue
