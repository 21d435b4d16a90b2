#include "font_designer.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "code_points.h"
#include "command_names.h"
#include "dialog.h"
#include "dos_services.h"
#include "draw_line.h"
#include "foreign_font.h"
#include "format_text.h"
#include "list_view.h"
#include "recovery_file.h"
#include "text_screen.h"

namespace velkore {
namespace {

// The library's commands the designer's buttons send, by the names its table uses.
constexpr std::uint16_t kCommandCopy = command::kCopy;
constexpr std::uint16_t kCommandPaste = command::kPaste;
constexpr std::uint16_t kCommandCharMap = command::kCharMap;
constexpr std::uint16_t kCommandNewFile = command::kNewFile;
constexpr std::uint16_t kCommandOpenFile = command::kOpenFile;
constexpr std::uint16_t kCommandSaveFile = command::kSaveFile;
constexpr std::uint16_t kCommandSaveFileAs = command::kSaveFileAs;
constexpr std::uint16_t kCommandInfoOnFile = command::kInfoOnFile;

constexpr const char* kTitle = "Vantorel Font Designer";

// Undo and redo: Ctrl+Z arrives as the command Stop; every terminal sends U and Y, and
// Ctrl+Y where no key table turns it into its letter.
constexpr std::uint16_t kUndoKey = 'u';
constexpr std::uint16_t kRedoKey = 'y';
constexpr std::uint16_t kCtrlY = 0x19;
// The code-point dialog: F4, a vt100's PF4.
constexpr std::uint16_t kCodePointKey = 0x3E00;

// A coordinate of the window's layout: a number, or a distance from the window's width
// or height as it is when the controls are made.
enum class From { kOrigin, kWidth, kHeight };
struct Coord {
  From from;
  int value;
  std::int16_t In(int width, int height) const {
    const int base = from == From::kWidth ? width : from == From::kHeight ? height : 0;
    return static_cast<std::int16_t>(base + value);
  }
};
constexpr Coord At(int value) { return {From::kOrigin, value}; }
constexpr Coord W(int value) { return {From::kWidth, value}; }
constexpr Coord H(int value) { return {From::kHeight, value}; }

enum class Kind { kButton, kLabel, kLine };

struct ControlRow {
  const char* name;
  Kind kind;
  std::uint8_t color;
  Coord x, y, width, height;
  std::uint16_t anchors;
  const char* caption;
  std::uint16_t command;
  char key;  // hot key, with no shift key held
  std::uint16_t trigger;
  bool needs_font;  // disabled until a font exists
  TControl* TFontDesigner::*field;
  std::initializer_list<const char*> help;
  std::uint16_t line_style = 0;
};

// Where the right-hand column of buttons and labels starts, from the window's width.
constexpr int kRightColumn = -18;

// The window's controls in the order they are made, below the editor.
const ControlRow kControls[] = {
    {"QUIT", Kind::kButton, 0x2E, At(1), At(1), At(16), At(1), 0xA00, "Exit", kCommandQuit, 0, 0,
     false, nullptr,
     {"5;\"%0\" Button: Close the Vantorel Font Designer.", "(Unsaved changes will be lost)",
      "The default keyboard shortcut is \"Alt+Q\"."}},
    {"LINE.RIGHT", Kind::kLine, 0x1F, W(-18), At(0), At(1), H(0), 0x00E, nullptr, 0, 0, 0, false,
     nullptr, {}, kLineVertical},
    {"LINE.BOTTOM", Kind::kLine, 0x1F, W(-18), H(-3), At(18), At(1), 0x00B, nullptr, 0, 0, 0,
     false, nullptr, {}},
    {"NEW", Kind::kButton, 0x2F, At(1), At(1), At(16), At(1), 0x200, "Create Font", kCommandNewFile,
     'c', 0, false, nullptr,
     {"5;\"%0\" Button: Create a new blank or system BIOS based font.",
      "(Unsaved changes will be lost)", "The default keyboard shortcut is \"C\"."}},
    {"LOAD", Kind::kButton, 0x2F, At(1), At(2), At(16), At(1), 0x200, "Load Font", kCommandOpenFile,
     'l', 0, false, nullptr,
     {"5;\"%0\" Button: Load an existing Velkore font from a file.",
      "(Unsaved changes will be lost)", "The default keyboard shortcut is \"L\"."}},
    {"SAVE", Kind::kButton, 0x2F, At(1), At(3), At(16), At(1), 0x200, "Save Font",
     kCommandSaveFileAs, 'a', 0, true, &TFontDesigner::SaveButton,
     {"5;\"%0\" Button: Saves the current font to a new or existing file.",
      "The default keyboard shortcut is \"A\"."}},
    {"LINE.UPPER", Kind::kLine, 0x1F, W(-18), At(4), At(18), At(1), 0x007, nullptr, 0, 0, 0,
     false, nullptr, {}},
    {"WIDTH", Kind::kLabel, 0x17, At(1), At(5), At(14), At(1), 0x200, "0[Z2]; Width: %0", 0, 0, 0,
     false, &TFontDesigner::WidthLabel, {}},
    {"HEIGHT", Kind::kLabel, 0x17, At(1), At(6), At(14), At(1), 0x200, "0[Z2];Height: %0", 0, 0, 0,
     false, &TFontDesigner::HeightLabel, {}},
    {"SIZE", Kind::kLabel, 0x17, At(1), At(7), At(14), At(1), 0x200, "0;  Size: %0", 0, 0, 0, false,
     &TFontDesigner::SizeLabel, {}},
    {"LINE.MID", Kind::kLine, 0x1F, W(-18), At(8), At(18), At(1), 0x007, nullptr, 0, 0, 0,
     false, nullptr, {}},
    {"ASCII", Kind::kLabel, 0x17, At(1), At(9), At(14), At(1), 0x200, "0[X1];ASCII: \"%0\"", 0, 0, 0,
     false, &TFontDesigner::AsciiLabel, {}},
    {"CODE", Kind::kLabel, 0x17, At(1), At(10), At(14), At(1), 0x200, "0[Z2];VALUE: 0x%0h", 0, 0, 0,
     false, &TFontDesigner::CodeLabel, {}},
    {"LINE.LOWER", Kind::kLine, 0x1F, W(-18), At(11), At(18), At(1), 0x007, nullptr, 0, 0, 0,
     false, nullptr, {}},
    {"BUTTON.INFO", Kind::kButton, 0x6F, W(-27), H(-6), At(8), At(1), 0x00A, "Info",
     kCommandInfoOnFile, 'i', 0, true, &TFontDesigner::InfoButton,
     {"5;\"%0\" Button: Opens the Info Dialog box. Where changes to the",
      "fonts meta data can be made. The default keyboard shortcut is \"I\"."}},
    {"BUTTON.DEMO", Kind::kButton, 0x6F, W(-36), H(-6), At(8), At(1), 0x00A, "Demo", kCommandDemo,
     'd', 0, true, &TFontDesigner::DemoButton,
     {"5;\"%0\" Button: Previews the font.", "The default keyboard shortcut is \"D\"."}},
    {"BUTTON.CHAR", Kind::kButton, 0x6F, W(-45), H(-6), At(8), At(1), 0x00A, "Map", kCommandCharMap,
     'm', 0, true, &TFontDesigner::MapButton,
     {"5;\"%0\" Button: Opens the Character Map Dialog box. Where you can quickly",
      "select a different character to edit. The default keyboard shortcut is \"M\"."}},
    {"BUTTON.SIZE", Kind::kButton, 0x6F, W(-54), H(-6), At(8), At(1), 0x00A, "Size", kCommandResize,
     's', 0, true, &TFontDesigner::SizeButton,
     {"5;\"%0\" Button: Opens the Resize Dialog box. Where you can",
      "change the fonts bit height. The default keyboard shortcut is \"S\"."}},
    {"BUTTON.PREV", Kind::kButton, 0x5F, At(28), H(-8), At(14), At(1), 0x00A, "Previous",
     kCommandPrevious, 0, kCommandPageUp, true, &TFontDesigner::PrevButton,
     {"5;\"%0\" Button: Selects the character before the current one for editing.",
      "The default keyboard shortcut is \"PageUp\"."}},
    {"BUTTON.NEXT", Kind::kButton, 0x5F, At(45), H(-8), At(14), At(1), 0x00A, "Next", kCommandNext,
     0, kCommandPageDown, true, &TFontDesigner::NextButton,
     {"5;\"%0\" Button: Selects the character after the current one for editing.",
      "The default keyboard shortcut is \"PageDown\"."}},
    {"BUTTON.COPY", Kind::kButton, 0x3F, At(33), H(-4), At(9), At(1), 0x00A, "Copy", kCommandCopy,
     0, 0, true, &TFontDesigner::CopyButton,
     {"5;\"%0\" Button: Copies the current character to the clipboard.",
      "The default keyboard shortcut is \"ALT+C\"."}},
    {"BUTTON.PASTE", Kind::kButton, 0x3F, At(45), H(-4), At(9), At(1), 0x00A, "Paste", kCommandPaste,
     0, 0, true, &TFontDesigner::PasteButton,
     {"5;\"%0\" Button: Copies the the clipboard onto the current character.",
      "The default keyboard shortcut is \"ALT+V\"."}},
    {"BUTTON.UP", Kind::kButton, 0x3F, At(39), At(4), At(9), At(1), 0x002, "Up", kCommandShiftUp, 0,
     kCommandUp, true, &TFontDesigner::UpButton,
     {"5;\"%0\" Button: Shifts the current character up one line.",
      "The default keyboard shortcut is \"Up Arrow\"."}},
    {"BUTTON.DOWN", Kind::kButton, 0x3F, At(39), At(8), At(9), At(1), 0x002, "Down",
     kCommandShiftDown, 0, kCommandDown, true, &TFontDesigner::DownButton,
     {"5;\"%0\" Button: Shifts the current character down one line.",
      "The default keyboard shortcut is \"Down Arrow\"."}},
    {"BUTTON.LEFT", Kind::kButton, 0x3F, At(30), At(6), At(9), At(1), 0x002, "Left",
     kCommandShiftLeft, 0, kCommandLeft, true, &TFontDesigner::LeftButton,
     {"5;\"%0\" Button: Shifts the current character left one pixel.",
      "The default keyboard shortcut is \"Left Arrow\"."}},
    {"BUTTON.RIGHT", Kind::kButton, 0x3F, At(48), At(6), At(9), At(1), 0x002, "Right",
     kCommandShiftRight, 0, kCommandRight, true, &TFontDesigner::RightButton,
     {"5;\"%0\" Button: Shifts the current character right one pixel.",
      "The default keyboard shortcut is \"Right Arrow\"."}},
    {"BUTTON.HELP", Kind::kButton, 0x2F, At(52), H(-2), At(10), At(1), 0x00A, "Help", kCommandHelp,
     0, 0, false, nullptr,
     {"5;\"%0\" Button: Opens the Help Window.", "The default keyboard shortcut is \"Alt+H\"."}},
};

constexpr const char* kTooTallLines[] = {
    " ",
    "",
    "But, that font is to tall to edit with the current",
    "screen height. I advise modifying the GLYFORGE.CFG",
    "file so this program can have more screen text",
    "lines for editing.",
    " ",
    "Maybe change it to FONT=KRV808.FNT"};

// How wide message lines may be in the failure boxes (60 columns) and in the box of a
// save's notices, and the rows a box's frame takes besides its lines.
constexpr std::size_t kFailureLineWidth = 54;
constexpr std::int16_t kNoticeBoxWidth = 74;
constexpr std::size_t kNoticeLineWidth = 68;
constexpr int kMessageFrameRows = 3;

// The console's PSF fonts and BDF fonts, compressed or not. The DOS layer lists long host
// names whole ("Lat15-VGA16.psf.gz") and matches a pattern's parts at the name's last dot,
// "*" taking the rest of its part: "*.PSF*" finds .psf and .psfu, "*.GZ" the compressed
// ones. Short enough for the filter field, which shows 37 characters.
constexpr const char* kConsoleFontFilter = "Console Fonts (*.PSF*;*.GZ;*.BDF)";

// `line` as message lines at most `width` wide, broken at spaces (a word longer than a
// line is cut); none for an empty one. Leading spaces (an indented line) are kept.
std::vector<std::string> WrappedLines(std::string_view line, std::size_t width) {
  std::vector<std::string> lines;
  while (!line.empty()) {
    std::size_t cut = line.size();
    if (cut > width) {
      const std::size_t space = line.find_last_of(' ', width);
      cut = space != std::string_view::npos && space > line.find_first_not_of(' ') ? space : width;
    }
    lines.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
    if (line.starts_with(' ')) line.remove_prefix(1);
  }
  return lines;
}

// A notice as a sentence of a message: its first letter upper-case.
std::string Capitalized(std::string notice) {
  if (!notice.empty() && notice[0] >= 'a' && notice[0] <= 'z')
    notice[0] = static_cast<char>(notice[0] - 'a' + 'A');
  return notice;
}

// Message lines are split at carriage returns; joined so, an empty line stays a line.
template <std::size_t N>
ShortText MessageText(const char* const (&lines)[N]) {
  ShortText text;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text.Append('\r');
    AppendCapped(text, lines[i]);
  }
  return text;
}

// The character the map shows for a glyph of a font taken whole: the code page's for its
// first code point, a middle dot where it has none or the code page lacks it. A PSF file
// without a Unicode table has its glyphs in the order of the console's code page, which
// is taken to be this one: glyph 41h shows "A".
char GlyphCharacter(const TFont& font, int glyph) {
  const fonts::GlyphFont* whole = font.GetGlyphFont();
  if (whole != nullptr && whole->format != fonts::GlyphFontFormat::kBdf && !whole->psf.has_table)
    return static_cast<char>(glyph < fonts::kGlyphCount ? glyph : 0xFA);
  const std::vector<char32_t> singles = font.GetGlyphCodes(glyph).singles;
  const int shown =
      singles.empty() || singles.front() < 0x20 ? -1 : fonts::Cp437GlyphOf(singles.front());
  return static_cast<char>(shown > 0 ? shown : 0xFA);
}

// A font taken whole from a PSF or BDF file has glyphs in its own order, up to 512 of
// them: the CODE label shows the glyph's index, the ASCII label its first code point (and
// the character where the code page has it).
ShortText WholeFontLabel(const TFont& font, int glyph, bool index) {
  char text[32] = "";
  if (index) {
    std::snprintf(text, sizeof text, glyph < 0 ? "GLYPH: ???" : "GLYPH: 0x%03Xh", glyph);
    return ShortText(std::string_view(text));
  }
  const std::vector<char32_t> singles = font.GetGlyphCodes(glyph).singles;
  if (singles.empty()) return ShortText("U+----");
  const char32_t code = singles.front();
  const int shown = code >= 0x20 ? fonts::Cp437GlyphOf(code) : -1;
  if (shown > 0) {
    std::snprintf(text, sizeof text, "U+%04X: \"%c\"", static_cast<unsigned>(code),
                  static_cast<char>(shown));
  } else {
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  }
  return ShortText(std::string_view(text));
}

// The value labels show the editor's font: each label's caption is a format filled
// with the value its name stands for.
void ShowFontValue(TControl& label, ShortText& text) {
  const auto* designer = dynamic_cast<const TFontDesigner*>(Application);
  if (designer == nullptr || designer->Editor == nullptr) return;
  const TFontEdit& editor = *designer->Editor;
  const TFont& font = editor.Font;
  const ShortText name = label.GetName();
  if (name == ShortText("WIDTH")) {
    text = FormatText(text, {std::int32_t{font.GetWidth()}});
  } else if (name == ShortText("HEIGHT")) {
    text = FormatText(text, {std::int32_t{font.GetHeight()}});
  } else if (name == ShortText("SIZE")) {
    // The real size: GetBitmapSize's 16 signed bits would show a bitmap of 32 KiB or
    // more (a file with data behind its glyphs) as a wrong or negative number.
    const std::int32_t size = font.GetBitmap() == nullptr ? -1 : static_cast<std::int32_t>(font.BitmapLength());
    text = FormatText(text, {size});
  } else if (font.GetGlyphFont() != nullptr &&
             (name == ShortText("CODE") || name == ShortText("ASCII"))) {
    text = WholeFontLabel(font, editor.CurrentChar, name == ShortText("CODE"));
  } else if (name == ShortText("CODE")) {
    const ShortText code = editor.CurrentChar < 0 ? ShortText("??") : HexByte(static_cast<std::uint8_t>(editor.CurrentChar));
    text = FormatText(text, {code});
  } else if (name == ShortText("ASCII")) {
    const char c = static_cast<char>(editor.CurrentChar);
    const ShortText character = editor.CurrentChar < 0 ? ShortText() : ShortText(std::string_view(&c, 1));
    text = FormatText(text, {character});
  }
}

// Where the editor's frame starts, and the columns between it and the buttons beside it
// (those left of the right-hand column) in a window of `width` x `height`: the grid may
// take them all, the frame's two columns aside.
constexpr TRect kEditorBounds{6, 3, 10, 10};

// Whether the row is one of the buttons between the editor and the right-hand column.
bool BesideGrid(const ControlRow& row, int width, int height) {
  const int x = row.x.In(width, height);
  return row.kind == Kind::kButton && x > kEditorBounds.X && x < width + kRightColumn;
}

int LeftmostBesideGrid(int width, int height) {
  int leftmost = width;
  for (const ControlRow& row : kControls) {
    if (BesideGrid(row, width, height)) leftmost = std::min(leftmost, int{row.x.In(width, height)});
  }
  return leftmost;
}

int GridRoom(int width, int height) {
  return LeftmostBesideGrid(width, height) - kEditorBounds.X - 2;
}

// Where the buttons beside the grid go while a grid wider than their room takes it: two
// a row in the right-hand column, under its labels and the glyph tools' RANGE label
// (row 13 on), `slot` counting them.
constexpr int kCrowdedFirstRow = 13;
constexpr int kCrowdedButtonWidth = 8;
TRect CrowdedBounds(int slot, int width) {
  return TRect{static_cast<std::int16_t>(width + kRightColumn + 1 + slot % 2 * (kCrowdedButtonWidth + 1)),
               static_cast<std::int16_t>(kCrowdedFirstRow + slot / 2),
               static_cast<std::int16_t>(kCrowdedButtonWidth), 1};
}

TRect RowBounds(const ControlRow& row, int width, int height) {
  return TRect{row.x.In(width, height), row.y.In(width, height), row.width.In(width, height),
               row.height.In(width, height)};
}

// One of the window's controls, made in the window as its row says; `width` and
// `height` are the window's.
TControl* MakeControl(TWindow& window, const ControlRow& row, int width, int height) {
  TextAttr = row.color;
  TControl* control = nullptr;
  switch (row.kind) {
    case Kind::kButton:
      control = new TButton(&window, row.name);
      break;
    case Kind::kLabel: {
      auto* label = new TLabel(&window, row.name);
      label->AlignX = 0;
      label->CaptionFilter = ShowFontValue;
      control = label;
      break;
    }
    case Kind::kLine: {
      auto* line = new TLine(&window, row.name);
      line->Style = row.line_style;
      line->Outside = true;
      control = line;
      break;
    }
  }
  SetHelpLines(*control, row.help);
  control->SetAnchors(row.anchors);
  control->SetDesignBounds(RowBounds(row, width, height));
  if (row.kind != Kind::kLine) {
    static_cast<TLabel*>(control)->Caption = row.caption;
    control->SetCommand(row.command);
  }
  if (row.key != 0) control->SetHotKey(static_cast<std::uint8_t>(row.key), 0, kHotKeyAllShift);
  if (row.trigger != 0) control->SetTriggerCommand(row.trigger);
  control->Enabled = !row.needs_font;
  return control;
}

}  // namespace

