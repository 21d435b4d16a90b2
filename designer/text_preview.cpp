/*
 * Turns a typed line into pixel rows from the font's bitmap, packs each pair of rows into code
 * page 437 block cells, and shows the result in a dialog with two panels. ShowModal first calls
 * LayOut, which sets the panel positions, picture_rows_ and hint_row_ that Draw and DrawPanel then
 * rely on. Draw writes the prompt and the hint, then both panels. DrawPanel picks the glyph
 * lookup, cell width and caption, takes the tail of the line that fits, and writes the rows padded
 * to the panel's width. Each keystroke reaches ShowTyped through the field's typing hook, and the
 * end of typing reaches HandleEvent, which redraws the whole dialog.
 */
#include "text_preview.h"

#include <algorithm>

#include "command_names.h"
#include "cp437.h"
#include "font_dialogs.h"
#include "text_screen.h"

namespace velkore {
namespace {

// VGA text mode widens the line-drawing characters into the ninth column.
constexpr int kFirstLineDrawing = 0xC0, kLastLineDrawing = 0xDF;

constexpr char kUpperHalf = '\xDF', kLowerHalf = '\xDC', kFullBlock = '\xDB';
constexpr std::uint8_t kFieldColor = 0x1E;
constexpr int kOkWidth = 10;

// Rows inside the frame: the typed line, then per picture its caption and its cells,
// then the hint.
constexpr int kTextRow = 1;
constexpr int kFrameColumns = 4;  // the frame and the shadow
constexpr int kFrameRows = 3;

constexpr const char* kPrompt = "Text: ";
constexpr const char* kHint = "Type a line to see it. Enter ends, Escape closes.";

}  // namespace

// A linear scan over every glyph for each character drawn; when several glyphs list the same code
// point, the lowest-numbered one wins.
int GlyphShowing(const TFont& font, unsigned char c) {
  const char32_t code = machine::kCp437ToUnicode[c];
  for (int glyph = 0; glyph < font.GetGlyphCount(); ++glyph) {
    const std::vector<char32_t> singles = font.GetGlyphCodes(glyph).singles;
    if (std::find(singles.begin(), singles.end(), code) != singles.end()) return glyph;
  }
  return -1;
}

std::vector<std::string> TextPixels(std::span<const std::uint8_t> bitmap, int height,
                                    std::string_view text, int cell_width,
                                    const TextGlyphs& glyphs) {
  // Each row has one cell per character, so 3 characters in 9-dot cells give 27 columns; a
  // negative height gives no rows.
  std::vector<std::string> rows(std::max(height, 0), std::string(text.size() * cell_width, ' '));
  // A glyph 12 pixels wide takes 2 bytes per row, so with 16 rows it takes 32 bytes.
  const int width = std::max(glyphs.width, 1), row_bytes = (width + 7) / 8;
  const std::size_t glyph_bytes = std::size_t(row_bytes) * std::max(height, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto character = static_cast<unsigned char>(text[i]);
    // Without glyph_of, the character code itself is the glyph index, as in a 256-glyph font file.
    const int glyph = glyphs.glyph_of ? glyphs.glyph_of(character) : character;
    const std::size_t at = static_cast<std::size_t>(glyph) * glyph_bytes;
    // The cell stays blank when there is no glyph or the bitmap ends before the glyph does.
    if (glyph < 0 || at + glyph_bytes > bitmap.size()) continue;
    const bool widened = character >= kFirstLineDrawing && character <= kLastLineDrawing;
    const auto pixel = [&](int r, int c) {
      return (bitmap[at + r * row_bytes + c / 8] & (0x80 >> (c % 8))) != 0;
    };
    for (int r = 0; r < height; ++r) {
      std::string& row = rows[r];
      const std::size_t left = i * cell_width;
      // Glyph columns past the cell are cut off.
      for (int c = 0; c < std::min(width, cell_width); ++c) {
        if (pixel(r, c)) row[left + c] = '#';
      }
      // For example, an 8-wide glyph in a 9-wide cell for C4h, with column 7 set in a row, also
      // sets column 8 of that row.
      if (cell_width > width && widened && pixel(r, width - 1)) row[left + width] = '#';
    }
  }
  return rows;
}

std::vector<std::string> HalfBlockRows(const std::vector<std::string>& pixels) {
  std::vector<std::string> cells;
  // Two pixel rows go into each text row, so 16 rows give 8 lines and 15 also give 8, the last of
  // them from the top half only.
  for (std::size_t r = 0; r < pixels.size(); r += 2) {
    const std::string& top = pixels[r];
    const std::string* bottom = r + 1 < pixels.size() ? &pixels[r + 1] : nullptr;
    std::string line(top.size(), ' ');
    for (std::size_t c = 0; c < top.size(); ++c) {
      const bool upper = top[c] == '#', lower = bottom != nullptr && (*bottom)[c] == '#';
      line[c] = upper && lower ? kFullBlock : upper ? kUpperHalf : lower ? kLowerHalf : ' ';
    }
    cells.push_back(std::move(line));
  }
  return cells;
}

TTextPreviewDialog::TTextPreviewDialog(TControl* owner, const ShortText& name,
                                       const TFontEdit& editor)
    : TDialog(owner, name), Editor(editor) {
  SetTitle("Preview Text");
  SetHelpLines(*this, {"Preview Text Dialog.", "",
                       "Type a line of your own and see it in the font being edited, in 8-dot",
                       "cells and in the 9-dot cells of VGA text mode, where the ninth column",
                       "repeats the eighth for the line-drawing characters C0h to DFh and is",
                       "blank for all others. The pictures follow each key typed. Enter ends",
                       "the typing, Enter again, OK or Escape closes the dialog, a click in the",
                       "field types on."});
  panels_[0].caption = "8-dot cells:";
  panels_[1].caption = "9-dot cells, as in VGA text mode:";
  // Only the second panel widens to 9; the first keeps the default of 8.
  panels_[1].cell_width = kVgaCellWidth;
  TextAttr = kFieldColor;
  TextEdit = new TEdit(this, "TEXT.EDIT");
  TextEdit->AlignX = 0;
  SetHelpLines(*TextEdit, {"\"Text\" field. The line to see in the font."});
  InitialFocus = TextEdit;
  // The cast holds because TextEdit was created with this dialog as its owner.
  TextEdit->OnTyping = [](TEdit& field, const ShortText& text) {
    static_cast<TTextPreviewDialog&>(*field.ParentControl()).ShowTyped(text);
  };
  OkButton = NewOkButton(*this, "5;\"%0\" Button. To close the preview, keeping the line.");
}

TTextPreviewDialog::~TTextPreviewDialog() {
  TearDown();
}

ShortText TTextPreviewDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TTextPreviewDialog", query);
}

