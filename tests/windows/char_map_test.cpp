// The character map: its grid and headings, the lit cell following the pointer, and the
// code a click gives back; what the headings, the close button and Quit give instead.
#include "char_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "command_names.h"
#include "list_view.h"
#include "window_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;

// The map lies centred on the 80 x 25 screen: its frame's top left corner at 12, 3.
constexpr int kLeft = 12, kTop = 3;

// The screen cell of code's character.
int CharColumn(int code) {
  return kLeft + 7 + 3 * (code % 16);
}
int CharRow(int code) {
  return kTop + 2 + code / 16;
}

class CharacterMapTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    map = new TCharacterMap(application, "MAP");
  }
  // Runs the map with the steps played one per idle turn; returns its result.
  std::int16_t Run(std::vector<std::function<void()>> steps) {
    std::size_t next = 0;
    application->on_idle = [&] {
      if (next < steps.size()) steps[next++]();
    };
    return map->ShowModal();
  }
  TCharacterMap* map = nullptr;
};

TEST_F(CharacterMapTest, ShowsEveryCharacterUnderItsHexadecimalHeadings) {
  map->Visible = true;
  map->Show();
  EXPECT_EQ(map->ScreenBounds, Rect(kLeft, kTop, 58, 20));
  EXPECT_EQ(RowText(kLeft + 6, kTop + 1, 6), "00 01 ");
  EXPECT_EQ(RowText(kLeft + 51, kTop + 1, 2), "0F");
  EXPECT_EQ(RowText(kLeft + 3, CharRow(0x40), 9), "40  @  A ");
  EXPECT_EQ(RowText(kLeft + 3, CharRow(0xF0), 2), "F0");
  // Control characters are drawn as their glyphs, not obeyed.
  EXPECT_EQ(CharAt(CharColumn(0x0D), CharRow(0x0D)), 0x0D);
  EXPECT_EQ(CharAt(CharColumn(0xFF), CharRow(0xFF)), 0xFF);
  EXPECT_EQ(AttrAt(kLeft + 6, kTop + 1), 0x71);
  EXPECT_EQ(AttrAt(CharColumn(0x41), CharRow(0x41)), 0x74);
}

