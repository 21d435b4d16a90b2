#include "settings.h"

#include "dos_services.h"
#include "file_object.h"
#include "machine_detect.h"
#include "short_text.h"

namespace velkore::glidevue {
namespace {

constexpr int kLongestLine = 255;

ShortText SettingsPath() {
  ShortText path = DirWithSlash(ProgramDir());
  AppendCapped(path, ProgramBaseName());
  AppendCapped(path, ShortText(".CFG"));
  return path;
}

ShortText KeyLine(const char* key, bool value) {
  ShortText line(key);
  AppendCapped(line, BoolStr(value));
  return line;
}

}  // namespace

Settings DefaultSettings() {
  const bool smooth = IsDOSBox() || !IsEmulated();
  return {smooth, smooth};
}

void ReadSettings(Settings& settings) {
  const std::uint16_t open_mode = DefaultOpenMode;
  DefaultOpenMode = 0;
  TFile file;
  file.Assign(SettingsPath());
  file.Reset();
  DefaultOpenMode = open_mode;
  if (file.LastError() != 0) return;
  while (!file.Failed() && !file.EndOfFile()) {
    ShortText line;
    file.ReadLine(line, kLongestLine);
    const ShortText key = UpperCase(Trim(RemoveChar(SplitFirst(ShortText("="), line), '\t')));
    const ShortText value = Trim(line);
    if (value.Empty()) continue;
    if (key == ShortText("SMOOTH")) settings.smooth = StrToBool(value);
    if (key == ShortText("SMOOTH_UP")) settings.smooth_up = StrToBool(value);
  }
  file.Close();
}

void WriteSettings(const Settings& settings) {
  TFile file;
  file.Assign(SettingsPath());
  file.RewriteReplacing();
  ShortText section("[");
  AppendCapped(section, ProgramBaseName());
  section.Append(']');
  file.WriteLine(section);
  file.WriteLine(ShortText());
  file.WriteLine(KeyLine("\tSMOOTH=", settings.smooth));
  file.WriteLine(KeyLine("\tSMOOTH_UP=", settings.smooth_up));
  file.Close();
}

}  // namespace velkore::glidevue
