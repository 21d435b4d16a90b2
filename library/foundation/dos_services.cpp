/*
 * Gives the program DOS services through the machine::dos layer in ShortText form, where text
 * positions count from 1. Many calls report their result through the shared DosError, 0 on success
 * and a DOS code otherwise, so a caller reads it right after the call it cares about. ExpandPath
 * makes paths absolute from the current drive and that drive's current directory, then uppercases
 * and normalises them. The existence tests run a FindFirst on such a path. SwitchChar stays 0
 * until DosStartupCheck sets it, and IsOptionArgument compares arguments against it.
 */
#include "dos_services.h"

#include <chrono>

#include "dos_drives.h"
#include "dos_files.h"
#include "file_hold.h"
#include "host_identity.h"
#include "pc_memory.h"
#include "dos_system.h"
#include "exit_chain.h"
#include "text_output.h"

namespace velkore {

namespace dos = machine::dos;

// Holds the result of the last call that sets it: 0 for success, otherwise a DOS error code.
std::uint16_t DosError = 0;
char SwitchChar = 0;

namespace {

// Drives count from 1 for A, so drive 3 gives C:\.
ShortText DriveRoot(int drive) {
  ShortText root;
  root.Append(static_cast<char>('A' + drive - 1));
  root.Append(":\\");
  return root;
}

// "C:\WORK": the current directory of a drive as DOS reports it.
ShortText CurrentDirectoryOf(int drive) {
  std::string directory;
  dos::GetCurrentDirectory(drive, directory);
  ShortText path = DriveRoot(drive);
  path.Append(directory);
  return path;
}

ShortText JoinDirectory(const ShortText& directory, const ShortText& rest) {
  ShortText path = directory;
  if (path.At(path.Length()) != '\\') path.Append('\\');
  AppendCapped(path, rest);
  return path;
}

// Drops "." parts and resolves ".." parts; keeps every other part, an empty one too.
ShortText Normalise(const ShortText& path) {
  ShortText kept;
  // The first part, a drive such as C:, is kept as it is. For example, C:\A\B\..\C becomes C:\A\C,
  // and C:\.. stays C: until the root rule below.
  bool first = true;
  bool went_up = false;
  std::string_view rest = path.View();
  for (;;) {
    const auto cut = rest.find('\\');
    const std::string_view part = rest.substr(0, cut);
    if (first) {
      kept = ShortText(part);
      first = false;
    } else if (part == "..") {
      // LastPos counts from 1 and gives 0 when there is no backslash, so a .. above the drive
      // leaves C: unchanged.
      const int slash = LastPos("\\", kept);
      if (slash > 0) kept = kept.Sub(1, slash - 1);
      // A later ordinary part clears went_up but a . part does not, so C:\A\..\. still ends at the
      // root.
      went_up = true;
    } else if (part != ".") {
      kept.Append('\\');
      kept.Append(part);
      went_up = false;
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  // Going up to the root leaves just the drive, "C:", which would name the drive's
  // current directory; the root is meant.
  if (went_up && kept.Length() == 2 && kept.At(2) == ':') kept.Append('\\');
  return kept;
}

void FillSearchRec(dos::DosCode code, SearchRec& rec) {
  // On failure Attr, Time and Size keep their old values; only the name fields are cleared.
  if (code != dos::kSuccess) {
    rec.Name = ShortText();
    rec.FullSize = 0;
    rec.NameCut = false;
    // Running out of handles is no empty directory: the caller must not go on as if it were.
    DosError = code == dos::kTooManyOpenFiles ? code : dos::kNoMoreFiles;
    return;
  }
  DosError = 0;
  // On success every field comes from the host's find result held in Reserved. NameCut tells the
  // caller that the name was longer than a ShortText holds.
  rec.Attr = rec.Reserved.found.attributes;
  rec.Time = rec.Reserved.found.time;
  rec.Size = rec.Reserved.found.size;
  rec.Name = ShortText(rec.Reserved.found.name);
  rec.FullSize = rec.Reserved.found.host_size;
  rec.NameCut = rec.Reserved.found.name.size() > static_cast<std::size_t>(ShortText::kMaxLength);
}

// Sets DosError through FindFirst. The result is true only when a first entry is found and
// `wanted` accepts it, and only that first match is judged.
bool FindsEntry(const ShortText& pattern, bool (*wanted)(const SearchRec&)) {
  SearchRec rec;
  FindFirst(pattern, kAnyFile, rec);
  return DosError == 0 && wanted(rec);
}

}  // namespace

// The low byte is the major version and the high byte the minor, padded to two digits: 0x1606
// gives DOS 6.22.
ShortText DosVersionText(std::uint16_t version) {
  ShortText text("DOS ");
  text.Append(IntStr(version & 0xFF).View());
  text.Append('.');
  text.Append(ZeroPad(IntStr(version >> 8), 2).View());
  return text;
}

void DosStartupCheck() {
  DosError = 0;
  const std::uint16_t version = dos::GetVersion();
  // A version of 0xFFFF skips both the version test and SWITCHCHAR, which leaves SwitchChar at 0.
  if (version == 0xFFFF) return;
  if ((version & 0xFF) < 4) {
    WriteOutput("This program requires ");
    WriteOutput(DosVersionText(4).View());
    WriteOutput("+. Your version says it is ");
    WriteOutputLine(DosVersionText(version).View());
    Halt(kExitOldDos);
  }
  const ShortText setting = GetEnv("SWITCHCHAR");
  // Only the first character of the setting counts; without the setting the switch character is /.
  SwitchChar = setting.Empty() ? '/' : setting.At(1);
}

ShortText ProgramFileName() {
  const ShortText path(dos::ProgramPath());
  // Everything after the last backslash; a program path without one gives an empty name.
  const int slash = LastPos("\\", path);
  return slash == 0 ? ShortText() : path.Sub(slash + 1, ShortText::kMaxLength);
}

ShortText ProgramBaseName() {
  const ShortText name = ProgramFileName();
  // Everything before the last dot, so EDIT.EXE gives EDIT; a name with no dot gives an empty
  // base, not the whole name.
  const int dot = LastPos(".", name);
  return dot == 0 ? ShortText() : name.Sub(1, dot - 1);
}

ShortText ProgramDir() {
  const ShortText path(dos::ProgramPath());
  // Everything up to and including the last backslash, so the result ends in a backslash whenever
  // the path has one.
  return path.Sub(1, LastPos("\\", path));
}

int EnvCount() { return static_cast<int>(dos::EnvironmentStrings().size()); }

ShortText EnvStr(int index) {
  // Indexes count from 1; anything outside 1 to EnvCount gives empty text.
  if (index < 1 || index > EnvCount()) return {};
  return ShortText(dos::EnvironmentStrings()[index - 1]);
}

ShortText GetEnv(const ShortText& name) {
  for (const auto& entry : dos::EnvironmentStrings()) {
    const std::string_view text(entry);
    // The name must match case for case and be followed directly by =, so PATH does not match
    // PATHEXT. The first matching entry wins, and an entry of NAME= gives empty text, as an absent
    // one does.
    if (text.size() > std::size_t(name.Length()) && text.substr(0, name.Length()) == name.View() &&
        text[name.Length()] == '=') {
      return ShortText(text.substr(name.Length() + 1));
    }
  }
  return {};
}

ShortText ExpandPath(const ShortText& original) {
  // An absolute host path takes the drive that holds it, whatever the current drive.
  // Outside every drive it has no DOS form and stays as written, so every DOS call made
  // with it fails with "path not found".
  if (dos::IsHostPath(original.View())) {
    const std::string dos_path = dos::DosPathOfHostPath(original.View());
    return dos_path.empty() ? original : UpperCase(ShortText(dos_path));
  }
  // Forward slashes become backslashes, then the cases below apply in turn. Empty text means the
  // current directory, returned without uppercasing or normalising. A leading backslash takes the
  // current drive. No colon at position 2 makes the path relative to the current directory. D: or
  // D:X is relative to drive D's current directory, and a letter outside A to Z falls back to the
  // current drive. D:\X is already absolute. With C:\WORK current, ..\DOC becomes C:\DOC.
  const ShortText path = ReplaceText(original, "/", "\\", true);
  if (path.Empty()) return CurrentDirectoryOf(dos::CurrentDrive());
  ShortText full;
  if (path.At(1) == '\\') {
    // Sub(1, 2) keeps only the drive letter and colon of the root.
    full = DriveRoot(dos::CurrentDrive()).Sub(1, 2);
    AppendCapped(full, path);
  } else if (path.At(2) != ':') {
    full = JoinDirectory(CurrentDirectoryOf(dos::CurrentDrive()), path);
  } else if (path.At(3) != '\\') {
    const char letter = UpperCase(path.Sub(1, 1)).At(1);
    const int drive = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : dos::CurrentDrive();
    full = path.Length() == 2 ? CurrentDirectoryOf(drive)
                              : JoinDirectory(CurrentDirectoryOf(drive), path.Sub(3, 255));
  } else {
    full = path;
  }
  return Normalise(UpperCase(full));
}

ShortText DirWithSlash(const ShortText& path) { return AddSlash(ExpandPath(path)); }

ShortText StripTrailingSlash(const ShortText& path) {
  return path.At(path.Length()) == '\\' ? path.Sub(1, path.Length() - 1) : path;
}

ShortText AddSlash(const ShortText& path) {
  ShortText result = path;
  // Empty text becomes a lone backslash.
  if (result.Empty() || result.At(result.Length()) != '\\') result.Append('\\');
  return result;
}

ShortText DirOf(const ShortText& path) {
  const ShortText dos_path = ReplaceText(path, "/", "\\", true);
  const int slash = LastPos("\\", dos_path);
  // The path is not expanded: the result is its own directory part up to and including the last
  // separator, uppercased and trimmed, or empty when it has no separator.
  return slash == 0 ? ShortText() : Trim(UpperCase(dos_path.Sub(1, slash)));
}

bool PathExists(const ShortText& path) {
  return FindsEntry(ExpandPath(path), [](const SearchRec&) { return true; });
}

bool FileExists(const ShortText& path) {
  // An entry with the directory attribute does not count, so a directory of that name gives false.
  return FindsEntry(ExpandPath(path),
                    [](const SearchRec& rec) { return (rec.Attr & kDirectoryAttr) == 0; });
}

bool DirExists(const ShortText& path) {
  ShortText pattern = DirWithSlash(path);
  // A directory is found by listing *.* inside it, not by looking up its own entry.
  pattern.Append("*.*");
  return FindsEntry(pattern, [](const SearchRec&) { return true; });
}

std::uint16_t MakeDirTree(const ShortText& path) {
  const ShortText full = DirWithSlash(path);
  // A host path that no drive holds kept its host form: there is nothing to walk.
  if (dos::IsHostPath(full.View())) return dos::kPathNotFound;
  // The drive's root always exists; the walk starts below it.
  for (int at = PosFrom("\\", full, 1) + 1; at <= full.Length(); ++at) {
    if (full.At(at) != '\\') continue;
    const ShortText directory = full.Sub(1, at - 1);
    if (DirExists(directory)) continue;
    const dos::DosCode code = dos::MakeDirectory(directory.View());
    // The first directory that cannot be made stops the walk with its code; levels already made
    // stay in place.
    if (code != dos::kSuccess) return code;
  }
  return 0;
}

void FindFirst(const ShortText& path, std::uint8_t attr, SearchRec& rec) {
  // rec.Reserved carries the search state, so FindNext must be given the same record that
  // FindFirst filled.
  FillSearchRec(dos::FindFirstFile(path.View(), attr, rec.Reserved), rec);
}

void FindNext(SearchRec& rec) { FillSearchRec(dos::FindNextFile(rec.Reserved), rec); }

bool IsOptionArgument(const ShortText& argument) {
  // An argument that starts with the switch character is still treated as a file name when it is a
  // host path.
  return argument.At(1) == SwitchChar && !dos::IsHostPath(argument.View());
}

int CurrentDrive() { return dos::CurrentDrive(); }

ShortText GetDir() { return CurrentDirectoryOf(dos::CurrentDrive()); }

void ChDir(const ShortText& path) {
  const ShortText full = ExpandPath(path);
  // The drive is read from the first letter, and it counts only when a colon follows that letter
  // and the drive is mapped.
  const int drive = UpperCase(full.Sub(1, 1)).At(1) - 'A' + 1;
  if (full.At(2) != ':' || !dos::DriveMapped(drive)) {
    DosError = dos::kPathNotFound;
    return;
  }
  DosError = dos::ChangeDirectory(full.View());
  // The current drive changes only after the directory change succeeds.
  if (DosError == 0) dos::SetCurrentDrive(drive);
}

bool DriveValid(int drive) {
  // DosError is set before the query, so any failure reports kInvalidDrive rather than the code
  // the query gave.
  DosError = dos::kInvalidDrive;
  const std::uint16_t answer = dos::IoctlRemovable(drive);
  // An answer of 0 or 1 describes the drive; anything higher is an error code.
  if (answer > 1) return false;
  DosError = 0;
  return true;
}

bool DriveRemovable(int drive) {
  const std::uint16_t answer = dos::IoctlRemovable(drive);
  // An error code above 1 goes into DosError, and the drive then counts as not removable.
  DosError = answer > 1 ? answer : 0;
  return answer == 0;
}

bool DriveRemote(int drive) {
  std::uint16_t attributes = 0;
  dos::IoctlDeviceAttributes(drive, attributes);
  DosError = 0;
  // DosError is cleared whatever the query returned.
  return (attributes & 0x1000) != 0;
}

bool DriveIsCDROM(int drive) {
  std::uint16_t count = 0, first = 0;
  dos::CdromDrives(count, first);
  DosError = 0;
  // `first` counts drives from 0 and `drive` counts from 1: with first 3 and count 2, drives 4 and
  // 5 are CD-ROMs.
  return count != 0 && drive >= first + 1 && drive <= first + count;
}

void GetDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
             std::uint16_t& day_of_week) {
  const dos::DosDate date = dos::GetDate();
  year = date.year;
  month = date.month;
  day = date.day;
  day_of_week = date.day_of_week;
}

void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
             std::uint16_t& hundredths) {
  const dos::DosTime time = dos::GetTime();
  hour = time.hour;
  minute = time.minute;
  second = time.second;
  hundredths = time.hundredths;
}

void UnpackTime(std::uint32_t packed, DateTime& dt) {
  // The packed DOS form holds seven bits of years since 1980, then four bits of month, five of
  // day, five of hour, six of minute and five of two-second units, so a low field of 29 gives 58
  // seconds.
  dt.Year = static_cast<std::uint16_t>((packed >> 25) + 1980);
  dt.Month = static_cast<std::uint16_t>(packed >> 21 & 0x0F);
  dt.Day = static_cast<std::uint16_t>(packed >> 16 & 0x1F);
  dt.Hour = static_cast<std::uint16_t>(packed >> 11 & 0x1F);
  dt.Min = static_cast<std::uint16_t>(packed >> 5 & 0x3F);
  dt.Sec = static_cast<std::uint16_t>((packed & 0x1F) * 2);
}

std::uint32_t GetIntVector(std::uint8_t number) { return machine::GetInterruptVector(number); }

void SetFileAttr(const TFile& file, std::uint8_t attr) {
  DosError = dos::SetFileAttributes(file.DosFileName().View(), attr);
}

void SetFileTime(const TFile& file, std::uint32_t packed) {
  // Needs an open file; a closed one gives kInvalidHandle and no call is made.
  DosError = (file.Flags() & TAbstractFile::kOpen) ? dos::SetFileTime(file.Handle(), packed)
                                                   : dos::kInvalidHandle;
}

void CommitFile(const TFile& file) {
  DosError = (file.Flags() & TAbstractFile::kOpen) ? dos::CommitFile(file.Handle()) : dos::kInvalidHandle;
}

bool HoldFile(const ShortText& path, int seconds) {
  // The seconds are passed on as a std::chrono duration; the result is true only when the call
  // reports 0.
  DosError = dos::HoldFile(path.View(), std::chrono::seconds(seconds));
  return DosError == 0;
}

bool HoldForWriting(const ShortText& path, int seconds) {
  DosError = dos::HoldForWriting(path.View(), std::chrono::seconds(seconds));
  return DosError == 0;
}

bool IsDevice(const TFile& file) {
  // A closed file never counts as a device, and DosError is left as it was.
  return (file.Flags() & TAbstractFile::kOpen) && dos::IsDevice(file.Handle());
}

bool IsCharacterDevice(const TFile& file) {
  return (file.Flags() & TAbstractFile::kOpen) && dos::IsCharacterDevice(file.Handle());
}

bool SameFile(const ShortText& a, const ShortText& b) { return dos::SameHostFile(a.View(), b.View()); }

}  // namespace velkore
