// The designer's preview ("Demo"): the font being edited on the whole screen, until the
// user answers. A font the VGA text mode shows (256 glyphs 8 pixels wide) becomes the
// text font and its 256 characters are shown in a table; on a Linux virtual console the
// console takes the font for the preview's time (linux_console_font.h), then its own
// again. A font the text mode cannot show (wider, or more glyphs) is loaded whole into
// such a console, its glyphs under the code points they show; anywhere else it is drawn
// pixel for pixel in the 320 x 200 graphics mode, as many glyphs a page as fit one pixel
// apart, a key turning to the next page.
#pragma once

#include <cstdint>

#include "font.h"

#include "short_text.h"

namespace velkore {

// How the preview looks: the table's or the glyphs' colour, and the prompt that ends the
// table with its colour.
struct PreviewLook {
  std::uint16_t text_color = 0x0E;
  std::uint16_t prompt_color = 0x0D;
  ShortText prompt;
};

// Whether the VGA text mode can show `font` as its own characters.
bool TextModeShows(const TFont& font);

// The glyphs of `width` x `height` pixels one page of the graphics preview holds, across
// and down.
struct GlyphPage {
  int across = 1;
  int down = 1;
};
GlyphPage GraphicsPageFor(int width, int height);

// Glyphs `first` on, as many as a page holds, in the graphics mode's frame buffer: in
// `colour` on black, one pixel apart.
void DrawGlyphPage(const TFont& font, int first, std::uint8_t colour);

// `font` as the text font, its 256 characters in a table on a cleared screen in `color`,
// without the cursor; the palette black when `blackout`.
void ShowFontTable(TFont& font, std::uint16_t color, bool blackout);

// The whole preview of `font` (TFontEdit::Demo). The start tune's steps go on (they would end it);
// the application's palette comes back when the preview did not fade (the mode changes
// load the mode's colours), and the mouse pointer where it was unless the mouse ended it.
void RunFontPreview(TFont& font, const PreviewLook& look);

}  // namespace velkore