void TTextPreviewDialog::LayOut() {
  const int width = ScreenColumns();
  const int inside = width - kFrameColumns;
  // This is the font height halved and rounded up: 16 rows give 8, and 0 is taken as 1.
  picture_rows_ = (std::max<int>(Editor.Font.GetHeight(), 1) + 1) / 2;
  // This matches the stacked height below: hint_row_ is 4 + 2 * picture_rows_, plus the frame
  // rows. A 16-row font needs 23 rows, so it stacks on a 25-row screen.
  const int stacked = kFrameRows + 4 + 2 * picture_rows_;
  const bool above = stacked <= ScreenRows();
  for (int i = 0; i < 2; ++i) {
    Panel& panel = panels_[i];
    // Side by side, the two halves share one gap column: on 80 columns, inside is 76, so each
    // panel is 37 wide, at x 1 and x 39.
    panel.width = above ? inside : (inside - 1) / 2;
    panel.x = above ? 1 : 1 + i * (panel.width + 1);
    panel.y = kTextRow + 1 + (above ? i * (picture_rows_ + 1) : 0);
  }
  hint_row_ = panels_[1].y + picture_rows_ + 1;
  const int prompt = static_cast<int>(std::string_view(kPrompt).size());
  TextEdit->SetDesignBounds(MakeRect(prompt + 1, kTextRow, inside - prompt, 1));
  OkButton->SetDesignBounds(MakeRect(inside - kOkWidth + 1, hint_row_, kOkWidth, 1));
  // The height is cut to the screen; a taller layout loses its bottom rows.
  SetDesignBounds(MakeRect(1, 1, width, std::min(hint_row_ + kFrameRows, ScreenRows())));
}

