/*
 * Builds the clock's glyphs as rows of cell bits from seven bar flags and draws them into a back
 * buffer that Step copies whole to the screen, one CellW by CellH block per set bit. Start draws
 * the text once to measure it, then wipes the buffer and clears LastText so the next Step draws
 * again. Each later draw happens only when the time string changes: the old clock is wiped, a
 * requested scale is taken and the move countdown runs before the glyphs are drawn. The settings
 * helpers read and write the SCALE value kept between runs.
 */
#include "clock_saver.h"

#include <algorithm>
#include <cstring>

#include "dos_services.h"
#include "program_settings.h"
#include "mode13.h"
#include "palette.h"
#include "random_numbers.h"

namespace velkore {
namespace {

// Bits first..last of a glyph row.
constexpr std::uint32_t Cells(int first, int last) {
  // A mask of the low last+1 bits with the low `first` bits cleared; Cells(2, 5) is 63 & ~3 = 60,
  // bits 2 to 5.
  return ((std::uint32_t{1} << (last + 1)) - 1) & ~((std::uint32_t{1} << first) - 1);
}

constexpr int kGlyphColumns = 18;
// The side bars: nine rows thickening from the corner to the middle and back.
constexpr std::array<int, 9> kSideBarWidths = {1, 2, 3, 3, 3, 3, 3, 2, 1};

// One bit per segment, so a digit's segments OR into one mask in kDigitBars.
enum Bar : unsigned {
  kTop = 1,
  kMiddle = 2,
  kBottom = 4,
  kUpperLeft = 8,
  kUpperRight = 16,
  kLowerLeft = 32,
  kLowerRight = 64,
};

constexpr std::array<unsigned, 10> kDigitBars = {
    kTop | kUpperLeft | kUpperRight | kLowerLeft | kLowerRight | kBottom,            // 0
    kUpperRight | kLowerRight,                                                       // 1
    kTop | kUpperRight | kMiddle | kLowerLeft | kBottom,                             // 2
    kTop | kUpperRight | kMiddle | kLowerRight | kBottom,                            // 3
    kUpperLeft | kUpperRight | kMiddle | kLowerRight,                                // 4
    kTop | kUpperLeft | kMiddle | kLowerRight | kBottom,                             // 5
    kTop | kUpperLeft | kMiddle | kLowerLeft | kLowerRight | kBottom,                // 6
    kTop | kUpperRight | kLowerRight,                                                // 7
    kTop | kMiddle | kBottom | kUpperLeft | kUpperRight | kLowerLeft | kLowerRight,  // 8
    kTop | kUpperLeft | kUpperRight | kMiddle | kLowerRight,                         // 9
};

// Nine rows down from first_row: a left bar grows from column 0, a right one ends at column 17. A
// width of 3 on the right gives Cells(15, 17).
void AddSideBar(GlyphRows& rows, int first_row, bool right) {
  for (int i = 0; i < 9; ++i) {
    const int width = kSideBarWidths[static_cast<std::size_t>(i)];
    rows[static_cast<std::size_t>(first_row + i)] |=
        right ? Cells(kGlyphColumns - width, kGlyphColumns - 1) : Cells(0, width - 1);
  }
}

// `digit` indexes kDigitBars unchecked, so it must be 0 to 9, as ClockGlyph makes sure. The three
// horizontal bars taper inward row by row. Upper side bars take rows 1 to 9 and lower ones rows 11
// to 19, overlapping the middle bar's outer rows.
GlyphRows DigitGlyph(int digit) {
  const unsigned bars = kDigitBars[static_cast<std::size_t>(digit)];
  GlyphRows rows{};
  const auto row = [&rows](int r) -> std::uint32_t& { return rows[static_cast<std::size_t>(r)]; };
  if (bars & kTop) {
    row(0) |= Cells(1, 16);
    row(1) |= Cells(2, 15);
    row(2) |= Cells(3, 14);
  }
  if (bars & kMiddle) {
    row(9) |= Cells(2, 15);
    row(10) |= Cells(1, 16);
    row(11) |= Cells(2, 15);
  }
  if (bars & kBottom) {
    row(18) |= Cells(3, 14);
    row(19) |= Cells(2, 15);
    row(20) |= Cells(1, 16);
  }
  if (bars & kUpperLeft) AddSideBar(rows, 1, false);
  if (bars & kUpperRight) AddSideBar(rows, 1, true);
  if (bars & kLowerLeft) AddSideBar(rows, 11, false);
  if (bars & kLowerRight) AddSideBar(rows, 11, true);
  // Where the middle bar meets only one side bar, its bevel leaves that corner cell out.
  if (digit == 2) row(9) &= ~Cells(2, 2);
  if (digit == 4) row(11) &= ~Cells(2, 2);
  return rows;
}

// Two dots, each four cells wide (columns 2 to 5) and three rows high.
GlyphRows ColonGlyph() {
  GlyphRows rows{};
  for (int r : {6, 7, 8, 12, 13, 14}) rows[static_cast<std::size_t>(r)] = Cells(2, 5);
  return rows;
}

// Glyph height in cells; the clock's height in pixels is this times CellH.
constexpr int kClockRows = kGlyphRows;

}  // namespace

GlyphRows ClockGlyph(char c) {
  if (c >= '0' && c <= '9') return DigitGlyph(c - '0');
  if (c == ':') return ColonGlyph();
  return {};
}

int GlyphAdvance(char c) {
  const int width = (c >= '0' && c <= '9') ? kGlyphColumns : c == ':' ? 6 : 2;
  return width + 2;
}

// Each part is zero-padded to two digits, and ':' goes only between parts, so 9, 5, 7 gives
// "09:05:07".
ShortText ClockText(int hour, int minute, int second) {
  ShortText text;
  for (int part : {hour, minute, second}) {
    if (!text.Empty()) text.Append(':');
    text.Append(ZeroPad(IntStr(part), 2).View());
  }
  return text;
}

// Each SCALE line overwrites the value, so the last one in the file wins.
int ReadClockScale() {
  int scale = 0;
  ReadProgramSettings([&scale](const ShortText& key, const ShortText& value) {
    if (key == ShortText("SCALE")) scale = StrToInt(value);
  });
  return scale;
}

void WriteClockScale(int scale) {
  ShortText line("\tSCALE=");
  line.Append(IntStr(scale).View());
  WriteProgramSettings({line});
}

// CurrentScale starts at 0, so a nonzero request is taken at the first draw.
TClockSaver::TClockSaver(int requested_scale)
    : BackBuffer(TakePictureBuffer()), RequestedScale(requested_scale) {}

TClockSaver::~TClockSaver() {
  TearDown();
}

ShortText TClockSaver::ClassName(const ShortText& query) const {
  return ClassNameOf<TScreenSaver>(*this, "TClockSaver", query);
}

// The back buffer is given back before the base class finishes.
void TClockSaver::Done() {
  FreePictureBuffer(BackBuffer);
  TScreenSaver::Done();
}

// The measuring draw sets TextWidth so NewPosition can keep the clock on the picture. At scale 0,
// six digits and two colons give 6 x 20 + 2 x 8 = 136 cells, so X is drawn from Random(320 - 136).
void TClockSaver::Start() {
  TScreenSaver::Start();
  CellW = kClockScales[0].cell_width;
  CellH = kClockScales[0].cell_height;
  Randomize();
  EnterGraphicsMode();
  LoadRandomPalette();
  UpdateClock();  // only measures the text: the back buffer is wiped below
  LastText = ShortText();
  NewColour();
  NewPosition();
  std::memset(BackBuffer, 0, kPicturePixels);
}

// The whole buffer is copied on every step, even when the second has not changed.
void TClockSaver::Step() {
  TScreenSaver::Step();
  UpdateClock();
  std::memcpy(FrameBuffer(), BackBuffer, kPicturePixels);
}

void TClockSaver::Stop() {
  LeaveGraphicsMode();
  TScreenSaver::Stop();
}

// The low byte of the key is its character. The scale wraps from 3 back to 0 and takes effect at
// the next change of second.
void TClockSaver::HandleEvent(TEvent& e) {
  if (e.What != EventKey) return;
  const char c = static_cast<char>(e.Keyboard.Key & 0xFF);
  if (c != 'S' && c != 's') return;
  RequestedScale = RequestedScale >= kLargestClockScale ? 0 : RequestedScale + 1;
  ClearEvent(e);
}

// The loop starts at entry 1, so entry 0 stays black. Each entry is redrawn until its sum lies
// between 68 and 128.
void TClockSaver::LoadRandomPalette() {
  std::array<std::uint8_t, 3 * 256> dac{};
  for (std::size_t i = 3; i < dac.size(); i += 3) {
    int sum = 0;
    do {
      for (std::size_t c = 0; c < 3; ++c) dac[i + c] = static_cast<std::uint8_t>(Random(16) * 4);
      sum = dac[i] + dac[i + 1] + dac[i + 2];
    } while (sum <= 64 || sum > 128);
  }
  SetDacBlock(0, 256, dac.data());
}

void TClockSaver::NewColour() {
  // 1 to 255, so the clock never takes colour 0, the black background.
  ClockColour = static_cast<std::uint8_t>(Random(255) + 1);
}

void TClockSaver::NewPosition() {
  // The range keeps the last-measured clock inside the picture: at scale 3, 2 x 136 = 272 pixels
  // wide leaves Random(48), and 21 x 3 = 63 high leaves Random(137).
  ClockX = Random(kPictureWidth - CellW * TextWidth);
  ClockY = Random(kPictureHeight - kClockRows * CellH);
}

void TClockSaver::UpdateClock() {
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  GetTime(hour, minute, second, hundredths);
  ShowTime(ClockText(hour, minute, second));
}

void TClockSaver::ShowTime(const ShortText& text) {
  // An unchanged text draws nothing, so redraws come once per change of second.
  if (text == LastText) return;
  LastText = text;
  // The wipe comes before any scale change or move so that it erases the clock where and how it
  // was last drawn.
  FillBlock(ClockX, ClockY, CellW * TextWidth + 1, kClockRows * CellH, 0);
  if (RequestedScale != CurrentScale) {
    TakeScale(RequestedScale);
    // An out-of-range request is served by scale 3 once; kept as it was, it would differ
    // from the scale in use for ever and move and recolour the clock every second.
    RequestedScale = CurrentScale;
  }
  CountDownToMove();
  DrawText(text);
}

// A scale outside 0 to 3 acts as the largest. The new size also moves and recolours
// the clock at once.
void TClockSaver::TakeScale(int scale) {
  CurrentScale = scale < 0 || scale > kLargestClockScale ? kLargestClockScale : scale;
  CellW = kClockScales[static_cast<std::size_t>(CurrentScale)].cell_width;
  CellH = kClockScales[static_cast<std::size_t>(CurrentScale)].cell_height;
  NewPosition();
  NewColour();
}

// Every 5 to 14 redraws the clock jumps (two chances in three) or changes colour.
void TClockSaver::CountDownToMove() {
  // MoveCountdown starts at 0, so the first draw sets it and jumps or recolours.
  if (MoveCountdown == 0) {
    MoveCountdown = Random(10) + 5;
    if (Random(3) != 0) {
      NewPosition();
    } else {
      NewColour();
    }
  }
  --MoveCountdown;
}

// `x` counts cells, including the two spacing cells after the last glyph; its final value becomes
// TextWidth for the next NewPosition.
void TClockSaver::DrawText(const ShortText& text) {
  int x = 0;
  for (char c : text.View()) {
    const GlyphRows glyph = ClockGlyph(c);
    for (int r = 0; r < kGlyphRows; ++r) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        if (!(glyph[static_cast<std::size_t>(r)] >> column & 1)) continue;
        FillBlock(ClockX + (x + column) * CellW, ClockY + r * CellH, CellW, CellH, ClockColour);
      }
    }
    x += GlyphAdvance(c);
  }
  TextWidth = x;
}

// Only what lies on the picture is filled. (The clock always fits, but the first
// measuring draw at Start places it before its width is known.)
void TClockSaver::FillBlock(int x, int y, int width, int height, std::uint8_t colour) {
  const int left = std::max(x, 0), right = std::min(x + width, kPictureWidth);
  const int top = std::max(y, 0), bottom = std::min(y + height, kPictureHeight);
  // A block wholly left or right of the picture gives left >= right, and then no row is written.
  for (int row = top; row < bottom && left < right; ++row) {
    std::memset(BackBuffer + row * kPictureWidth + left, colour,
                static_cast<std::size_t>(right - left));
  }
}

}  // namespace velkore