TFontDesigner::TFontDesigner(const ShortText& font_file)
    : TApplication(nullptr, "GLYFORGE"), start_font_(font_file) {
  Information.SetTitle(kTitle);
  SetHelp("This is the Vantorel Font Designer help system.");
  BuildWindow();
  Editor->FilePath = AddSlash(StartDirectory);
  ClearScreen = true;
  StartTone = "200:4,0:4,200:4,0:4,200:4,0:4,150:2,0:2,250:2,0:2,200:4,0:4,150:2,0:2,250:2,0:2,200:4,0:4";
  EndTone = "500:1,100:1,200:1";
}

TFontDesigner::~TFontDesigner() {
  TearDown();
}

ShortText TFontDesigner::ClassName(const ShortText& query) const {
  return ClassNameOf<TApplication>(*this, "TFontDesigner", query);
}

void TFontDesigner::Done() {
  TApplication::Done();
  Editor = nullptr;
  MainWindow = nullptr;
  CharMap = nullptr;
  NewDialog = nullptr;
  LoadDialog = nullptr;
  SaveDialog = nullptr;
  InfoDialog = nullptr;
  TooTallBox = nullptr;
  ResizeDialog = nullptr;
  SaveFailedBox = nullptr;
  LoadFailedBox = nullptr;
  SaveNoticeBox = nullptr;
  Tools.reset();
}

