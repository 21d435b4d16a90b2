// Lines that join the box-drawing characters already on the screen: a line drawn
// across or onto a frame turns the cells it meets into the matching tee, cross or
// corner instead of cutting through them.
#pragma once

namespace velkore {

// DrawLine flags.
inline constexpr int kLineDouble = 1;
inline constexpr int kLineVertical = 2;
inline constexpr int kLineEndsIgnoreUnder = 4;     // the two end cells ignore what is there
inline constexpr int kLineMiddleIgnoresUnder = 8;  // so do the cells between them

// Draws `length` cells from (x, y), window-relative, to the right or downwards, in
// TextAttr; cells past the window are left out; the cursor stays where it was.
void DrawLine(int x, int y, int length, int flags);

}  // namespace velkore
