// The path dialog and the open and save dialogs over a real file tree: the paths the
// path list offers and collects, rows clicked and opened, Make Dir, when OK may be
// pressed and what GetFileName then gives, filters and names typed with wildcards.
#include "file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "command_names.h"
#include "dos_drives.h"
#include "dos_services.h"
#include "drive_fixture.h"
#include "event_reference.h"
#include "host_input.h"

namespace {

using namespace velkore;
using namespace window_test;
namespace fs = std::filesystem;

// Copies the text's view into a std::string so gtest can compare and print it.
std::string Text(const ShortText& text) {
  return std::string(text.View());
}

// A command from `sender` handled by `dialog`, as the loop would hand it over.
void Send(TControl& dialog, std::uint16_t command, const void* sender) {
  // Builds the command as the event loop delivers it: the sender travels as an event reference in
  // the message's info. The check afterwards, printed in hex on failure, shows the dialog consumed
  // it.
  TEvent e;
  e.What = EventCommand;
  e.Message = TCommandEventData{command, 0, 0};
  e.Message.SetInfo(ToEventReference(sender));
  dialog.HandleEvent(e);
  EXPECT_EQ(e.What, EventNone) << std::hex << command;
}

// Hands the dialog whatever its controls posted, until none is left.
void DeliverPosted(TControl& dialog) {
  // Drains the queue with GetEvent until it returns EventNone. Non-command events are dropped. A
  // command the dialog handles may post further commands, and the loop picks those up too, so a
  // whole chain runs to its end.
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.What == EventNone) return;
    if (e.What == EventCommand) dialog.HandleEvent(e);
  }
}

class DialogTest : public DriveWindowTest {
 protected:
  // The base SetUp mounts D: first, and the tree goes under drive.root after that. WORK holds
  // FONT.FNT, NOTES.TXT, .Hidden.FNT and the directory SUB, which every dialog test below lists.
  void SetUp() override {
    DriveWindowTest::SetUp();
    drive.MakeFile("WORK/FONT.FNT", "font");
    drive.MakeFile("WORK/NOTES.TXT", "notes");
    drive.MakeFile("WORK/.Hidden.FNT", "hidden");
    fs::create_directories(drive.root / "WORK/SUB");
  }
  // Selects the row of that name and reports it as a click (or a double click) would.
  template <class Dialog>
  void ChooseRow(Dialog& dialog, const std::string& name, bool twice) {
    // Counts the position while walking the rows, because SelectIndex takes an index. The comma
    // expression advances the row and the index together. A name that is not listed fails the test
    // through the ASSERT.
    TListItem* row = dialog.DirList.Items.First;
    std::int32_t index = 0;
    while (row != nullptr && row->NameView() != name) row = row->Next, ++index;
    ASSERT_NE(row, nullptr) << name;
    dialog.DirList.SelectIndex(index);
    Send(dialog, twice ? kCommandListViewDouble : kCommandListView, &dialog.DirList);
  }
  // Sets the path field's caption, then sends kCommandEdit as if editing had just ended, which is
  // when the dialog reads the typed path. TypeName does the same for the name field.
  void TypePath(TPathDialog& dialog, const char* path) {
    dialog.PathList.Edit.SetCaption(path);
    Send(dialog, kCommandEdit, &dialog.PathList);
  }
  void TypeName(TFileDialog& dialog, const char* name) {
    dialog.FileNameEdit.SetCaption(name);
    Send(dialog, kCommandEdit, &dialog.FileNameEdit);
  }
};

