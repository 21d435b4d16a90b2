/*
 * Turns keys and palette buttons into glyph tools and runs them on the editor's selection.
 * HandleKey takes plain keys: F2 opens the palette, and any other key is looked up in kToolRows.
 * Run sends transforms to Transform and the range tools to their own methods. The palette maps
 * each button's command back to a row of the same table and calls Run, so one table sets keys,
 * captions, button order and commands. Every dialog is made on first use under the application,
 * then kept and reused. Each change to glyphs is bracketed by BeginEditGroup and EndEditGroup.
 */
#include "glyph_tools.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "command_names.h"
#include "font_dialogs.h"
#include "format_text.h"
#include "text_preview.h"
#include "text_screen.h"

namespace velkore {
namespace {

// Ctrl and Alt, either side.
constexpr std::uint16_t kCtrlAltKeys = 0x030C;

// The palette's buttons send these, one a tool in the order of the table.
constexpr std::uint16_t kCommandFirstTool = 0x1020;

// F2 opens the palette, F3 the range dialog.
constexpr std::uint16_t kGlyphToolsKey = 0x3C00;
constexpr std::uint16_t kF3 = 0x3D00;

// A tool's key on the designer's window, its button's caption in the palette and the
// transform it makes, if it is one.
struct GlyphToolRow {
  // Each tool must have exactly one row here, because RowOf dereferences whatever it finds.
  GlyphTool tool;
  std::uint16_t key;  // a lower-case letter, or a function key's scan code x 256
  const char* caption;
  // Empty for the tools that Run dispatches through its switch.
  std::optional<GlyphTransform> transform;
};

// The row order is the palette's button order, and a row's index is its command's offset from
// kCommandFirstTool. A key that appeared twice would reach only its first row.
constexpr GlyphToolRow kToolRows[] = {
    {GlyphTool::kFlipLeftRight, 'x', "X Flip L-R", GlyphTransform::kFlipLeftRight},
    {GlyphTool::kFlipTopBottom, 'v', "V Flip T-B", GlyphTransform::kFlipTopBottom},
    {GlyphTool::kRotateClockwise, 'e', "E Turn right", GlyphTransform::kRotateClockwise},
    {GlyphTool::kRotateCounterClockwise, 'q', "Q Turn left",
     GlyphTransform::kRotateCounterClockwise},
    {GlyphTool::kInvert, 'n', "N Invert", GlyphTransform::kInvert},
    {GlyphTool::kBold, 'b', "B Bold", GlyphTransform::kBold},
    {GlyphTool::kShiftUp, 't', "T Move up", GlyphTransform::kShiftUp},
    {GlyphTool::kShiftDown, 'g', "G Move down", GlyphTransform::kShiftDown},
    {GlyphTool::kShiftLeft, 'f', "F Move left", GlyphTransform::kShiftLeft},
    {GlyphTool::kShiftRight, 'h', "H Move right", GlyphTransform::kShiftRight},
    {GlyphTool::kSelectRange, kF3, "F3 Range...", std::nullopt},
    {GlyphTool::kCopyRange, 'k', "K Copy range", std::nullopt},
    {GlyphTool::kPasteRange, 'j', "J Paste...", std::nullopt},
    {GlyphTool::kClearRange, 'z', "Z Clear", std::nullopt},
    {GlyphTool::kPreviewText, 'w', "W Preview...", std::nullopt},
};

const GlyphToolRow& RowOf(GlyphTool tool) {
  return *std::find_if(std::begin(kToolRows), std::end(kToolRows),
                       [tool](const GlyphToolRow& row) { return row.tool == tool; });
}

// Each value is assigned to TextAttr just before the controls it colors are made.
constexpr std::uint8_t kDialogText = 0x70;
constexpr std::uint8_t kFieldColor = 0x1E;
constexpr std::uint8_t kButtonColor = 0x2E;
constexpr std::uint8_t kLabelColor = 0x17;

// The palette: two columns of buttons beside the grid.
constexpr int kPaletteColumns = 2;
// Two 12-wide buttons with a gap of one, starting at column 2: the second column starts at 15 and
// ends at 26, inside the width of 30.
constexpr int kToolButtonWidth = 12;
constexpr int kPaletteWidth = 30;

// The code dialogs.
constexpr int kCodeDialogWidth = 46;
// Six columns hold the five characters of the longest code.
constexpr int kCodeFieldWidth = 6;
constexpr std::uint16_t kCodeFieldLength = 5;  // "0x1FF"

// The help of the keys, after the window's own.
// The help of the keys, after the window's own. The help window formats its lines, where
// a ";" would end a format's arguments: none is used.
constexpr const char* kWindowHelp[] = {
    "",
    "Glyph tools, on the current character or on the range selected: \"X\" flips it",
    "left to right and \"V\" top to bottom. \"E\" turns it a quarter to the right, \"Q\"",
    "to the left (the largest square at the top left of the cell turns, the rest stays",
    "as it was). \"N\" inverts it, \"B\" makes it bold. \"T\", \"G\", \"F\" and \"H\" move",
    "it up, down, left and right, dropping what leaves the cell (the arrows wrap it",
    "around).",
    "",
    "Ranges: Shift with the arrows or a drag in the Character Map selects a range, F3",
    "selects one by its first and last code. \"K\" copies the range, \"J\" pastes it into",
    "this or another font (at the codes it came from, or from the code you type), \"Z\"",
    "clears it. Alt+C and Alt+V still copy and paste one character.",
    "",
    "\"W\" previews a line of your own words in the font, in 8-dot and 9-dot cells.",
    "F2 opens the Glyph Tools, a button for each of these, for the mouse.",
};

// Appended to the editor's own help by the TGlyphTools constructor.
constexpr const char* kEditorHelp[] = {
    "",
    "Dragging with the button held paints: the pixel pressed and every pixel passed",
    "over take the pressed pixel's new value. With the pixel cursor on, \"O\" puts the",
    "pen down (the pixel under the cursor changes) and lifts it again: while it is down",
    "the arrow keys paint.",
};

// The array size is deduced, so every line of the table is added in order.
template <std::size_t N>
void AddLines(TControl& control, const char* const (&lines)[N]) {
  for (const char* line : lines) control.AddHelp(line);
}

// A control's name with a number after it: "CODE.4".
ShortText Numbered(const char* prefix, int number) {
  // Used with the field's row, which keeps each label's and each field's name distinct within a
  // dialog.
  ShortText name(prefix);
  AppendCapped(name, IntStr(number));
  return name;
}

// A key typed with neither Ctrl nor Alt held.
bool PlainKey(const TEvent& e) {
  // Shift is not tested, so Shift+letter still reaches a tool.
  return e.What == EventKey && (e.Keyboard.Shift & kCtrlAltKeys) == 0;
}

// "26 characters" or "1 character".
ShortText Characters(int count) {
  ShortText text = IntStr(count);
  text.Append(count == 1 ? " character" : " characters");
  return text;
}

}  // namespace

// The range the tools work on, as each drawing finds it; blank for a single character.
class TGlyphTools::TRangeLabel : public TLabel {
 public:
  // GetText fills %0 with the range text.
  TRangeLabel(TControl* owner, TGlyphTools& tools) : TLabel(owner, "RANGE"), tools_(tools) {
    Caption = "0;Range: %0";
    AlignX = 0;
  }
  ~TRangeLabel() override { TearDown(); }