void TFontDesigner::BuildWindow() {
  const int width = ScreenColumns(), height = ScreenRows();
  TextAttr = 0x1F;
  MainWindow = new TWindow(this, "MAIN");
  MainWindow->SetTitle(kTitle);
  SetHelpLines(
      *MainWindow,
      {"Welcome to the Vantorel Font Designer for the Korvane.", "",
       "With this program you can create custom fonts to use with Korvane and",
       "other text based DOS programs. You can even create a custom font",
       "that can be converted using PINFONT to replace the built-in", "VGA BIOS text font.", "",
       "Without a mouse: Tab and Shift+Tab move between the buttons, Enter or Space",
       "presses the one chosen. In a dialog Tab moves between its fields, Enter",
       "presses OK (Open, Save As) and Escape closes it."});
  MainWindow->SetAnchors(kDockFill);
  MainWindow->SetShadow(false);
  MainWindow->SetClosable(true);
  MainWindow->SetQuitOnClose(true);
  MainWindow->SetDesignBounds(MakeRect(1, 1, width, height));

  TextAttr = 0x0F;
  Editor = new TFontEdit(MainWindow, "EDITOR");
  SetHelpLines(*Editor,
               {"Character Editor Panel: Clicking the mouse button inside the character editor",
                "panel will toggle bits for that character on and off.",
                "Without a mouse, \"P\" switches the pixel cursor on: the arrow keys move it,",
                "Space toggles the pixel under it, Escape or \"P\" switches it off."});
  AddHelpLines(*Editor,
               {"", "\"U\" (or Ctrl+Z) undoes the last change to the font, \"Y\" (or Ctrl+Y) does it",
                "again. Undo goes back through every change since the program started, New and",
                "Load too, and shows the character each one changed. A save changes nothing in",
                "this. Unsaved changes are kept as a recovery file when the program ends:",
                "\"glyforge --recover\" opens the newest."});
  AddHelpLines(*Editor,
               {"", "Where a cell shows two pixels (a tall or wide glyph), the left button toggles",
                "the upper or left one, the right button the other. F4 shows the Unicode code",
                "points a PSF or BDF font's glyph stands for, to add or remove them."});
  Editor->SetAnchors(kAnchorLeft | kAnchorTop);
  Editor->SetDesignBounds(kEditorBounds);
  Editor->GridColumns = GridRoom(width, height);

  for (const ControlRow& row : kControls) {
    TControl* control = MakeControl(*MainWindow, row, width, height);
    if (row.field != nullptr) this->*row.field = control;
    if (BesideGrid(row, width, height))
      buttons_beside_grid_.emplace_back(control, RowBounds(row, width, height));
  }
  Editor->OnGridLaidOut = [this, width] { MakeRoomForGrid(width); };
  Tools = std::make_unique<TGlyphTools>(*this, *MainWindow, *Editor);
}

