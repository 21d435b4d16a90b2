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

namespace velkore {

class TFontEdit;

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

// The editor's font as the text font, its 256 characters in a table on a cleared screen
// in the editor's DemoColor, without the cursor; the palette black when `blackout`.
void ShowFontTable(TFontEdit& editor, bool blackout);

// The whole preview (TFontEdit::Demo). The start tune's steps go on (they would end it);
// the application's palette comes back when the preview did not fade (the mode changes
// load the mode's colours), and the mouse pointer where it was unless the mouse ended it.
void RunFontPreview(TFontEdit& editor);

}  // namespace velkore
