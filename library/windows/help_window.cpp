/*
 * Builds and shows the help window's text. ShowHelp sets the global HelpTarget, rebuilds the text
 * by walking the target and its shown descendants depth first, sizes the window to the line count,
 * runs it modally, then clears the text and the target. Each control with help lines gives one
 * entry: its lines are formatted with HelpFacts, joined into paragraphs in a std::string and cut
 * to the text view's width by WrapParagraph. The title's "%0" is filled by FillHelpTitle from the
 * nearest titled control above the target.
 */
#include "help_window.h"

#include <algorithm>
#include <array>

#include "focus.h"
#include "format_text.h"
#include "text_screen.h"

namespace velkore {

// Read through the title's caption filter, so it is set before the window shows and reset to null
// once ShowModal returns.
TControl* HelpTarget = nullptr;

namespace {

constexpr std::uint8_t kHelpColors = 0x07;
constexpr std::uint8_t kHelpTitleColors = 0x74;  // red on light grey
constexpr std::int16_t kHelpWidth = 70;
// SetBounds never makes the window lower than this, even for a text with no lines.
constexpr int kMinimumHeight = 5;
// The frame's two rows and the shadow's one around the text.
constexpr int kFrameRows = 3;

// What the title names: walking up from the help target, the first non-empty program
// title or window title.
ShortText HelpSubject() {
  // The walk stops at the first control that gives a non-empty trimmed title; a control that is
  // neither an application nor a window is passed over.
  for (TControl* control = HelpTarget; control != nullptr; control = control->ParentControl()) {
    ShortText title;
    if (control->IsA("TApplication")) {
      title = Trim(dynamic_cast<TApplicationFocus&>(*control).ProgramTitle());
    } else if (control->IsA("TWindow")) {
      title = Trim(static_cast<TWindow*>(control)->GetTitle());
    }
    if (!title.Empty()) return title;
  }
  // Used when HelpTarget is null or no control above it gives a title.
  return "Program";
}

void FillHelpTitle(TControl&, ShortText& text) {
  text = FormatText(text, {HelpSubject()});
}

}  // namespace

// Without a registered application the command, trigger and key facts stay empty, so those
// arguments format as empty text.
std::array<FormatArg, 6> HelpFacts(TControl& control) {
  ShortText caption;
  // Only a label's caption counts; any other control, or a label whose caption trims to nothing,
  // falls back to its proper-cased name.
  if (control.IsA("TLabel")) caption = Trim(static_cast<TLabel&>(control).GetCaption());
  if (caption.Empty()) caption = ProperCase(control.GetName());
  ShortText command, trigger, key;
  if (ApplicationFocus != nullptr) {
    command = ApplicationFocus->CommandName(control.Command);
    trigger = ApplicationFocus->CommandName(control.TriggerCommand);
    key = ApplicationFocus->KeyStrokeName(control.HotKey.Key, control.HotKey.Shift);
  }
  return {FormatArg(control.GetName()), FormatArg(control.GetClassName()), FormatArg(command),
          FormatArg(trigger),           FormatArg(key),                    FormatArg(caption)};
}

THelp::THelp(TControl* owner, const ShortText& name) : TWindow(owner, name) {
  // The creator's attribute is saved here and put back at the end, so building the window leaves
  // TextAttr as it was.
  const std::uint8_t creator = TextAttr;
  TakeColors(kHelpColors, 0);
  Title.SetColor(kHelpTitleColors);
  Title.Caption = "0; Help on \"%0\" ";
  Title.CaptionFilter = FillHelpTitle;
  EscapeCloses = true;
  Visible = false;
  TextAttr = kHelpColors | 0x08;
  // Text is a member object, so its automatic disposal is turned off.
  Text.SetAutoDispose(false);
  Text.SetColor(TextAttr);
  Text.SetAnchors(kDockFill);
  Text.SetSorted(false);
  TextAttr = creator;
  SetAnchors(kAnchorTop | kAnchorBottom);
  // Starts 70 columns wide and one row short of the screen's height; SetBounds later shrinks the
  // height to fit the text.
  SetDesignBounds(TRect{1, 1, kHelpWidth, static_cast<std::int16_t>(ScreenRows() - 1)});
}

THelp::~THelp() {
  TearDown();
}

ShortText THelp::ClassName(const ShortText& query) const {
  return ClassNameOf<TWindow>(*this, "THelp", query);
}

void THelp::SetBounds(const TRect& rect) {
  TRect sized = rect;
  // The height is the line count plus three frame rows, capped by the requested height and never
  // below five: 10 lines in a 24-row rect give 13, 0 lines give 5, and 40 lines give 24.
  sized.Height = static_cast<std::int16_t>(
      std::max<int>(std::min<int>(rect.Height, Text.Lines.Count + kFrameRows), kMinimumHeight));
  TWindow::SetBounds(CentredIn(ParentControl(), sized));
}

void THelp::ShowHelp(TControl* control) {
  HelpTarget = control;
  // Asking for help on the help window itself shows the whole program's help instead, and the
  // window is hidden before it is shown again.
  if (control == nullptr || control == this) {
    HelpTarget = dynamic_cast<TControl*>(ApplicationFocus);
    Hide();
  }
  BeginUpdate();
  BuildText();
  EndUpdate();
  // The bounds are set only after the text is built, because SetBounds takes the height from the
  // line count.
  SetBounds(DesignBounds);
  ShowModal();
  // The text and the target are dropped once the modal window has closed.
  Text.Clear();
  HelpTarget = nullptr;
}

void THelp::BuildText() {
  Text.Clear();
  // With the counter at zero, the first entry's AddEmptyLine puts a blank line at the top.
  EmptyLines = 0;
  if (HelpTarget != nullptr) AppendHelp(*HelpTarget);
}

void THelp::AddEmptyLine() {
  // The counter rises on each call and only a non-empty line resets it, so only the first of
  // several calls in a row adds a line.
  if (++EmptyLines < 2) Text.AddLine(ShortText());
}

void THelp::WrapParagraph(std::string& paragraph) {
  // The width is at least 1, so every pass of the loop removes text from the paragraph.
  const std::size_t width = static_cast<std::size_t>(std::max(Text.Width(), 1));
  while (paragraph.size() > width) {
    // Break after the last space that fits; a word longer than the line is cut.
    const std::size_t space = paragraph.rfind(' ', width - 1);
    // Example at width 10 with "hello world again": the last space at index 9 or before is at 5,
    // so "hello " is added, then "world ", and "again" stays; text with no space is cut after 10
    // characters.
    const std::size_t cut = space == std::string::npos ? width : space + 1;
    Text.AddLine(ShortText(paragraph.substr(0, cut)));
    // Spaces and tabs that would begin the next line are dropped; if only blanks remain, npos
    // makes erase clear the whole string.
    paragraph.erase(0, paragraph.find_first_not_of(" \t", cut));
  }
}

void THelp::AppendHelp(TControl& control) {
  // A control's own entry comes before those of its shown children, and each child repeats this
  // for its own children.
  if (control.HelpLines.First != nullptr) AppendOwnHelp(control);
  ForEachChild(control, [this](TControl& child) {
    // A hidden child adds nothing, and neither does anything below it.
    if (child.IsShown()) AppendHelp(child);
  });
}

void THelp::AppendOwnHelp(TControl& control) {
  const std::array<FormatArg, 6> facts = HelpFacts(control);
  AddEmptyLine();
  // The paragraph grows past a text's 255 characters while a long word waits for its
  // break, so it is held in host memory.
  std::string paragraph;
  // The loop makes one more pass with line null, which acts as an empty line and flushes the last
  // paragraph.
  for (const TListItem* line = control.HelpLines.First;; line = line->Next) {
    const ShortText text = line != nullptr ? FormatText(line->GetName(), facts) : ShortText();
    // An empty help line ends the pending paragraph: what wrapping left of it is added as its last
    // line.
    if (text.Empty() && !paragraph.empty()) {
      Text.AddLine(ShortText(paragraph));
      paragraph.clear();
    }
    if (!paragraph.empty()) paragraph += ' ';
    paragraph += text.View();
    // An empty line with nothing pending becomes a blank line, never two in a row; the final null
    // pass therefore leaves one blank after each entry, and the next entry's opening AddEmptyLine
    // does not add another.
    if (paragraph.empty()) {
      AddEmptyLine();
    } else {
      EmptyLines = 0;
    }
    // Afterwards the paragraph holds at most one line's worth, waiting for more words or its end.
    WrapParagraph(paragraph);
    if (line == nullptr) break;
  }
}

}  // namespace velkore