void TFontDesigner::BeforeShow() {
  TApplication::BeforeShow();
  GotoXY(1, WhereY());
  TextAttr = 0x07;
  ClrEol();
  // Shown again after a resize, the window must not load the font over the user's.
  if (start_font_loaded_ || start_font_.Empty()) return;
  start_font_loaded_ = true;
  Editor->LoadFont(start_font_);
  // Undo starts from the font the program started with.
  Editor->StartHistory();
  // The window is not up yet: the box comes once it is.
  if (!Editor->LoadRefusal.Empty()) PutCommand(kCommandLoadRefused, this);
  if (Editor->Font.GetBitmap() != nullptr) TakeUpLoadedFont(start_font_);
  UpdateButtons();
}

TCharacterMap* TFontDesigner::GetCharMap() {
  if (CharMap != nullptr) return CharMap;
  CharMap = new TCharacterMap(this, "Characters");
  ApplySettings(*CharMap);
  return CharMap;
}

void TFontDesigner::PrepareFileDialog(TFileDialog& dialog, const ShortText& title) {
  dialog.SetTitle(title);
  dialog.AddFilter("Font Files (*.FNT)");
  dialog.AddFilter("All Files (*.*)");
  dialog.AddFilter(kConsoleFontFilter);
  ApplySettings(dialog);
}

