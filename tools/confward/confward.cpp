// CONFWARD: reads, changes, prints and writes settings files from the command line. Its
// arguments run strictly left to right as a small script (quoted arguments reach across
// parameters and across the lines of options files).
//
// Exit codes go through Halt, so the fatal error report shows them. READ and WRITE hold
// their file for writing (HoldForWriting, up to 5 seconds: a lock file ".NAME.lock"
// beside it, which a user who may only read the file cannot take; file_hold.h) before
// reading or writing it, READ before it looks whether the file is there, so runs changing
// or creating one file at the same moment all keep their update; when another writer
// holds it longer, "File in use by another program: NAME" is printed and the run ends
// with 100 (READ) or 101 (WRITE). A file of 2 GiB or more is past the sizes DOS tells:
// READ refuses it, "File too large: NAME" and 100, rather than read it as empty.
//
// A nested FILE meets the shared, open options file in Assign and ends with 5 (Reset is
// not tried after a failed Assign). EXPORT checks the close of each line as it checks the
// write: a full disk found there ends the run with 160 too. PAUSE takes a key from the
// terminal, or from standard input when that is not one (its end goes on); its prompt is
// written over on a terminal and ended as a line in a pipe.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config_file.h"
#include "dos_services.h"
#include "events.h"
#include "exit_chain.h"
#include "file_object.h"
#include "list_unit_start.h"
#include "machine_services.h"
#include "option_table.h"
#include "platform_start.h"
#include "standard_options.h"
#include "text_output.h"
#include "text_screen.h"

namespace velkore::confward {
namespace {

constexpr char kQuote = '"';

// `lead` followed by the name in quotes.
ShortText Quoted(const char* lead, const ShortText& name) {
  ShortText text(lead);
  text.Append(kQuote);
  AppendCapped(text, name);
  text.Append(kQuote);
  return text;
}

ShortText Joined(const char* lead, const ShortText& name, const char* tail = "") {
  ShortText text(lead);
  AppendCapped(text, name);
  AppendCapped(text, tail);
  return text;
}

// How long a file another program is changing is waited for.
constexpr int kHoldSeconds = 5;

std::vector<ShortText> HelpLines() {
  std::vector<ShortText> lines;
  for (const char* line :
       {"Usage: CONFWARD FILE [options...]", "",
        "Vantorel Configuration File Toolkit (CONFWARD) is for manipulating Korvane",
        "text based data files. These files are similar to windows INI files and",
        "may also be edited using a simple text editor."}) {
    lines.emplace_back(line);
  }
  bool last_empty = false;
  for (const OptionRow& row : OptionTable()) {
    const bool empty = row.option == Option::kNone;
    if (empty && last_empty) continue;
    lines.push_back(empty ? ShortText() : HelpLine(row));
    last_empty = empty;
  }
  return lines;
}

std::string UsageText() {
  return LinesText(HelpLines());
}

const machine::ProgramUsage kUsage(UsageText);

// One run of the option script: the settings tree, the files it exports to and reads
// options from, and the selection and switches the options work on. Fail and Stop end
// the program from inside it, its objects released first.
class ScriptRun {
 public:
  ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // The exit code of a run that was not ended from inside.
  int Run(int argc, char** argv);

 private:
  // Where the lines of the PRINT and EXPORT layout go, each with its line end.
  using LineOut = void (ScriptRun::*)(std::string_view line_and_end);

  void Print(const ShortText& line);
  void Report(const ShortText& message);
  [[noreturn]] void Fail(int code);
  void Hold(const ShortText& name, int code);
  void ResetSelection();
  void PauseForKey();
  void PrintHelpLine(const ShortText& line);
  void PrintHelp();
  std::string_view LayoutLine(std::initializer_list<std::string_view> pieces);
  void PrintLayoutLine(std::string_view line_and_end);
  void KeyLines(std::string_view name, std::span<const std::string_view> values, LineOut out);
  void KeyLines(const TListItem& key, LineOut out);
  void SectionLines(const TListItem& section, LineOut out);
  void RestoreSection();
  void ShowSelection(LineOut out, const char* missing_key, bool missing_always,
                     const ShortText& no_data);
  void HaltOnExportError();
  void ExportLine(std::string_view line_and_end);
  ShortText FileEmpty();
  void List();
  void Read(const ShortText& value);
  void Erase();
  void RequireKey();
  void Append(const ShortText& value);
  void CollectWord(const ShortText& word, bool lone_quote_closes);
  void CollectWords(const ShortText& line);
  void ProcessOptionsFile(const ShortText& name);
  void CarryOut(Option option, const ShortText& value);
  void ProcessArgument(const ShortText& argument);

