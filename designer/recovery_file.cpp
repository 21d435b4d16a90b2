#include "recovery_file.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "dos_services.h"
#include "file_object.h"
#include "font_edit.h"
#include "font_files.h"
#include "user_state.h"

namespace velkore {
namespace {

constexpr std::string_view kPrefix = "glyforge-";
constexpr std::string_view kFromSuffix = ".from";
// Copies of the font that writing it may make at once (its parts, the encoded file, the
// compressed one), and room for the compressor and the file layer.
constexpr std::size_t kWriteCopies = 4;
constexpr std::size_t kWriteRoom = 1024 * 1024;
// What a recovery file is named after when the font has no file of its own.
constexpr std::string_view kUntitled = "untitled.fnt";

// The name part of a DOS path.
std::string_view NamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// "YYYYMMDD-HHMMSS", the time now.
std::string Stamp() {
  std::uint16_t year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  GetDate(year, month, day, weekday);
  GetTime(hour, minute, second, hundredths);
  char text[32];
  std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", unsigned{year}, unsigned{month},
                unsigned{day}, unsigned{hour}, unsigned{minute}, unsigned{second});
  return text;
}

// A name in `directory` for the font's recovery file that is not taken, with nothing
// taken beside it; empty when every one of the second is, or the path would be too long.
ShortText FreeRecoveryName(const std::string& directory, const std::string& own_name) {
  const std::string start = directory + "/" + std::string(kPrefix) + Stamp() + "-";
  for (int number = 0; number < 100; ++number) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d-", number);
    std::string path = start + digits + own_name;
    // The name is cut to what a path holds, its format's ending kept.
    const std::size_t room = ShortText::kMaxLength - kFromSuffix.size();
    if (path.size() > room) {
      const std::size_t dot = own_name.find('.');
      const std::string ending = dot == std::string::npos ? std::string() : own_name.substr(dot);
      if (start.size() + 3 + ending.size() + 1 > room) return {};
      path = start + digits + own_name.substr(0, room - start.size() - 3 - ending.size()) + ending;
    }
    const ShortText name(path);
    ShortText from = name;
    from.Append(kFromSuffix);
    if (!FileExists(name) && !FileExists(from)) return name;
  }
  return {};
}

bool WriteLineFile(const ShortText& name, const ShortText& line) {
  TFile file;
  file.Assign(name);
  file.RewriteReplacing();
  if (file.LastError() != 0) return false;
  file.WriteLine(line);
  const bool written = file.LastError() == 0;
  file.Close();
  return written && file.LastError() == 0;
}

}  // namespace

bool KeepRecoveryFile(TFontEdit& editor, ShortText& file, std::string& failure) {
  const std::string directory = machine::dos::PrivateStateDirectory();
  if (directory.empty()) {
    failure = "no private state directory could be made ($XDG_STATE_HOME/velkore)";
    return false;
  }
  std::string own_name(NamePart(editor.FilePath.View()));
  if (own_name.empty()) own_name = kUntitled;
  own_name = NameInOwnFormat(own_name, editor.Font, editor.Layout);
  file = FreeRecoveryName(directory, own_name);
  if (file.Empty()) {
    failure = "no free name for a recovery file in " + directory;
    return false;
  }
  std::vector<std::string> notices;
  if (!WriteFontFile(file, editor.Font, editor.Layout, notices)) {
    failure = "the font could not be written to " + std::string(file.View());
    return false;
  }
  ShortText from = file;
  from.Append(kFromSuffix);
  if (!WriteLineFile(from, editor.FilePath)) {
    failure = "the name of the font's own file could not be written beside " + std::string(file.View());
    return false;
  }
  machine::dos::RemoveOldStateFiles(kPrefix, kRecoveryDays);
  return true;
}

ShortText NewestRecoveryFile() {
  const std::string directory = machine::dos::PrivateStateDirectory();
  if (directory.empty()) return {};
  // "*.*" as DOS has it: any ending, or none.
  const ShortText pattern(directory + "/" + std::string(kPrefix) + "*.*");
  SearchRec found;
  ShortText newest;
  std::uint32_t newest_time = 0;
  // By the time the file was written (the machine's clock may run at another pace than
  // the one its name was stamped with), then by name.
  for (FindFirst(pattern, kArchiveAttr | kReadOnlyAttr, found); DosError == 0; FindNext(found)) {
    const std::string_view name = found.Name.View();
    if (name.ends_with(kFromSuffix) || found.NameCut) continue;
    if (newest.Empty() || found.Time > newest_time ||
        (found.Time == newest_time && name > newest.View())) {
      newest = found.Name;
      newest_time = found.Time;
    }
  }
  if (newest.Empty()) return {};
  return ShortText(directory + "/" + std::string(newest.View()));
}

ShortText RecoveredFontName(const ShortText& path) {
  if (!NamePart(path.View()).starts_with(kPrefix)) return {};
  ShortText from = path;
  from.Append(kFromSuffix);
  TFile file;
  file.Assign(from);
  file.ResetReadOnly();
  if (file.LastError() != 0) return {};
  ShortText line;
  file.ReadLine(line, ShortText::kMaxLength);
  const bool read = file.LastError() == 0;
  file.Close();
  return read ? line : ShortText();
}

void RecoveryReserve::Fit(TFontEdit& editor) {
  const std::size_t layout = editor.Layout ? editor.Layout->file.size() : 0;
  const std::size_t needed = kWriteRoom + kWriteCopies * (editor.Font.BitmapLength() + layout);
  if (needed == size_) return;
  // The old block goes first, so the two are never held at once.
  block_.reset();
  block_.reset(std::malloc(needed));
  size_ = block_ != nullptr ? needed : 0;
}

void RecoveryReserve::GiveUp() {
  block_.reset();
  size_ = 0;
}

}  // namespace velkore