TOpenDialog* TFontDesigner::GetLoadDialog() {
  if (LoadDialog != nullptr) return LoadDialog;
  LoadDialog = new TOpenDialog(this, "DIALOG.LOAD");
  PrepareFileDialog(*LoadDialog, "Load Font");
  return LoadDialog;
}

TSaveDialog* TFontDesigner::GetSaveDialog() {
  if (SaveDialog != nullptr) return SaveDialog;
  SaveDialog = new TSaveDialog(this, "DIALOG.SAVE");
  PrepareFileDialog(*SaveDialog, "Save Font As");
  return SaveDialog;
}

bool TFontDesigner::ChooseFile(TFileDialog& dialog, ShortText& chosen) {
  const ShortText& path = Editor->FilePath;
  const int slash = LastPos("\\", path);
  dialog.SetDirectory(path.Sub(1, slash));
  dialog.SetFileName(path.Sub(slash + 1, ShortText::kMaxLength));
  if (dialog.ShowModal() != kResultOk) return false;
  // "\" between all the parts: a name typed with "/" (which the file layer takes as
  // well) would otherwise show two kinds of separator and split wrongly into directory
  // and name when offered again.
  chosen = ReplaceText(dialog.GetFileName(), "/", "\\", true);
  return true;
}

namespace {

enum class FontCheck { kUsable, kNoFont, kTooTall };

// What `path` holds, read aside into `font` and `layout` (for the editor to take, so the
// file is read once), so that a file the editor cannot take costs the user neither the
// font being edited nor the name it is saved under; `reason` says why a font in it was
// refused, when its content tells.
FontCheck CheckFont(const ShortText& path, int max_height, ShortText& reason, TFont& font,
                    PsfLayout& layout) {
  std::string refusal;
  ReadFontFile(path, font, layout, refusal, max_height);
  reason = refusal;
  if (font.GetBitmap() == nullptr || font.GetHeight() == 0) return FontCheck::kNoFont;
  // A font taken whole shows two pixel rows a cell where it is taller.
  const bool too_tall = font.GetGlyphFont() == nullptr && font.GetHeight() > max_height;
  return too_tall ? FontCheck::kTooTall : FontCheck::kUsable;
}

}  // namespace

