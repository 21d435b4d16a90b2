// TFontEdit: the character editor at the heart of the font designer. It owns the font
// being edited ("EDITFONT"), knows which character is being edited and shows that
// glyph as a grid of enlarged pixels, one text cell (or two side by side, so a pixel
// looks square) per pixel. The pointer highlights the pixel under it and a click
// (on release) inverts it. A drag paints: once the pointer leaves the pixel pressed with
// the button held, that pixel and every pixel passed over (the straight line between two
// pointer samples, so a fast drag leaves no gap) take the pressed pixel's new value, and
// the release changes nothing more; the stroke is one undo step. It also holds a
// one-glyph clipboard, rotates the glyph in the four directions, loads and saves the
// font, replaces it as a whole (new, resized, stretched) and shows it on the whole screen
// ("Demo").
//
// Without a mouse, P switches the pixel cursor on: the arrows then move it, Space inverts
// the pixel under it, O puts the pen down (the pixel under the cursor is inverted) or
// lifts it (while it is down the arrows paint, as a drag does, one undo step), and Escape
// or P again switch it off. The keys are ones every terminal sends (a vt100 has no
// Shift+arrows); outside the cursor the arrows go on shifting the glyph.
//
// A PSF or BDF font taken whole (font_files.h) may have glyphs up to 32 x 32 pixels and
// 512 of them: the grid then takes one column a pixel where two do not fit, and shows two
// pixels a cell where the glyph is taller or wider than the room (GridLayout). It keeps
// its own file's height: New, Load and Undo replace it, Resize and Stretch do not.
//
// A pixel is addressed by row (0 the top) and column (0 the left); a row is
// ceil(width / 8) bytes, column c in bit 7 - c % 8 of its byte c / 8, as in the font file.
// GetRow and SetRow take a row's first byte. The base's mouse handling clears the event
// and its position, so the editor keeps both first.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "edit_history.h"
#include "font.h"
#include "font_files.h"
#include "glyph_transforms.h"
#include "static_controls.h"

namespace velkore {

// Posted by LoadFont, with the editor as Info, when the font was too tall to edit.
inline constexpr std::uint16_t kCommandFontTooTall = 0x1002;

// The key that switches the pixel cursor on and off.
inline constexpr std::uint16_t kPixelCursorKey = 'p';
// The key that puts the pixel cursor's pen down and lifts it.
inline constexpr std::uint16_t kPixelPenKey = 'o';

// The tallest glyph any editor takes: the stretching work area holds 32 x 32 rows.
inline constexpr int kMaxGlyphRows = 32;
// The most bytes a glyph takes: 32 rows of 32 pixels.
inline constexpr int kMaxGlyphBytes = kMaxGlyphRows * 4;

// The bytes of one row of the font's glyphs (a glyph is GetHeight() of them).
inline int RowBytes(const TFont& font) {
  return (font.GetWidth() + 7) / 8;
}
inline std::size_t GlyphBytes(const TFont& font) {
  return std::size_t(RowBytes(font)) * font.GetHeight();
}

// How the grid shows the glyph: text columns a pixel takes (2 where there is room, so a
// pixel looks square), and pixels a cell shows (2 rows, upper and lower half blocks, for
// a glyph taller than the rows there are; 2 columns, left and right half blocks, for
// one wider than the columns there are). A cell of two pixels is one pixel per mouse
// button: the left button the upper or left one, the right button the other.
struct GridLayout {
  int columns_per_pixel = 1;
  int pixel_rows_per_cell = 1;
  int pixel_cols_per_cell = 1;
  // The text cells the grid itself takes, without the frame.
  int Columns(int width) const {
    return (width + pixel_cols_per_cell - 1) / pixel_cols_per_cell * columns_per_pixel;
  }
  int Rows(int height) const { return (height + pixel_rows_per_cell - 1) / pixel_rows_per_cell; }
};

// The grid for a glyph of `width` x `height` pixels in `room_columns` x `room_rows` text
// cells; `square_pixels` asks for two columns a pixel where they fit.
GridLayout LayOutGrid(int width, int height, int room_columns, int room_rows, bool square_pixels);

class TFontEdit : public TBox {
 public:
  TFontEdit(TControl* owner, const ShortText& name);
  ~TFontEdit() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void HandleEvent(TEvent& e) override;
  void HandleMouse(TEvent& e) override;
  // The pixel cursor's cell while it is on.
  void GetFocusCell(int& x, int& y) const override;
  void SetBounds(const TRect& rect) override;
  void Draw() override;
  void ApplyLanguage(TConfigFile& file) override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TBox.
  // A row of the current glyph (its first byte, the leftmost 8 pixels, in a glyph wider
  // than 8); 0 where there is none (no bitmap, no character, a row outside the glyph).
  // Neither redraws.
  virtual std::uint8_t GetRow(int row) const;
  virtual void SetRow(int row, std::uint8_t value);
  // Redraws one pixel's cells only, so a click costs the terminal a couple of cells.
  virtual void DrawPixel(int row, int col, bool highlighted);
  // The tallest glyph the editor can show in its parent, at most kMaxGlyphRows.
  virtual int MaxHeight() const;
  // Loads the font file, in any format GLYFORGE reads (font_files.h); one without rows,
  // or one in the font file's model taller than MaxHeight, is dropped, the tall one
  // reported with kCommandFontTooTall (a PSF or BDF font that tall is taken whole and
  // shown two pixel rows a cell), and LoadRefusal says why a font in the file was refused.
  virtual void LoadFont(const ShortText& name);
  // Takes `font`, read from the file `name` already (with its PSF `layout`), as LoadFont
  // would read it: one the caller checked fits the editor.
  void TakeLoadedFont(const ShortText& name, TFont& font, PsfLayout& layout);
  // Writes the font in the format the name asks for; false when the file could not be
  // written whole (the old file is then left as it was). After a save SaveNotices names
  // what the format could not hold.
  virtual bool SaveFont(const ShortText& name);
  // A blank font, or a copy of the ROM font nearest in height (scaled to the height
  // when `stretch`, else cropped or padded), of `height` rows fitted to 1..MaxHeight.
  virtual void NewFont(int height, bool clone, bool stretch);
  // Every glyph scaled to `height` rows (fitted to 1..MaxHeight): a new row keeps a
  // pixel when at least half of the old rows it covers have it.
  virtual void StretchFont(int height);
  // Every glyph cut or padded with empty rows at the bottom to `height` rows (fitted to
  // 1..MaxHeight).
  virtual void ResizeFont(int height);
  // The preview: the font on the whole screen (font_preview.h). Where the front-end
  // draws its own glyphs (a terminal without images) and no console shows the font, one
  // line says that the terminal shows its own characters.
  virtual void Demo();
  virtual void ShiftLeft();
  virtual void ShiftRight();
  virtual void ShiftUp();
  virtual void ShiftDown();
  virtual void ShowTable(bool blackout);
  virtual void CopyGlyph();
  virtual void PasteGlyph();

