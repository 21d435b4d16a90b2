// The designer's application object: its buttons following the font, its value labels,
// the character steps and the metadata going through the information dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "event_reference.h"
#include "font_designer.h"
#include "window.h"
#include "machine_fixture.h"
#include "text_screen.h"
#include "whole_fonts.h"

namespace suite_test {
namespace {

using namespace velkore;

// The designer with a hand for its modal boxes: while one is shown, its lines are
// taken and Escape closes it.
class TTestDesigner : public TFontDesigner {
 public:
  // The start and end tones are switched off before any test drives the designer.
  TTestDesigner() : TFontDesigner("") {
    PlayStartTone = false;
    PlayEndTone = false;
  }
  // The designer's teardown runs here, before the base class's destructor.
  ~TTestDesigner() override { TearDown(); }
  // Returns at once unless the save-failed box is on screen; otherwise it copies each of the box's
  // lines, in list order, into box_lines and then closes the box.
  void Idle() override {
    if (SaveFailedBox == nullptr || !SaveFailedBox->IsShown()) return;
    for (const TListItem* line = SaveFailedBox->Lines->First; line != nullptr; line = line->Next)
      box_lines.emplace_back(line->NameView());
    // Escape goes through the command queue, so the modal box closes by itself with no key
    // pressed, and SaveTo can return to the test.
    PutCommand(kCommandEscape, nullptr);
  }
  // Lines of every save-failed box shown so far, appended in order; a test clears it between
  // saves.
  std::vector<std::string> box_lines;
};

// Each test gets a fresh designer, already shown, on top of the event machinery that EventsTest
// sets up.
class FontDesignerTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    designer = new TTestDesigner;
    designer->Show();
  }
  // The designer is deleted first, before the update buffer it may still draw into is released and
  // before the base fixture is torn down.
  void TearDown() override {
    delete designer;
    ReleaseUpdateBuffer();
    EventsTest::TearDown();
  }

  // Reads the font's header list front to back, one string per item, with nothing parsed.
  std::vector<std::string> Metadata() const {
    std::vector<std::string> lines;
    for (const TListItem* item = designer->Editor->Font.GetHeader()->First; item != nullptr; item = item->Next)
      lines.emplace_back(item->NameView());
    return lines;
  }
  // Replaces the header with the lines exactly as given, so a test can plant malformed lines that
  // the dialog must cope with.
  void SetMetadata(const std::vector<std::string>& lines) {
    TListItem& header = *designer->Editor->Font.GetHeader();
    header.Clear();
    for (const std::string& line : lines) header.Add(new TListItem(ShortText(line)));
  }
  // The command as the control would post it, handed to the info dialog.
  void Report(std::uint16_t command, const TControl* sender) {
    // Sending the command through the queue and reading it back gives the event the sender
    // reference that a real control's post would carry.
    PutCommand(command, sender);
    TEvent e;
    GetEvent(e);
    designer->InfoDialog->HandleEvent(e);
  }
  void TypeKey(const char* text) {
    designer->InfoDialog->KeyList->SetText(text);
    Report(kCommandEdit, designer->InfoDialog->KeyList);
  }
  void TypeValue(const char* text) {
    designer->InfoDialog->ValueEdit->SetCaption(text);
    Report(kCommandEdit, designer->InfoDialog->ValueEdit);
  }
  ShortText Value() const { return designer->InfoDialog->ValueEdit->GetCaption(); }

  TTestDesigner* designer = nullptr;
};

// UpdateButtons is called after every change of font, because the test checks the buttons only at
// those points: thirteen off with no font, on after NewFont, and off again after a load that
// fails.
TEST_F(FontDesignerTest, ButtonsThatNeedAFontFollowWhetherThereIsOne) {
  const std::vector<TControl*> buttons = {
      designer->SaveButton, designer->MapButton,  designer->DemoButton, designer->InfoButton,
      designer->SizeButton, designer->PrevButton, designer->NextButton, designer->CopyButton,
      designer->PasteButton, designer->UpButton,  designer->DownButton, designer->LeftButton,
      designer->RightButton};
  for (TControl* button : buttons) EXPECT_FALSE(button->GetEnabled()) << button->GetName().View();
  designer->Editor->NewFont(16, true, false);
  designer->UpdateButtons();
  for (TControl* button : buttons) EXPECT_TRUE(button->GetEnabled()) << button->GetName().View();
  designer->Editor->LoadFont("NO_SUCH.FNT");
  designer->UpdateButtons();
  for (TControl* button : buttons) EXPECT_FALSE(button->GetEnabled()) << button->GetName().View();
}