TEST_F(CharacterMapTest, TheCodeOfAPointerCellIsFoundOnlyOverTheGrid) {
  struct Case {
    int x, y, code;
  } const cases[] = {
      {6, 2, 0x00}, {8, 2, 0x00}, {9, 2, 0x01}, {7, 6, 0x40}, {10, 6, 0x41}, {53, 17, 0xFF},
      {5, 6, -1},   {7, 1, -1},   {54, 6, -1},  {7, 18, -1},  {3, 6, -1},    {0, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterMapCodeAt(c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST_F(CharacterMapTest, ClickingTheCellUnderHeadingsFortyAndOneGivesTheLetterA) {
  const int x = CharColumn(0x41), y = CharRow(0x41);
  EXPECT_EQ(Run({[&] { PostClick(x, y); }}), 0x41);
  EXPECT_FALSE(map->IsShown());
}

// A font of 512 glyphs: Page Down and a click on the frame's bottom edge turn the page,
// whose headings count on from 100h; the result stays the code within the page.
TEST_F(CharacterMapTest, ASecondPageShowsGlyphsTwoHundredFiftySixOnAndGivesCodesWithinIt) {
  map->Pages = 2;
  map->CellCharacter = [](int glyph) { return static_cast<char>(glyph >= 256 ? '2' : '1'); };
  const std::int16_t result =
      Run({[] { PostCommand(kCommandPageDown); },
           [&] {
             EXPECT_EQ(map->Page, 1);
             EXPECT_EQ(RowText(kLeft + 2, CharRow(0x40), 7), "140  2 ");
             EXPECT_NE(RowText(kLeft + 3, kTop + 18, 40).find("Page 2/2"), std::string::npos);
             PostClick(kLeft + 10, kTop + 18);
           },
           [&] {
             EXPECT_EQ(map->Page, 0);
             EXPECT_EQ(RowText(kLeft + 3, CharRow(0x40), 6), "40  1 ");
             PostCommand(kCommandPageUp);
           },
           [&] { PostClick(CharColumn(0x41), CharRow(0x41)); }});
  EXPECT_EQ(result, 0x41);
  EXPECT_EQ(map->Page, 1);
}

// The mouse reports a release that comes with a move as one event (a terminal that
// reports no motion while a button is held sends the release at the new cell).
TEST_F(CharacterMapTest, AReleaseThatMovedThePointerPicksTheCellItEndsOn) {
  const std::int16_t result = Run({
      [&] { PostMouse(EventMouseMove | EventMouseDown, CharColumn(0x40), CharRow(0x40)); },
      [&] { PostMouse(EventMouseMove | EventMouseUp, CharColumn(0x41), CharRow(0x41)); },
  });
  EXPECT_EQ(result, 0x41);
  EXPECT_FALSE(map->IsShown());
}

TEST_F(CharacterMapTest, HeadingsLightNothingAndAReleaseThereKeepsTheMapOpen) {
  bool still_open = false;
  const std::int16_t result = Run({
      [&] { PostClick(kLeft + 4, CharRow(0x40)); },    // a row heading
      [&] { PostClick(CharColumn(0x01), kTop + 1); },  // a column heading
      [&] {
        still_open = map->IsShown();
        EXPECT_EQ(map->HoverCode, -1);
        PostCommand(kCommandClose);
      },
  });
  EXPECT_TRUE(still_open);
  EXPECT_EQ(result, 0);
}

// Neither picks a character: both leave the result at 0.
TEST_F(CharacterMapTest, TheCloseButtonAndQuitEndTheMapWithoutAPick) {
  EXPECT_EQ(Run({[] { PostCommand(kCommandClose); }}), 0);
  EXPECT_FALSE(application->QuitRequested);
  // The modal loop takes the Quit before the map sees it, the map ends as every dialog
  // a Quit ends, and the program ends after.
  EXPECT_EQ(Run({[] { PostCommand(kCommandQuit); }}), kResultQuit);
  EXPECT_TRUE(application->QuitRequested);
}

TEST_F(CharacterMapTest, TheArrowKeysMoveTheLitCellRoundTheGridAndEnterPicksIt) {
  struct Case {
    const char* name;
    int pointer;  // the code of the cell the pointer rests on, -1 off the grid
    std::vector<std::uint16_t> keys;
    std::int16_t result;
  };
  // Escape gives what the close button gives.
  const Case cases[] = {
      {"TheFirstKeyLightsTheFirstCell", -1, {kCommandDown, kCommandEnter}, 0x00},
      {"RightAndDown",
       -1,
       {kCommandRight, kCommandRight, kCommandRight, kCommandDown, kCommandEnter},
       0x12},
      {"LeftFromTheFirstIsTheLast", -1, {kCommandLeft, kCommandLeft, kCommandEnter}, 0xFF},
      {"UpFromTheTopRowIsTheBottomRow",
       -1,
       {kCommandUp, kCommandRight, kCommandUp, kCommandEnter},
       0xF1},
      {"KeysGoOnFromTheCellThePointerLit", 0x41, {kCommandRight, kCommandEnter}, 0x42},
      {"EscapeLeavesTheLitCell", -1, {kCommandRight, kCommandRight, kCommandEscape}, 0},
      {"EnterWithNothingLitDoesNothing", -1, {kCommandEnter, kCommandEscape}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t lit = 0;
    std::vector<std::function<void()>> steps = {[&c] {
      const bool on_grid = c.pointer != -1;
      PostMouse(EventMouseMove, on_grid ? CharColumn(c.pointer) : 1,
                on_grid ? CharRow(c.pointer) : 1);
    }};
    for (std::uint16_t key : c.keys) {
      steps.emplace_back([&, key] {
        if (map->HoverCode != -1) lit = AttrAt(CharColumn(map->HoverCode), CharRow(map->HoverCode));
        PostCommand(key);
      });
    }
    EXPECT_EQ(Run(steps), c.result);
    if (c.result != 0) {
      EXPECT_EQ(lit, 0x47);
    }
  }
}

TEST_F(CharacterMapTest, TheLitCellFollowsThePointerAndTheLastOneGetsItsColoursBack) {
  std::uint8_t first_lit = 0, first_after = 0, second_lit = 0;
  Run({
      [&] { PostMouse(EventMouseMove, CharColumn(0x41), CharRow(0x41)); },
      [&] {
        first_lit = AttrAt(CharColumn(0x41), CharRow(0x41));
        EXPECT_EQ(map->HoverCode, 0x41);
        PostMouse(EventMouseMove, CharColumn(0x42), CharRow(0x42));
      },
      [&] {
        first_after = AttrAt(CharColumn(0x41), CharRow(0x41));
        second_lit = AttrAt(CharColumn(0x42), CharRow(0x42));
        // The five cells from two before the character to two after it.
        EXPECT_EQ(AttrAt(CharColumn(0x42) - 2, CharRow(0x42)), 0x47);
        EXPECT_EQ(AttrAt(CharColumn(0x42) + 2, CharRow(0x42)), 0x47);
        EXPECT_EQ(AttrAt(CharColumn(0x42) + 3, CharRow(0x42)), 0x74);
        PostCommand(kCommandClose);
      },
  });
  EXPECT_EQ(first_lit, 0x47);
  EXPECT_EQ(first_after, 0x74);
  EXPECT_EQ(second_lit, 0x47);
}

// A range: Shift with the arrows (Previous, Next, Before and After in the key map)
// stretches the lit cells from the one lit before, a drag from the cell pressed. The
// result stays the cell picked; PickedFirst and PickedLast give the range.
TEST_F(CharacterMapTest, ShiftWithTheArrowsOrADragPicksARange) {
  constexpr std::uint16_t kPrevious = 0x0114, kNext = 0x0115, kBefore = 0x011E, kAfter = 0x011F;
  // The pointer with the left button held (or let go, for a release).
  const auto drag = [](std::uint16_t what, int code) {
    TEvent e;
    e.What = what;
    const bool off_grid = code < 0;
    e.Mouse = TMouseEventData{static_cast<std::uint8_t>(what & EventMouseUp ? 0 : 1), 0,
                              static_cast<std::uint8_t>(off_grid ? 1 : CharColumn(code)),
                              static_cast<std::uint8_t>(off_grid ? 1 : CharRow(code)), 0};
    PutEvent(e);
  };
  struct Case {
    const char* name;
    std::vector<std::function<void()>> steps;
    std::int16_t result, first, last;
  };
  const auto keys = [](std::initializer_list<std::uint16_t> commands) {
    std::vector<std::function<void()>> steps = {[] { PostMouse(EventMouseMove, 1, 1); }};
    for (std::uint16_t command : commands) steps.emplace_back([command] { PostCommand(command); });
    return steps;
  };
  const std::uint16_t down_move = EventMouseDown | EventMouseMove;
  const std::uint16_t up_move = EventMouseUp | EventMouseMove;
  const Case cases[] = {
      {"ShiftArrowsStretch", keys({kCommandDown, kNext, kNext, kAfter, kCommandEnter}), 0x12, 0x00,
       0x12},
      {"ShiftUpGoesBackPastTheAnchor",
       keys({kCommandDown, kAfter, kAfter, kNext, kBefore, kBefore, kBefore, kCommandEnter}), 0x01,
       0x00, 0x01},
      {"APlainArrowEndsTheRange", keys({kCommandDown, kNext, kCommandRight, kCommandEnter}), 0x02,
       0x02, 0x02},
      {"ARangeStopsAtTheFirstCell", keys({kCommandDown, kPrevious, kBefore, kCommandEnter}), 0x00,
       0x00, 0x00},
      {"EscapePicksNothing", keys({kCommandDown, kNext, kCommandEscape}), 0, -1, -1},
      {"ADrag",
       {[&] { drag(down_move, 0x41); }, [&] { drag(EventMouseMove, 0x52); },
        [&] { drag(EventMouseUp, 0x52); }},
       0x52,
       0x41,
       0x52},
      {"ADragBackwards",
       {[&] { drag(down_move, 0x52); }, [&] { drag(up_move, 0x41); }},
       0x41,
       0x41,
       0x52},
      {"AClick", {[] { PostClick(CharColumn(0x41), CharRow(0x41)); }}, 0x41, 0x41, 0x41},
      {"ADragEndingOffTheGrid",
       {[&] { drag(down_move, 0x41); }, [&] { drag(up_move, -1); },
        [] { PostCommand(kCommandClose); }},
       0,
       -1,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.steps), c.result);
    EXPECT_EQ(map->PickedFirst, c.first);
    EXPECT_EQ(map->PickedLast, c.last);
  }
}

TEST_F(CharacterMapTest, EveryCellOfARangeIsLitAndGetsItsColoursBackWhenTheRangeShrinks) {
  constexpr std::uint16_t kNext = 0x0115, kPrevious = 0x0114;
  std::vector<std::uint8_t> lit, after;
  Run({
      [] { PostMouse(EventMouseMove, 1, 1); },
      [] { PostCommand(kCommandDown); },
      [] { PostCommand(kNext); },
      [] { PostCommand(kNext); },
      [&] {
        for (int code = 0; code <= 3; ++code)
          lit.push_back(AttrAt(CharColumn(code), CharRow(code)));
        PostCommand(kPrevious);
      },
      [&] {
        for (int code = 0; code <= 2; ++code)
          after.push_back(AttrAt(CharColumn(code), CharRow(code)));
        PostCommand(kCommandClose);
      },
  });
  EXPECT_EQ(lit, (std::vector<std::uint8_t>{0x47, 0x47, 0x47, 0x74}));
  EXPECT_EQ(after, (std::vector<std::uint8_t>{0x47, 0x47, 0x74}));
}

TEST_F(CharacterMapTest, AThemeSetsTheHeadingAndCharacterColoursAndTheLightFollows) {
  TConfigFile theme("THEME");
  FillSection(theme, "APP.MAP", {{"HEXCOLORS", "$1E,$9A"}});
  application->ApplyTheme(theme);
  EXPECT_EQ(map->HexColor, 0x1E);
  EXPECT_EQ(map->CharColor, 0x9A);
  map->Visible = true;
  map->Show();
  map->DrawCell(0x41, true);
  // The background's bits, blink included, become the text; the text's low three bits
  // the background.
  EXPECT_EQ(AttrAt(CharColumn(0x41), CharRow(0x41)), 0x29);
  EXPECT_EQ(AttrAt(kLeft + 6, kTop + 1), 0x1E);
}

}  // namespace