std::int16_t TTextPreviewDialog::ShowModal() {
  LayOut();
  return TDialog::ShowModal();
}

void TTextPreviewDialog::HandleEvent(TEvent& e) {
  // This is tested before the base handler receives e, so the test sees the event as it arrived.
  const bool typed =
      e.What == EventCommand && e.Message.Command == kCommandEdit && SentBy(e, TextEdit);
  TDialog::HandleEvent(e);
  if (typed) Redraw();
}

void TTextPreviewDialog::Draw() {
  TDialog::Draw();
  TextAttr = static_cast<std::uint8_t>(Colors[kColorNormal]);
  GotoXY(1, kTextRow);
  WriteText(kPrompt);
  GotoXY(1, hint_row_);
  // The hint shares its row with the OK button, so it stops short of the button's width.
  WriteText(Truncate(kHint, WindowWidth() - kOkWidth - 1));
  for (const Panel& panel : panels_) DrawPanel(panel, TextEdit->GetCaption());
}

void TTextPreviewDialog::DrawPanel(const Panel& panel, const ShortText& text) {
  // A font taken whole has cells of its own width (and one more as VGA's are), its
  // glyphs found by the characters' code points.
  const TFont& font = Editor.Font;
  const bool whole = font.GetGlyphFont() != nullptr;
  TextGlyphs glyphs;
  int cell_width = panel.cell_width;
  const char* caption = panel.caption;
  if (whole) {
    glyphs = {font.GetWidth(), [&font](unsigned char c) { return GlyphShowing(font, c); }};
    // A 12-pixel font gives cells 12 and 13 wide; the caption then tells the two apart by whether
    // the width grew.
    cell_width += font.GetWidth() - kNarrowCellWidth;
    caption = cell_width == font.GetWidth() ? "Cells of the glyphs' own width:"
                                            : "One column more, as in VGA:";
  }
  TextAttr = static_cast<std::uint8_t>(Colors[kColorNormal]);
  GotoXY(panel.x, panel.y);
  WriteText(Truncate(caption, panel.width));
  // As many characters as the panel holds, the last ones typed.
  const int fit = panel.width / cell_width;
  const ShortText shown = text.Sub(text.Length() - fit + 1, fit);
  // A font with no bitmap gives an empty span, which leaves every character blank through
  // TextPixels' bounds check.
  const std::span<const std::uint8_t> bitmap =
      font.GetBitmap() == nullptr
          ? std::span<const std::uint8_t>()
          : std::span<const std::uint8_t>(font.GetBitmap(), font.BitmapLength());
  const std::vector<std::string> cells =
      HalfBlockRows(TextPixels(bitmap, font.GetHeight(), shown.View(), cell_width, glyphs));
  TextAttr = static_cast<std::uint8_t>(Editor.BitColor);
  for (int row = 0; row < picture_rows_; ++row) {
    // Padding and cutting each line to the panel width clips a wide picture and overwrites what an
    // earlier, longer one left behind.
    std::string line = row < static_cast<int>(cells.size()) ? cells[row] : std::string();
    line.resize(panel.width, ' ');
    GotoXY(panel.x, panel.y + 1 + row);
    WriteText(ShortText(line));
  }
}

void TTextPreviewDialog::ShowTyped(const ShortText& text) {
  // Inside the frame, where Draw draws; the line editor's own window comes back after the
  // hook (edit_field.cpp).
  Window(ScreenBounds.X + Margins.Left, ScreenBounds.Y + Margins.Top,
         ScreenBounds.X + ScreenBounds.Width - 1 - Margins.Right,
         ScreenBounds.Y + ScreenBounds.Height - 1 - Margins.Bottom);
  for (const Panel& panel : panels_) DrawPanel(panel, text);
}

}  // namespace velkore