// Every size a console font may have, and larger, at 80 x 25: the grid and the window's
// other controls (buttons, labels) share no cell.
TEST_F(FontDesignerTest, TheGridAndTheControlsNeverOverlap) {
  // The process id in the name keeps test runs in parallel from writing the same file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("designer_grid_" + std::to_string(getpid()) + ".psf");
  // True when the two rectangles share a cell on both axes. For example, a at X 5 with width 3
  // covers columns 5 to 7, so b at X 8 does not touch it.
  const auto overlap = [](const TRect& a, const TRect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
  };
  for (int width : {4, 8, 9, 12, 16, 32}) {
    for (int height : {8, 16, 24, 32}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      std::ofstream(path, std::ios::binary) << Psf2(width, height, 257);
      designer->Editor->LoadFont(ShortText(path.string()));
      ASSERT_EQ(designer->Editor->Font.GetWidth(), width);
      const TRect grid = designer->Editor->Bounds;
      // The grid must end above the window's last row, which the frame takes.
      EXPECT_LE(grid.Y + grid.Height, designer->MainWindow->Bounds.Height - 1);
      ForEachChild(*designer->MainWindow, [&](TControl& control) {
        // The editor itself, separator lines and hidden controls are allowed to share cells with
        // the grid.
        if (&control == designer->Editor || control.IsA("TLine") || !control.Visible) return;
        EXPECT_FALSE(overlap(control.Bounds, grid)) << control.GetName().View();
      });
    }
  }
  std::filesystem::remove(path);
}

// With no font the labels show placeholders. After NewFont(14), the size is 256 glyphs × 14 rows =
// 3584 bytes, and the labels are read back with no further call after CurrentChar changes.
TEST_F(FontDesignerTest, TheValueLabelsShowTheFontAndTheCharacter) {
  const auto text = [](TControl* label) { return static_cast<TLabel*>(label)->GetText(); };
  EXPECT_EQ(text(designer->WidthLabel), ShortText(" Width: 00"));
  EXPECT_EQ(text(designer->HeightLabel), ShortText("Height: 00"));
  EXPECT_EQ(text(designer->SizeLabel), ShortText("  Size: -1"));
  EXPECT_EQ(text(designer->AsciiLabel), ShortText("ASCII: \"\""));
  EXPECT_EQ(text(designer->CodeLabel), ShortText("VALUE: 0x??h"));
  designer->Editor->NewFont(14, false, false);
  designer->Editor->CurrentChar = 0xAF;
  EXPECT_EQ(text(designer->WidthLabel), ShortText(" Width: 08"));
  EXPECT_EQ(text(designer->HeightLabel), ShortText("Height: 14"));
  EXPECT_EQ(text(designer->SizeLabel), ShortText("  Size: 3584"));
  EXPECT_EQ(text(designer->AsciiLabel), ShortText("ASCII: \"\xAF\""));
  EXPECT_EQ(text(designer->CodeLabel), ShortText("VALUE: 0xAFh"));
}

TEST_F(FontDesignerTest, PreviousAndNextStopAtTheEndsOfTheCharacterSet) {
  designer->Editor->NewFont(8, false, false);
  // The command goes straight to HandleEvent, not through the queue.
  const auto step = [this](std::uint16_t command) {
    TEvent e;
    e.What = EventCommand;
    e.Message.Command = command;
    designer->HandleEvent(e);
  };
  designer->Editor->CurrentChar = 0;
  step(kCommandPrevious);
  EXPECT_EQ(designer->Editor->CurrentChar, 0);
  step(kCommandNext);
  EXPECT_EQ(designer->Editor->CurrentChar, 1);
  designer->Editor->CurrentChar = 255;
  step(kCommandNext);
  EXPECT_EQ(designer->Editor->CurrentChar, 255);
  step(kCommandPrevious);
  EXPECT_EQ(designer->Editor->CurrentChar, 254);
}

TEST_F(FontDesignerTest, TheInfoDialogListsFieldsWithKeysInUpperCaseAndSkipsOtherLines) {
  designer->Editor->NewFont(8, false, false);
  // Traced: "title=" gives TITLE; "NOTE" has no '=' and is skipped; "=orphan" has an empty key and
  // is skipped; "  author = Me  " loses only its outer spaces; both TITLE lines stay; the empty
  // line is skipped.
  SetMetadata({"title=My Font", "NOTE", "=orphan", "  author = Me  ", "TITLE=Again", ""});
  TInfoDialog& dialog = *designer->GetInfoDialog();
  std::vector<std::string> fields;
  for (const TListItem* field = dialog.Items.First; field != nullptr; field = field->Next)
    fields.push_back(std::string(field->NameView()) + "=" + std::string(field->First->NameView()));
  EXPECT_EQ(fields, std::vector<std::string>({"TITLE=My Font", "AUTHOR = Me", "TITLE=Again"}));
  EXPECT_EQ(dialog.KeyList->GetText(), ShortText());
  EXPECT_EQ(Value(), ShortText());
}