  ShortText ClassName(const ShortText& query) const override {
    return ClassNameOf<TLabel>(*this, "TRangeLabel", query);
  }
  // Calls Selection, so drawing the label also forgets a range that the current character has
  // left.
  ShortText GetText() override {
    const std::optional<CodeRange> selection = tools_.Selection();
    if (!selection || selection->Count() == 1) return ShortText();
    return FormatText(Caption, {RangeText(*selection)});
  }

 private:
  TGlyphTools& tools_;
};

// The dialog is 9 rows plus one for each field. With two fields it is 11 rows: the message is on
// row 2, the fields on rows 4 and 5, and OK on row 7 at x 17. The fields sit at x 32 and are 6
// wide.
TCodeDialog::TCodeDialog(TControl* owner, const ShortText& name, const ShortText& title,
                         std::initializer_list<const char*> field_captions,
                         std::initializer_list<const char*> help)
    : TDialog(owner, name) {
  const int height = 9 + static_cast<int>(field_captions.size());
  SetDesignBounds(MakeRect(1, 1, kCodeDialogWidth, height));
  SetTitle(title);
  SetHelpLines(*this, help);
  TextAttr = kDialogText;
  Message = new TLabel(this, "MESSAGE");
  Message->AlignX = 0;
  Message->SetDesignBounds(MakeRect(3, 2, kCodeDialogWidth - 8, 1));
  int y = 4;
  for (const char* caption : field_captions) {
    TextAttr = kDialogText;
    auto* label = new TLabel(this, Numbered("LABEL.", y));
    label->Caption = caption;
    label->AlignX = 0;
    label->SetDesignBounds(MakeRect(3, y, 26, 1));
    TextAttr = kFieldColor;
    auto* field = new TEdit(this, Numbered("CODE.", y));
    field->MaxLength = kCodeFieldLength;
    SetHelpLines(*field, {"\"Code\" field. A character code in hexadecimal, 00 to FF."});
    field->SetDesignBounds(MakeRect(kCodeDialogWidth - 14, y, kCodeFieldWidth, 1));
    Fields.push_back(field);
    ++y;
  }
  OkButton = NewOkButton(*this, "5;\"%0\" Button. To accept the codes.");
  OkButton->SetDesignBounds(MakeRect((kCodeDialogWidth - 2) / 2 - 5, height - 4, 10, 1));
  // One stored code for each field, zero until Ask sets them.
  codes_.assign(Fields.size(), 0);
}

TCodeDialog::~TCodeDialog() {
  TearDown();
}

ShortText TCodeDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TCodeDialog", query);
}