// The frame's close button and title come first, then the buttons, the path drop list and the
// directory list, in the order the dialog creates them.
TEST_F(DialogTest, APathDialogHoldsItsControlsInCreationOrder) {
  auto* dialog = new TPathDialog(application, "PICK");
  std::vector<std::string> children;
  ForEachChild(*dialog, [&](TControl& child) { children.emplace_back(child.NameView()); });
  EXPECT_EQ(children,
            (std::vector<std::string>{"FRAME.BUTTON.CLOSE", "FRAME.TITLE", "BUTTON.Cancel",
                                      "BUTTON.OK", "BUTTON.MAKEDIR", "PATH", "DIRECTORY"}));
  EXPECT_EQ(Text(dialog->GetTitle()), "Select Directory");
  EXPECT_FALSE(dialog->MakeDirButton.Enabled);
  EXPECT_EQ(dialog->OkButton.Colors[kColorNormal], 0x2E);
  EXPECT_EQ(dialog->MakeDirButton.Colors[kColorNormal], 0x4E);
  EXPECT_EQ(dialog->DirList.Colors[kColorNormal], 0x1E);
  // The current directory of each hard drive (C: is the host's root), and in the field
  // where the program is.
  EXPECT_EQ(Names(dialog->PathList.Popup.List.Items), (std::vector<std::string>{"C:\\", "D:\\"}));
  EXPECT_EQ(Text(dialog->PathList.GetText()), "D:\\");
}

TEST_F(DialogTest, ThePathListOffersTheCurrentDirectoryOfEachHardDriveButNoCdRom) {
  fs::create_directories(drive.root / "CD");
  fs::create_directories(drive.root / "F/SUB");
  const std::string root = drive.root.string();
  // VPC_DRIVES maps letters to host directories, separated by semicolons. ",cdrom" marks E: as a
  // CD drive, so the path list leaves it out. InitDrives rereads the variable.
  setenv("VPC_DRIVES", ("D=" + root + ";E=" + root + "/CD,cdrom;F=" + root + "/F").c_str(), 1);
  machine::dos::InitDrives();
  // Making F:\SUB current means F: is offered as its current directory, F:\SUB\, and that is where
  // the program is, so it also fills the field.
  ChDir("F:\\SUB");
  ASSERT_EQ(DosError, 0);
  auto* dialog = new TPathDialog(application, "PICK");
  EXPECT_EQ(Names(dialog->PathList.Popup.List.Items),
            (std::vector<std::string>{"C:\\", "D:\\", "F:\\SUB\\"}));
  EXPECT_EQ(Text(dialog->PathList.GetText()), "F:\\SUB\\");
}

// SetDirectory trims the surrounding spaces and adds the trailing backslash. A path dialog lists
// only directories: ".." and SUB, never the files.
TEST_F(DialogTest, SettingADirectoryListsItsDirectoriesAndCollectsThePath) {
  auto* dialog = new TPathDialog(application, "PICK");
  dialog->SetDirectory("  D:\\WORK ");
  EXPECT_EQ(Text(dialog->PathList.GetText()), "D:\\WORK\\");
  EXPECT_EQ(Text(dialog->GetDirectory()), "D:\\WORK\\");
  EXPECT_EQ(Names(dialog->DirList.Items), (std::vector<std::string>{"..", "SUB"}));
  dialog->SetDirectory("D:\\WORK");
  EXPECT_EQ(Names(dialog->PathList.Popup.List.Items),
            (std::vector<std::string>{"C:\\", "D:\\", "D:\\WORK\\"}));
  EXPECT_TRUE(dialog->OkButton.Enabled);
  EXPECT_FALSE(dialog->MakeDirButton.Enabled);
}

// A single click only shows the row's path in the field, and GetDirectory is unchanged. A double
// click enters it, and each ".." goes up a level, from SUB to WORK to the root.
TEST_F(DialogTest, AClickShowsADirectorysPathAndADoubleClickOpensIt) {
  auto* dialog = new TPathDialog(application, "PICK");
  dialog->SetDirectory("D:\\WORK");
  ChooseRow(*dialog, "SUB", false);
  EXPECT_EQ(Text(dialog->PathList.GetText()), "D:\\WORK\\SUB\\");
  EXPECT_EQ(Text(dialog->GetDirectory()), "D:\\WORK\\");
  ChooseRow(*dialog, "SUB", true);
  EXPECT_EQ(Text(dialog->GetDirectory()), "D:\\WORK\\SUB\\");
  EXPECT_EQ(Names(dialog->DirList.Items), (std::vector<std::string>{".."}));
  ChooseRow(*dialog, "..", true);
  EXPECT_EQ(Text(dialog->GetDirectory()), "D:\\WORK\\");
  ChooseRow(*dialog, "..", true);
  EXPECT_EQ(Text(dialog->GetDirectory()), "D:\\");
  EXPECT_EQ(Text(dialog->PathList.GetText()), "D:\\");
}

