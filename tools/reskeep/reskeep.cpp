// RESKEEP: manages the resource block behind a file. Its arguments run left to right as a
// small script; G runs more of them from a file. Every way out closes the container
// through the exit chain. An instruction file that is already running (by its full path)
// is refused with "Error (#1), instruction file "X" would run itself" (key LOOP) and exit
// code 1; instruction files are opened read-only. Sizes print unsigned, and a failed
// close at the end is reported.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos_files.h"
#include "dos_services.h"
#include "ending_signals.h"
#include "exit_chain.h"
#include "import_record.h"
#include "machine_services.h"
#include "message_catalogue.h"
#include "recorded_container.h"
#include "resource_file.h"
#include "runtime_start.h"
#include "standard_options.h"
#include "text_output.h"

#ifndef RESKEEP_BUILD_DATE
#error "the build gives RESKEEP_BUILD_DATE, as YYYY-MM-DD"
#endif

namespace velkore::reskeep {
namespace {

using Words = std::function<ShortText(int index)>;

// How long a run that changes a container waits while another program changes it.
constexpr int kHoldSeconds = 5;

void Print(const ShortText& line) { WriteOutputLine(line.View()); }

// The block's sizes are unsigned: 4,294,967,295 bytes, never -1.
ShortText Unsigned(std::uint64_t value) { return ShortText(std::to_string(value)); }

// The help's lines, "$" in the first taken by the program's name and in the others by
// the switch character; none when the catalogue has no help.
std::vector<ShortText> HelpLines(const ShortText& name, char switch_char) {
  ShortText title = MessageText("PROG.TITLE");
  title.Append(", ");
  AppendCapped(title, FormatMessage("PROG.VERSION", RESKEEP_BUILD_DATE));
  std::vector<ShortText> lines = {title, MessageText("PROG.DESC"), ShortText()};
  ShortText line;
  for (int i = 0;; ++i) {
    ShortText key("HELP.");
    key.Append(IntStr(i).View());
    if (!LookupMessage(key, line)) {
      if (i == 0) return {};
      break;
    }
    const ShortText insert = i == 0 ? name : ShortText(std::string_view(&switch_char, 1));
    lines.push_back(ReplaceText(line, "$", insert, true));
  }
  lines.emplace_back();
  return lines;
}

[[noreturn]] void PrintHelp() {
  const std::vector<ShortText> lines = HelpLines(ProgramBaseName(), SwitchChar);
  if (lines.empty()) Halt(1);
  for (const ShortText& line : lines) Print(line);
  Halt(0);
}

// --help comes before the machine has read its settings: the built-in messages, with
// the name and switch character a program starts with.
std::string UsageText() {
  return LinesText(HelpLines(MessageText("PROG.NAME"), '/'));
}

const machine::ProgramUsage kUsage(UsageText);

// The progress line of an import or export: the name and a percentage, rewritten in
// place with backspaces until it reaches 100. A pipe or a log file, where nothing can be
// written over, gets the finished line alone.
ResourceProgress ProgressLine(const char* key) {
  const bool on_terminal = machine::console::IsTerminal();
  // The same percentages come back file after file: each one's text is kept from the last.
  return [key, on_terminal, written = 0, percent_shown = -1, percent_text = ShortText()](
             const ShortText& name, int percent, std::uint32_t) mutable {
    if (!on_terminal && percent != 100) return true;
    if (percent != percent_shown) {
      percent_text = FormatMessage("PERCENT", IntStr(percent));
      percent_shown = percent;
    }
    ShortText text = FormatMessage(key, name);
    text.Append(' ');
    AppendCapped(text, percent_text);
    if (percent != 0 && written != 0) {
      const std::string erase = std::string(written, '\b') + std::string(written, ' ') +
                                std::string(written, '\b');
      WriteOutput(erase);
    }
    WriteOutput(text.View());
    if (percent == 100) {
      WriteOutputLine();
      written = 0;
    } else {
      written = text.Length();
    }
    return true;
  };
}

// Heeds the container's import record (import_record.h): a run that changes the container
// puts it back as its own record says; a run that only reads it reads it, through
// `file`, as the record describes it. Any other record is left as it is, and so is the
// container. The exit code.
int HeedImportRecord(const ShortText& name, bool changing, std::unique_ptr<TAbstractFile>& file) {
  ImportRecord record;
  std::uint16_t status = 0;
  switch (FindImportRecord(name, record, status)) {
    case RecordFound::kNone: break;
    case RecordFound::kNotOwn: Print(FormatMessage("FOREIGN", ImportRecordName(name))); break;
    case RecordFound::kCut:
      // The kill came before the container was touched: the record is only debris, which
      // a run that may change the container clears away.
      if (changing) DropImportRecord(name);
      break;
    case RecordFound::kFailed: Print(ErrorMessage(status, ImportRecordName(name))); return status;
    case RecordFound::kOwn:
      if (!changing) {
        file = std::make_unique<TRecordedContainer>(record);
        return 0;
      }
      status = PutBackAsRecorded(name, record);
      if (status != 0) {
        Print(ErrorMessage(status, name));
        return status;
      }
      Print(FormatMessage("RESTORED", name));
      break;
  }
  file = std::make_unique<TFile>();
  return 0;
}

// Whether a container whose import failed was left in order: readable (the entries
// before the failure behind their trailer) or untouched at `length` bytes.
bool LeftInOrder(const ShortText& name, std::int32_t length) {
  TResourceFile check(name, std::make_unique<TFile>().release());  // the block owns its file
  if (check.OpenBlock()) return true;
  TFile file;
  file.Assign(name);
  file.ResetReadOnly();
  const std::int32_t size = file.FileSize();
  return !file.Failed() && size == length;
}

// One run of the command script: the open container, the permissions and path switch
// the commands have set, and the instruction files running. Every way out of the program
// closes the container (CloseContainer, from the exit chain).
class CommandRun {
 public:
  CommandRun() = default;
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // Carries out word(1) to word(count); word(0) is the program's own path. The exit code.
  int ProcessCommands(int count, const Words& word);
  // Closes the container after the last command; the exit code. A new block's trailer
  // that does not reach the disk fails like any other write.
  int CloseAtEnd();
  // Closes the container, writing a pending trailer.
  void CloseContainer() { container_.reset(); }

