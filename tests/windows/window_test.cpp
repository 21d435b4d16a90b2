// Windows, dialogs and message boxes: their frame line, their modal loops and what ends
// them, nested loops under Quit, and the screen given back exactly when they close.
#include "window.h"

#include <gtest/gtest.h>

#include "dialog.h"
#include "help_window.h"
#include "message_box.h"
#include "command_names.h"
#include "window_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;

using WindowsTest = WindowTest;

// Each style gets a fresh window that is freed at the end of its case, so every frame line is
// drawn over the dots alone; the window's left edge is column 11 and its top row is 3.
TEST_F(WindowsTest, TheCloseButtonSitsBetweenJointsOfTheFrameStyle) {
  struct Case {
    std::uint16_t style;
    std::uint8_t left, right;
  };
  // Styles 0 and 1 expect the same pair of cells on either side of the button, and style 3 expects
  // another pair.
  for (const Case& c : {Case{0, 0xB4, 0xC3}, Case{1, 0xB4, 0xC3}, Case{3, 0xB5, 0xC6}}) {
    auto* window = new TWindow(application, "WINDOW");
    window->Style = c.style;
    window->SetTitle("Title");
    window->SetDesignBounds(Rect(11, 3, 30, 10));
    window->Show();
    // Columns 13 and 15 flank the button cell at 14, three columns in from the window's edge at
    // 11.
    EXPECT_EQ(CharAt(13, 3), c.left) << c.style;
    EXPECT_EQ(CharAt(14, 3), 0xFE) << c.style;
    EXPECT_EQ(CharAt(15, 3), c.right) << c.style;
    // The title is centred on the line from column 16, 22 wide.
    EXPECT_EQ(RowText(24, 3, 7), " Title ") << c.style;
    // The window keeps the bare title, without the spaces that pad it on the frame line.
    EXPECT_EQ(std::string(window->GetTitle().View()), "Title");
    // Free takes the window out of the tree and nulls the pointer, so the next case starts with
    // only the application over the dots.
    Free(window);
  }
}

// The design position 1,1 is not kept: on the 80 by 25 screen the 40 by 10 dialog gets x = 1 + (80
// - 40) / 2 = 21 and y = 1 + (25 - 10) / 2 = 8, with the half dropped.
TEST_F(WindowsTest, ADialogCentresItselfAndStartsHidden) {
  auto* dialog = new TDialog(application, "DIALOG");
  dialog->SetDesignBounds(Rect(1, 1, 40, 10));
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->Bounds, Rect(21, 8, 40, 10));
  EXPECT_EQ(dialog->Colors[kColorNormal], 0x70);
}

TEST_F(WindowsTest, TheCommandThatEndsADialogGivesItsResult) {
  struct Case {
    std::uint16_t command;
    bool escape_closes;
    std::int16_t result;
  };
  // Escape gives 0 and ends the loop only with EscapeCloses set; Close ends it with 0 as well.
  const Case cases[] = {{kCommandOk, false, kResultOk},       {kCommandCancel, false, kResultCancel},
                        {kCommandAbort, false, kResultAbort}, {kCommandRetry, false, kResultRetry},
                        {kCommandEscape, true, 0},            {kCommandClose, false, 0}};
  auto* dialog = new TDialog(application, "DIALOG");
  dialog->SetDesignBounds(Rect(1, 1, 40, 10));
  // One dialog serves all six cases, since each ended loop leaves it hidden, and each command is
  // posted before ShowModal so the loop finds it before any idle call.
  for (const Case& c : cases) {
    dialog->EscapeCloses = c.escape_closes;
    PostCommand(c.command);
    EXPECT_EQ(dialog->ShowModal(), c.result) << c.command;
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(application->QuitRequested);
  }
}

TEST_F(WindowsTest, ClickingACancelButtonEndsTheDialogWithCancel) {
  auto* dialog = new TDialog(application, "DIALOG");
  dialog->SetDesignBounds(Rect(1, 1, 40, 10));  // at 21, 8
  auto* cancel = new TButton(dialog, "CANCEL");
  cancel->Caption = "Cancel";
  cancel->SetCommand(kCommandCancel);
  cancel->SetDesignBounds(Rect(2, 2, 8, 1));  // at 23, 10 inside the frame
  PostClick(24, 10);
  EXPECT_EQ(dialog->ShowModal(), kResultCancel);
  // No idle call means the click alone ended the loop before the queue ever ran empty.
  EXPECT_EQ(application->idles, 0);
}