// SUB is removed after the listing, so the double click cannot read it. The dialog stays on
// D:\WORK\, and the field shows that directory.
TEST_F(DialogTest, ARowWhoseDirectoryHasGoneShowsTheDirectoryRead) {
  auto* dialog = new TPathDialog(application, "PICK");
  dialog->SetDirectory("D:\\WORK");
  fs::remove(drive.root / "WORK/SUB");
  ChooseRow(*dialog, "SUB", true);
  EXPECT_EQ(Text(dialog->PathList.GetText()), "D:\\WORK\\");
  EXPECT_EQ(Text(dialog->GetDirectory()), "D:\\WORK\\");
}

// While the typed path does not exist, the list is empty, Make Dir is enabled and OK is not. Make
// Dir creates NEW and DEEP in one go. The follow-up commands it posts must be delivered before the
// dialog shows and lists the new directory.
TEST_F(DialogTest, MakeDirMakesTheTypedPathAndReadsIt) {
  auto* dialog = new TPathDialog(application, "PICK");
  TypePath(*dialog, "D:\\WORK\\NEW\\DEEP");
  EXPECT_EQ(dialog->DirList.Items.Count, 0);
  EXPECT_TRUE(dialog->MakeDirButton.Enabled);
  EXPECT_FALSE(dialog->OkButton.Enabled);
  Send(*dialog, kCommandMakeDir, &dialog->MakeDirButton);
  DeliverPosted(*dialog);
  EXPECT_TRUE(fs::is_directory(drive.root / "WORK/NEW/DEEP"));
  EXPECT_EQ(Text(dialog->GetDirectory()), "D:\\WORK\\NEW\\DEEP\\");
  EXPECT_EQ(Names(dialog->DirList.Items), (std::vector<std::string>{".."}));
  EXPECT_FALSE(dialog->MakeDirButton.Enabled);
  EXPECT_TRUE(dialog->OkButton.Enabled);
}

