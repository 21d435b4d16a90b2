#include "char_map.h"

#include <algorithm>

#include "application.h"
#include "command_names.h"
#include "list_view.h"
#include "screen_window.h"
#include "text_screen.h"

namespace velkore {

namespace {

constexpr int kGridSide = 16;
// Inside the frame: the column headings on row 1 over the second digit at column
// 7 + 3k, the row headings at columns 3 and 4 of rows 2 to 17.
constexpr int kFirstRow = 2;
constexpr int kRowHeadingColumn = 3;
constexpr int kFirstCharColumn = 7;
constexpr int kCellWidth = 3;
// The frame's bottom edge, under the grid, tells the page when there are several.
constexpr int kPageRow = kFirstRow + kGridSide;
constexpr int kCodesPerPage = kGridSide * kGridSide;

// What the key map makes of Shift with the arrows: Previous, Next, Before and After.
constexpr std::uint16_t kCommandShiftLeft = command::kPrevious;
constexpr std::uint16_t kCommandShiftRight = command::kNext;
constexpr std::uint16_t kCommandShiftUp = command::kBefore;
constexpr std::uint16_t kCommandShiftDown = command::kAfter;

// A lit cell shows the character colour with its halves exchanged: the background's
// four bits (the blink bit becoming the bright one) as text, the text's three as
// background.
std::uint8_t Exchanged(std::uint16_t attr) {
  return static_cast<std::uint8_t>((attr & 0x07) << 4 | (attr >> 4 & 0x0F));
}

}  // namespace

int CharacterMapCodeAt(int x, int y) {
  const int first_hit_column = kFirstCharColumn - 1;
  if (x < first_hit_column || y < kFirstRow) return -1;
  const int column = (x - first_hit_column) / kCellWidth;
  const int row = y - kFirstRow;
  if (column >= kGridSide || row >= kGridSide) return -1;
  return row * kGridSide + column;
}

TCharacterMap::TCharacterMap(TControl* owner, const ShortText& name) : TDialog(owner, name) {
  SetTitle("Character Map");
  SetDesignBounds(TRect{1, 1, 58, 20});
  Style = 0;
  const std::uint16_t background = Colors[kColorNormal] & 0x70;
  HexColor = background | 1;
  CharColor = background | 4;
  SetMargins(TMargins{});
  SetHelpLines(*this, {"This is a standard Character Map dialog box.", "",
                       "It can aid in the selection of characters that are outside of the",
                       "range of normal keystroke combinations."});
}

TCharacterMap::~TCharacterMap() {
  TearDown();
}

ShortText TCharacterMap::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TCharacterMap", query);
}

void TCharacterMap::Draw() {
  TDialog::Draw();
  const int base = Page * kCodesPerPage;
  for (int row = 0; row < kGridSide; ++row) {
    TextAttr = static_cast<std::uint8_t>(HexColor);
    GotoXY(kFirstCharColumn - 1 + kCellWidth * row, 1);
    WriteText(HexStr(static_cast<std::uint32_t>(row)));
    // A second page's headings take three digits, the first one to the left.
    ShortText heading = HexStr(static_cast<std::uint32_t>(base + kGridSide * row));
    if (heading.Length() > 3) heading = heading.Sub(2, 3);
    GotoXY(kRowHeadingColumn + 2 - heading.Length(), kFirstRow + row);
    WriteText(heading);
    TextAttr = static_cast<std::uint8_t>(CharColor);
    for (int column = 0; column < kGridSide; ++column) {
      const int glyph = base + kGridSide * row + column;
      ShortText cell("  ");
      cell.Append(CellCharacter ? CellCharacter(glyph) : static_cast<char>(glyph));
      WriteText(cell);
    }
  }
  DrawPageLine();
}

void TCharacterMap::DrawPageLine() {
  if (Pages < 2) return;
  ShortText line(" Page ");
  AppendCapped(line, IntStr(Page + 1));
  line.Append('/');
  AppendCapped(line, IntStr(Pages));
  line.Append(": ");
  AppendCapped(line, HexStr(static_cast<std::uint32_t>(Page * kCodesPerPage)));
  line.Append('-');
  AppendCapped(line, HexStr(static_cast<std::uint32_t>(Page * kCodesPerPage + kCodesPerPage - 1)));
  // Short enough for the frame's bottom edge, corners left whole.
  line.Append(", PgUp/PgDn or a click here ");
  TextAttr = static_cast<std::uint8_t>(HexColor);
  TScreenWindow whole(ScreenBounds);
  if (whole.Empty()) return;
  // One column and row further on than inside the frame: this window starts on it.
  GotoXY(kRowHeadingColumn + 1, kPageRow + 1);
  WriteText(line);
}

void TCharacterMap::TurnTo(int page) {
  Page = (page % Pages + Pages) % Pages;
  HoverCode = -1;
  AnchorCode = -1;
  lit_first_ = -1;
  lit_last_ = -2;
  Redraw();
}

void TCharacterMap::DrawCell(int code, bool highlight) {
  if (code < 0 || code >= kGridSide * kGridSide) return;
  TextAttr = highlight ? Exchanged(CharColor) : static_cast<std::uint8_t>(CharColor);
  TScreenWindow whole(ScreenBounds);
  if (whole.Empty()) return;
  // One column and row further on than inside the frame: this window starts on it.
  const int x = kFirstCharColumn - 2 + kCellWidth * (code % kGridSide) + 1;
  const int y = kFirstRow + code / kGridSide + 1;
  for (int i = 0; i < 5; ++i) {
    GotoXY(x + i, y);
    RecolorCell();
  }
}

