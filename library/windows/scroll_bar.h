// TScrollBar: a track with a thumb and two end arrows showing a position in a range. It
// lies horizontally when it is wider than high, vertically otherwise. A press or a drag
// with a button held moves the thumb to the pointer and tells the owner with a
// ScrollBar command whose sender is the bar, so dragging scrolls continuously.
#pragma once

#include <cstdint>

#include "control.h"

namespace velkore {

// The six characters of the bar: left arrow, horizontal track, right arrow, up arrow,
// vertical track, down arrow.
inline constexpr int kScrollGlyphCount = 6;

class TScrollBar : public TControl {
 public:
  TScrollBar(TControl* owner, const ShortText& name);
  ~TScrollBar() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleMouse(TEvent& e) override;
  void Draw() override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TControl. The range is kept in 32 bits, so a list of 65,535
  // items (its count is 16-bit unsigned) still has a bar whose Max is its count.
  virtual int PositionToOffset() const;
  virtual std::int32_t OffsetToPosition(int offset) const;
  virtual void SetPosition(std::int32_t value);
  virtual std::int32_t GetPosition() const;
  virtual void SetMin(std::int32_t value);
  virtual std::int32_t GetMin() const;
  virtual void SetMax(std::int32_t value);
  virtual std::int32_t GetMax() const;

  bool Horizontal() const { return Height() < Width(); }
  // Places the bar on the last column of an owner `width` x `height` cells large, or
  // one column right of it when `outside`.
  void PlaceAlong(int width, int height, bool outside);

  bool ShowEnds = true;
  bool EndOver = true;
  std::int32_t Min = 1, Max = 10, Position = 1;
  char Glyphs[kScrollGlyphCount] = {'\x11', '\xC4', '\x10', '\x1E', '\xB3', '\x1F'};
  ShortText Thumb{"\xB0\xB2\xB0"};
  std::uint16_t ThumbColor = 0;

 private:
  int Length() const { return Horizontal() ? Width() : Height(); }
};

}  // namespace velkore
