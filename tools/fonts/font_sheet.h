// A picture of a whole font: the 256 glyphs in a grid of 16 by 16, black on white, code
// 00h top left and each row 16 codes on. Without labels the glyphs touch as they do on
// the screen (128 x 16 x height pixels); with labels each cell has a grey frame and the
// codes are written along the top and left in the video ROM's 8x8 font. The PNG is the
// machine's (EncodePng, the screen dumps' libpng writer). Reading tells the layout from
// the size alone, before libpng allocates any pixel, takes the picture as grey and alpha
// whatever its PNG kind, and reads only the cells.
#pragma once

#include "foreign_font.h"
#include "glyph_font.h"
#include "machine_services.h"

namespace velkore::fonts {

machine::Picture FontSheet(const FontFileParts& font, bool labels);

// Any font's glyphs in its own order, each cell as wide and high as a glyph; a font of
// more than 256 glyphs takes a second page of 16 by 16 below the first, a little apart.
machine::Picture GlyphSheet(const GlyphFont& font, bool labels);

// The glyphs of a sheet GlyphSheet (or FontSheet) drew, in order: 256 or 512 of them,
// without code points, their size told by the sheet's.
GlyphFontRead ReadGlyphSheet(Bytes bytes);

// A sheet as FontSheet draws it, told by its size, perhaps edited since: a pixel is ink
// when it is darker than mid-grey and not transparent. The frames and labels are not
// read. A labelled sheet of a font under 8 rows has the cells of an 8-row one, so it
// reads as 8 rows, the glyphs at the top.
ForeignRead ReadFontSheet(Bytes bytes);

}  // namespace velkore::fonts
