// The user's own words in the font being edited: a dialog where a line is typed and
// shown at once as the screen would show it, in 8-dot cells and in the 9-dot cells of
// VGA text mode, where the ninth column repeats the eighth for the line-drawing
// characters C0h-DFh and is blank for all others.
//
// The pixels are drawn as text cells, two font pixels above each other in one cell with
// the half and full blocks of code page 437, so the picture is exact wherever the
// designer runs: in the window, in the web page and on a terminal, which shows its own
// characters and could show neither the font nor the ninth column in a text mode. Cells
// about twice as tall as wide make the pixels square. A PSF or BDF font opened whole
// shows in cells of its own width (and one more, as VGA's), each character drawn with the
// glyph that shows its code point.
//
// The line is typed in the dialog's field, which takes typing as soon as the dialog opens;
// the pictures follow every key typed (showing the line's last characters where it is
// longer than they hold; they stand side by side where the screen has too few rows for
// one above the other), and Enter ends the typing. A click in the field (or Tab) types on; Enter or
// OK closes the dialog and keeps the line for the next time, Escape closes it without keeping what
// was typed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialog.h"
#include "edit_field.h"
#include "font_edit.h"

namespace velkore {

inline constexpr int kNarrowCellWidth = 8;
inline constexpr int kVgaCellWidth = 9;

// How the characters of a line find their glyphs: in a font file's 256 glyphs 8 pixels
// wide, each by its own code; in a font taken whole, `width` pixels wide (rows of
// ceil(width / 8) bytes), the glyph `glyph_of` gives (-1 for none).
struct TextGlyphs {
  int width = kNarrowCellWidth;
  std::function<int(unsigned char)> glyph_of;
};

// The glyph of a font taken whole that shows code page 437 character `c` (through its
// Unicode code point), or -1 when none does.
int GlyphShowing(const TFont& font, unsigned char c);

// The pixel rows of `text` in the font whose glyphs are `height` rows each in `bitmap`,
// the characters side by side in cells `cell_width` pixels wide (the glyph's width, or
// one more as in VGA text mode): '#' for a set pixel, ' ' for a clear one. A character
// the bitmap does not hold whole, or without a glyph, is blank.
std::vector<std::string> TextPixels(std::span<const std::uint8_t> bitmap, int height,
                                    std::string_view text, int cell_width,
                                    const TextGlyphs& glyphs = {});

// Pixel rows as text cells of code page 437, each cell two rows of one column: space,
// upper half block (DFh), lower half block (DCh) or full block (DBh). An odd last row
// takes the top halves.
std::vector<std::string> HalfBlockRows(const std::vector<std::string>& pixels);

class TTextPreviewDialog : public TDialog {
 public:
  TTextPreviewDialog(TControl* owner, const ShortText& name, const TFontEdit& editor);
  ~TTextPreviewDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  // The pictures follow the line each time its typing ends (and, through the field's
  // typing hook, at every key typed).
  void HandleEvent(TEvent& e) override;
  void Draw() override;
  // As wide as the screen and as tall as the font's rows need, then shown.
  std::int16_t ShowModal() override;

  TEdit* TextEdit = nullptr;
  TButton* OkButton = nullptr;
  const TFontEdit& Editor;

 private:
  struct Panel {
    int x = 1, y = 1, width = 0;
    int cell_width = kNarrowCellWidth;
    const char* caption = "";
  };
  // Where the two pictures go: above each other when the screen has the rows, else side
  // by side.
  void LayOut();
  void DrawPanel(const Panel& panel, const ShortText& text);
  // Both pictures drawn for the text typed so far, in the dialog's window.
  void ShowTyped(const ShortText& text);

  Panel panels_[2];
  int picture_rows_ = 0;
  int hint_row_ = 0;
};

}  // namespace velkore
