#include "font_edit.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <utility>

#include "application.h"
#include "command_names.h"
#include "font_format.h"
#include "font_preview.h"
#include "font_scaling.h"
#include "list_view.h"
#include "palette.h"
#include "pc_memory.h"
#include "platform_state.h"
#include "screen_window.h"
#include "sound.h"
#include "text_screen.h"
#include "window.h"
#include "windows_memory.h"

namespace velkore {
namespace {

constexpr std::uint8_t kDarkGrey = 0x08;
constexpr std::uint16_t kGlyphs = fonts::kGlyphCount;


// Whether the font the video BIOS was given lies in the adapter's ROM (a mode's own
// font) rather than in a program's memory.
bool InVideoRom(const std::uint8_t* font) {
  const std::uint8_t* rom = machine::RealPointer(machine::kVideoRomSegment, 0);
  return font >= rom && font < rom + 0x10000;
}

// The theme's character keys: "$HH" codes, the first character taken; `fallback` when
// the value is empty.
char ReadCharacter(TConfigFile& file, const ShortText& key, char current, char fallback) {
  const ShortText text = file.GetCodes(key, StrToHexCodes(ShortText(std::string_view(&current, 1)), false));
  return text.Empty() ? fallback : text.At(1);
}

void ReadColor(TConfigFile& file, const ShortText& key, std::uint16_t& color) {
  auto value = static_cast<std::int16_t>(color);
  file.GetIntegers(key, &value, 1);
  color = static_cast<std::uint16_t>(value);
}

// The font's metadata items as held (untrimmed, the empty last one too).
std::vector<std::string> HeaderItems(TFont& font) {
  std::vector<std::string> items;
  for (const TListItem* item = font.GetHeader()->First; item != nullptr; item = item->Next)
    items.emplace_back(item->NameView());
  return items;
}

void SetHeaderItems(TFont& font, const std::vector<std::string>& items) {
  TListItem& header = *font.GetHeader();
  header.Clear();
  for (const std::string& item : items) header.Add(new TListItem(ShortText(item)));
}

// The glyph a font is first shown at: "A", in a font taken whole the glyph that shows
// U+0041 (its own order need not be the code page's), else its first one.
int GlyphOfLetterA(const TFont& font) {
  if (font.GetGlyphFont() == nullptr) return 'A';
  for (int glyph = 0; glyph < font.GetGlyphCount(); ++glyph) {
    const std::vector<char32_t>& singles = font.GetGlyphCodes(glyph).singles;
    if (std::find(singles.begin(), singles.end(), U'A') != singles.end()) return glyph;
  }
  return font.GetGlyphCount() > 'A' ? 'A' : 0;
}

}  // namespace

// The editor as the undo history sees it.
class TFontEdit::HistoryTarget final : public EditHistory::Target {
 public:
  explicit HistoryTarget(TFontEdit& editor) : editor_(editor) {}

  std::span<std::uint8_t> GlyphRows(int code) override {
    const TFont& font = editor_.Font;
    const std::size_t bytes = GlyphBytes(font);
    const std::size_t at = static_cast<std::size_t>(code) * bytes;
    if (font.GetBitmap() == nullptr || at + bytes > font.BitmapLength()) return {};
    return {font.GetBitmap() + at, bytes};
  }

  void SwapMetadata(std::vector<std::string>& lines) override {
    std::vector<std::string> held = HeaderItems(editor_.Font);
    SetHeaderItems(editor_.Font, lines);
    lines = std::move(held);
  }

  void SwapGlyphCodes(int glyph, fonts::GlyphCodes& codes) override {
    fonts::GlyphCodes held = editor_.Font.GetGlyphCodes(glyph);
    if (editor_.Font.SetGlyphCodes(glyph, codes)) codes = std::move(held);
  }

  void SwapFont(KeptFont& kept) override {
    editor_.Font.Swap(kept.font);
    if (kept.layout_kept) std::swap(editor_.Layout, kept.layout);
    std::swap(editor_.FilePath, kept.file_path);
    std::swap(editor_.CurrentChar, kept.character);
  }