// When a field's edit ends, text that parses within Largest becomes the stored code. The field is
// then rewritten from the stored code in every case, so "zz", or "1FF" with Largest FFh, brings
// back the earlier code.
void TCodeDialog::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && e.Message.Command == kCommandEdit) {
    for (std::size_t i = 0; i < Fields.size(); ++i) {
      if (!SentBy(e, Fields[i])) continue;
      int code = 0;
      if (ParseCode(Fields[i]->GetCaption().View(), code, Largest)) codes_[i] = code;
      Fields[i]->SetCaption(CodeDigits(codes_[i]));
      // A code typed and ended with Enter answers the dialog, as in the file dialogs.
      if (Fields[i]->EndedBy == kCommandEnter) OkButton->Trigger();
    }
  }
  // Passed on after the fields' handling, so the dialog still sees the event.
  TDialog::HandleEvent(e);
}

// Only as many codes as there are both fields and entries in `codes` are used. On any result other
// than OK, `codes` is left untouched.
bool TCodeDialog::Ask(const ShortText& message, std::span<int> codes) {
  Message->SetCaption(message);
  for (std::size_t i = 0; i < Fields.size() && i < codes.size(); ++i) {
    codes_[i] = codes[i];
    Fields[i]->SetCaption(CodeDigits(codes[i]));
  }
  InitialFocus = Fields.empty() ? nullptr : Fields.front();
  if (ShowModal() != kResultOk) return false;
  for (std::size_t i = 0; i < Fields.size() && i < codes.size(); ++i) {
    // A field OK ended while it was being edited reports its text first; what no code
    // reads as leaves the code it had.
    int code = codes_[i];
    if (ParseCode(Fields[i]->GetCaption().View(), code, Largest)) codes_[i] = code;
    codes[i] = codes_[i];
  }
  return true;
}