  // Changes the rows of the characters `first` to `last`: `change` gets each code with
  // its rows (a span of the font's height) to change in place; then a redraw. Every change
  // to glyphs goes through here, so that it can be undone.
  using GlyphChange = std::function<void(int code, std::span<std::uint8_t> rows)>;
  void ChangeGlyphs(int first, int last, const GlyphChange& change);
  // Inverts one pixel of the current glyph, as a change of its own; draws nothing (the
  // caller draws the pixel's cells only, so a click costs the terminal a couple of cells).
  void TogglePixel(int row, int col);

  // Undo and redo (edit_history.h). The changes between BeginEditGroup and the matching
  // EndEditGroup (they nest) undo as one step. Undo and Redo show the character the
  // step changed and redraw the editor; false when there is no step to take.
  void BeginEditGroup();
  void EndEditGroup();
  bool Undo();
  bool Redo();
  // The code points glyph `glyph` of a font taken whole shows, as one step; false, nothing
  // changed, for a font file's glyph (a font file keeps none).
  bool ChangeGlyphCodes(int glyph, const fonts::GlyphCodes& codes);
  // The font's metadata items changed by `change`, as one step.
  void ChangeMetadata(const std::function<void(TListItem& header)>& change);
  // Whether the font differs from what was last loaded or saved.
  bool Changed() const { return history_.Changed(); }
  // The font as it stands is what its file holds (after a save), or in no file at all.
  void MarkSaved() { history_.MarkSaved(); }
  void MarkUnsaved() { history_.MarkUnsaved(); }
  // Forgets every step: undo stops at the font as it stands, which counts as saved.
  void StartHistory() { history_.Clear(); }
  const EditHistory& History() const { return history_; }

  // Whether a glyph is being edited: a font with a bitmap and a character chosen.
  bool Editing() const {
    return Font.GetBitmap() != nullptr && CurrentChar >= 0 && CurrentChar < Font.GetGlyphCount();
  }
  // Whether pixel (row, col) of the current glyph is set; false outside it.
  bool PixelOn(int row, int col) const;