// The file BLOCK stands where the directory's parent would go, so making the directory fails.
TEST_F(DialogTest, AMakeDirThatFailsSaysWhy) {
  drive.MakeFile("WORK/BLOCK", "a file where the directory would go");
  auto* dialog = new TPathDialog(application, "PICK");
  TypePath(*dialog, "D:\\WORK\\BLOCK\\NEW");
  std::string shown;
  // on_idle runs while the error message is shown modally. It copies the whole screen row by row,
  // then presses OK to close the message.
  application->on_idle = [&] {
    for (int y = 1; y <= ScreenRows(); ++y) shown += RowText(1, y, ScreenColumns()) + "\n";
    PostCommand(kCommandOk);
  };
  Send(*dialog, kCommandMakeDir, &dialog->MakeDirButton);
  EXPECT_NE(shown.find("The directory could not be made:"), std::string::npos);
  EXPECT_NE(shown.find("D:\\WORK\\BLOCK\\NEW"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(drive.root / "WORK/BLOCK"));
  DeliverPosted(*dialog);
  EXPECT_TRUE(dialog->MakeDirButton.Enabled);
}

// --- File dialogs ------------------------------------------------------------------

TEST_F(DialogTest, TheOpenDialogTakesOnlyAFileThatExists) {
  // For each name, OK is enabled only for a file that exists, and GetFileName is empty whenever OK
  // is off. A directory name such as SUB is refused. "font.fnt" is accepted and kept in the case
  // it was typed.
  auto* dialog = new TOpenDialog(application, "LOAD");
  dialog->SetDirectory("D:\\WORK");
  struct Case {
    const char* name;
    bool ok;
    const char* file_name;
  } const cases[] = {
      {"", false, ""},
      {"MISSING.FNT", false, ""},
      {"SUB", false, ""},
      {"font.fnt", true, "D:\\WORK\\font.fnt"},
      {"NOTES.TXT", true, "D:\\WORK\\NOTES.TXT"},
  };
  for (const Case& c : cases) {
    dialog->SetFileName(c.name);
    EXPECT_EQ(dialog->OkButton.Enabled, c.ok) << c.name;
    EXPECT_EQ(Text(dialog->GetFileName()), c.file_name) << c.name;
  }
  // A directory that does not exist disables OK. The open dialog never shows Make Dir.
  TypePath(*dialog, "D:\\ELSEWHERE");
  EXPECT_FALSE(dialog->OkButton.Enabled);
  EXPECT_FALSE(dialog->MakeDirButton.IsShown());
}

// Save accepts a new name and also an existing file's name, but not a directory's. Typing a
// directory that does not exist disables OK and enables Make Dir instead.
TEST_F(DialogTest, TheSaveDialogTakesAnyNewNameInAnExistingDirectory) {
  auto* dialog = new TSaveDialog(application, "SAVE");
  dialog->SetDirectory("D:\\WORK");
  struct Case {
    const char* name;
    bool ok;
  } const cases[] = {{"", false}, {"NEW.FNT", true}, {"FONT.FNT", true}, {"SUB", false}};
  for (const Case& c : cases) {
    dialog->SetFileName(c.name);
    EXPECT_EQ(dialog->OkButton.Enabled, c.ok) << c.name;
  }
  dialog->SetFileName("NEW.FNT");
  EXPECT_EQ(Text(dialog->GetFileName()), "D:\\WORK\\NEW.FNT");
  EXPECT_FALSE(dialog->MakeDirButton.Enabled);
  TypePath(*dialog, "D:\\WORK\\LATER");
  EXPECT_FALSE(dialog->OkButton.Enabled);
  EXPECT_TRUE(dialog->MakeDirButton.Enabled);
}

TEST_F(DialogTest, ANameThatWouldNotFitAPathIsRefusedRatherThanCut) {
  auto* dialog = new TSaveDialog(application, "SAVE");
  const std::string deep(240, 'D');
  fs::create_directories(drive.root / deep);
  dialog->SetDirectory(ShortText("D:\\" + deep));
  // "D:\", 240, "\" and 12 make 256: cut to 255, it would name "NAME.FN".
  dialog->SetFileName("NAME.FNT.BAK");
  EXPECT_FALSE(dialog->OkButton.Enabled);
  EXPECT_EQ(Text(dialog->GetFileName()), "");
  // The shorter name fits: 3 + 240 + 1 + 8 = 252 characters, so OK is enabled.
  dialog->SetFileName("NAME.FNT");
  EXPECT_TRUE(dialog->OkButton.Enabled);
}

TEST_F(DialogTest, ClickingAFileRowTakesItsNameAndADirectoryRowEmptiesIt) {
  auto* dialog = new TOpenDialog(application, "LOAD");
  dialog->AddFilter("Fonts (*.FNT)");
  dialog->SetDirectory("D:\\WORK");
  // With the *.FNT filter, directories come first, then matching files. The hidden file is matched
  // and listed as ".hidden.fnt".
  dialog->RefreshList();  // as showing the dialog does
  EXPECT_EQ(Names(dialog->DirList.Items),
            (std::vector<std::string>{"..", "SUB", ".hidden.fnt", "FONT.FNT"}));
  // Clicking a file row copies its name into the field and enables OK. Clicking a directory row
  // empties the field and disables OK.
  ChooseRow(*dialog, "FONT.FNT", false);
  EXPECT_EQ(Text(dialog->FileNameEdit.GetCaption()), "FONT.FNT");
  EXPECT_TRUE(dialog->OkButton.Enabled);
  ChooseRow(*dialog, ".hidden.fnt", false);
  EXPECT_EQ(Text(dialog->FileNameEdit.GetCaption()), ".hidden.fnt");
  EXPECT_EQ(Text(dialog->GetFileName()), "D:\\WORK\\.hidden.fnt");
  ChooseRow(*dialog, "SUB", false);
  EXPECT_EQ(Text(dialog->FileNameEdit.GetCaption()), "");
  EXPECT_FALSE(dialog->OkButton.Enabled);
}

TEST_F(DialogTest, ANameTypedWithWildcardsBecomesAFilterOfItsOwn) {
  auto* dialog = new TOpenDialog(application, "LOAD");
  dialog->AddFilter("Fonts (*.FNT)");
  dialog->AddFilter("All Files (*.*)");
  dialog->SetDirectory("D:\\WORK");
  // The leading space is trimmed and the pattern upper-cased into "Other Files (*.TXT)", which
  // rereads the list. The name field is emptied, and the list of offered filters is left
  // unchanged.
  TypeName(*dialog, " *.txt");
  EXPECT_EQ(Text(dialog->FileNameEdit.GetCaption()), "");
  EXPECT_EQ(Text(dialog->FilterList.GetText()), "Other Files (*.TXT)");
  EXPECT_EQ(Names(dialog->DirList.Items), (std::vector<std::string>{"..", "SUB", "NOTES.TXT"}));
  EXPECT_EQ(Names(dialog->FilterList.Popup.List.Items),
            (std::vector<std::string>{"Fonts (*.FNT)", "All Files (*.*)"}));
  // SetFileName does the same for "F?NT.*", keeping the pattern as given.
  dialog->SetFileName("F?NT.*");
  EXPECT_EQ(Text(dialog->FilterList.GetText()), "Other Files (F?NT.*)");
  EXPECT_EQ(Names(dialog->DirList.Items), (std::vector<std::string>{"..", "SUB", "FONT.FNT"}));
}

TEST_F(DialogTest, TheFirstFilterAddedIsInForceAndAFilterListedIsNotAddedAgain) {
  auto* dialog = new TSaveDialog(application, "SAVE");
  // The repeated "Fonts (*.FNT)" is not added again, and the first filter added stays in force.
  dialog->AddFilter("Fonts (*.FNT)");
  dialog->AddFilter("Texts (*.TXT)");
  dialog->AddFilter("Fonts (*.FNT)");
  EXPECT_EQ(Names(dialog->FilterList.Popup.List.Items),
            (std::vector<std::string>{"Fonts (*.FNT)", "Texts (*.TXT)"}));
  EXPECT_EQ(Text(dialog->FilterList.GetText()), "Fonts (*.FNT)");
  dialog->SetDirectory("D:\\WORK");
  dialog->RefreshList();
  EXPECT_EQ(Names(dialog->DirList.Items),
            (std::vector<std::string>{"..", "SUB", ".hidden.fnt", "FONT.FNT"}));
  // Picking another filter reads the directory with it.
  dialog->FilterList.SetText("Texts (*.TXT)");
  // Sending kCommandDropList from the filter list is how a choice from it is reported. The
  // directory is then reread with *.TXT.
  Send(*dialog, kCommandDropList, &dialog->FilterList);
  EXPECT_EQ(Names(dialog->DirList.Items), (std::vector<std::string>{"..", "SUB", "NOTES.TXT"}));
}

TEST_F(DialogTest, ALanguageFileReplacesTheFiltersTheFirstInForce) {
  auto* dialog = new TOpenDialog(application, "LOAD");
  dialog->AddFilter("Fonts (*.FNT)");
  // The key's value and the items added under it become the filter list, in that order.
  // ApplyLanguage puts the first of them in force.
  TConfigFile language("LANGUAGE");
  FillSection(language, "STRINGS", {{"APP.LOAD.FILTERS", "Schriften (*.FNT)"}});
  language.FindKey("APP.LOAD.FILTERS")->Add(new TListItem("Alle Dateien (*.*)"));
  application->ApplyLanguage(language);
  EXPECT_EQ(Names(dialog->FilterList.Popup.List.Items),
            (std::vector<std::string>{"Schriften (*.FNT)", "Alle Dateien (*.*)"}));
  EXPECT_EQ(Text(dialog->FilterList.GetText()), "Schriften (*.FNT)");
}

TEST_F(DialogTest, TheOpenDialogsListTakesTheRoomOfTheHiddenButtonInSixColumns) {
  auto* open = new TOpenDialog(application, "LOAD");
  auto* save = new TSaveDialog(application, "SAVE");
  // The open dialog has no Make Dir button, so the list and the path field are each 14 columns
  // wider than in the save dialog.
  EXPECT_EQ(open->DirList.Bounds.Width, save->DirList.Bounds.Width + 14);
  EXPECT_EQ(open->PathList.Bounds.Width, save->PathList.Bounds.Width + 14);
  EXPECT_EQ(open->DirList.ColumnCount, 6);
  EXPECT_EQ(Text(HeapStringValue(open->DirList.Columns[5].Caption)), "WHEN");
  EXPECT_EQ(Text(open->OkButton.Caption), "Open");
  EXPECT_EQ(Text(save->OkButton.Caption), "Save As");
  EXPECT_EQ(Text(save->GetTitle()), "Save File As");
}

// The whole way through the modal loop: the list read on showing, a row clicked with the
// mouse, OK pressed.
TEST_F(DialogTest, ARowClickedAndOkPressedGiveThePathOfTheFile) {
  auto* dialog = new TOpenDialog(application, "LOAD");
  dialog->AddFilter("All Files (*.*)");
  dialog->SetDirectory("D:\\WORK");
  int step = 0;
  std::string header;
  // The first idle turn comes after the dialog is shown and has read its list. It captures the
  // header and clicks the fourth row: the header is row list.Y, so FONT.FNT is at list.Y + 4. The
  // second turn clicks OK.
  application->on_idle = [&] {
    const TRect& list = dialog->DirList.ScreenBounds;
    const TRect& ok = dialog->OkButton.ScreenBounds;
    switch (step++) {
      case 0:
        header = RowText(list.X, list.Y, list.Width - 1);
        // "..", "SUB", ".hidden.fnt", "FONT.FNT": the fourth row under the header.
        PostClick(list.X + 2, list.Y + 4);
        break;
      case 1:
        PostClick(ok.X + 1, ok.Y);
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(dialog->ShowModal(), kResultOk);
  EXPECT_EQ(header.substr(0, 9), "FILE NAME");
  EXPECT_NE(header.find("SIZE"), std::string::npos);
  EXPECT_EQ(header.substr(header.size() - 4), "WHEN");
  EXPECT_EQ(Text(dialog->GetFileName()), "D:\\WORK\\FONT.FNT");
}

TEST_F(DialogTest, TheOpenDialogIsAnsweredFromTheKeyboard) {
  // Each case runs a fresh dialog through ShowModal with scripted keys, then checks the result,
  // the name, the directory and the filter the dialog ended with.
  struct Case {
    const char* name;
    bool from_list;  // the focus starts in the list, not in the name field
    const char* keys;
    std::int16_t result;
    const char* file;       // GetFileName afterwards
    const char* directory;  // the directory listed afterwards
    const char* filter;     // the filter in force afterwards
  };
  const Case cases[] = {
      {"ANameTypedAndEnterOpens", false, "\"FONT.FNT\" Enter", kResultOk, "D:\\WORK\\FONT.FNT",
       "D:\\WORK\\", "All Files (*.*)"},
      {"AMissingFileKeepsOpenDisabled", false, "\"NONE.FNT\" Enter Esc", 0, "", "D:\\WORK\\",
       "All Files (*.*)"},
      {"AWildcardNameBecomesAFilter", false, "\"*.txt\" Enter Esc", 0, "", "D:\\WORK\\",
       "Other Files (*.TXT)"},
      // Rows: "..", "SUB", ".hidden.fnt", "FONT.FNT", "NOTES.TXT".
      {"EnterOnAFileRowChoosesIt", true, "Down Down Down Enter", kResultOk, "D:\\WORK\\FONT.FNT",
       "D:\\WORK\\", "All Files (*.*)"},
      {"EnterOnADirectoryRowEntersIt", true, "Down Enter Esc", 0, "", "D:\\WORK\\SUB\\",
       "All Files (*.*)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* dialog = new TOpenDialog(application, "OPEN");
    dialog->AddFilter("All Files (*.*)");
    dialog->SetDirectory("D:\\WORK");
    if (c.from_list) dialog->InitialFocus = &dialog->DirList;
    machine::UseInputScript(c.keys);
    // idles is reset for each case, so the comparison with kPatience counts only this dialog's
    // idle turns.
    application->idles = 0;
    EXPECT_EQ(dialog->ShowModal(), c.result);
    EXPECT_LT(application->idles, TUserApplication::kPatience);
    EXPECT_EQ(Text(dialog->GetFileName()), c.file);
    EXPECT_EQ(Text(dialog->DirList.GetDirectory()), c.directory);
    EXPECT_EQ(Text(dialog->FilterList.GetText()), c.filter);
    machine::StopInputScript();
    // Each case frees its dialog before the next one is made.
    Free(dialog);
  }
}

// The name field's text at each key and whether OK was enabled then, as the dialog
// left it: each change once.
struct TypingSeen {
  // Keeps the dialog's own typing hook so RecordTyping can call it first. seen holds entries like
  // "NOTES ok" or "SUB -".
  TTypingHook dialogs_hook = nullptr;
  std::vector<std::string> seen;
};
TypingSeen g_typing;

// Calls the dialog's hook first, so OK is updated before it is read. The cast is valid here
// because this hook is only installed on a file dialog's name field. An entry is added only when
// it differs from the last one, so a change reported more than once is recorded once.
void RecordTyping(TEdit& field, const ShortText& text) {
  g_typing.dialogs_hook(field, text);
  const std::string now =
      Text(text) +
      (static_cast<TFileDialog&>(*field.ParentControl()).OkButton.Enabled ? " ok" : " -");
  if (g_typing.seen.empty() || g_typing.seen.back() != now) g_typing.seen.push_back(now);
}

// OK follows the name at every key, not only once the edit ends, and Tab goes from the
// name to OK (Space presses the button the keyboard is on), then on to Cancel.
TEST_F(DialogTest, OkFollowsTheNameAsItIsTypedAndTabGoesThere) {
  struct Case {
    const char* name;
    bool save;
    const char* keys;
    std::vector<std::string> seen;
    std::int16_t result;
  };
  // SUB is an existing directory, so OK turns off at "SUB" and back on at "SUBX". Tab goes from
  // the name to OK, and Space presses it.
  const Case cases[] = {
      {"SaveTakesANewNameNotADirectory",
       true,
       "\"SUBX\" Tab Space",
       {"S ok", "SU ok", "SUB -", "SUBX ok"},
       kResultOk},
      {"OpenTakesOnlyAFileThatExists",
       false,
       "\"NOTES.TXT\" Tab Space",
       {"N -", "NO -", "NOT -", "NOTE -", "NOTES -", "NOTES. -", "NOTES.T -", "NOTES.TX -",
        "NOTES.TXT ok"},
       kResultOk},
      {"TabFromOkGoesToCancel", true, "A Tab Tab Space", {"A ok"}, kResultCancel},
      // Escape puts the name back, and OK follows it back.
      {"EscapePutsTheNameAndOkBack", true, "A Esc", {"A ok", " -"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFileDialog* dialog = c.save ? static_cast<TFileDialog*>(new TSaveDialog(application, "SAVE"))
                                 : new TOpenDialog(application, "OPEN");
    dialog->AddFilter("All Files (*.*)");
    dialog->SetDirectory("D:\\WORK");
    // std::exchange installs RecordTyping and returns the dialog's hook. That hook is stored
    // together with a fresh, empty seen for this case.
    g_typing = {std::exchange(dialog->FileNameEdit.OnTyping, RecordTyping), {}};
    machine::UseInputScript(c.keys);
    EXPECT_EQ(dialog->ShowModal(), c.result);
    machine::StopInputScript();
    EXPECT_EQ(g_typing.seen, c.seen);
    Free(dialog);
  }
}

}  // namespace