// Fifteen rows in two columns make 8 lines of buttons, so the palette is 13 rows tall. Each
// button's hot key is its tool's key, with any shift state.
TGlyphToolsDialog::TGlyphToolsDialog(TControl* owner, const ShortText& name,
                                     std::function<void(GlyphTool)> run)
    : TDialog(owner, name), run_(std::move(run)) {
  const int rows = (static_cast<int>(std::size(kToolRows)) + kPaletteColumns - 1) / kPaletteColumns;
  SetDesignBounds(MakeRect(1, 1, kPaletteWidth, rows + 5));
  SetTitle("Glyph Tools");
  SetHelpLines(*this, {"Glyph Tools.", "",
                       "Each button works on the current character, or on the range selected",
                       "in the Character Map. The letter on it is its key in the designer's",
                       "window. Escape closes the tools."});
  int index = 0;
  for (const GlyphToolRow& row : kToolRows) {
    TextAttr = kButtonColor;
    auto* button = new TButton(this, Numbered("TOOL.", index));
    button->Caption = row.caption;
    button->SetCommand(static_cast<std::uint16_t>(kCommandFirstTool + index));
    button->SetHotKey(row.key, 0, kHotKeyAllShift);
    const int column = index % kPaletteColumns, line = index / kPaletteColumns;
    button->SetDesignBounds(
        MakeRect(2 + column * (kToolButtonWidth + 1), 2 + line, kToolButtonWidth, 1));
    ++index;
  }
  EscapeCloses = true;
}

TGlyphToolsDialog::~TGlyphToolsDialog() {
  TearDown();
}

ShortText TGlyphToolsDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TGlyphToolsDialog", query);
}

// A tool's command is cleared and run here without going on to TDialog, so the palette stays open.
// Commands outside the table fall through to TDialog.
void TGlyphToolsDialog::HandleEvent(TEvent& e) {
  const int index = e.What == EventCommand ? e.Message.Command - kCommandFirstTool : -1;
  if (index >= 0 && index < static_cast<int>(std::size(kToolRows))) {
    ClearEvent(e);
    run_(kToolRows[index].tool);
    return;
  }
  TDialog::HandleEvent(e);
}

// Each window's and editor's help gets the tools' lines at its end. The label belongs to the
// window and is docked to its right edge on row 12.
TGlyphTools::TGlyphTools(TApplication& app, TWindow& window, TFontEdit& editor)
    : app_(app), editor_(editor) {
  AddLines(window, kWindowHelp);
  AddLines(editor, kEditorHelp);
  // Below the character's labels on the right; blank until a range is selected.
  TextAttr = kLabelColor;
  RangeLabel = new TRangeLabel(&window, *this);
  RangeLabel->SetAnchors(kDockRight);
  RangeLabel->SetDesignBounds(MakeRect(1, 12, 14, 1));
}

// F2 is checked first because it has no row in the table. Key values below 100h are lower-cased,
// so 'X' finds the 'x' row. Larger values, such as kF3, are compared as they are.
bool TGlyphTools::HandleKey(TEvent& e) {
  if (!PlainKey(e)) return false;
  if (e.Keyboard.Key == kGlyphToolsKey) {
    ClearEvent(e);
    ShowPalette();
    return true;
  }
  // Letters in either case, as Caps Lock or Shift leave them.
  const std::uint16_t key = e.Keyboard.Key < 0x100
                                ? static_cast<std::uint16_t>(std::tolower(e.Keyboard.Key))
                                : e.Keyboard.Key;
  const auto row = std::find_if(std::begin(kToolRows), std::end(kToolRows),
                                [key](const GlyphToolRow& r) { return r.key == key; });
  if (row == std::end(kToolRows)) return false;
  ClearEvent(e);
  Run(row->tool);
  return true;
}

// Every tool whose row has a transform goes to Transform; the switch handles only the tools
// without one.
void TGlyphTools::Run(GlyphTool tool) {
  if (const std::optional<GlyphTransform> transform = RowOf(tool).transform) {
    Transform(*transform);
    return;
  }
  switch (tool) {
    case GlyphTool::kSelectRange:
      ChooseRange();
      break;
    case GlyphTool::kCopyRange:
      CopyRange();
      break;
    case GlyphTool::kPasteRange:
      PasteRange();
      break;
    case GlyphTool::kClearRange:
      ClearRange();
      break;
    case GlyphTool::kPreviewText:
      PreviewText();
      break;
    default:
      break;
  }
}