TEST_F(WindowsTest, AWindowThatQuitsOnCloseEndsTheProgramWhenItsButtonIsClicked) {
  auto* window = new TWindow(application, "WINDOW");
  window->SetQuitOnClose(true);
  window->SetDesignBounds(Rect(11, 3, 30, 10));
  // Column 14 of the top row is the close button, as in the frame test.
  PostClick(14, 3);
  window->ShowModal();
  EXPECT_FALSE(window->IsShown());
  EXPECT_EQ(application->idles, 0);
  // The Quit waits for the loop around the window.
  TEvent e;
  // Events left behind by the click are skipped; an empty queue also stops the loop, so a missing
  // Quit fails the test instead of hanging it.
  do {
    GetEvent(e);
  } while (e.What != EventNone && e.What != EventCommand);
  EXPECT_EQ(e.What, EventCommand);
  EXPECT_EQ(e.Message.Command, kCommandQuit);
}

TEST_F(WindowsTest, AWindowThatIsNotClosableKeepsQuitAndCloseToItself) {
  auto* window = new TWindow(application, "WINDOW");
  window->SetClosable(false);
  window->SetDesignBounds(Rect(11, 3, 30, 10));
  window->Show();
  for (std::uint16_t command : {kCommandQuit, kCommandClose}) {
    TEvent e;
    e.What = EventCommand;
    e.Message = TCommandEventData{command, 0, 0};
    // The window consumes each command by clearing What, so nothing after it would see the
    // command.
    window->DispatchEvent(e);
    EXPECT_EQ(e.What, EventNone) << command;
    EXPECT_TRUE(window->IsShown()) << command;
  }
}

TEST_F(WindowsTest, APressOutsideEndsTheLoopOnlyWhenEscapeCloses) {
  for (bool escape_closes : {true, false}) {
    // Reset because the case without EscapeCloses ends through the patience limit, which sets
    // QuitRequested.
    application->QuitRequested = false;
    application->idles = 0;
    auto* window = new TWindow(application, "WINDOW");
    window->EscapeCloses = escape_closes;
    window->SetDesignBounds(Rect(11, 3, 30, 10));
    // 70,20 lies outside the window, which covers columns 11 to 40 and rows 3 to 12.
    PostMouse(EventMouseMove, 70, 20);
    PostMouse(EventMouseDown, 70, 20);
    window->ShowModal();
    // Without EscapeCloses only the user's patience ends the loop.
    EXPECT_EQ(application->QuitRequested, !escape_closes);
    EXPECT_FALSE(window->IsShown());
    Free(window);
  }
}