TEST_F(FontDesignerTest, ATypedKeyShowsItsValueOrAddsAnEmptyFieldThatOkDropsUnlessFilled) {
  designer->Editor->NewFont(8, false, false);
  SetMetadata({"TITLE=My Font", "NOTE", "AUTHOR=Me"});
  designer->GetInfoDialog();
  // The typed key is trimmed and put in upper case ("title " becomes "TITLE"), and the field's
  // value is shown.
  TypeKey("title ");
  EXPECT_EQ(designer->InfoDialog->KeyList->GetText(), ShortText("TITLE"));
  EXPECT_EQ(Value(), ShortText("My Font"));
  TypeValue("Better Font");
  // An unknown key adds a field with an empty value. That field is dropped on ApplyInfo unless it
  // is filled, as LICENSE is below; the NOTE line is also gone afterwards.
  TypeKey("comment");
  EXPECT_EQ(Value(), ShortText());
  TypeKey("license");
  TypeValue("MIT");
  designer->ApplyInfo();
  EXPECT_EQ(Metadata(), std::vector<std::string>({"TITLE=Better Font", "AUTHOR=Me", "LICENSE=MIT"}));
}

TEST_F(FontDesignerTest, AValueEditedWithoutAKnownKeyIsEmptiedAndABlankedValueRemovesTheField) {
  designer->Editor->NewFont(8, false, false);
  SetMetadata({"TITLE=My Font", "AUTHOR=Me"});
  designer->GetInfoDialog();
  // No known key is chosen, so the typed value is cleared.
  TypeValue("lost");
  EXPECT_EQ(Value(), ShortText());
  TypeKey("author");
  // Blanking the value makes ApplyInfo remove the AUTHOR field altogether.
  TypeValue("");
  designer->ApplyInfo();
  EXPECT_EQ(Metadata(), std::vector<std::string>({"TITLE=My Font"}));
}

TEST_F(FontDesignerTest, ChoosingAKeyFromTheListShowsItsValue) {
  designer->Editor->NewFont(8, false, false);
  SetMetadata({"TITLE=My Font", "AUTHOR=Me"});
  designer->GetInfoDialog();
  designer->InfoDialog->KeyList->SetText("AUTHOR");
  // kCommandDropList stands for picking from the list, as opposed to typing.
  Report(kCommandDropList, designer->InfoDialog->KeyList);
  EXPECT_EQ(Value(), ShortText("Me"));
}

TEST_F(FontDesignerTest, ValuesOfTwoHundredAndFiftyFiveCharactersStayWithinALine) {
  designer->Editor->NewFont(8, false, false);
  const std::string value(250, 'v');
  SetMetadata({"TITLE=" + value});
  designer->GetInfoDialog();
  TypeKey("title");
  // The field takes no more than fits in the line beside "TITLE=".
  EXPECT_EQ(designer->InfoDialog->ValueEdit->MaxLength, 249);
  TypeValue(std::string(255, 'w').c_str());
  designer->ApplyInfo();
  ASSERT_EQ(Metadata().size(), 1u);
  EXPECT_EQ(Metadata()[0], "TITLE=" + std::string(249, 'w'));
}

TEST_F(FontDesignerTest, AFailedSaveIsToldAndTheOldFileKept) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("font_designer_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  const std::filesystem::path old_file = directory / "OLD.FNT";
  std::ofstream(old_file, std::ios::binary) << "old";
  // Mode 0444 makes the file read-only, so writing over it fails.
  chmod(old_file.c_str(), 0444);
  designer->Editor->NewFont(8, false, false);
  designer->SaveTo(ShortText(old_file.string()));
  // The box has five lines; the test checks the message, the path and the note that the old file
  // is untouched.
  ASSERT_EQ(designer->box_lines.size(), 5u);
  EXPECT_EQ(designer->box_lines[1], "The font could not be written to");
  EXPECT_EQ(designer->box_lines[2], old_file.string());
  EXPECT_EQ(designer->box_lines[4], "A file that was there is left as it was.");
  std::ifstream in(old_file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  designer->box_lines.clear();
  // A save into the same directory under a new name succeeds and shows no box.
  designer->SaveTo(ShortText((directory / "NEW.FNT").string()));
  EXPECT_TRUE(designer->box_lines.empty());
  EXPECT_TRUE(std::filesystem::exists(directory / "NEW.FNT"));
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace suite_test