// A range of one code is stored as no range, so the tools fall back to the current character.
void TGlyphTools::SelectRange(const CodeRange& range) {
  range_ = range.Count() > 1 ? std::optional<CodeRange>(range) : std::nullopt;
  ShowSelection();
}

// With range 41h-5Ah and the current character at 60h, the range is dropped and {60h, 60h} is
// returned.
std::optional<CodeRange> TGlyphTools::Selection() {
  if (!editor_.Editing()) return std::nullopt;
  const int current = editor_.CurrentChar;
  if (range_ && !range_->Holds(current)) range_.reset();
  return range_ ? *range_ : CodeRange{current, current};
}

void TGlyphTools::ShowSelection() {
  RangeLabel->Redraw();
}

// The whole range is one edit group, so a single undo reverses the transform on every glyph. The
// font's width is passed to each glyph's transform.
void TGlyphTools::Transform(GlyphTransform transform) {
  const std::optional<CodeRange> codes = Selection();
  if (!codes) return;
  editor_.BeginEditGroup();
  const int width = editor_.Font.GetWidth();
  editor_.ChangeGlyphs(codes->First, codes->Last,
                       [transform, width](int, std::span<std::uint8_t> rows) {
                         TransformGlyph(transform, rows, width);
                       });
  editor_.EndEditGroup();
}

// Editing was checked just above, and Selection is empty only when not editing, so the dereference
// below has a value. Largest is set on every call because the font may hold 256 or 512 glyphs.
void TGlyphTools::ChooseRange() {
  if (!editor_.Editing()) return;
  if (range_dialog_ == nullptr) {
    range_dialog_ = new TCodeDialog(
        &app_, "DIALOG.RANGE", "Select Range", {"First code (hex):", "Last code (hex):"},
        {"Select Range Dialog.", "",
         "Type the first and the last code of the characters the glyph tools",
         "are to work on, in hexadecimal (41 is the letter A)."});
    app_.ApplySettings(*range_dialog_);
  }
  const CodeRange now = *Selection();
  std::array<int, 2> codes = {now.First, now.Last};
  range_dialog_->Largest = editor_.Font.GetGlyphCount() - 1;
  if (!range_dialog_->Ask("The characters to work on:", codes)) return;
  // RangeBetween orders the two codes, so typing 5A then 41 gives 41h-5Ah.
  const CodeRange chosen = RangeBetween(codes[0], codes[1]);
  // The editor goes to the range, so it holds while the tools work on it.
  if (!chosen.Holds(editor_.CurrentChar)) {
    // Without this move, the next Selection would find the current character outside the range and
    // forget it.
    editor_.CurrentChar = static_cast<std::int16_t>(chosen.First);
    app_.Redraw();
  }
  SelectRange(chosen);
}

// Replaces the clipboard's contents, with the current font's row width.
void TGlyphTools::CopyRange() {
  const std::optional<CodeRange> codes = Selection();
  if (!codes) return;
  const TFont& font = editor_.Font;
  Clipboard.Copy(font.GetBitmap(), font.BitmapLength(), font.GetHeight(), *codes, RowBytes(font));
}