 private:
  int ListResources();
  bool PassOverOwnFiles(const ShortText& source);
  std::uint16_t HoldForChanging(const ShortText& name, bool& created);
  int OpenContainer(const ShortText& name);
  int Outcome(bool done, const ShortText& arg);
  int ExportOutcome(bool done, const ShortText& arg);
  std::uint16_t RecordContainer(std::int32_t& length);
  int Import(const ShortText& pattern);
  int RunInstructions(const ShortText& name);
  int RunOption(char option, const ShortText& text, int& i, int count, const Words& word);

  std::unique_ptr<TResourceFile> container_;
  bool allow_create_ = false;
  bool allow_modify_ = false;
  bool allow_append_ = false;
  bool strip_paths_ = false;
  // The instruction files being run, outermost first, as full paths.
  std::vector<ShortText> running_files_;
};

// Lists the entries and their totals; the exit code (0 when the walk ended normally).
int CommandRun::ListResources() {
  ResourceEntry entry;
  std::int32_t files = 0;
  std::uint64_t bytes = 0;
  for (bool found = container_->FirstEntry("", entry); found && container_->GetStatus() == 0;
       found = container_->NextEntry(entry)) {
    ShortText line;
    if (entry.Kind == kFileEntry) {
      line = FormatMessage("TYPE.FILE", entry.Name);
      line.Append(' ');
      AppendCapped(line, FormatMessage("SIZE.FILE", Unsigned(entry.DataSize)));
      ++files;
      bytes += entry.DataSize;
    } else {
      line = FormatMessage("TYPE.UNKNOWN", IntStr(entry.Kind));
      line.Append(' ');
      AppendCapped(line, FormatMessage("SIZE.DATA", Unsigned(entry.Length - 6)));
    }
    Print(line);
  }
  if (container_->GetStatus() != 18) {
    Print(ErrorMessage(container_->GetStatus(), "L"));
    return container_->GetStatus();
  }
  ShortText totals = FormatMessage("COUNT.FILES", IntStr(files));
  totals.Append(' ');
  AppendCapped(totals, FormatMessage("BYTES.FILES", Unsigned(bytes)));
  Print(totals);
  return 0;
}

// A wildcard import leaves out the container, which cannot hold itself (saying so), and
// its import record, which is there only while the import runs.
bool CommandRun::PassOverOwnFiles(const ShortText& source) {
  if (SameFile(source, ImportRecordName(container_->FileName))) return true;
  if (!SameFile(source, container_->FileName)) return false;
  Print(FormatMessage("SKIPPED", source));
  return true;
}

// Holds the container `name` for a run that changes it, waiting while another program
// holds it; a container to be created is made first (empty, never over one another run
// made meanwhile), so that runs creating it take turns too. `created` tells whether
// this run made it. 0 or the status of the wait that was in vain.
std::uint16_t CommandRun::HoldForChanging(const ShortText& name, bool& created) {
  created = false;
  if (allow_create_ && !FileExists(name)) {
    machine::dos::Handle handle = 0;
    created = machine::dos::CreateNewFile(name.View(), 0, handle) == 0 &&
              machine::dos::CloseFile(handle) == 0;
  }
  return HoldFile(name, kHoldSeconds) ? 0 : DosError;
}

// Opens `name` as the container; the exit code. A run that changes it holds it from
// before it looks at the import record until the program ends.
int CommandRun::OpenContainer(const ShortText& name) {
  CloseContainer();
  if (name.Empty() || (!allow_create_ && !FileExists(name))) {
    Print(ErrorMessage(2, name));
    Halt(2);
  }
  const bool changing = allow_create_ || allow_modify_ || allow_append_;
  bool created = false;
  if (changing) {
    if (const std::uint16_t status = HoldForChanging(name, created); status != 0) {
      Print(ErrorMessage(status, name));
      return status;
    }
  }
  std::unique_ptr<TAbstractFile> file;
  if (const int code = HeedImportRecord(name, changing, file); code != 0) return code;
  container_ = std::make_unique<TResourceFile>(name, file.release());  // the block owns its file
  container_->ReadOnly = !changing;
  container_->IgnorePaths = strip_paths_;
  container_->PassOver = [this](const ShortText& source) { return PassOverOwnFiles(source); };
  // A file this run made is as new as one the block's own open would make.
  if (allow_append_ || created) container_->NoAppend = false;
  if (container_->OpenBlock()) return 0;
  Print(ErrorMessage(container_->GetStatus(), name));
  return container_->GetStatus();
}

// The exit code of an operation on the container that answered `done`.
int CommandRun::Outcome(bool done, const ShortText& arg) {
  if (done) return 0;
  Print(ErrorMessage(container_->GetStatus(), arg));
  return container_->GetStatus();
}

// Outcome for an export, which names first the entry it refused to write.
int CommandRun::ExportOutcome(bool done, const ShortText& arg) {
  if (!done && container_->GetStatus() == 5 && !container_->FailedEntry.Empty()) {
    Print(FormatMessage("REFUSED", container_->FailedEntry));
  }
  return Outcome(done, arg);
}

// Records the open container's length and trailer beside it (import_record.h); 0 or
// the status of the write that failed.
std::uint16_t CommandRun::RecordContainer(std::int32_t& length) {
  TAbstractFile& file = *container_->GetFileObject();
  length = file.FileSize();
  unsigned char trailer[kTrailerSize];
  if (!file.Failed() && container_->HasBlock) {
    file.Seek(length - kTrailerSize);
    if (!file.Failed()) file.ReadChecked(trailer, kTrailerSize);
  }
  if (file.Failed()) return file.LastError();
  return KeepImportRecord(container_->FileName, length, container_->HasBlock ? trailer : nullptr);
}

// Adds the files matching `pattern`; the exit code.
int CommandRun::Import(const ShortText& pattern) {
  if (container_->ReadOnly) return Outcome(container_->ImportFiles("", pattern, ProgressLine("IMPORT")), pattern);
  // Held until the record is gone: a signal to stop ends the program only then.
  const machine::ending_signals::Held held;
  std::int32_t length = 0;
  if (const std::uint16_t status = RecordContainer(length); status != 0) {
    Print(ErrorMessage(status, ImportRecordName(container_->FileName)));
    return status;
  }
  const ShortText name = container_->FileName;
  const bool imported = container_->ImportFiles("", pattern, ProgressLine("IMPORT"));
  if (imported || LeftInOrder(name, length)) {
    if (const std::uint16_t status = DropImportRecord(name); status != 0) {
      Print(ErrorMessage(status, ImportRecordName(name)));
      return status;
    }
  }
  // An import a signal cut back is no failure to report: the signal ends the program as
  // soon as the hold is let go.
  if (!imported && machine::ending_signals::Pending()) return 0;
  return Outcome(imported, pattern);
}

int CommandRun::CloseAtEnd() {
  if (container_ == nullptr) return 0;
  container_->TakeStatus();  // what the last walk ended with
  if (container_->CloseBlock()) return 0;
  Print(ErrorMessage(container_->GetStatus(), container_->FileName));
  return container_->GetStatus();
}

// Runs the lines of an instruction file as commands; the exit code.
int CommandRun::RunInstructions(const ShortText& name) {
  if (name.Empty()) {
    Print(ErrorMessage(5, "CON:"));
    Halt(5);
  }
  const ShortText full = ExpandPath(name);
  for (const ShortText& running : running_files_) {
    if (running == full) {
      Print(ErrorWithDetail(1, FormatMessage("LOOP", name)));
      return 1;
    }
  }
  // Instructions are only read, so a read-only file will do.
  TFile file;
  file.Assign(name);
  file.ResetReadOnly();
  if (file.Failed()) return 0;
  running_files_.push_back(full);
  int code = 0;
  while (code == 0 && !file.Failed() && !file.EndOfFile()) {
    ShortText line;
    file.ReadLine(line, 255);
    line = Trim(line);
    if (line.Empty()) continue;
    ShortText program = ProgramDir();
    AppendCapped(program, ProgramFileName());
    std::vector<ShortText> pieces{program};
    for (ShortText rest = line; !rest.Empty();) pieces.push_back(SplitFirst(" ", rest));
    code = ProcessCommands(static_cast<int>(pieces.size()) - 1,
                           [&pieces](int i) { return pieces[std::size_t(i)]; });
  }
  running_files_.pop_back();
  return code;
}

int CommandRun::RunOption(char option, const ShortText& text, int& i, int count, const Words& word) {
  const auto value = [&] { return i <= count ? word(i++) : ShortText(); };
  const bool needs_container = ShortText("EXIKLD").View().find(option) != std::string_view::npos;
  if (needs_container && container_ == nullptr) {
    Print(ErrorMessage(5, "CON:"));
    Halt(5);
  }
  switch (option) {
    case 'R': allow_create_ = allow_modify_ = allow_append_ = false; return 0;
    case 'C': allow_create_ = true; return 0;
    case 'M': allow_modify_ = true; return 0;
    case 'A': allow_append_ = allow_modify_ = true; return 0;
    case 'J':
      strip_paths_ = true;
      if (container_ != nullptr) container_->IgnorePaths = true;
      return 0;
    case 'F': return OpenContainer(value());
    case 'L': return ListResources();
    case 'E': {
      const ShortText pattern = value();
      return ExportOutcome(container_->ExportMatching("", pattern, ProgressLine("EXPORT")), pattern);
    }
    case 'X': return ExportOutcome(container_->ExportAll("", ProgressLine("EXPORT")), "X");
    case 'I': return Import(value());
    case 'K': return Outcome(container_->RemoveAll(), "K");
    case 'G': return RunInstructions(value());
    case 'D': {
      ShortText option_text(std::string_view(&SwitchChar, 1));
      AppendCapped(option_text, text);
      Print(FormatMessage("NOFUNC", option_text));
      return 1;
    }
  }
  ShortText option_text(std::string_view(&SwitchChar, 1));
  AppendCapped(option_text, text);
  Print(ErrorMessage(1, option_text));
  return 1;
}

int CommandRun::ProcessCommands(int count, const Words& word) {
  if (count == 0) PrintHelp();
  for (int i = 0; i <= count; ++i) {
    if (word(i) == ShortText("/?") || UpperCase(word(i)) == ShortText("/H")) PrintHelp();
  }
  for (int i = 1; i <= count;) {
    const ShortText s = UpperCase(word(i));
    if (s.Length() < 2 || s.At(1) != SwitchChar) {
      Print(ErrorMessage(1, s));
      return 1;
    }
    ++i;
    const ShortText text = s.Sub(2, ShortText::kMaxLength);
    if (const int code = RunOption(text.At(1), text, i, count, word); code != 0) return code;
  }
  return 0;
}

}  // namespace
}  // namespace velkore::reskeep

int main(int argc, char** argv) {
  using namespace velkore;
  StartRuntime(argc, argv);
  // Running out of memory ends the program from wherever it happens; it is told as
  // every other failure is, once the container is closed.
  AddExitStep([] {
    if (ExitCode == kExitOutOfMemory) reskeep::Print(reskeep::ErrorMessage(kExitOutOfMemory, ""));
  });
  // Halt never returns, so the run lives on through the exit chain. Every way out closes
  // the container, so a pending trailer is written.
  reskeep::CommandRun run;
  AddExitStep([&run] { run.CloseContainer(); });
  reskeep::LoadLanguage("");
  const int code = run.ProcessCommands(argc - 1, [argv](int i) { return ShortText(argv[i]); });
  Halt(code != 0 ? code : run.CloseAtEnd());
}
