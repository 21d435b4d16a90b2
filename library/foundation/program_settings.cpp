/*
 * Reads NAME.CFG as key and value pairs through a read-only TFile, and writes it back whole
 * through a replacing rewrite.
 */
#include "program_settings.h"

#include "dos_services.h"
#include "file_object.h"

namespace velkore {

ShortText ProgramSettingsPath() {
  ShortText path = DirWithSlash(ProgramDir());
  AppendCapped(path, ProgramBaseName());
  AppendCapped(path, ShortText(".CFG"));
  return path;
}

void ReadProgramSettings(const SettingTaker& take) {
  // Reset uses the process-wide open mode, so it is lowered to read only around the open and
  // restored before any read.
  const std::uint16_t open_mode = DefaultOpenMode;
  DefaultOpenMode = 0;
  TFile file;
  file.Assign(ProgramSettingsPath());
  file.Reset();
  DefaultOpenMode = open_mode;
  // A missing file makes Reset set the error bit, so no line is read.
  while (!file.Failed() && !file.EndOfFile()) {
    ShortText line;
    file.ReadLine(line, 255);
    const ShortText key = UpperCase(Trim(RemoveChar(SplitFirst(ShortText("="), line), '\t')));
    const ShortText value = Trim(line);
    if (!value.Empty()) take(key, value);
  }
  file.Close();
}

void WriteProgramSettings(std::initializer_list<ShortText> lines) {
  TFile file;
  file.Assign(ProgramSettingsPath());
  file.RewriteReplacing();
  ShortText section("[");
  AppendCapped(section, ProgramBaseName());
  section.Append(']');
  file.WriteLine(section);
  file.WriteLine(ShortText());
  for (const ShortText& line : lines) file.WriteLine(line);
  file.Close();
}

}  // namespace velkore
