// The example application's control tree (see winddemo.cpp), apart from its main
// block so the paint benchmark can build the same tree.
#pragma once

#include "application.h"
#include "screen_window.h"
#include "static_controls.h"
#include "command_names.h"
#include "demo_lists.h"
#include "demo_common_dialogs.h"
#include "demo_controls.h"
#include "demo_dialogs.h"
#include "help_window.h"
#include "machine_detect.h"
#include "text_screen.h"

namespace velkore::winddemo {

// TDemoApplication::HandleEvent catches these two commands, which the Greet and Info buttons raise
// through the ClassCommand that Place gives them, after TApplication has seen the event.
constexpr std::uint16_t kCommandGreet = 0x1000;  // User
constexpr std::uint16_t kCommandInfo = 0x1001;
constexpr std::uint16_t kShiftAlt = 0x0008;

// A panel framed by a single line with its caption on the top frame line; its children
// live inside the frame.
class TFramedPanel : public TPanel {
 public:
  TFramedPanel(TControl* owner, const ShortText& name, const ShortText& title)
      : TPanel(owner, name) {
    Caption = title;
    // The base panel is kept from drawing the caption itself, because Draw writes it into the top
    // frame line instead.
    ShowCaption = false;
    SetBorder(true);
  }
  ~TFramedPanel() override { TearDown(); }
  // The width is read before the frame is drawn. The caption is padded with a space on each side
  // and cut to width - 4, starting at column 3. For example, "Buttons" becomes " Buttons ", which
  // is 9 characters.
  void Draw() override {
    const int width = WindowWidth();
    TPanel::Draw();
    if (Caption.Empty()) return;
    // This one-row window starts at the panel's screen origin and lasts until Draw returns, so
    // GotoXY(3, 1) lands on the frame line.
    TScreenWindow top_line(TRect{ScreenBounds.X, ScreenBounds.Y, static_cast<std::int16_t>(width), 1});
    GotoXY(3, 1);
    ShortText title(" ");
    AppendCapped(title, Caption);
    title.Append(' ');
    WriteText(Truncate(title, width - 4));
  }
};

// The facts panel: which settings the application found.
class TInfoPanel : public TFramedPanel {
 public:
  using TFramedPanel::TFramedPanel;
  ~TInfoPanel() override { TearDown(); }
  // Rows 2 to 8 are passed to Line, which draws each one a row higher, so "Language" lands on the
  // first row inside the frame.
  void Draw() override {
    TFramedPanel::Draw();
    Line(2, "Language ", Application->LanguageId);
    Line(3, "Language file ", Application->LanguageFile.FileName);
    Line(4, "Theme ", Application->ThemeFile.FileName);
    Line(5, "Key map ", Application->KeyMapFile.FileName);
    Line(6, "Key map read ", Application->KeyMapFile.GetLoaded() ? "yes" : "no");
    Line(7, "Screen ", Size());
    Line(8, "CPU idle mode ", IntStr(IdleMode));
  }

 private:
  void Line(int row, const ShortText& label, const ShortText& value) {
    // Rows and columns inside the frame.
    if (row - 1 > WindowHeight()) return;
    GotoXY(2, row - 1);
    ShortText text = label;
    AppendCapped(text, value);
    WriteText(Truncate(text, WindowWidth() - 2));
  }
  // Gives "80 x 25" on an 80-column, 25-row screen.
  static ShortText Size() {
    ShortText size = IntStr(ScreenColumns());
    size.Append(" x ");
    AppendCapped(size, IntStr(ScreenRows()));
    return size;
  }
};

// A label followed by a number.
class TCounter : public TLabel {
 public:
  TCounter(TControl* owner, const ShortText& name, const ShortText& caption)
      : TLabel(owner, name) {
    Caption = caption;
  }
  ~TCounter() override { TearDown(); }
  // With Caption "Greetings: " and Count 3, this gives "Greetings: 3". HandleEvent raises Count
  // and redraws the label.
  ShortText GetText() override {
    ShortText text = Caption;
    AppendCapped(text, IntStr(Count));
    return text;
  }
  int Count = 0;
};

// The status line: the help line of the control under the mouse (its facts filled in,
// as the help window shows it), else its own.
class TStatusLine : public TLabel {
 public:
  TStatusLine(TControl* owner, const ShortText& name, const ShortText& caption)
      : TLabel(owner, name) {
    Caption = caption;
  }
  ~TStatusLine() override { TearDown(); }
  // Uses the focused control's help, filled in with its facts. When there is no focused control or
  // its help is empty, the status line shows its own caption. TDemoApplication::SetFocused redraws
  // the line whenever the focus moves.
  ShortText GetText() override {
    TControl* focused = Application->GetFocused();
    const ShortText help =
        focused != nullptr ? FormatText(focused->GetHelp(), HelpFacts(*focused)) : ShortText();
    return help.Empty() ? Caption : help;
  }
};

class TDemoApplication : public TApplication {
 public:
  // dialog_, controls_ and lists_ turn off their own auto-dispose in their constructors.
  TDemoApplication() : TApplication(nullptr, "WINDDEMO") {
    // The controls are parts of this object, destroyed with it, never freed on their own.
    for (TControl* part : std::initializer_list<TControl*>{&title_, &panel_, &info_, &greet_,
                                                           &toggle_, &quit_, &counter_, &status_,
                                                           &summary_})
      part->SetAutoDispose(false);
    TextAttr = 0x70;
    title_.Caption = "Windowing framework demonstration";
    title_.SetAnchors(kDockLeft | kDockRight | kDockTop);
    title_.SetDesignBounds(TRect{1, 1, 80, 1});
    TextAttr = 0x1F;
    panel_.SetHelp("Buttons: click them or press their keys");
    panel_.SetDesignBounds(TRect{3, 3, 40, 12});
    info_.SetHelp("What the application read from its settings files");
    info_.SetAnchors(kAnchorRight | kAnchorTop);
    info_.SetDesignBounds(TRect{46, 3, 33, 12});
    TextAttr = 0x70;
    Place(greet_, 3, "Greet", kCommandGreet, "Counts one more greeting (Alt+G)", 'g');
    Place(toggle_, 5, "Info", kCommandInfo, "Hides or shows the settings panel (Alt+I)", 'i');
    // The letter 0 gives Quit no hot key through Place; the Escape command triggers it instead.
    Place(quit_, 7, "Quit", kCommandQuit, "Ends the program (Escape, Alt+Q)", 0);
    quit_.SetTriggerCommand(kCommandEscape);
    TextAttr = 0x1E;
    counter_.AlignX = 0;
    counter_.SetDesignBounds(TRect{18, 3, 18, 1});
    TextAttr = 0x17;
    summary_.Caption = "Alt+O opens the input controls";
    summary_.AlignX = 0;
    summary_.SetHelp("What the input controls dialog kept when it closed with OK");
    summary_.SetDesignBounds(TRect{3, 2, 76, 1});
    TextAttr = 0x70;
    status_.AlignX = 0;
    status_.SetAnchors(kDockLeft | kDockRight | kDockBottom);
    status_.SetDesignBounds(TRect{1, 25, 80, 1});
  }
  ~TDemoApplication() override { TearDown(); }

