#include "draw_line.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text_screen.h"

namespace velkore {
namespace {

// Each arm of a box-drawing character: 0 none, 1 single, 2 double.
struct Arms {
  std::uint8_t up = 0, down = 0, left = 0, right = 0;
  friend bool operator==(const Arms&, const Arms&) = default;
};

struct Joint {
  std::uint8_t code;
  Arms arms;
};

// The 40 characters lines join, with their arms (up, down, left, right).
constexpr std::array<Joint, 40> kJoints = {{
    {0xCD, {0, 0, 2, 2}}, {0xC4, {0, 0, 1, 1}}, {0xBA, {2, 2, 0, 0}}, {0xB3, {1, 1, 0, 0}},
    {0xC9, {0, 2, 0, 2}}, {0xCB, {0, 2, 2, 2}}, {0xBB, {0, 2, 2, 0}}, {0xCC, {2, 2, 0, 2}},
    {0xCE, {2, 2, 2, 2}}, {0xB9, {2, 2, 2, 0}}, {0xC8, {2, 0, 0, 2}}, {0xCA, {2, 0, 2, 2}},
    {0xBC, {2, 0, 2, 0}}, {0xD6, {0, 2, 0, 1}}, {0xD2, {0, 2, 1, 1}}, {0xB7, {0, 2, 1, 0}},
    {0xC7, {2, 2, 0, 1}}, {0xD7, {2, 2, 1, 1}}, {0xB6, {2, 2, 1, 0}}, {0xD3, {2, 0, 0, 1}},
    {0xD0, {2, 0, 1, 1}}, {0xBD, {2, 0, 1, 0}}, {0xD5, {0, 1, 0, 2}}, {0xD1, {0, 1, 2, 2}},
    {0xB8, {0, 1, 2, 0}}, {0xC6, {1, 1, 0, 2}}, {0xD8, {1, 1, 2, 2}}, {0xB5, {1, 1, 2, 0}},
    {0xD4, {1, 0, 0, 2}}, {0xCF, {1, 0, 2, 2}}, {0xBE, {1, 0, 2, 0}}, {0xDA, {0, 1, 0, 1}},
    {0xC2, {0, 1, 1, 1}}, {0xBF, {0, 1, 1, 0}}, {0xC3, {1, 1, 0, 1}}, {0xC5, {1, 1, 1, 1}},
    {0xB4, {1, 1, 1, 0}}, {0xC0, {1, 0, 0, 1}}, {0xC1, {1, 0, 1, 1}}, {0xD9, {1, 0, 1, 0}},
}};

Arms ArmsOf(std::uint8_t code) {
  for (const auto& joint : kJoints) {
    if (joint.code == code) return joint.arms;
  }
  return {};
}

// Which of the new line's arms a cell gets: the start cell the arm into the line, the
// end cell the arm back, a middle cell both.
enum class Part { kStart, kMiddle, kEnd };

std::uint8_t Joined(std::uint8_t under, Part part, bool vertical, std::uint8_t style) {
  Arms old = ArmsOf(under);
  // Looking along a vertical line, "before" is up and "after" is down.
  std::uint8_t& before = vertical ? old.up : old.left;
  std::uint8_t& after = vertical ? old.down : old.right;
  const std::uint8_t across_a = vertical ? old.left : old.up;
  const std::uint8_t across_b = vertical ? old.right : old.down;
  const bool has_before = before != 0 || part != Part::kStart;
  const bool has_after = after != 0 || part != Part::kEnd;
  if (across_a == 0 && across_b == 0) {
    static constexpr std::uint8_t kPlain[2][2] = {{0xC4, 0xCD}, {0xB3, 0xBA}};
    return kPlain[vertical][style - 1];
  }
  before = has_before ? style : 0;
  after = has_after ? style : 0;
  for (const auto& joint : kJoints) {
    if (joint.arms == old) return joint.code;
  }
  return 0;  // unreachable: the set holds every such combination
}

}  // namespace

void DrawLine(int x, int y, int length, int flags) {
  if (length < 1) return;
  const bool vertical = flags & kLineVertical;
  const std::uint8_t style = (flags & kLineDouble) ? 2 : 1;
  const std::uint16_t saved_cursor = CursorPos;
  const std::uint8_t saved_attr = TextAttr;
  // Positions along and across the line, in 64 bits so that none overflows however far
  // outside the window the line starts or ends.
  const long long along = vertical ? y : x, across = vertical ? x : y;
  const int along_size = vertical ? WindowHeight() : WindowWidth();
  const int across_size = vertical ? WindowWidth() : WindowHeight();
  const auto draw = [&](long long step, Part part) {
    if (along + step < 1 || along + step > along_size) return;
    const int at = static_cast<int>(along + step), off = static_cast<int>(across);
    const int cx = vertical ? off : at, cy = vertical ? at : off;
    const bool ignore =
        part == Part::kMiddle ? (flags & kLineMiddleIgnoresUnder) : (flags & kLineEndsIgnoreUnder);
    GotoXY(cx, cy);
    const std::uint8_t under = ignore ? 0 : static_cast<std::uint8_t>(ReadCell());
    GotoXY(cx, cy);
    WriteChar(static_cast<char>(Joined(under, part, vertical, style)));
  };
  // Nothing is drawn outside the window: a line beside it not at all, and along the line
  // only the cells inside.
  if (across < 1 || across > across_size) return;
  const bool scroll = ScrollEnabled;
  ScrollEnabled = false;  // the last cell of the window must not scroll it
  // A line is a picture on the screen, never text for the console stream.
  const bool echo = ConsoleEcho();
  SetConsoleEcho(false);
  draw(0, Part::kStart);
  // Only the middle cells that can lie inside the window are visited.
  const long long first = std::max(1LL, 1 - along);
  const long long last = std::min(length - 2LL, along_size - along);
  for (long long step = first; step <= last; ++step) draw(step, Part::kMiddle);
  draw(length - 1, Part::kEnd);
  SetConsoleEcho(echo);
  ScrollEnabled = scroll;
  TextAttr = saved_attr;
  CursorPos = saved_cursor;
  if (UpdateCursor) SyncCursor();
}

}  // namespace velkore
