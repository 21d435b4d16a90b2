// The VGA picture as images in a terminal that shows them (sixel or kitty graphics), for
// what its own cells cannot show: a font of the program's, mode 13h. A slide (a preset
// row scan over the ROM's font) stays in cells, at the nearest whole row, so that moving
// text keeps the terminal's own font rather than turn into the VGA's for each step.
// The picture is rendered as the window draws it (RenderPicture), scaled to the
// terminal's cells (DrawScaled: averaged where it shrinks, so no pixel row or column is
// lost) and, after the first image, sent only where it changed (ChangedAreas bands).
// Sixel images are drawn in sixel display mode (DECSDM, no scrolling) from the screen's
// corner with the cursor there too, so terminals that place them at the cursor agree.
// A sixel image reaches into the terminal's last row only where the terminal said it
// knows that mode (it would scroll otherwise), and there no further than xterm draws in
// it (bands of six rows that start at the top of the last row at the latest); kitty's
// images, placed without moving the cursor, may fill it. A picture shrunk below three
// quarters of its size is not legible: the front-end shows cells instead, unless the
// user asked for images.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picture_scaling.h"
#include "screen_snapshot.h"
#include "terminal_capabilities.h"

namespace velkore::machine {

// Whether the terminal's cells show this screen as a VGA would: text with the ROM font
// of its character height and no preset row scan.
bool CellsShowExactly(const ScreenSnapshot& screen);
// Whether they show its text in the VGA's shapes, a preset row scan at the nearest
// whole row: text with the ROM font of its character height.
bool CellsShowText(const ScreenSnapshot& screen);

// The terminal cells a picture covers: a text screen's own; mode 13h those of the 80 x 25
// text screen it stands in for, which have the VGA's 4:3 shape on most terminals.
struct CellGrid {
  int columns = 80, rows = 25;
  friend bool operator==(const CellGrid&, const CellGrid&) = default;
};
CellGrid PictureGrid(const ScreenSnapshot& screen);

// A picture's or a canvas's size in pixels.
struct PictureSize {
  int width, height;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

class TerminalPictureWriter {
 public:
  // `images` is kSixel or kKitty; `sixel_display_mode`: the terminal knows that mode.
  TerminalPictureWriter(TerminalImages images, int cell_width, int cell_height,
                        bool sixel_display_mode = false)
      : images_(images),
        cell_width_(cell_width),
        cell_height_(cell_height),
        sixel_display_mode_(sixel_display_mode) {}

  // The terminal's size. The picture is fitted into it, whole, from its top-left corner:
  // over the cells `PictureGrid` gives, more where they are smaller than the picture
  // needs (as many as show it at its own size), fewer where the terminal has fewer; its
  // last row only where an image may reach it.
  void SetTerminalSize(int columns, int rows);
  CellGrid CellsCovered(const ScreenSnapshot& screen) const;
  // Whether the picture keeps at least three quarters of its size along both axes.
  bool Legible(const ScreenSnapshot& screen) const;
  // A new cell size in pixels (the terminal's font changed).
  void SetCellSize(int width, int height);
  // The bytes that take the terminal from the last picture to this one.
  std::string Update(const ScreenSnapshot& screen);
  // Whether the next update of this picture repaints everything.
  bool NeedsRepaint(const ScreenSnapshot& screen) const;
  // Forgets what the terminal shows, so the next update repaints everything.
  void Invalidate() {
    shown_.reset();
    shown_screen_.reset();
  }
  // The bytes that remove the images, for cells to be drawn again.
  std::string Leave();

 private:
  bool ReachesLastRow() const { return images_ == TerminalImages::kKitty || sixel_display_mode_; }
  // The picture's size in the terminal: its cells, less the last row's sixel bands that
  // xterm would not draw.
  PictureSize CanvasSize(const ScreenSnapshot& screen) const;
  void AppendImage(std::string& out, PixelRect part);
  // The canvas as a drawing target.
  PixelTarget Target();

  TerminalImages images_;
  int cell_width_, cell_height_;
  bool sixel_display_mode_;
  int terminal_columns_ = 1000, terminal_rows_ = 1000;
  std::optional<Picture> shown_;
  // The screen it was rendered from: an unchanged screen, the usual case while a program
  // waits, costs a comparison instead of a render.
  std::optional<ScreenSnapshot> shown_screen_;
  // The picture scaled to the terminal's pixels, 0xRRGGBB.
  std::vector<std::uint32_t> canvas_;
  int canvas_width_ = 0, canvas_height_ = 0;
  // Kitty's images on the screen, each with its place, so that one wholly covered by a
  // newer image is dropped and the terminal keeps no more images than it shows.
  std::vector<std::pair<int, PixelRect>> placed_;
  int next_image_id_ = 1;
};

}  // namespace velkore::machine