void TFontDesigner::LoadFromDialog() {
  ShortText chosen;
  const bool picked = ChooseFile(*GetLoadDialog(), chosen);
  ShortText reason;
  TFont font("PROBE");
  PsfLayout layout;
  const FontCheck check = picked ? CheckFont(chosen, Editor->MaxHeight(), reason, font, layout)
                                 : FontCheck::kNoFont;
  if (picked && check == FontCheck::kNoFont) ShowLoadFailed(chosen, reason);
  if (picked && check == FontCheck::kTooTall) GetTooTallBox()->ShowModal();
  BeginUpdate();
  if (picked && check == FontCheck::kUsable) {
    Editor->TakeLoadedFont(chosen, font, layout);
    TakeUpLoadedFont(chosen);
    UpdateButtons();
  }
  Redraw();
  EndUpdate();
}

void TFontDesigner::SaveFromDialog() {
  ShortText chosen;
  if (!ChooseFile(*GetSaveDialog(), chosen)) return;
  Editor->FilePath = chosen;
  SaveTo(chosen);
}

void TFontDesigner::TakeUpLoadedFont(const ShortText& path) {
  // A recovery file holds a font of another file, which it does not save.
  const ShortText own_file = RecoveredFontName(path);
  if (own_file.Empty()) {
    Editor->MarkSaved();
    return;
  }
  Editor->FilePath = own_file;
  Editor->MarkUnsaved();
}

void TFontDesigner::ChooseCharacter() {
  TCharacterMap& map = *GetCharMap();
  const TFont& font = Editor->Font;
  map.Pages = std::max(1, (font.GetGlyphCount() + 255) / 256);
  map.Page = std::clamp(Editor->CurrentChar / 256, 0, map.Pages - 1);
  map.CellCharacter = nullptr;
  if (font.GetGlyphFont() != nullptr) {
    map.CellCharacter = [&font](int glyph) { return GlyphCharacter(font, glyph); };
  }
  const std::int16_t code = map.ShowModal();
  BeginUpdate();
  const int base = map.Page * 256;
  if (code >= 0 && code <= 255 && base + code < font.GetGlyphCount())
    Editor->CurrentChar = static_cast<std::int16_t>(base + code);
  if (map.PickedFirst >= 0) {
    const int last = std::min(base + map.PickedLast, font.GetGlyphCount() - 1);
    Tools->SelectRange({std::min(base + map.PickedFirst, last), last});
  }
  ShowCurrentCharacter();
  EndUpdate();
}

TNewFontDialog* TFontDesigner::GetNewDialog() {
  if (NewDialog != nullptr) return NewDialog;
  NewDialog = new TNewFontDialog(this, "DIALOG.NEW", *Editor);
  ApplySettings(*NewDialog);
  return NewDialog;
}

TInfoDialog* TFontDesigner::GetInfoDialog() {
  if (InfoDialog == nullptr) {
    InfoDialog = new TInfoDialog(this, "DIALOG.INFO");
    ApplySettings(*InfoDialog);
  }
  InfoDialog->Items.Clear();
  InfoDialog->KeyList->Clear();
  for (const TListItem* item = Editor->Font.GetHeader()->First; item != nullptr; item = item->Next) {
    const ShortText line = Trim(item->GetName());
    const int equals = PosFrom("=", line, 1);
    // A line without "=", or with nothing before it, is no field.
    if (equals <= 1) continue;
    const ShortText key = UpperCase(line.Sub(1, equals - 1));
    InfoDialog->KeyList->AddItem(key);
    AddField(InfoDialog->Items, key, line.Sub(equals + 1, ShortText::kMaxLength));
  }
  InfoDialog->KeyList->SetText(ShortText());
  InfoDialog->ValueEdit->SetCaption(ShortText());
  return InfoDialog;
}

void TFontDesigner::ApplyInfo() {
  Editor->ChangeMetadata([this](TListItem& header) {
    header.Clear();
    for (const TListItem* field = InfoDialog->Items.First; field != nullptr; field = field->Next) {
      const TListItem* value = field->First;
      if (field->GetName().Empty() || value == nullptr || value->GetName().Empty()) continue;
      ShortText line = field->GetName();
      line.Append('=');
      AppendCapped(line, value->GetName());
      header.Add(new TListItem(line));
    }
  });
  InfoDialog->Items.Clear();
  InfoDialog->KeyList->Clear();
}

bool TFontDesigner::RefusedForWholeFont(const ShortText& title, const ShortText& reason) {
  if (Editor->Font.GetGlyphFont() == nullptr) return false;
  ShortText text(" \r");
  AppendCapped(text, reason);
  ShowFailure(this, WholeFontBox, "DIALOG.WHOLEFONT", title, text);
  return true;
}

void TFontDesigner::EditInfo() {
  if (RefusedForWholeFont("No Metadata",
                          "A PSF or BDF font opened whole keeps its own file's\rheader and "
                          "properties; they are not edited here."))
    return;
  if (GetInfoDialog()->ShowModal() == kResultOk && Editor->Font.GetBitmap() != nullptr) ApplyInfo();
}

TResizeDialog* TFontDesigner::GetResizeDialog() {
  if (ResizeDialog != nullptr) return ResizeDialog;
  ResizeDialog = new TResizeDialog(this, "DIALOG.RESIZE", *Editor);
  ApplySettings(*ResizeDialog);
  return ResizeDialog;
}