void TCharacterMap::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && Visible && Shown) {
    const auto pick = [this, &e](int step, bool stretch) {
      ClearEvent(e);
      MoveHighlight(step, stretch);
    };
    switch (e.Message.Command) {
      case kCommandLeft:
        pick(-1, false);
        break;
      case kCommandRight:
        pick(1, false);
        break;
      case kCommandUp:
        pick(-kGridSide, false);
        break;
      case kCommandDown:
        pick(kGridSide, false);
        break;
      case kCommandShiftLeft:
        pick(-1, true);
        break;
      case kCommandShiftRight:
        pick(1, true);
        break;
      case kCommandShiftUp:
        pick(-kGridSide, true);
        break;
      case kCommandShiftDown:
        pick(kGridSide, true);
        break;
      case kCommandPageUp:
      case kCommandPageDown:
        if (Pages < 2) break;
        ClearEvent(e);
        TurnTo(Page + (e.Message.Command == kCommandPageDown ? 1 : -1));
        break;
      case kCommandEnter:
      case kCommandReturn:
        if (HoverCode == -1) break;
        ClearEvent(e);
        Pick();
        break;
      default:
        break;
    }
  }
  TDialog::HandleEvent(e);
}

std::int16_t TCharacterMap::ShowModal() {
  AnchorCode = -1;
  PickedFirst = PickedLast = -1;
  // The map is drawn afresh: nothing is lit.
  lit_first_ = -1;
  lit_last_ = -2;
  return TDialog::ShowModal();
}

void TCharacterMap::Pick() {
  Result = HoverCode;
  int first = 0, last = 0;
  LitSpan(first, last);
  PickedFirst = static_cast<std::int16_t>(first);
  PickedLast = static_cast<std::int16_t>(last);
  PutCommand(kCommandClose, nullptr);
}

void TCharacterMap::LitSpan(int& first, int& last) const {
  if (HoverCode == -1) {
    first = -1;
    last = -2;
  } else if (AnchorCode == -1) {
    first = last = HoverCode;
  } else {
    first = std::min(AnchorCode, HoverCode);
    last = std::max(AnchorCode, HoverCode);
  }
}

void TCharacterMap::ShowLitCells() {
  int first = 0, last = 0;
  LitSpan(first, last);
  // Every cell lit before or now, drawn as it is now.
  const int from = lit_first_ < 0 ? first : first < 0 ? lit_first_ : std::min(first, lit_first_);
  const int to = std::max(last, lit_last_);
  for (int code = from; code >= 0 && code <= to; ++code)
    DrawCell(code, code >= first && code <= last);
  lit_first_ = first;
  lit_last_ = last;
}

void TCharacterMap::MoveHighlight(int step, bool stretch) {
  constexpr int kCells = kGridSide * kGridSide;
  const int next = HoverCode + step;
  int code = 0;
  if (HoverCode == -1) {
    code = 0;
  } else if (!stretch) {
    code = (next % kCells + kCells) % kCells;
  } else {
    // A range stops at the grid's ends rather than go round to the other end.
    code = next < 0 || next >= kCells ? HoverCode : next;
  }
  if (!stretch) {
    AnchorCode = -1;
  } else if (AnchorCode == -1) {
    AnchorCode = static_cast<std::int16_t>(HoverCode == -1 ? code : HoverCode);
  }
  HoverCode = static_cast<std::int16_t>(code);
  ShowLitCells();
  // The keys lead now: the text cursor shows the lit cell where colours cannot.
  if (Application != nullptr) {
    Application->SetFocused(this);
    Application->KeyFocus = true;
  }
}

void TCharacterMap::GetFocusCell(int& x, int& y) const {
  if (HoverCode == -1) {
    TDialog::GetFocusCell(x, y);
    return;
  }
  // Inside the frame: one column and one row on from the map's corner.
  x = ScreenBounds.X + kFirstCharColumn + kCellWidth * (HoverCode % kGridSide);
  y = ScreenBounds.Y + kFirstRow + HoverCode / kGridSide;
}

void TCharacterMap::HandleMouse(TEvent& e) {
  const TEvent arrived = e;
  TDialog::HandleMouse(e);
  if (!Visible || !Shown) return;
  // A click on the page line turns the page.
  if (Pages > 1 && (arrived.What & EventMouseUp) &&
      arrived.Mouse.Row - ScreenBounds.Y == kPageRow) {
    TurnTo(Page + 1);
    return;
  }
  HoverCode = static_cast<std::int16_t>(CharacterMapCodeAt(arrived.Mouse.Column - ScreenBounds.X,
                                                           arrived.Mouse.Row - ScreenBounds.Y));
  // A press starts a range at its cell; a pointer moved with no button held has none.
  if (arrived.What & EventMouseDown) {
    AnchorCode = HoverCode;
  } else if (!(arrived.What & EventMouseUp) && arrived.Mouse.Buttons == 0) {
    AnchorCode = -1;
  }
  // A drag that ends off the grid picks nothing.
  const bool released = (arrived.What & EventMouseUp) != 0;
  if (released && HoverCode == -1) AnchorCode = -1;
  ShowLitCells();
  if (released && HoverCode != -1) Pick();
}

void TCharacterMap::ApplyTheme(TConfigFile& file) {
  TDialog::ApplyTheme(file);
  std::int16_t colors[2] = {static_cast<std::int16_t>(HexColor),
                            static_cast<std::int16_t>(CharColor)};
  file.GetIntegers("HEXCOLORS", colors, 2);
  HexColor = static_cast<std::uint16_t>(colors[0]);
  CharColor = static_cast<std::uint16_t>(colors[1]);
}

}  // namespace velkore