// Three dialogs, each opened from the loop of the one before; a Quit in the innermost
// ends every loop.
TEST_F(WindowsTest, QuitEndsModalLoopsNestedSeveralDeep) {
  TDialog* dialogs[3];
  for (int i = 0; i < 3; ++i) {
    dialogs[i] = new TDialog(application, "DIALOG");
    // Sizes shrink from 40 by 12 to 32 by 10 to 24 by 8, so each inner dialog lies inside the one
    // before.
    dialogs[i]->SetDesignBounds(Rect(1, 1, 40 - 8 * i, 12 - 2 * i));
  }
  std::vector<int> ended;
  int depth = 0;
  // Each idle call inside a dialog's loop opens the next dialog's loop, so ShowModal calls nest
  // three deep before the fourth idle asks for Quit.
  application->on_idle = [&] {
    if (depth == 3) {
      application->Quit();
      return;
    }
    const int level = depth++;
    dialogs[level]->ShowModal();
    ended.push_back(level);
  };
  const std::string before = ScreenCells();
  // The first call is made directly, outside any loop, to open the outermost dialog.
  application->on_idle();
  // The innermost loop returns first, so the levels end in the order 2, 1, 0.
  EXPECT_EQ(ended, (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(application->QuitRequested);
  EXPECT_LT(application->idles, TUserApplication::kPatience);
  // After all three close, every cell matches the screen saved before the first one opened.
  EXPECT_EQ(ScreenCells(), before);
}

TEST_F(WindowsTest, ClosingADialogPutsBackExactlyWhatWasUnderIt) {
  TextAttr = 0x4E;
  auto* label = new TLabel(application, "UNDER");
  label->Caption = "Under the dialog";
  label->SetDesignBounds(Rect(15, 10, 50, 3));
  label->Show();
  auto* dialog = new TMessageBox(application, "DIALOG");
  dialog->SetMessage("Some text");
  dialog->SetDesignBounds(Rect(1, 1, 40, 8));
  const std::string before = ScreenCells();
  std::string during;
  application->on_idle = [&] {
    // Taken on the first idle, while the box is shown; the posted OK then ends the loop.
    during = ScreenCells();
    PostCommand(kCommandOk);
  };
  EXPECT_EQ(dialog->ShowModal(), kResultOk);
  EXPECT_NE(during, before);
  EXPECT_EQ(ScreenCells(), before);
}

TEST_F(WindowsTest, AMessageBoxShowsItsLinesFormattedWithItsArguments) {
  auto* box = new TMessageBox(application, "BOX");
  // Empty text adds no line.
  box->AddMessage("");
  EXPECT_EQ(box->Lines, nullptr);
  // The \r splits the text into two lines; judging by the output, the number before each ; picks
  // the argument, 0 giving 007 and 1 giving C:\.
  box->AddMessage("0[Z3];%0 files\r1;in %0");
  ASSERT_NE(box->Lines, nullptr);
  EXPECT_EQ(box->Lines->Count, 2);
  const FormatArg arguments[] = {std::int32_t{7}, "C:\\"};
  box->SetArguments(arguments);
  box->SetDesignBounds(Rect(1, 1, 30, 6));
  box->Visible = true;
  box->Show();
  // The box lies at 26, 10; its client area starts inside the frame.
  EXPECT_EQ(RowText(27, 11, 11), "  007 files");
  // The box's position 26,10 comes from centring: 1 + (80 - 30) / 2 and 1 + (25 - 6) / 2.
  EXPECT_EQ(RowText(27, 12, 9), "  in C:\\ ");
  // SetMessage replaces every earlier line rather than adding to them.
  box->SetMessage("Other");
  EXPECT_EQ(box->Lines->Count, 1);
}

TEST_F(WindowsTest, TheLanguageFileGivesAMessageBoxItsLines) {
  auto* box = new TMessageBox(application, "BOX");
  box->SetMessage("Built in");
  TConfigFile language("LANGUAGE");
  language.SetAutoAdd(true);
  language.OpenSection("STRINGS");
  language.SetValue("APP.BOX.MESSAGE", "First");
  // A second value under the same key becomes a second message line.
  language.FindKey("APP.BOX.MESSAGE")->Add(new TListItem("Second"));
  // The language's two values replace the built-in text of the box named BOX under the application
  // named APP.
  application->ApplyLanguage(language);
  ASSERT_NE(box->Lines, nullptr);
  EXPECT_EQ(box->Lines->Count, 2);
  EXPECT_EQ(std::string(box->Lines->First->GetName().View()), "First");
}

TEST_F(WindowsTest, HelpInADialogShowsTheHelpOfTheDialogAndItsShownControls) {
  auto* dialog = new TDialog(application, "DLG");
  dialog->SetDesignBounds(Rect(1, 1, 40, 10));
  auto* button = new TButton(dialog, "OK");
  button->SetHelp("Accepts the choice.");
  button->SetDesignBounds(Rect(2, 2, 6, 1));
  std::vector<std::string> help;
  bool asked = false;
  // The first idle asks for help; later idles copy the help text while its window is shown and
  // close it with Escape, then end the dialog with Cancel.
  application->on_idle = [&] {
    if (!asked) {
      asked = true;
      PostCommand(kCommandHelp);
      return;
    }
    if (application->HelpWindow->IsShown()) {
      for (TListItem* line = application->HelpWindow->Text.Lines.First; line != nullptr;
           line = line->Next)
        help.emplace_back(line->GetName().View());
      PostCommand(kCommandEscape);
    } else {
      PostCommand(kCommandCancel);
    }
  };
  EXPECT_EQ(dialog->ShowModal(), kResultCancel);
  // The dialog's own help comes first and the button's follows, with blank lines around each.
  EXPECT_EQ(help, (std::vector<std::string>{"", " DLG is a simple dialog box.", "",
                                            "Accepts the choice.", ""}));
}

}  // namespace