void TFontDesigner::NewFontFromDialog() {
  TNewFontDialog& dialog = *GetNewDialog();
  const bool accepted = dialog.ShowModal() == kResultOk;
  BeginUpdate();
  if (accepted) {
    Editor->NewFont(StrToInt(dialog.SizeEdit->GetCaption()), dialog.CloneBox->IsChecked(),
                    dialog.StretchBox->IsChecked());
  }
  UpdateButtons();
  Redraw();
  EndUpdate();
}

void TFontDesigner::ResizeFromDialog() {
  if (RefusedForWholeFont(
          "Not Resized",
          "A PSF or BDF font opened whole keeps its own file's\rheight, which its layout holds."))
    return;
  TResizeDialog& dialog = *GetResizeDialog();
  const bool accepted = dialog.ShowModal() == kResultOk;
  BeginUpdate();
  if (accepted) {
    const int height = StrToInt(dialog.SizeEdit->GetCaption());
    if (dialog.StretchBox->IsChecked()) {
      Editor->StretchFont(height);
    } else {
      Editor->ResizeFont(height);
    }
  }
  Redraw();
  EndUpdate();
}

TMessageBox* TFontDesigner::GetTooTallBox() {
  if (TooTallBox != nullptr) return TooTallBox;
  TextAttr = 0x4F;
  TooTallBox = new TMessageBox(this, "DIALOG.TOOBIG");
  TooTallBox->SetBackground(4);
  TooTallBox->SetDesignBounds(TRect{1, 1, 60, 11});
  TooTallBox->SetTitle("Oh, Me So Sorry!");
  TooTallBox->SetMessage(MessageText(kTooTallLines));
  TooTallBox->EscapeCloses = true;
  ApplySettings(*TooTallBox);
  return TooTallBox;
}

void TFontDesigner::ShowSaveFailed(const ShortText& path) {
  ShortText text(" \rThe font could not be written to\r");
  AppendCapped(text, path);
  // A format that cannot hold the font says why; the font stays as it is.
  for (const std::string& notice : Editor->SaveNotices) {
    for (const std::string& line : WrappedLines(notice, kFailureLineWidth)) {
      text.Append('\r');
      AppendCapped(text, line);
    }
  }
  AppendCapped(text, "\r \rA file that was there is left as it was.");
  ShowFailure(this, SaveFailedBox, "DIALOG.SAVEFAILED", "Font Not Saved", text);
}

void TFontDesigner::ShowLoadFailed(const ShortText& path, const ShortText& reason) {
  ShortText text(" \rThis file holds no font the designer can edit:\r");
  AppendCapped(text, path);
  // The reason takes the blank line's place: the box has room for six lines.
  std::vector<std::string> lines = WrappedLines(reason.View(), kFailureLineWidth);
  if (lines.empty()) lines.emplace_back(" ");
  for (const std::string& line : lines) {
    text.Append('\r');
    AppendCapped(text, line);
  }
  if (Editor->Font.GetBitmap() != nullptr) AppendCapped(text, "\rThe font being edited is kept.");
  ShowFailure(this, LoadFailedBox, "DIALOG.LOADFAILED", "Font Not Loaded", text);
}

void TFontDesigner::ShowSaveNotices(const ShortText& path) {
  if (SaveNoticeBox == nullptr) {
    TextAttr = 0x30;
    SaveNoticeBox = new TMessageBox(this, "DIALOG.SAVENOTICE");
    SaveNoticeBox->SetBackground(3);
    SaveNoticeBox->SetTitle("Font Saved");
    SaveNoticeBox->EscapeCloses = true;
    ApplySettings(*SaveNoticeBox);
  }
  // Line by line, as the notices may be longer than one text holds.
  SaveNoticeBox->SetMessage(" ");
  int lines = 1;
  const auto add = [this, &lines](const ShortText& line) {
    SaveNoticeBox->AddMessage(line);
    ++lines;
  };
  for (const ShortText& line :
       {ShortText("The font is saved to"), path,
        ShortText("but the file's format cannot hold all of it:"), ShortText(" ")}) {
    add(line);
  }
  for (const std::string& notice : Editor->SaveNotices) {
    for (const std::string& line : WrappedLines(Capitalized(notice), kNoticeLineWidth)) add(line);
  }
  // As tall as its lines, up to the screen's height.
  const int rows = std::min(lines + kMessageFrameRows, ScreenRows());
  SaveNoticeBox->SetDesignBounds(TRect{1, 1, kNoticeBoxWidth, static_cast<std::int16_t>(rows)});
  SaveNoticeBox->ShowModal();
}

void TFontDesigner::SaveTo(const ShortText& path) {
  if (!Editor->SaveFont(path)) {
    ShowSaveFailed(path);
    return;
  }
  Editor->MarkSaved();
  if (!Editor->SaveNotices.empty()) ShowSaveNotices(path);
}

void TFontDesigner::UpdateButtons() {
  const bool has_font = Editor->Font.GetBitmap() != nullptr;
  BeginUpdate();
  for (const ControlRow& row : kControls) {
    if (row.needs_font) (this->*row.field)->SetEnabled(has_font);
  }
  EndUpdate();
}

void TFontDesigner::StepCharacter(int step) {
  const int next = Editor->CurrentChar + step;
  if (Editor->CurrentChar < 0 || next < 0 || next >= Editor->Font.GetGlyphCount()) return;
  Editor->CurrentChar = static_cast<std::int16_t>(next);
  BeginUpdate();
  ShowCurrentCharacter();
  EndUpdate();
}

void TFontDesigner::ShowCurrentCharacter() {
  Editor->Redraw();
  AsciiLabel->Redraw();
  CodeLabel->Redraw();
  Tools->ShowSelection();
}