 private:
  TFontEdit& editor_;
};

TFontEdit::TFontEdit(TControl* owner, const ShortText& name) : TBox(owner, name) {
  Font.SetAutoDispose(false);
  Shadow = false;
  Style = 0;
  UpdateMargins();
  NullColor = static_cast<std::uint16_t>((TextAttr & 0xF0) | kDarkGrey);
}

TFontEdit::~TFontEdit() {
  TearDown();
}

ShortText TFontEdit::ClassName(const ShortText& query) const {
  return ClassNameOf<TBox>(*this, "TFontEdit", query);
}

void TFontEdit::Done() {
  Font.Done();
  TBox::Done();
}

std::uint8_t* TFontEdit::RowByte(int row) const {
  if (!Editing() || row < 0 || row >= Font.GetHeight()) return nullptr;
  const std::size_t at = GlyphBytes(Font) * CurrentChar + std::size_t(row) * RowBytes(Font);
  if (at + RowBytes(Font) > Font.BitmapLength()) return nullptr;
  return Font.GetBitmap() + at;
}

bool TFontEdit::PixelOn(int row, int col) const {
  const std::uint8_t* byte = RowByte(row);
  if (byte == nullptr || col < 0 || col >= Font.GetWidth()) return false;
  return (byte[col / 8] & (0x80 >> (col % 8))) != 0;
}

std::uint8_t TFontEdit::GetRow(int row) const {
  const std::uint8_t* byte = RowByte(row);
  return byte != nullptr ? *byte : 0;
}

void TFontEdit::SetRow(int row, std::uint8_t value) {
  if (std::uint8_t* byte = RowByte(row)) *byte = value;
}

int TFontEdit::MaxHeight() const {
  const TControl* parent = ParentControl();
  const int parent_rows = parent != nullptr ? parent->Height() : ScreenRows();
  int rows = parent_rows / ScaleY;
  if (parent != nullptr) rows -= parent->Margins.Top + parent->Margins.Bottom;
  if (Border) rows -= 2;
  if (Shadow) rows -= 1;
  return std::min(rows, kMaxGlyphRows);
}

GridLayout LayOutGrid(int width, int height, int room_columns, int room_rows, bool square_pixels) {
  GridLayout grid;
  if (height > room_rows) grid.pixel_rows_per_cell = 2;
  if (square_pixels && 2 * width <= room_columns) {
    grid.columns_per_pixel = 2;
  } else if (width > room_columns && grid.pixel_rows_per_cell == 1) {
    // The code page has no quarter blocks: a cell halves one way only.
    grid.pixel_cols_per_cell = 2;
  }
  return grid;
}

void TFontEdit::SetBounds(const TRect& rect) {
  const int extra = (Border ? 2 : 0) + (Shadow ? 1 : 0);
  ScaleX = 1;
  ScaleY = 1;
  OffsetX = 0;
  OffsetY = 0;
  int rows = 16;
  int width = fonts::kGlyphWidth;
  if (Font.GetHeight() > 0) {
    rows = Font.GetHeight();
    width = Font.GetWidth();
  } else if (FontPointer != nullptr && !InVideoRom(FontPointer)) {
    rows = CharHeight;
  }
  // Only a font taken whole from a PSF or BDF file may be taller than the rows there
  // are; any other grid is cut to them, as it always was.
  const bool whole_font = Font.GetGlyphFont() != nullptr;
  if (!whole_font) rows = std::min(rows, MaxHeight());
  // Text cells of fonts of 12 rows or more are about twice as tall as wide: two
  // columns make a square pixel.
  const bool tall_cells = Application != nullptr && Application->Font.GetActive() &&
                          Application->Font.GetHeight() >= 12;
  const int room_columns = GridColumns > 0 ? GridColumns : 2 * fonts::kGlyphWidth;
  const GridLayout grid =
      LayOutGrid(width, rows, room_columns, MaxHeight(), tall_cells || MaxHeight() < 30);
  ScaleX = static_cast<std::int16_t>(grid.columns_per_pixel);
  PixelRowsPerCell = static_cast<std::int16_t>(grid.pixel_rows_per_cell);
  PixelColsPerCell = static_cast<std::int16_t>(grid.pixel_cols_per_cell);
  if (extra > 0) {
    OffsetX = 1;
    OffsetY = 1;
  }
  // The grid is drawn afresh: no pixel is highlighted any more.
  LastCol = -1;
  LastRow = -1;
  const TControl* parent = ParentControl();
  const int parent_rows = parent != nullptr ? parent->Height() : ScreenRows();
  const int columns = grid.Columns(width) + extra;
  const int height = std::max(grid.Rows(rows), 0) * ScaleY + extra;
  TBox::SetBounds(TRect{rect.X, static_cast<std::int16_t>(parent_rows / 2 - height / 2),
                        static_cast<std::int16_t>(columns), static_cast<std::int16_t>(height)});
  if (OnGridLaidOut) OnGridLaidOut();
}

void TFontEdit::Draw() {
  TBox::Draw();
  if (!Editing()) {
    TextAttr = static_cast<std::uint8_t>(NullColor);
    const char fill = FillChar;
    FillChar = NullChar;
    ClrScr();
    FillChar = fill;
    return;
  }
  if (PixelRowsPerCell > 1 || PixelColsPerCell > 1) {
    for (int row = 0; row < Font.GetHeight(); row += PixelRowsPerCell) {
      for (int col = 0; col < Font.GetWidth(); col += PixelColsPerCell) DrawCell(row, col, -1, -1);
    }
  } else {
    TextAttr = static_cast<std::uint8_t>(BitColor);
    const ShortText set = CharStr(BitChar, ScaleX), clear = CharStr(' ', ScaleX);
    for (int row = 0; row < Font.GetHeight(); ++row) {
      ShortText line;
      for (int col = 0; col < Font.GetWidth(); ++col)
        AppendCapped(line, PixelOn(row, col) ? set : clear);
      GotoXY(1, row * ScaleY + 1);
      WriteText(line);
    }
  }
  if (PixelCursor) DrawPixel(CursorRow, CursorCol, true);
}

// A cell of two pixels in colours: the upper (or left) one and the other, each the set or
// clear colour of BitColor, or of HotColor where highlighted. A half block shows one in its
// foreground and the other in its background, which takes the dark colours only.
void TFontEdit::DrawCell(int row, int col, int hot_row, int hot_col) {
  const bool rows_halved = PixelRowsPerCell > 1;
  const int first_row = row - row % PixelRowsPerCell, first_col = col - col % PixelColsPerCell;
  const auto colour = [&](int r, int c) {
    const bool on = PixelOn(r, c);
    const std::uint16_t attr = r == hot_row && c == hot_col ? HotColor : BitColor;
    return static_cast<std::uint8_t>(on ? attr & 0x0F : (attr >> 4) & 0x0F);
  };
  const std::uint8_t first = colour(first_row, first_col);
  const std::uint8_t second =
      rows_halved ? colour(first_row + 1, first_col) : colour(first_row, first_col + 1);
  char shape = rows_halved ? '\xDF' : '\xDD';  // the first pixel in the foreground
  std::uint8_t fore = first, back = second;
  if (first == second) {
    shape = PixelOn(first_row, first_col) ? '\xDB' : ' ';
  } else if (second >= 8) {
    shape = rows_halved ? '\xDC' : '\xDE';
    fore = second;
    back = first;
  }
  int x = 0, y = 0;
  PixelCell(first_row, first_col, x, y);
  TScreenWindow whole;
  GotoXY(x, y);
  TextAttr = static_cast<std::uint8_t>(((back & 0x07) << 4) | fore);
  WriteText(CharStr(shape, ScaleX));
}

void TFontEdit::DrawPixel(int row, int col, bool highlighted) {
  if (!Editing() || row < 0 || row >= Font.GetHeight() || col < 0 || col >= Font.GetWidth()) return;
  if (PixelRowsPerCell > 1 || PixelColsPerCell > 1) {
    DrawCell(row, col, highlighted ? row : -1, highlighted ? col : -1);
    return;
  }
  int x = 0, y = 0;
  PixelCell(row, col, x, y);
  TScreenWindow whole;
  GotoXY(x, y);
  TextAttr = static_cast<std::uint8_t>(highlighted ? HotColor : BitColor);
  WriteText(CharStr(PixelOn(row, col) ? BitChar : ' ', ScaleX));
}

void TFontEdit::HandleEvent(TEvent& e) {
  if (PixelCursor) {
    PixelCursorStep(e);
  } else if (e.What == EventKey && e.Keyboard.Key == kPixelCursorKey && Editing() && Enabled &&
             Shown) {
    ClearEvent(e);
    EditPixels();
  } else {
    TBox::HandleEvent(e);
  }
}

void TFontEdit::EditPixels() {
  if (Application == nullptr) return;
  PixelCursor = true;
  CursorRow = static_cast<std::int16_t>(std::clamp<int>(CursorRow, 0, Font.GetHeight() - 1));
  CursorCol = static_cast<std::int16_t>(std::clamp<int>(CursorCol, 0, Font.GetWidth() - 1));
  DrawPixel(CursorRow, CursorCol, true);
  // Commands go to the focused control first: the editor's, not a button's. The text
  // cursor marks the pixel on terminals without colours.
  Application->SetFocused(this);
  Application->KeyFocus = true;
  Application->EventLoop(*this, [this] { return !PixelCursor; });
  PixelCursor = false;
  LiftPen();
  DrawPixel(CursorRow, CursorCol, false);
  Application->SetFocused(nullptr);
}

void TFontEdit::GetFocusCell(int& x, int& y) const {
  if (PixelCursor) {
    PixelCell(CursorRow, CursorCol, x, y);
  } else {
    TBox::GetFocusCell(x, y);
  }
}

void TFontEdit::PixelCell(int row, int col, int& x, int& y) const {
  x = ScreenBounds.X + Margins.Left - 1 + col / PixelColsPerCell * ScaleX + OffsetX;
  y = ScreenBounds.Y + Margins.Top - 1 + row / PixelRowsPerCell * ScaleY + OffsetY;
}

void TFontEdit::PixelCursorStep(TEvent& e) {
  if (e.What == EventSystem && e.System.Code == kToneEvent) {
    TBox::HandleEvent(e);
    return;
  }
  const std::uint16_t command = e.What == EventCommand ? e.Message.Command : 0;
  if (command == kCommandLeft || command == kCommandRight) {
    MoveCursor(0, command == kCommandLeft ? -1 : 1);
  } else if (command == kCommandUp || command == kCommandDown) {
    MoveCursor(command == kCommandUp ? -1 : 1, 0);
  } else if (e.What == EventKey && e.Keyboard.Key == ' ') {
    TogglePixel(CursorRow, CursorCol);
    DrawPixel(CursorRow, CursorCol, true);
  } else if (e.What == EventKey && (e.Keyboard.Key | 0x20) == kPixelPenKey) {
    TogglePen();
  } else {
    PixelCursor = false;
    const bool own =
        command == kCommandEscape || (e.What == EventKey && e.Keyboard.Key == kPixelCursorKey);
    if (!own) PutEvent(e);
  }
  ClearEvent(e);
}

void TFontEdit::MoveCursor(int rows, int cols) {
  DrawPixel(CursorRow, CursorCol, false);
  CursorRow = static_cast<std::int16_t>(std::clamp(CursorRow + rows, 0, Font.GetHeight() - 1));
  CursorCol = static_cast<std::int16_t>(std::clamp(CursorCol + cols, 0, Font.GetWidth() - 1));
  if (pen_down_) PaintPixel({CursorRow, CursorCol}, pen_value_, true);
  DrawPixel(CursorRow, CursorCol, true);
}

void TFontEdit::TogglePen() {
  if (pen_down_) {
    LiftPen();
    return;
  }
  // The pen's strokes undo as one step, from putting it down to lifting it.
  pen_down_ = true;
  pen_value_ = !PixelSet({CursorRow, CursorCol});
  BeginEditGroup();
  PaintPixel({CursorRow, CursorCol}, pen_value_, true);
}

void TFontEdit::LiftPen() {
  if (!pen_down_) return;
  pen_down_ = false;
  EndEditGroup();
}

GlyphPixel TFontEdit::PixelAt(int column, int line, bool second) const {
  const int x = column - ScreenBounds.X - Margins.Left - OffsetX + 1;
  const int y = line - ScreenBounds.Y - Margins.Top - OffsetY + 1;
  // Rounded down, so a cell left of or above the grid stays outside it.
  const auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  // A cell of two pixels: the second is the lower or the right one.
  const int half = second ? 1 : 0;
  return {floor_div(y, ScaleY) * PixelRowsPerCell + (PixelRowsPerCell > 1 ? half : 0),
          floor_div(x, ScaleX) * PixelColsPerCell + (PixelColsPerCell > 1 ? half : 0)};
}

bool TFontEdit::OnGrid(GlyphPixel pixel) const {
  return Editing() && pixel.row >= 0 && pixel.col >= 0 && pixel.row < Font.GetHeight() &&
         pixel.col < Font.GetWidth();
}

bool TFontEdit::PixelSet(GlyphPixel pixel) const {
  return PixelOn(pixel.row, pixel.col);
}

void TFontEdit::PaintPixel(GlyphPixel pixel, bool on, bool highlighted) {
  if (!OnGrid(pixel) || PixelSet(pixel) == on) return;
  TogglePixel(pixel.row, pixel.col);
  DrawPixel(pixel.row, pixel.col, highlighted);
}

bool TFontEdit::FollowStroke(std::uint16_t what, bool held, GlyphPixel at) {
  if (what & EventMouseDown) {
    EndStroke();
    if (held && OnGrid(at)) stroke_ = {.active = true, .pressed = at, .last = at};
    return false;
  }
  if (!stroke_.active) return false;
  // A release that moved the pointer moved it with the button held.
  if ((what & EventMouseMove) && (held || (what & EventMouseUp))) PaintStrokeTo(at);
  const bool painted = stroke_.painting;
  // A pointer with no button down ends the stroke even where its release went elsewhere.
  if ((what & EventMouseUp) || !held) EndStroke();
  return painted;
}

void TFontEdit::PaintStrokeTo(GlyphPixel at) {
  if (!stroke_.painting) {
    if (at == stroke_.pressed) return;
    // The stroke undoes as one step.
    stroke_.painting = true;
    stroke_.value = !PixelSet(stroke_.pressed);
    BeginEditGroup();
  }
  for (const GlyphPixel& pixel : LinePixels(stroke_.last, at))
    PaintPixel(pixel, stroke_.value, false);
  stroke_.last = at;
}

void TFontEdit::EndStroke() {
  if (stroke_.painting) EndEditGroup();
  stroke_ = {};
}

void TFontEdit::HandleMouse(TEvent& e) {
  if (PixelCursor) {
    // The mouse takes over: the cursor goes and the event goes on to the program.
    PixelCursor = false;
    PutEvent(e);
    ClearEvent(e);
    return;
  }
  // The base's handling may clear the event, and clearing overwrites the position.
  const std::uint16_t what = e.What;
  const int column = e.Mouse.Column, line = e.Mouse.Row;
  const bool held = e.Mouse.Buttons != 0;
  // In a cell of two pixels the right button takes the second; a release keeps the
  // button its press had.
  if (what & EventMouseDown) right_button_ = (e.Mouse.Buttons & 0x02) != 0;
  const bool second = held ? (e.Mouse.Buttons & 0x02) != 0 : right_button_;
  TBox::HandleMouse(e);
  if (!Visible || !Shown) return;
  if (LastCol != -1) {
    DrawPixel(LastRow, LastCol, false);
    LastCol = -1;
  }
  const GlyphPixel at = PixelAt(column, line, second);
  const bool painted = FollowStroke(what, held, at);
  if (!OnGrid(at)) return;
  if ((what & EventMouseUp) && painted) {
    ClearEvent(e);
  } else if (what == EventMouseUp) {
    ClearEvent(e);
    TogglePixel(at.row, at.col);
  }
  DrawPixel(at.row, at.col, true);
  LastCol = static_cast<std::int16_t>(at.col);
  LastRow = static_cast<std::int16_t>(at.row);
}

void TFontEdit::DropFont() {
  Font.Clear();
  Layout.reset();
}

void TFontEdit::ReplaceFont(const std::function<bool(KeptFont& old)>& change) {
  auto old = std::make_unique<KeptFont>();
  old->font.Swap(Font);
  old->layout = std::move(Layout);
  Layout.reset();
  old->file_path = FilePath;
  old->character = CurrentChar;
  const bool outermost = !replacing_font_;
  replacing_font_ = true;
  const bool changed = change(*old);
  if (outermost) replacing_font_ = false;
  if (!changed) {
    Font.Swap(old->font);
    if (old->layout_kept) Layout = std::move(old->layout);
    FilePath = old->file_path;
    CurrentChar = old->character;
    return;
  }
  // Inside another whole change the old font is a passing state of that one.
  if (!outermost || (old->font.GetBitmap() == nullptr && Font.GetBitmap() == nullptr)) return;
  history_.AddFontChange(std::move(old));
}

void TFontEdit::LoadFont(const ShortText& name) {
  ReplaceFont([this, &name](KeptFont&) {
    std::string refusal;
    ReadFontFile(name, Font, Layout, refusal, MaxHeight());
    LoadRefusal = refusal;
    // A font taken whole shows two pixel rows a cell where it is taller than the rows.
    if (Font.GetGlyphFont() == nullptr && Font.GetHeight() > MaxHeight()) {
      DropFont();
      PutCommand(kCommandFontTooTall, this);
    } else if (Font.GetHeight() == 0) {
      // A font without rows has no glyph to edit: it counts as a file that did not load.
      DropFont();
    }
    if (Font.GetBitmap() != nullptr) FilePath = name;
    CurrentChar = static_cast<std::int16_t>(Font.GetFileName().Empty() ? -1 : GlyphOfLetterA(Font));
    return true;
  });
  SetBounds(DesignBounds);
}

void TFontEdit::TakeLoadedFont(const ShortText& name, TFont& font, PsfLayout& layout) {
  ReplaceFont([&](KeptFont&) {
    Font.Swap(font);
    Layout = std::move(layout);
    LoadRefusal = ShortText();
    FilePath = name;
    CurrentChar = static_cast<std::int16_t>(GlyphOfLetterA(Font));
    return true;
  });
  SetBounds(DesignBounds);
}

bool TFontEdit::SaveFont(const ShortText& name) {
  SaveNotices.clear();
  return WriteFontFile(name, Font, Layout, SaveNotices);
}

int TFontEdit::FitHeight(int height) const {
  return std::max(std::min(height, MaxHeight()), 1);
}

void TFontEdit::NewFont(int height, bool clone, bool stretch) {
  const int rows = FitHeight(height);
  ReplaceFont([&](KeptFont&) {
    if (clone) {
      const std::uint8_t kind = rows <= 13 ? kRomFont8x8 : rows > 15 ? kRomFont8x16 : kRomFont8x14;
      Font.CaptureRomFont(kind);
      if (stretch) {
        StretchFont(rows);
      } else {
        ResizeFont(rows);
      }
    } else {
      Font.NewBlank(static_cast<std::uint8_t>(rows));
      if (Font.GetBitmap() != nullptr) {
        ShortText title("TITLE=New 8x");
        AppendCapped(title, IntStr(rows));
        title.Append(" Font");
        Font.GetHeader()->Add(new TListItem(title));
      }
    }
    CurrentChar = 'A';
    return true;
  });
  SetBounds(DesignBounds);
}

template <class Scale>
void TFontEdit::ReplaceGlyphs(int height, Scale&& scale) {
  const int old_height = Font.GetHeight();
  // A font taken whole keeps its own file's layout, which holds one height only.
  if (Font.GetBitmap() == nullptr || Font.GetGlyphFont() != nullptr || height == old_height) return;
  // The work area of the original design: 1,024 bytes beside the new bitmap.
  if (old_height < 1 || old_height > kMaxScaledRows || !MemoryAvailable(kGlyphs * height + 1024))
    return;
  std::array<std::uint8_t, kGlyphs * kMaxScaledRows> glyphs{};
  scale(Font.GetBitmap(), old_height, glyphs.data(), height);
  ReplaceFont([&](KeptFont& old) {
    if (!Font.TakeFont(old.font.GetFileName(), static_cast<std::uint8_t>(height), glyphs.data(), {}))
      return false;
    // Only the glyphs change: the metadata and the layout stay the font's.
    SetHeaderItems(Font, HeaderItems(old.font));
    Layout = std::move(old.layout);
    old.layout_kept = false;
    return true;
  });
  SetBounds(DesignBounds);
}

void TFontEdit::StretchFont(int height) {
  ReplaceGlyphs(FitHeight(height), StretchGlyphs);
}

void TFontEdit::ResizeFont(int height) {
  ReplaceGlyphs(FitHeight(height), ResizeGlyphs);
}

void TFontEdit::ApplyGlyphChange(int first, int last, const GlyphChange& change) {
  const std::size_t bytes = GlyphBytes(Font);
  if (Font.GetBitmap() == nullptr || bytes < 1) return;
  first = std::max(first, 0);
  last = std::min<int>(last, Font.GetGlyphCount() - 1);
  // Every glyph's rows before and after go to the history, as one step.
  std::array<std::uint8_t, kMaxGlyphBytes> before{};
  BeginEditGroup();
  for (int code = first; code <= last; ++code) {
    const std::size_t at = code * bytes;
    if (at + bytes > Font.BitmapLength() || bytes > before.size()) break;
    const std::span<std::uint8_t> rows(Font.GetBitmap() + at, bytes);
    std::copy(rows.begin(), rows.end(), before.begin());
    change(code, rows);
    history_.AddGlyphChange(code, std::span<const std::uint8_t>(before.data(), rows.size()), rows);
  }
  EndEditGroup();
}

void TFontEdit::BeginEditGroup() {
  history_.BeginGroup(CurrentChar);
}

void TFontEdit::EndEditGroup() {
  history_.EndGroup();
}

bool TFontEdit::Undo() {
  HistoryTarget target(*this);
  int character = -1;
  if (!history_.Undo(target, character)) return false;
  ShowStep(character);
  return true;
}

bool TFontEdit::Redo() {
  HistoryTarget target(*this);
  int character = -1;
  if (!history_.Redo(target, character)) return false;
  ShowStep(character);
  return true;
}

void TFontEdit::ShowStep(int character) {
  if (character >= 0) CurrentChar = static_cast<std::int16_t>(character);
  // A whole font brought back may have another height.
  SetBounds(DesignBounds);
  Redraw();
}

void TFontEdit::ChangeMetadata(const std::function<void(TListItem& header)>& change) {
  std::vector<std::string> before = HeaderItems(Font);
  const std::vector<std::string> lines_before = Font.MetadataLines();
  change(*Font.GetHeader());
  // Items that differ only where a file keeps nothing (spaces, empty lines) are no step.
  if (Font.MetadataLines() != lines_before) history_.AddMetadataChange(std::move(before));
}

bool TFontEdit::ChangeGlyphCodes(int glyph, const fonts::GlyphCodes& codes) {
  if (Font.GetGlyphFont() == nullptr || glyph < 0 || glyph >= Font.GetGlyphCount()) return false;
  fonts::GlyphCodes before = Font.GetGlyphCodes(glyph);
  if (before == codes) return true;
  Font.SetGlyphCodes(glyph, codes);
  history_.AddCodesChange(glyph, std::move(before));
  return true;
}

void TFontEdit::ChangeGlyphs(int first, int last, const GlyphChange& change) {
  ApplyGlyphChange(first, last, change);
  Redraw();
}

void TFontEdit::TogglePixel(int row, int col) {
  if (!Editing() || row < 0 || row >= Font.GetHeight() || col < 0 || col >= Font.GetWidth()) return;
  const std::size_t at = std::size_t(row) * RowBytes(Font) + col / 8;
  ApplyGlyphChange(CurrentChar, CurrentChar, [at, col](int, std::span<std::uint8_t> rows) {
    rows[at] ^= static_cast<std::uint8_t>(0x80 >> (col % 8));
  });
}

void TFontEdit::ChangeGlyph(const std::function<void(std::span<std::uint8_t> rows)>& change) {
  if (!Editing()) return;
  ChangeGlyphs(CurrentChar, CurrentChar, [&change](int, std::span<std::uint8_t> rows) { change(rows); });
}

void TFontEdit::WrapGlyph(GlyphTransform wrap) {
  const int width = Font.GetWidth();
  ChangeGlyph([wrap, width](std::span<std::uint8_t> rows) { TransformGlyph(wrap, rows, width); });
}

void TFontEdit::ShiftLeft() {
  WrapGlyph(GlyphTransform::kWrapLeft);
}

void TFontEdit::ShiftRight() {
  WrapGlyph(GlyphTransform::kWrapRight);
}

void TFontEdit::ShiftUp() {
  WrapGlyph(GlyphTransform::kWrapUp);
}

void TFontEdit::ShiftDown() {
  WrapGlyph(GlyphTransform::kWrapDown);
}

void TFontEdit::CopyGlyph() {
  const std::uint8_t* row = RowByte(0);
  if (row == nullptr) return;
  std::copy_n(row, std::min<std::size_t>(GlyphBytes(Font), kMaxGlyphBytes), Clipboard);
}

void TFontEdit::PasteGlyph() {
  ChangeGlyph([this](std::span<std::uint8_t> rows) {
    std::copy_n(Clipboard, std::min<std::size_t>(rows.size(), kMaxGlyphBytes), rows.begin());
  });
}

void TFontEdit::ShowTable(bool blackout) {
  ShowFontTable(Font, DemoColor, blackout);
}

void TFontEdit::Demo() {
  RunFontPreview(Font, PreviewLook{DemoColor, ContColor, ContinueText});
}

void TFontEdit::ApplyLanguage(TConfigFile& file) {
  TBox::ApplyLanguage(file);
  ShortText key = GetPath();
  key.Append(".CONTINUE");
  ContinueText = file.GetValue(key, ContinueText);
}

void TFontEdit::ApplyTheme(TConfigFile& file) {
  const bool border = Border, shadow = Shadow;
  TBox::ApplyTheme(file);
  ReadColor(file, "NULLCOLOR", NullColor);
  NullChar = ReadCharacter(file, "NULLCHAR", NullChar, 'X');
  ReadColor(file, "DEMOCOLOR", DemoColor);
  ReadColor(file, "CONTCOLOR", ContColor);
  ReadColor(file, "HOTCOLOR", HotColor);
  ReadColor(file, "BITCOLOR", BitColor);
  BitChar = ReadCharacter(file, "BITCHAR", BitChar, '\xB2');
  if (border != Border || shadow != Shadow) {
    UpdateMargins();
    SetBounds(DesignBounds);
  }
}

}  // namespace velkore
