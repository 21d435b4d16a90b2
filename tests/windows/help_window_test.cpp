// The help window's text: help lines formatted with each control's facts, joined into
// paragraphs, wrapped to the text's width without losing a character, and one empty line
// between the entries of successive controls.
#include "help_window.h"

#include <gtest/gtest.h>

#include "command_names.h"
#include "window_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;

class HelpWindowTest : public WindowTest {
 protected:
  // The help window belongs to the application, which creates it.
  THelp& Help() { return *application->HelpWindow; }
  // The text built for `control`.
  std::vector<std::string> HelpOf(TControl* control) {
    // BuildText reads the global HelpTarget. It is reset afterwards so later checks do not see it.
    HelpTarget = control;
    Help().BuildText();
    HelpTarget = nullptr;
    std::vector<std::string> lines;
    for (TListItem* line = Help().Text.Lines.First; line != nullptr; line = line->Next)
      lines.emplace_back(line->GetName().View());
    return lines;
  }
  int TextWidth() { return Help().Text.Width(); }
};

TEST_F(HelpWindowTest, TheApplicationHasAHiddenHelpWindow) {
  ASSERT_NE(application->HelpWindow, nullptr);
  EXPECT_EQ(application->HelpWindow->GetParent(), application);
  EXPECT_FALSE(Help().IsShown());
  EXPECT_EQ(TextWidth(), 66);  // 70 wide, inside the frame and shadow
}

TEST_F(HelpWindowTest, HelpLinesJoinIntoOneParagraphWrappedAtTheTextWidth) {
  auto* button = new TButton(application, "BUTTON.CLOSE");
  button->Caption = " Close ";
  // The part before ";" lists the control's facts, which the text then uses as %0, %1 and so on.
  // Here %0 becomes "Close", the caption without its padding.
  button->SetHelp("5;\"%0\" Button: Close.");
  button->AddHelp("The default keyboard shortcut is \"Alt+Q\". It ends the program and writes "
                  "the settings back.");
  button->SetDesignBounds(Rect(1, 1, 7, 1));
  // The entry is framed by empty lines. The break after "Alt+Q"." keeps the space at the end of
  // the first line, so joining the lines gives back the exact text.
  EXPECT_EQ(HelpOf(button),
            (std::vector<std::string>{
                "",
                "\"Close\" Button: Close. The default keyboard shortcut is \"Alt+Q\". ",
                "It ends the program and writes the settings back.", ""}));
}

TEST_F(HelpWindowTest, WordsLongerThanTheTextAreCutWithoutLoss) {
  auto* control = new TControl(application, "LONG");
  const std::string first(200, 'a'), second(200, 'b');
  control->SetHelp(ShortText(first));
  control->AddHelp(ShortText(second));
  control->AddHelp("end");
  const std::vector<std::string> lines = HelpOf(control);
  std::string joined;
  for (const std::string& line : lines) {
    // Each 200-character word is longer than the 66-column text. It is cut across lines, and
    // joining them must give back every character and the spaces between the help lines.
    EXPECT_LE(static_cast<int>(line.size()), TextWidth());
    joined += line;
  }
  EXPECT_EQ(joined, first + " " + second + " end");
}

TEST_F(HelpWindowTest, EntriesAreSeparatedByOneEmptyLineAndControlsWithoutHelpAddNone) {
  auto* panel = new TControl(application, "PANEL");
  panel->SetDesignBounds(Rect(1, 1, 40, 10));
  auto* first = new TControl(panel, "FIRST");
  first->SetHelp("One.");
  // Empty help lines add nothing: "One." is followed only by the single empty line between
  // entries.
  first->AddHelp("");
  first->AddHelp("");
  first->AddHelp("");
  first->SetDesignBounds(Rect(1, 1, 5, 1));
  auto* hidden = new TControl(panel, "HIDDEN");
  hidden->SetHelp("Never shown.");
  // A control that is not visible contributes no entry. The panel has no help of its own and adds
  // none either.
  hidden->Visible = false;
  auto* second = new TControl(panel, "SECOND");
  second->SetHelp("0,1;%0 is a %1.");
  second->SetDesignBounds(Rect(1, 2, 5, 1));
  panel->Show();
  EXPECT_EQ(HelpOf(panel), (std::vector<std::string>{"", "One.", "", "SECOND is a TControl.", ""}));
}

TEST_F(HelpWindowTest, HelpInsideTheHelpWindowShowsTheWholeProgram) {
  application->SetHelp("The program.");
  auto* control = new TControl(application, "PART");
  control->SetHelp("A part.");
  control->SetDesignBounds(Rect(1, 1, 5, 1));
  control->Show();
  std::vector<int> counts;
  // The first idle turn sees the part's help: 3 lines, "" "A part." "". It posts kCommandHelp,
  // which rebuilds the text for the whole program, giving 5 lines. The next turn posts Escape,
  // which closes the window, clears HelpTarget and empties the text.
  application->on_idle = [&] {
    counts.push_back(Help().Text.Lines.Count);
    PostCommand(counts.size() == 1 ? kCommandHelp : kCommandEscape);
  };
  Help().ShowHelp(control);
  // The part's help, then the program's with the part's.
  EXPECT_EQ(counts, (std::vector<int>{3, 5}));
  EXPECT_FALSE(Help().IsShown());
  EXPECT_EQ(HelpTarget, nullptr);
  EXPECT_EQ(Help().Text.Lines.Count, 0);
}

TEST_F(HelpWindowTest, TheTitleNamesTheNearestWindowOrTheProgram) {
  application->Information.SetTitle("Demo");
  auto* window = new TWindow(application, "WINDOW");
  window->SetTitle("Settings");
  auto* inside = new TControl(window, "INSIDE");
  // The title names the nearest TWindow above the target. If there is none, as for the application
  // itself, it uses the application's Information title.
  for (const auto& [target, title] :
       {std::pair<TControl*, const char*>{inside, " Help on \"Settings\" "},
        {application, " Help on \"Demo\" "}}) {
    HelpTarget = target;
    EXPECT_EQ(std::string(Help().Title.GetText().View()), title);
  }
  HelpTarget = nullptr;
}

}  // namespace