  std::int16_t ScaleX = 1;
  std::int16_t ScaleY = 1;
  // Pixels a text cell shows, down and across (GridLayout).
  std::int16_t PixelRowsPerCell = 1, PixelColsPerCell = 1;
  // The text columns the grid may take beside the controls; 0 for the 8-pixel grid's.
  int GridColumns = 0;
  // Called after each layout of the grid, for the window to make room where it is wider
  // than GridColumns (a glyph both wider and taller than the room).
  std::function<void()> OnGridLaidOut;
  std::int16_t OffsetX = 0, OffsetY = 0;
  std::int16_t LastCol = -1, LastRow = -1;
  char NullChar = 'X';
  char BitChar = '\xB2';
  std::uint16_t NullColor = 0;
  std::uint16_t HotColor = 0x34;
  std::uint16_t BitColor = 0x0F;
  std::uint16_t DemoColor = 0x0E;
  std::uint16_t ContColor = 0x0D;
  ShortText ContinueText{"Press a key or move the Mouse to return."};
  // The glyph copied, in the font's own rows.
  std::uint8_t Clipboard[kMaxGlyphBytes] = {};
  TFont Font{"EDITFONT"};
  // The layout of the PSF file Font came from, which a PSF save keeps; nothing for a font
  // from anywhere else.
  PsfLayout Layout;
  // Why the last LoadFont took no font, when the file's content tells; else empty.
  ShortText LoadRefusal;
  // What the last SaveFont could not put in the format of the file.
  std::vector<std::string> SaveNotices;
  std::int16_t CurrentChar = -1;
  // The file the font is saved to, as Save As offers it. It belongs to the font: undoing
  // a Load brings back the earlier font's name with it.
  ShortText FilePath;

  // `height` brought into 1..MaxHeight, for the operations and the dialogs' height fields.
  int FitHeight(int height) const;

  // Runs the pixel cursor, a loop over the editor alone as a modal window's is, until it
  // is switched off. Anything but its own keys switches it off too and goes on to the
  // program, so the buttons' keys and the mouse work as ever.
  void EditPixels();
  bool PixelCursor = false;
  std::int16_t CursorRow = 0, CursorCol = 0;

  // The screen cell of a pixel's first column.
  void PixelCell(int row, int col, int& x, int& y) const;
  // The pixel under a screen cell, outside the glyph for a cell off the grid; in a cell
  // of two pixels the first, or the `second`.
  GlyphPixel PixelAt(int column, int line, bool second) const;

 private:
  class HistoryTarget;
  // The current glyph's byte for `row`, or null when it lies outside the bitmap or
  // nothing is being edited.
  std::uint8_t* RowByte(int row) const;
  // The one place glyphs change (ChangeGlyphs without the redraw).
  void ApplyGlyphChange(int first, int last, const GlyphChange& change);
  // The current glyph's rows handed to `change` (a span of height bytes), then a redraw;
  // nothing without a bitmap.
  void ChangeGlyph(const std::function<void(std::span<std::uint8_t> rows)>& change);
  // The whole bitmap replaced by `height` rows a glyph made by `scale` (old glyphs, old
  // height, new glyphs, new height); the grid laid out again.
  template <class Scale>
  void ReplaceGlyphs(int height, Scale&& scale);
  // One event while the pixel cursor is on.
  void PixelCursorStep(TEvent& e);
  // The cursor moved by `rows` and `cols`, stopping at the glyph's edges; with the pen
  // down the pixel it reaches takes the pen's value.
  void MoveCursor(int rows, int cols);
  // The pen put down on the pixel under the cursor (inverting it) or lifted.
  void TogglePen();
  void LiftPen();
  // The cell of pixel (row, col) in a grid of two pixels a cell, the pixel (hot_row,
  // hot_col) highlighted when it is one of them.
  void DrawCell(int row, int col, int hot_row, int hot_col);
  // The current glyph moved one pixel, what leaves it coming in on the other side.
  void WrapGlyph(GlyphTransform wrap);
  bool OnGrid(GlyphPixel pixel) const;
  bool PixelSet(GlyphPixel pixel) const;
  // A pixel of the grid set to `on` (as a change of its own) and drawn; nothing off the
  // grid or where it is `on` already.
  void PaintPixel(GlyphPixel pixel, bool on, bool highlighted);
  // A drag follows the mouse event `what` at `at`, `held` telling whether a button is
  // still down; true when the event belongs to a stroke that painted, whose release
  // inverts nothing.
  bool FollowStroke(std::uint16_t what, bool held, GlyphPixel at);
  void PaintStrokeTo(GlyphPixel at);
  void EndStroke();
  // The font dropped whole, its layout with it.
  void DropFont();
  // A change of the whole font as one step: the font held (with its layout, name and
  // character) is set aside and the editor left empty, then `change` makes the new
  // font, given the old one. Nothing to nothing (a failed load into an empty editor) is
  // no step; a whole change inside another is part of it.
  // A change that returns false changed nothing: the old font is put back, no step.
  void ReplaceFont(const std::function<bool(KeptFont& old)>& change);
  // After an undo or redo: `character` shown (when not -1), the grid laid out again.
  void ShowStep(int character);

  EditHistory history_;
  bool replacing_font_ = false;

  // A press on a pixel followed with the button held.
  struct Stroke {
    bool active = false;
    // The pointer has left the pixel pressed: the pixels passed over are painted.
    bool painting = false;
    bool value = false;
    GlyphPixel pressed, last;
  };
  Stroke stroke_;
  bool pen_down_ = false;
  bool right_button_ = false;
  bool pen_value_ = false;
};

}  // namespace velkore
