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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config_file.h"
#include "console_stream.h"
#include "display.h"
#include "dos_services.h"
#include "events.h"
#include "exit_chain.h"
#include "file_object.h"
#include "list_unit_start.h"
#include "option_table.h"
#include "platform_start.h"
#include "standard_options.h"
#include "text_output.h"
#include "text_screen.h"

namespace velkore::confward {
namespace {

constexpr char kQuote = '"';

// The program state.
TConfigFile* Config = nullptr;
TFile* ExportFile = nullptr;
TFile* OptionsFile = nullptr;
bool Verbose = false;
const OptionRow* PendingOption = nullptr;
bool SwitchState = true;
ShortText SelectedSection;
ShortText SelectedKey;
bool CommentRun = false;
ShortText ArgumentBuffer;
int PageLines = 0;

void ProcessArgument(const ShortText& argument);

// The line and its end in one write: the text device then takes a listing's line at one
// call, not two.
void Print(const ShortText& line) {
  static std::string text;
  text.assign(line.View());
  text += '\n';
  WriteOutput(text);
}

void Report(const ShortText& message) {
  if (Verbose) Print(message);
}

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

void DestroyObjects() {
  delete Config;
  delete ExportFile;
  delete OptionsFile;
  Config = nullptr;
  ExportFile = OptionsFile = nullptr;
}

// Ends the program with `code`; unwritten changes are lost.
[[noreturn]] void Fail(int code) {
  DestroyObjects();
  Halt(code);
}

// How long a file another program is changing is waited for.
constexpr int kHoldSeconds = 5;

// Holds the settings file from reading it to writing it back, after another CONFWARD
// (or any program that asks) has finished with it, so no update of theirs is written
// over; ends with `code` when they take longer than the wait.
void Hold(const ShortText& name, int code) {
  if (HoldForWriting(name, kHoldSeconds)) return;
  Print(Joined("File in use by another program: ", name));
  Fail(code);
}

void ResetSelection() {
  PendingOption = nullptr;
  SwitchState = true;
  SelectedSection = ShortText();
  SelectedKey = ShortText();
  CommentRun = false;
}

// Shows the prompt and waits for a key or a mouse button; the prompt is then erased.
void PauseForKey() {
  WriteOutput("press a key to continue");
  WaitInputText(false);
  GotoXY(1, WhereY());
  ClrEol();
}

// The help pages by the terminal's height, the last row kept for the prompt: a page holds
// 23 lines on 25 rows. Output to a pipe or a file is not paged, since nobody could see
// the prompt there.
void PrintHelpLine(const ShortText& line) {
  ++PageLines;
  const int rows = machine::console::TerminalRows();
  if (rows > 2 && PageLines == rows - 1) {
    PauseForKey();
    PageLines = 1;
  }
  Print(line);
}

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

void PrintHelp() {
  for (const ShortText& line : HelpLines()) PrintHelpLine(line);
}

std::string UsageText() {
  return LinesText(HelpLines());
}

const machine::ProgramUsage kUsage(UsageText);

// Where the lines of the PRINT and EXPORT layout go, each with its line end.
using LineOut = void (*)(std::string_view line_and_end);

// A line of the layout from its pieces, cut where a line of text ends (ShortText's
// length), as joining them as ShortTexts would cut it, and its line end; built in place,
// as a listing makes one for every key.
std::string_view LayoutLine(std::initializer_list<std::string_view> pieces) {
  static std::string line;
  line.clear();
  for (const std::string_view piece : pieces) line.append(piece);
  if (line.size() > ShortText::kMaxLength) line.resize(ShortText::kMaxLength);
  line += '\n';
  return line;
}

void PrintLayoutLine(std::string_view line_and_end) { WriteOutput(line_and_end); }

// The key's lines of the PRINT and EXPORT layout.
void KeyLines(std::string_view name, std::span<const std::string_view> values, LineOut out) {
  if (values.empty()) {
    out(LayoutLine({name, "="}));
    return;
  }
  out(LayoutLine({"     ", name, "=", values[0]}));
  for (const std::string_view value : values.subspan(1)) out(LayoutLine({"          +=", value}));
}

void KeyLines(const TListItem& key, LineOut out) {
  std::vector<std::string_view> values;
  for (const TListItem* value = key.First; value != nullptr; value = value->Next) {
    values.push_back(value->NameView());
  }
  KeyLines(key.NameView(), values, out);
}

// Packed sections are shown as they are, without opening them.
void SectionLines(const TListItem& section, LineOut out) {
  out(LayoutLine({"[", section.NameView(), "]"}));
  Config->VisitKeys(section,
                    [out](std::string_view name, std::span<const std::string_view> values) {
                      KeyLines(name, values, out);
                    });
}

// Makes the selected section current again after showing a section; none when none is
// selected. Showing a key or listing section names leaves the current section alone.
void RestoreSection() {
  if (SelectedSection.Empty()) {
    Config->Section = nullptr;
  } else {
    Config->OpenSection(SelectedSection);
  }
}

// PRINT and EXPORT: the selected key, else the selected section, else everything.
// `missing_key` and `no_data` are the messages for a key that is not there (shown only
// when `missing_always` or Verbose) and for an empty tree.
void ShowSelection(LineOut out, const char* missing_key, bool missing_always,
                   const ShortText& no_data) {
  if (!SelectedKey.Empty()) {
    if (const TListItem* key = Config->FindKey(SelectedKey)) {
      KeyLines(*key, out);
    } else if (missing_always || Verbose) {
      Print(Joined(missing_key, SelectedKey, " not present."));
    }
  } else if (!SelectedSection.Empty()) {
    Config->OpenSection(SelectedSection);
    SectionLines(*Config->Section, out);
    RestoreSection();
  } else if (Config->Root.First == nullptr) {
    Print(no_data);
  } else {
    for (const TListItem* section = Config->Root.First; section; section = section->Next) {
      SectionLines(*section, out);
    }
    RestoreSection();
  }
}

// An export that cannot be written ends the program at once with the file's code; the
// objects are left as they are.
void HaltOnExportError() {
  if (const std::uint16_t code = ExportFile->LastError(); code != 0) Halt(code);
}

void ExportLine(std::string_view line_and_end) {
  const ShortText line(line_and_end.substr(0, line_and_end.size() - 1));
  const ShortText name = Config->FileName.Empty() ? ShortText("NONAME.CFG") : Config->FileName;
  if (!(ExportFile->FileName() == name)) Report(Joined("Export Filename is ", name));
  ExportFile->Assign(name);
  if (FileExists(name)) {
    ExportFile->Reset();
    ExportFile->SeekToEnd();
  } else {
    ExportFile->Rewrite();
  }
  ExportFile->WriteLine(line);
  HaltOnExportError();
  // The close counts as part of the write: gathered bytes that find the disk full are
  // only lost there.
  ExportFile->Close();
  HaltOnExportError();
}

ShortText FileEmpty() { return Joined("File ", Config->FileName, " is empty."); }

void List() {
  if (!SelectedKey.Empty()) {
    if (const TListItem* key = Config->FindKey(SelectedKey)) {
      for (const TListItem* value = key->First; value != nullptr; value = value->Next) {
        Print(value->GetName());
      }
    } else {
      Report(Joined("Key ", SelectedKey, " not present."));
    }
  } else if (!SelectedSection.Empty()) {
    Config->OpenSection(SelectedSection);
    for (const TListItem* key = Config->Section->First; key != nullptr; key = key->Next) {
      Print(key->GetName());
    }
    RestoreSection();
  } else if (Config->Root.First == nullptr) {
    Print(FileEmpty());
  } else {
    for (const TListItem* section = Config->Root.First; section != nullptr; section = section->Next) {
      Print(Joined("[", section->GetName(), "]"));
    }
  }
}

void Read(const ShortText& value) {
  const ShortText name = UpperCase(value);
  ShortText remembered = Config->FileName;
  if (remembered.Empty()) {
    remembered = name;
    Config->FileName = name;
  }
  // Held before it is looked for: a run that finds no file may create it, and another
  // run creating it meanwhile would lose its update.
  Hold(name, 100);
  if (!FileExists(name)) {
    Print(Joined("File not found: ", name));
    return;
  }
  Config->FileName = name;
  Report(Joined("Reading ", name));
  const bool had_sections = Config->Root.First != nullptr;
  if (!Config->Load()) {
    if (Config->TooLarge) Print(Joined("File too large: ", Config->FileName));
    Fail(100);
  }
  Config->FileName = remembered;
  if (had_sections) Config->Modified = true;
}

void Erase() {
  if (!SelectedKey.Empty()) {
    Config->DeleteKey(SelectedKey);
    Report(Quoted("Removing key ", SelectedKey));
    SelectedKey = ShortText();
  } else if (!SelectedSection.Empty()) {
    // The current section goes; after a READ there is none, and nothing is deleted.
    Config->DeleteSection();
    Report(Quoted("Removing section ", SelectedSection));
    ResetSelection();
  } else {
    Report("Removing all data.");
    Config->Clear();
    ResetSelection();
  }
}

void RequireKey() {
  if (SelectedKey.Empty()) Fail(kExitBadParameter);
}

void Append(const ShortText& value) {
  RequireKey();
  if (TListItem* key = Config->FindKey(SelectedKey)) {
    key->Add(new TListItem(value));
  } else {
    Config->SetValue(SelectedKey, value);
  }
  Config->Modified = true;
  Report(Quoted("Appending ", value));
}

// Adds a word to the argument being collected, and processes the argument once it is
// whole: at once when it does not start with a quote character, else when it ends with
// one. A lone quote character closes itself on the command line, not in options files.
void CollectWord(const ShortText& word, bool lone_quote_closes) {
  ArgumentBuffer.Append(' ');
  AppendCapped(ArgumentBuffer, word);
  ArgumentBuffer = Trim(ArgumentBuffer);
  const int length = ArgumentBuffer.Length();
  ShortText argument;
  if (ArgumentBuffer.At(1) != kQuote) {
    argument = ArgumentBuffer;
  } else if (ArgumentBuffer.At(length) == kQuote && (length > 1 || lone_quote_closes)) {
    argument = length > 1 ? ArgumentBuffer.Sub(2, length - 2) : ShortText();
  } else {
    return;
  }
  ArgumentBuffer = ShortText();
  ProcessArgument(argument);
}

// Feeds the words of a line of an options file to the argument collector.
void CollectWords(const ShortText& line) {
  ShortText rest = line;
  while (!rest.Empty()) {
    const ShortText word = Trim(SplitFirst(" ", rest));
    if (!word.Empty()) CollectWord(word, false);
  }
}

void ProcessOptionsFile(const ShortText& name) {
  ArgumentBuffer = ShortText();
  Report(Joined("Parse options from ", name));
  // The object is shared: a nested FILE meets the open file in Assign and ends with 5.
  OptionsFile->Assign(name);
  if (!OptionsFile->Failed()) OptionsFile->Reset();
  if (const std::uint16_t code = OptionsFile->LastError(); code != 0) {
    OptionsFile->Close();
    Fail(code);
  }
  while (!OptionsFile->EndOfFile()) {
    ShortText line;
    OptionsFile->ReadLine(line, 255);
    if (const std::uint16_t code = OptionsFile->LastError(); code != 0) Fail(code);
    CollectWords(line);
  }
  if (!ArgumentBuffer.Empty()) {
    const ShortText argument = ArgumentBuffer;
    ArgumentBuffer = ShortText();
    ProcessArgument(argument);
  }
  OptionsFile->Close();
}

void CarryOut(Option option, const ShortText& value) {
  switch (option) {
    case Option::kNone: break;
    case Option::kVerbose:
      Verbose = SwitchState;
      Print(Joined("Verbose ", BoolStr(SwitchState)));
      break;
    case Option::kHelp:
      Report("Print help text.");
      PrintHelp();
      break;
    case Option::kComment:
      if (Verbose) {
        if (!CommentRun) {
          Print("");
          Print(Joined("Comment: ", value));
        } else {
          Print(Joined("         ", value));
        }
      }
      CommentRun = true;
      break;
    case Option::kRead: Read(value); break;
    case Option::kWrite:
      if (Config->FileName.Empty()) Config->FileName = "NONAME.CFG";
      Report(Joined("Writing ", Config->FileName));
      Hold(Config->FileName, 101);
      if (!Config->Write()) Fail(101);
      break;
    case Option::kOutput:
      Config->FileName = UpperCase(value);
      Report(Joined("Set output to ", Config->FileName));
      break;
    case Option::kAutoMerge:
      Config->FollowMerge = SwitchState;
      Report(Joined("Automerge ", BoolStr(SwitchState)));
      break;
    case Option::kSection: {
      SelectedKey = ShortText();
      SelectedSection = UpperCase(value);
      const bool exists = Config->Root.Find(UpperCase(Trim(SelectedSection))) != nullptr;
      Report(Quoted(exists ? "Select section " : "Create section ", SelectedSection));
      Config->OpenSection(SelectedSection);
      break;
    }
    case Option::kKey:
      SelectedKey = UpperCase(value);
      Report(Quoted("Select key ", SelectedKey));
      break;
    case Option::kData:
      RequireKey();
      Config->SetValue(SelectedKey, value);
      Report(Quoted("Setting data ", value));
      break;
    case Option::kAppend: Append(value); break;
    case Option::kUnselect:
      ResetSelection();
      Report("Unselecting section and key");
      break;
    case Option::kExport:
      ShowSelection(ExportLine, "Export Key ", false, "Export no data.");
      break;
    case Option::kErase: Erase(); break;
    case Option::kPrint: ShowSelection(PrintLayoutLine, "Key ", true, FileEmpty()); break;
    case Option::kList: List(); break;
    case Option::kFile:
      ResetSelection();
      ProcessOptionsFile(value);
      ResetSelection();
      break;
    case Option::kPause: PauseForKey(); break;
    case Option::kStop:
      if (Verbose) WriteOutput("***** ");
      Print("Stop command issued.");
      Fail(0);
  }
}

void ProcessArgument(const ShortText& argument) {
  if (PendingOption != nullptr) {
    const Option option = PendingOption->option;
    PendingOption = nullptr;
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
  SwitchState = true;
  if (name.At(name.Length()) == '-') {
    name = name.Sub(1, name.Length() - 1);
    SwitchState = false;
    marked = true;
  }
  const OptionRow* row = FindOption(name);
  if (row == nullptr) Fail(kExitBadParameter);
  if (marked && !row->plus_minus) Fail(1);
  if (row->option != Option::kComment) CommentRun = false;
  if (row->takes_value) {
    PendingOption = row;
  } else {
    CarryOut(row->option, ShortText());
  }
}

int Run(int argc, char** argv) {
  Config = new TConfigFile("");
  ExportFile = new TFile();
  OptionsFile = new TFile();
  Config->Clear();
  Config->FileName = ShortText();
  Config->ClearOnLoad = false;
  Config->FollowMerge = false;
  // A run reads a whole file to change or show a few keys of it.
  Config->PackSections = true;
  ResetSelection();
  Verbose = false;
  if (argc < 2) {
    PrintHelp();
    Fail(0);
  }
  // A quoted argument may span several parameters.
  for (int i = 1; i < argc; ++i) CollectWord(ShortText(argv[i]), true);
  if (!ArgumentBuffer.Empty() || PendingOption != nullptr) Fail(kExitBadParameter);
  if (Config->Modified) Print("Warning there changes to not saved.");
  DestroyObjects();
  return 0;
}

}  // namespace
}  // namespace velkore::confward

int main(int argc, char** argv) {
  using namespace velkore;
  StartPlatform(argc, argv, machine::DisplayUse::kConsole, true);
  StartListUnit();
  Halt(confward::Run(argc, argv));
}
