// Pictures in the kitty terminal's graphics protocol: RGB pixels, deflated and in
// base64, sent in chunks inside APC strings and placed over the cells at the cursor.
// Every image has a number so that the terminal can be told to drop it again.
#pragma once

#include <string>

#include "picture_scaling.h"

namespace velkore::machine {

// The bytes that show `part` of the canvas as image `image_id` where it lies on a grid of
// cells of the given size (the cursor is moved to its cell, the rest given as pixel
// offsets), leaving the cursor where it was put. The terminal is asked not to answer.
std::string EncodeKitty(const PixelTarget& canvas, PixelRect part, int image_id, int cell_width,
                        int cell_height);

// Drops image `image_id`, its pixels and its placement.
std::string KittyDelete(int image_id);
// Drops every image on the screen.
std::string KittyDeleteAll();

}  // namespace velkore::machine