  ShortText ClassName(const ShortText& query) const override {
    return ClassNameOf<TApplication>(*this, "TDemoApplication", query);
  }

  // Fills every row of the window with the same character in attribute 0x17, as the backdrop
  // behind the controls.
  void Draw() override {
    TextAttr = 0x17;
    for (int row = 1; row <= WindowHeight(); ++row) {
      GotoXY(1, row);
      WriteText(CharStr('\xB0', WindowWidth()));
    }
  }

  // The base class handles the event first. Greet and Info are then cleared so that nothing else
  // acts on them.
  void HandleEvent(TEvent& e) override {
    TApplication::HandleEvent(e);
    if (e.What != EventCommand) return;
    if (e.Message.Command == kCommandGreet) {
      ++counter_.Count;
      counter_.Redraw();
      ClearEvent(e);
    } else if (e.Message.Command == kCommandInfo) {
      ToggleInfo();
      ClearEvent(e);
    }
  }

  // Returns early when the focus does not change, which skips the status-line redraw; otherwise
  // the line is redrawn because its text follows the focused control.
  void SetFocused(TControl* control) override {
    if (control == GetFocused()) return;
    TApplication::SetFocused(control);
    status_.Redraw();
  }

 private:
  // Each button sits at column 3 of the panel and is 12 columns wide. A letter of 0 leaves the
  // button without an Alt hot key.
  void Place(TButton& button, int row, const ShortText& caption, std::uint16_t command,
             const ShortText& help, char letter) {
    button.Caption = caption;
    button.ClassCommand = command;
    button.SetColor(0x70);
    button.Colors[kColorHover] = 0x3F;
    button.Colors[kColorFocused] = 0x3F;
    button.SetHelp(help);
    button.SetDesignBounds(TRect{3, static_cast<std::int16_t>(row), 12, 1});
    if (letter != 0)
      button.SetHotKey(static_cast<std::uint8_t>(letter), kShiftAlt, kHotKeySomeShift);
  }

  // Visible is kept in step with Hide and Show. Both changes happen between BeginUpdate and
  // EndUpdate.
  void ToggleInfo() {
    BeginUpdate();
    if (info_.IsShown()) {
      info_.Visible = false;
      info_.Hide();
    } else {
      info_.Visible = true;
      info_.Show();
    }
    EndUpdate();
  }

  // Members are constructed in declaration order and destroyed in reverse. panel_ therefore exists
  // before the buttons placed in it and outlives them, and summary_ exists before controls_ takes
  // a reference to it.
  TLabel title_{this, "TITLE"};
  TFramedPanel panel_{this, "PANEL", "Buttons"};
  TInfoPanel info_{this, "INFO", "Settings"};
  TButton greet_{&panel_, "BUTTON.GREET"};
  TButton toggle_{&panel_, "BUTTON.INFO"};
  TButton quit_{&panel_, "BUTTON.QUIT"};
  TCounter counter_{&panel_, "COUNTER", "Greetings: "};
  TDialogButton dialog_{&panel_, this, 9};
  TLabel summary_{this, "SUMMARY"};
  TControlsButton controls_{&panel_, this, 5, summary_};
  TCommonDialogs common_{&panel_, this, 20, 7, 15};
  TStatusLine status_{this, "STATUS", "Move the mouse over a control to see its help"};
  TDemoLists lists_{this};
};

}  // namespace velkore::winddemo
