// TCharacterMap: all 256 characters of the screen font in a 16 x 16 grid under
// hexadecimal headings. The cell under the mouse pointer is lit; a click on a cell
// closes the map with that character's code as its result, so a user reaches characters
// the keyboard does not type. Without a mouse the arrow keys move the lit cell, Enter
// picks it and Escape closes the map with 0, as the close button does; a Quit, taken by
// the modal loop before the map sees it, ends it with 2. The map shows whatever font
// the screen has loaded: the window draws the font's own glyphs, a terminal their code page 437
// characters.
//
// A range of characters can be picked too: Shift with the arrows stretches the lit cells
// from where the lit cell was, and a drag lights the cells from the one pressed to the one
// under the pointer. The result stays the code of the cell picked (the one Enter was
// pressed on or the button released over); PickedFirst and PickedLast tell the range.
//
// A font of more than 256 glyphs is shown a page of 256 at a time (Pages): Page Down and
// Page Up, or a click on the frame's bottom edge (which tells the page), turn the page.
// Codes, the result and the range stay 0 to 255 within the page; Page tells which one
// was picked from. CellCharacter gives the character a cell shows, for glyphs the
// screen's own characters do not match.
#pragma once

#include <cstdint>
#include <functional>

#include "dialog.h"

namespace velkore {

class TCharacterMap : public TDialog {
 public:
  TCharacterMap(TControl* owner, const ShortText& name);
  ~TCharacterMap() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;
  void HandleMouse(TEvent& e) override;
  // The lit cell's character.
  void GetFocusCell(int& x, int& y) const override;
  void Draw() override;
  void ApplyTheme(TConfigFile& file) override;
  // Starts with no range and nothing picked.
  std::int16_t ShowModal() override;

  // Slot after those of TWindow.
  virtual void DrawCell(int code, bool highlight);

  std::uint16_t HexColor = 0;
  std::uint16_t CharColor = 0;
  std::int16_t HoverCode = -1;
  // Where the range being picked began (the other end is HoverCode); -1 while the lit
  // cell stands alone.
  std::int16_t AnchorCode = -1;
  // The range the map was closed with by a pick, the lowest code first (both the code
  // picked for a single character); -1 when it was closed without one.
  std::int16_t PickedFirst = -1, PickedLast = -1;
  // The pages of 256 glyphs there are, and the one shown (and picked from).
  int Pages = 1;
  int Page = 0;
  // The character shown for glyph `glyph` (the page's first code included); the screen's
  // character `glyph` when empty.
  std::function<char(int glyph)> CellCharacter;

 private:
  // Moves the lit cell by `step` codes, round the grid; from the first cell when none is
  // lit. `stretch` keeps the cell lit before as the range's anchor.
  void MoveHighlight(int step, bool stretch);
  // Ends the map with the lit cells as its pick.
  void Pick();
  // Lights the cells now picked out and gives the others lit before their colours back.
  void ShowLitCells();
  // The first and last code lit, or -1 and -2 for none.
  void LitSpan(int& first, int& last) const;
  // Shows page `page` (wrapped round the pages), nothing lit.
  void TurnTo(int page);
  // The line under the grid that tells the page and turns it.
  void DrawPageLine();
  int lit_first_ = -1, lit_last_ = -2;
};

// The code of the grid cell at `x`, `y` (cells from the map's top left corner, the frame
// being 0), or -1 off the grid.
int CharacterMapCodeAt(int x, int y);

}  // namespace velkore
