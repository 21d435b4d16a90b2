// A picture of a whole font: the 256 glyphs in a grid of 16 by 16, black on white, code
// 00h top left and each row 16 codes on. Without labels the glyphs touch as they do on
// the screen (128 x 16 x height pixels); with labels each cell has a grey frame and the
// codes are written along the top and left in the video ROM's 8x8 font.
#pragma once

#include "font_tool.h"
#include "screen_snapshot.h"

namespace velkore::fonts {

machine::Picture FontSheet(const ToolFont& font, bool labels);

}  // namespace velkore::fonts