bool TFontDesigner::HandleHistoryKey(TEvent& e) {
  bool undo = false;
  if (e.What == EventCommand && e.Message.Command == command::kStop) {
    undo = true;
  } else if (e.What == EventKey && (e.Keyboard.Key | 0x20) == kUndoKey) {
    undo = true;
  } else if (e.What != EventKey || ((e.Keyboard.Key | 0x20) != kRedoKey && e.Keyboard.Key != kCtrlY)) {
    return false;
  }
  ClearEvent(e);
  BeginUpdate();
  if (undo ? Editor->Undo() : Editor->Redo()) {
    // A whole font undone may have another height, or none.
    UpdateButtons();
    Redraw();
  }
  EndUpdate();
  return true;
}

void TFontDesigner::MakeRoomForGrid(int width) {
  int leftmost = width;
  for (const auto& [control, place] : buttons_beside_grid_) leftmost = std::min<int>(leftmost, place.X);
  const bool crowded = Editor->Bounds.X + Editor->Bounds.Width > leftmost;
  if (crowded == buttons_moved_) return;
  buttons_moved_ = crowded;
  int slot = 0;
  for (const auto& [control, place] : buttons_beside_grid_)
    control->SetDesignBounds(crowded ? CrowdedBounds(slot++, width) : place);
  MainWindow->Redraw();
}

bool TFontDesigner::HandleCodePointKey(TEvent& e) {
  if (e.What != EventKey || e.Keyboard.Key != kCodePointKey) return false;
  ClearEvent(e);
  if (Editor->Editing()) EditCodePoints();
  return true;
}

void TFontDesigner::EditCodePoints() {
  const auto tell = [this](const ShortText& title, const ShortText& text) {
    ShowFailure(this, CodePointBox, "DIALOG.CODEPOINTS.NOTICE", title, text);
  };
  // The box's lines, a blank one first; a long text wraps to the box's width.
  const auto lines = [](std::string_view text) {
    ShortText joined(" ");
    for (const std::string& line : WrappedLines(text, kFailureLineWidth)) {
      joined.Append('\r');
      AppendCapped(joined, line);
    }
    return joined;
  };
  if (Editor->Font.GetGlyphFont() == nullptr) {
    tell("No Code Points",
         lines("This font is edited as a font file holds it: a glyph for each code page 437 "
               "character. A PSF or BDF font opened whole (wider than 8 pixels or of more than "
               "256 glyphs) gives each glyph code points of its own."));
    return;
  }
  if (CodePointDialog == nullptr) {
    CodePointDialog = new TCodePointDialog(this, "DIALOG.CODEPOINTS");
    ApplySettings(*CodePointDialog);
  }
  const int glyph = Editor->CurrentChar;
  ShortText heading("Glyph ");
  AppendCapped(heading, CodeText(glyph));
  heading.Append(':');
  CodePointDialog->GlyphLabel->SetCaption(heading);
  CodePointDialog->CodesEdit->SetCaption(
      ShortText(CodePointsText(Editor->Font.GetGlyphCodes(glyph))));
  if (CodePointDialog->ShowModal() != kResultOk) return;
  fonts::GlyphCodes codes;
  std::string error;
  if (!ParseCodePoints(CodePointDialog->CodesEdit->GetCaption().View(), codes, error)) {
    tell("Code Points Not Changed", lines(error));
    return;
  }
  BeginUpdate();
  Editor->ChangeGlyphCodes(glyph, codes);
  ShowCurrentCharacter();
  EndUpdate();
}

void TFontDesigner::HandleEvent(TEvent& e) {
  if (HandleHistoryKey(e)) return;
  if (HandleCodePointKey(e)) return;
  if (Tools->HandleKey(e)) return;
  if (e.What == EventCommand) {
    const std::uint16_t command = e.Message.Command;
    switch (command) {
      case kCommandPrevious:
        StepCharacter(-1);
        break;
      case kCommandNext:
        StepCharacter(1);
        break;
      case kCommandCharMap:
        ClearEvent(e);
        ChooseCharacter();
        break;
      case kCommandOpenFile:
        ClearEvent(e);
        LoadFromDialog();
        break;
      case kCommandSaveFile:
      case kCommandSaveFileAs:
        ClearEvent(e);
        SaveFromDialog();
        break;
      case kCommandNewFile:
        ClearEvent(e);
        NewFontFromDialog();
        break;
      case kCommandInfoOnFile:
        ClearEvent(e);
        EditInfo();
        break;
      case kCommandResize:
        ClearEvent(e);
        ResizeFromDialog();
        break;
      case kCommandFontTooTall:
        ClearEvent(e);
        GetTooTallBox()->ShowModal();
        break;
      case kCommandLoadRefused:
        ClearEvent(e);
        ShowLoadFailed(start_font_, Editor->LoadRefusal);
        break;
      case kCommandDemo:
        ClearEvent(e);
        Editor->Demo();
        ReleaseFocus();
        break;
      case kCommandShiftUp:
        ClearEvent(e);
        Editor->ShiftUp();
        break;
      case kCommandShiftDown:
        ClearEvent(e);
        Editor->ShiftDown();
        break;
      case kCommandShiftLeft:
        ClearEvent(e);
        Editor->ShiftLeft();
        break;
      case kCommandShiftRight:
        ClearEvent(e);
        Editor->ShiftRight();
        break;
      case kCommandCopy:
        ClearEvent(e);
        Editor->CopyGlyph();
        break;
      case kCommandPaste:
        ClearEvent(e);
        Editor->PasteGlyph();
        break;
      default:
        break;
    }
  }
  TApplication::HandleEvent(e);
}

}  // namespace velkore