// The message reads, for example, "The clipboard holds 41h-5Ah (26 characters).". The code offered
// first is the copy's first code.
void TGlyphTools::PasteRange() {
  if (!editor_.Editing()) return;
  if (Clipboard.Empty()) {
    ShowNotice("Nothing to Paste", "The clipboard holds no range yet:\rcopy one with \"K\" first.");
    return;
  }
  if (paste_dialog_ == nullptr) {
    paste_dialog_ = new TCodeDialog(
        &app_, "DIALOG.PASTE", "Paste Range", {"Paste from code (hex):"},
        {"Paste Range Dialog.", "", "The characters copied go in from the code typed on, in their",
         "order. At first the code offered is the one they came from."});
    app_.ApplySettings(*paste_dialog_);
  }
  ShortText message("The clipboard holds ");
  AppendCapped(message, RangeText(Clipboard.Source()));
  message.Append(" (");
  AppendCapped(message, Characters(Clipboard.Source().Count()));
  message.Append(").");
  std::array<int, 1> at = {Clipboard.Source().First};
  paste_dialog_->Largest = editor_.Font.GetGlyphCount() - 1;
  if (!paste_dialog_->Ask(message, at)) return;
  int dropped = 0;
  const int last = editor_.Font.GetGlyphCount() - 1;
  const CodeRange target = Clipboard.PasteTarget(at[0], dropped, last);
  editor_.BeginEditGroup();
  // ChangeGlyphs calls this once for each target code; PasteInto uses the code minus `start` to
  // choose the copied glyph.
  editor_.ChangeGlyphs(target.First, target.Last,
                       [this, start = at[0], row_bytes = RowBytes(editor_.Font)](
                           int code, std::span<std::uint8_t> rows) {
                         Clipboard.PasteInto(start, code, rows, row_bytes);
                       });
  editor_.EndEditGroup();
  // For 26 glyphs pasted at F0h, this reports the fill of F0h-FFh and the last 10 left out.
  if (dropped > 0) {
    ShortText text("The paste stopped at ");
    AppendCapped(text, CodeText(last));
    AppendCapped(text, ": it filled ");
    AppendCapped(text, RangeText(target));
    AppendCapped(text, "\rand left out the last ");
    AppendCapped(text, IntStr(dropped));
    AppendCapped(text, " of the ");
    AppendCapped(text, IntStr(Clipboard.Source().Count()));
    AppendCapped(text, " characters copied.");
    ShortText title("Range Cut at ");
    AppendCapped(title, CodeText(last));
    ShowNotice(title, text);
  }
}

// Zeroes every row of each glyph in the selection, as one undo step.
void TGlyphTools::ClearRange() {
  const std::optional<CodeRange> codes = Selection();
  if (!codes) return;
  editor_.BeginEditGroup();
  editor_.ChangeGlyphs(codes->First, codes->Last, [](int, std::span<std::uint8_t> rows) {
    std::fill(rows.begin(), rows.end(), 0);
  });
  editor_.EndEditGroup();
}

// The preview needs a bitmap; its dialog is made once and then reused.
void TGlyphTools::PreviewText() {
  if (editor_.Font.GetBitmap() == nullptr) return;
  if (preview_dialog_ == nullptr) {
    preview_dialog_ = new TTextPreviewDialog(&app_, "DIALOG.PREVIEW", editor_);
    app_.ApplySettings(*preview_dialog_);
  }
  preview_dialog_->ShowModal();
}

// The palette calls back into Run, and ShowModal returns only when the palette closes.
void TGlyphTools::ShowPalette() {
  if (editor_.Font.GetBitmap() == nullptr) return;
  if (palette_ == nullptr) {
    palette_ = new TGlyphToolsDialog(&app_, "DIALOG.TOOLS", [this](GlyphTool tool) { Run(tool); });
    app_.ApplySettings(*palette_);
  }
  palette_->ShowModal();
}

// The box is made once; its title and message are replaced on each call.
void TGlyphTools::ShowNotice(const ShortText& title, const ShortText& text) {
  if (notice_box_ == nullptr) {
    TextAttr = 0x30;
    notice_box_ = new TMessageBox(&app_, "DIALOG.TOOLNOTICE");
    notice_box_->SetBackground(3);
    notice_box_->SetDesignBounds(MakeRect(1, 1, 60, 8));
    notice_box_->EscapeCloses = true;
    app_.ApplySettings(*notice_box_);
  }
  notice_box_->SetTitle(title);
  // The text follows a first line holding one space, with \r separating lines as in the texts
  // passed in.
  ShortText message(" \r");
  AppendCapped(message, text);
  notice_box_->SetMessage(message);
  notice_box_->ShowModal();
}

}  // namespace velkore