  // Held by pointer so that Fail can release them before Halt, which never returns.
  std::unique_ptr<TConfigFile> config_ = std::make_unique<TConfigFile>("");
  std::unique_ptr<TFile> export_file_ = std::make_unique<TFile>();
  std::unique_ptr<TFile> options_file_ = std::make_unique<TFile>();
  bool verbose_ = false;
  const OptionRow* pending_option_ = nullptr;
  bool switch_state_ = true;
  ShortText selected_section_;
  ShortText selected_key_;
  bool comment_run_ = false;
  ShortText argument_buffer_;
  int page_lines_ = 0;
  // Reused for every line: a listing makes one for every key.
  std::string print_line_;
  std::string layout_line_;
};

ScriptRun::ScriptRun() {
  config_->Clear();
  config_->FileName = ShortText();
  config_->ClearOnLoad = false;
  config_->FollowMerge = false;
  // A run reads a whole file to change or show a few keys of it.
  config_->PackSections = true;
}

// The line and its end in one write: the text device then takes a listing's line at one
// call, not two.
void ScriptRun::Print(const ShortText& line) {
  print_line_.assign(line.View());
  print_line_ += '\n';
  WriteOutput(print_line_);
}

void ScriptRun::Report(const ShortText& message) {
  if (verbose_) Print(message);
}

// Ends the program with `code`; unwritten changes are lost.
void ScriptRun::Fail(int code) {
  config_.reset();
  export_file_.reset();
  options_file_.reset();
  Halt(code);
}

// Holds the settings file from reading it to writing it back, after another CONFWARD
// (or any program that asks) has finished with it, so no update of theirs is written
// over; ends with `code` when they take longer than the wait.
void ScriptRun::Hold(const ShortText& name, int code) {
  if (HoldForWriting(name, kHoldSeconds)) return;
  Print(Joined("File in use by another program: ", name));
  Fail(code);
}

void ScriptRun::ResetSelection() {
  pending_option_ = nullptr;
  switch_state_ = true;
  selected_section_ = ShortText();
  selected_key_ = ShortText();
  comment_run_ = false;
}

// Shows the prompt and waits for a key or a mouse button; the prompt is then erased.
void ScriptRun::PauseForKey() {
  WriteOutput("press a key to continue");
  WaitInputText(false);
  GotoXY(1, WhereY());
  ClrEol();
}

// The help pages by the terminal's height, the last row kept for the prompt: a page holds
// 23 lines on 25 rows. Output to a pipe or a file is not paged, since nobody could see
// the prompt there.
void ScriptRun::PrintHelpLine(const ShortText& line) {
  ++page_lines_;
  const int rows = machine::console::TerminalRows();
  if (rows > 2 && page_lines_ == rows - 1) {
    PauseForKey();
    page_lines_ = 1;
  }
  Print(line);
}

void ScriptRun::PrintHelp() {
  for (const ShortText& line : HelpLines()) PrintHelpLine(line);
}

// A line of the layout from its pieces, cut where a line of text ends (ShortText's
// length), as joining them as ShortTexts would cut it, and its line end; built in place,
// as a listing makes one for every key.
std::string_view ScriptRun::LayoutLine(std::initializer_list<std::string_view> pieces) {
  layout_line_.clear();
  for (const std::string_view piece : pieces) layout_line_.append(piece);
  if (layout_line_.size() > ShortText::kMaxLength) layout_line_.resize(ShortText::kMaxLength);
  layout_line_ += '\n';
  return layout_line_;
}

void ScriptRun::PrintLayoutLine(std::string_view line_and_end) { WriteOutput(line_and_end); }

// The key's lines of the PRINT and EXPORT layout.
void ScriptRun::KeyLines(std::string_view name, std::span<const std::string_view> values,
                         LineOut out) {
  if (values.empty()) {
    (this->*out)(LayoutLine({name, "="}));
    return;
  }
  (this->*out)(LayoutLine({"     ", name, "=", values[0]}));
  for (const std::string_view value : values.subspan(1)) {
    (this->*out)(LayoutLine({"          +=", value}));
  }
}

void ScriptRun::KeyLines(const TListItem& key, LineOut out) {
  std::vector<std::string_view> values;
  for (const TListItem* value = key.First; value != nullptr; value = value->Next) {
    values.push_back(value->NameView());
  }
  KeyLines(key.NameView(), values, out);
}

// Packed sections are shown as they are, without opening them.
void ScriptRun::SectionLines(const TListItem& section, LineOut out) {
  (this->*out)(LayoutLine({"[", section.NameView(), "]"}));
  config_->VisitKeys(section,
                     [this, out](std::string_view name, std::span<const std::string_view> values) {
                       KeyLines(name, values, out);
                     });
}

// Makes the selected section current again after showing a section; none when none is
// selected. Showing a key or listing section names leaves the current section alone.
void ScriptRun::RestoreSection() {
  if (selected_section_.Empty()) {
    config_->Section = nullptr;
  } else {
    config_->OpenSection(selected_section_);
  }
}

// PRINT and EXPORT: the selected key, else the selected section, else everything.
// `missing_key` and `no_data` are the messages for a key that is not there (shown only
// when `missing_always` or verbose) and for an empty tree.
void ScriptRun::ShowSelection(LineOut out, const char* missing_key, bool missing_always,
                              const ShortText& no_data) {
  if (!selected_key_.Empty()) {
    if (const TListItem* key = config_->FindKey(selected_key_)) {
      KeyLines(*key, out);
    } else if (missing_always || verbose_) {
      Print(Joined(missing_key, selected_key_, " not present."));
    }
  } else if (!selected_section_.Empty()) {
    config_->OpenSection(selected_section_);
    SectionLines(*config_->Section, out);
    RestoreSection();
  } else if (config_->Root.First == nullptr) {
    Print(no_data);
  } else {
    for (const TListItem* section = config_->Root.First; section; section = section->Next) {
      SectionLines(*section, out);
    }
    RestoreSection();
  }
}

// An export that cannot be written ends the program at once with the file's code; the
// objects are left as they are.
void ScriptRun::HaltOnExportError() {
  if (const std::uint16_t code = export_file_->LastError(); code != 0) Halt(code);
}

void ScriptRun::ExportLine(std::string_view line_and_end) {
  const ShortText line(line_and_end.substr(0, line_and_end.size() - 1));
  const ShortText name = config_->FileName.Empty() ? ShortText("NONAME.CFG") : config_->FileName;
  if (!(export_file_->FileName() == name)) Report(Joined("Export Filename is ", name));
  export_file_->Assign(name);
  if (FileExists(name)) {
    export_file_->Reset();
    export_file_->SeekToEnd();
  } else {
    export_file_->Rewrite();
  }
  export_file_->WriteLine(line);
  HaltOnExportError();
  // The close counts as part of the write: gathered bytes that find the disk full are
  // only lost there.
  export_file_->Close();
  HaltOnExportError();
}

ShortText ScriptRun::FileEmpty() { return Joined("File ", config_->FileName, " is empty."); }

void ScriptRun::List() {
  if (!selected_key_.Empty()) {
    if (const TListItem* key = config_->FindKey(selected_key_)) {
      for (const TListItem* value = key->First; value != nullptr; value = value->Next) {
        Print(value->GetName());
      }
    } else {
      Report(Joined("Key ", selected_key_, " not present."));
    }
  } else if (!selected_section_.Empty()) {
    config_->OpenSection(selected_section_);
    for (const TListItem* key = config_->Section->First; key != nullptr; key = key->Next) {
      Print(key->GetName());
    }
    RestoreSection();
  } else if (config_->Root.First == nullptr) {
    Print(FileEmpty());
  } else {
    for (const TListItem* section = config_->Root.First; section != nullptr;
         section = section->Next) {
      Print(Joined("[", section->GetName(), "]"));
    }
  }
}

void ScriptRun::Read(const ShortText& value) {
  const ShortText name = UpperCase(value);
  ShortText remembered = config_->FileName;
  if (remembered.Empty()) {
    remembered = name;
    config_->FileName = name;
  }
  // Held before it is looked for: a run that finds no file may create it, and another
  // run creating it meanwhile would lose its update.
  Hold(name, 100);
  if (!FileExists(name)) {
    Print(Joined("File not found: ", name));
    return;
  }
  config_->FileName = name;
  Report(Joined("Reading ", name));
  const bool had_sections = config_->Root.First != nullptr;
  if (!config_->Load()) {
    if (config_->TooLarge) Print(Joined("File too large: ", config_->FileName));
    Fail(100);
  }
  config_->FileName = remembered;
  if (had_sections) config_->Modified = true;
}

void ScriptRun::Erase() {
  if (!selected_key_.Empty()) {
    config_->DeleteKey(selected_key_);
    Report(Quoted("Removing key ", selected_key_));
    selected_key_ = ShortText();
  } else if (!selected_section_.Empty()) {
    // The current section goes; after a READ there is none, and nothing is deleted.
    config_->DeleteSection();
    Report(Quoted("Removing section ", selected_section_));
    ResetSelection();
  } else {
    Report("Removing all data.");
    config_->Clear();
    ResetSelection();
  }
}

void ScriptRun::RequireKey() {
  if (selected_key_.Empty()) Fail(kExitBadParameter);
}

void ScriptRun::Append(const ShortText& value) {
  RequireKey();
  if (TListItem* key = config_->FindKey(selected_key_)) {
    key->Add(new TListItem(value));
  } else {
    config_->SetValue(selected_key_, value);
  }
  config_->Modified = true;
  Report(Quoted("Appending ", value));
}

// Adds a word to the argument being collected, and processes the argument once it is
// whole: at once when it does not start with a quote character, else when it ends with
// one. A lone quote character closes itself on the command line, not in options files.
void ScriptRun::CollectWord(const ShortText& word, bool lone_quote_closes) {
  argument_buffer_.Append(' ');
  AppendCapped(argument_buffer_, word);
  argument_buffer_ = Trim(argument_buffer_);
  const int length = argument_buffer_.Length();
  ShortText argument;
  if (argument_buffer_.At(1) != kQuote) {
    argument = argument_buffer_;
  } else if (argument_buffer_.At(length) == kQuote && (length > 1 || lone_quote_closes)) {
    argument = length > 1 ? argument_buffer_.Sub(2, length - 2) : ShortText();
  } else {
    return;
  }
  argument_buffer_ = ShortText();
  ProcessArgument(argument);
}

// Feeds the words of a line of an options file to the argument collector.
void ScriptRun::CollectWords(const ShortText& line) {
  ShortText rest = line;
  while (!rest.Empty()) {
    const ShortText word = Trim(SplitFirst(" ", rest));
    if (!word.Empty()) CollectWord(word, false);
  }
}

void ScriptRun::ProcessOptionsFile(const ShortText& name) {
  argument_buffer_ = ShortText();
  Report(Joined("Parse options from ", name));
  // The object is shared: a nested FILE meets the open file in Assign and ends with 5.
  options_file_->Assign(name);
  if (!options_file_->Failed()) options_file_->Reset();
  if (const std::uint16_t code = options_file_->LastError(); code != 0) {
    options_file_->Close();
    Fail(code);
  }
  while (!options_file_->EndOfFile()) {
    ShortText line;
    options_file_->ReadLine(line, 255);
    if (const std::uint16_t code = options_file_->LastError(); code != 0) Fail(code);
    CollectWords(line);
  }
  if (!argument_buffer_.Empty()) {
    const ShortText argument = argument_buffer_;
    argument_buffer_ = ShortText();
    ProcessArgument(argument);
  }
  options_file_->Close();
}

void ScriptRun::CarryOut(Option option, const ShortText& value) {
  switch (option) {
    case Option::kNone: break;
    case Option::kVerbose:
      verbose_ = switch_state_;
      Print(Joined("Verbose ", BoolStr(switch_state_)));
      break;
    case Option::kHelp:
      Report("Print help text.");
      PrintHelp();
      break;
    case Option::kComment:
      if (verbose_) {
        if (!comment_run_) {
          Print("");
          Print(Joined("Comment: ", value));
        } else {
          Print(Joined("         ", value));
        }
      }
      comment_run_ = true;
      break;
    case Option::kRead: Read(value); break;
    case Option::kWrite:
      if (config_->FileName.Empty()) config_->FileName = "NONAME.CFG";
      Report(Joined("Writing ", config_->FileName));
      Hold(config_->FileName, 101);
      if (!config_->Write()) Fail(101);
      break;
    case Option::kOutput:
      config_->FileName = UpperCase(value);
      Report(Joined("Set output to ", config_->FileName));
      break;
    case Option::kAutoMerge:
      config_->FollowMerge = switch_state_;
      Report(Joined("Automerge ", BoolStr(switch_state_)));
      break;
    case Option::kSection: {
      selected_key_ = ShortText();
      selected_section_ = UpperCase(value);
      const bool exists = config_->Root.Find(UpperCase(Trim(selected_section_))) != nullptr;
      Report(Quoted(exists ? "Select section " : "Create section ", selected_section_));
      config_->OpenSection(selected_section_);
      break;
    }
    case Option::kKey:
      selected_key_ = UpperCase(value);
      Report(Quoted("Select key ", selected_key_));
      break;
    case Option::kData:
      RequireKey();
      config_->SetValue(selected_key_, value);
      Report(Quoted("Setting data ", value));
      break;
    case Option::kAppend: Append(value); break;
    case Option::kUnselect:
      ResetSelection();
      Report("Unselecting section and key");
      break;
    case Option::kExport:
      ShowSelection(&ScriptRun::ExportLine, "Export Key ", false, "Export no data.");
      break;
    case Option::kErase: Erase(); break;
    case Option::kPrint:
      ShowSelection(&ScriptRun::PrintLayoutLine, "Key ", true, FileEmpty());
      break;
    case Option::kList: List(); break;
    case Option::kFile:
      ResetSelection();
      ProcessOptionsFile(value);
      ResetSelection();
      break;
    case Option::kPause: PauseForKey(); break;
    case Option::kStop:
      if (verbose_) WriteOutput("***** ");
      Print("Stop command issued.");
      Fail(0);
  }
}

void ScriptRun::ProcessArgument(const ShortText& argument) {
  if (pending_option_ != nullptr) {
    const Option option = pending_option_->option;
    pending_option_ = nullptr;
    CarryOut(option, argument);
    return;
  }
  if (argument.Length() >= 2 && !IsOptionArgument(argument)) {
    CarryOut(Option::kRead, argument);
    return;
  }
  if (!IsOptionArgument(argument)) Fail(kExitBadParameter);
  ShortText name = UpperCase(argument.Sub(2, ShortText::kMaxLength));
  bool marked = false;
  if (name.At(name.Length()) == '+') {
    name = name.Sub(1, name.Length() - 1);
    marked = true;
  }
  switch_state_ = true;
  if (name.At(name.Length()) == '-') {
    name = name.Sub(1, name.Length() - 1);
    switch_state_ = false;
    marked = true;
  }
  const OptionRow* row = FindOption(name);
  if (row == nullptr) Fail(kExitBadParameter);
  if (marked && !row->plus_minus) Fail(1);
  if (row->option != Option::kComment) comment_run_ = false;
  if (row->takes_value) {
    pending_option_ = row;
  } else {
    CarryOut(row->option, ShortText());
  }
}

int ScriptRun::Run(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp();
    Fail(0);
  }
  // A quoted argument may span several parameters.
  for (int i = 1; i < argc; ++i) CollectWord(ShortText(argv[i]), true);
  if (!argument_buffer_.Empty() || pending_option_ != nullptr) Fail(kExitBadParameter);
  if (config_->Modified) Print("Warning there changes to not saved.");
  return 0;
}

}  // namespace
}  // namespace velkore::confward

int main(int argc, char** argv) {
  using namespace velkore;
  StartPlatform(argc, argv, machine::DisplayUse::kConsole, true);
  StartListUnit();
  int code = 0;
  {
    confward::ScriptRun run;
    code = run.Run(argc, argv);
  }
  Halt(code);
}
