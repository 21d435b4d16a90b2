// Pictures as sixel graphics (the VT340's image format, shown by xterm and many
// terminals since): a palette of the colours the picture uses, each given with its
// pixels six rows at a time, runs of one sixel counted instead of repeated.
#pragma once

#include <string>

#include "picture_scaling.h"

namespace velkore::machine {

// One sixel image whose top-left corner is the canvas's, showing only `part` of it: the
// pixels outside the part are left as the terminal has them (transparent), so an image
// drawn at the screen's corner updates just that part (P2 = 1; an empty band costs one
// byte). At most 256 colours, as a VGA shows; a canvas with more has them reduced to
// fewer bits until they fit.
std::string EncodeSixel(const PixelTarget& canvas, PixelRect part);

}  // namespace velkore::machine
