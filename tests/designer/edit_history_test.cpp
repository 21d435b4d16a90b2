// The undo history on its own: steps, groups, the character each shows, whether the font
// is as saved, and the budget that bounds it, over a stand-in for the editor.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit_history.h"

namespace suite_test {
namespace {

using velkore::EditHistory;

constexpr int kHeight = 4;

// 256 glyphs of four rows and a list of metadata lines, changed the way the editor
// changes its font: rows before and after handed to the history.
struct FakeFont : EditHistory::Target {
  std::array<std::uint8_t, 256 * kHeight> rows{};
  std::vector<std::string> lines{"TITLE=A"};
  EditHistory history;

  explicit FakeFont(std::size_t budget = EditHistory::kDefaultBudget) : history(budget) {}

  std::span<std::uint8_t> GlyphRows(int code) override { return {rows.data() + code * kHeight, kHeight}; }
  void SwapMetadata(std::vector<std::string>& other) override { lines.swap(other); }
  void SwapFont(velkore::KeptFont&) override {}

  void SetRow(int code, int row, std::uint8_t value) {
    const std::span<std::uint8_t> glyph = GlyphRows(code);
    const std::vector<std::uint8_t> before(glyph.begin(), glyph.end());
    glyph[row] = value;
    history.AddGlyphChange(code, before, glyph);
  }
  void SetLines(std::vector<std::string> now) {
    history.AddMetadataChange(lines);
    lines = std::move(now);
  }
  int Undo() {
    int character = -2;
    EXPECT_TRUE(history.Undo(*this, character));
    return character;
  }
  int Redo() {
    int character = -2;
    EXPECT_TRUE(history.Redo(*this, character));
    return character;
  }
};

TEST(EditHistory, UndoAndRedoGiveBackEachStateAndShowTheCharacterChanged) {
  FakeFont font;
  const auto start = font.rows;
  font.SetRow('A', 0, 0x81);
  const auto after_a = font.rows;
  // A group: one step over three glyphs, begun on 'C', which it changes.
  font.history.BeginGroup('C');
  font.SetRow('B', 3, 0xFF);
  font.history.BeginGroup('C');
  font.SetRow('C', 1, 0x18);
  font.SetRow('C', 1, 0x3C);
  font.history.EndGroup();
  font.SetRow('D', 2, 0x42);
  font.history.EndGroup();
  const auto after_group = font.rows;
  font.SetLines({"TITLE=B"});
  EXPECT_EQ(font.history.Steps(), 3u);

  EXPECT_EQ(font.Undo(), -1);  // the metadata: no glyph to show
  EXPECT_EQ(font.lines, std::vector<std::string>{"TITLE=A"});
  EXPECT_EQ(font.Undo(), 'C');
  EXPECT_EQ(font.rows, after_a);
  EXPECT_EQ(font.Undo(), 'A');
  EXPECT_EQ(font.rows, start);
  int none = 0;
  EXPECT_FALSE(font.history.Undo(font, none));

  EXPECT_EQ(font.Redo(), 'A');
  EXPECT_EQ(font.Redo(), 'C');
  EXPECT_EQ(font.rows, after_group);
  EXPECT_EQ(font.Redo(), -1);
  EXPECT_EQ(font.lines, std::vector<std::string>{"TITLE=B"});
  EXPECT_FALSE(font.history.Redo(font, none));
}

TEST(EditHistory, AGroupBegunOnAnotherCharacterShowsTheLowestItChanged) {
  FakeFont font;
  font.history.BeginGroup('Z');
  font.SetRow(0x90, 0, 1);
  font.SetRow(0x41, 0, 1);
  font.history.EndGroup();
  EXPECT_EQ(font.Undo(), 0x41);
}

TEST(EditHistory, ChangesThatChangeNothingAreNoStep) {
  FakeFont font;
  font.SetRow('A', 0, 0);
  font.history.BeginGroup('A');
  font.SetRow('A', 0, 0x10);
  font.SetRow('A', 0, 0);
  font.history.EndGroup();
  EXPECT_EQ(font.history.Steps(), 0u);
  EXPECT_FALSE(font.history.Changed());
}

// Whether the font is as saved follows where the history stands: a save is no step, an
// undo back to it is unchanged, and a state undone and replaced by a new change is gone.
TEST(EditHistory, TheSavedStateIsWhereTheHistoryStood) {
  FakeFont font;
  EXPECT_FALSE(font.history.Changed());
  font.SetRow('A', 0, 1);
  EXPECT_TRUE(font.history.Changed());
  font.history.MarkSaved();
  EXPECT_EQ(font.history.Steps(), 1u);
  EXPECT_FALSE(font.history.Changed());
  font.Undo();
  EXPECT_TRUE(font.history.Changed());
  font.Redo();
  EXPECT_FALSE(font.history.Changed());
  font.Undo();
  font.SetRow('B', 0, 1);  // the saved state can no longer be reached
  font.Undo();
  EXPECT_TRUE(font.history.Changed());
  EXPECT_EQ(font.Redo(), 'B');
  EXPECT_EQ(font.rows['A' * kHeight], 0);
  font.history.MarkUnsaved();
  EXPECT_TRUE(font.history.Changed());
  font.history.Clear();
  EXPECT_FALSE(font.history.Changed());
  EXPECT_FALSE(font.history.CanUndo());
}

// Over its budget the history lets its oldest steps go, the newest always kept; the
// state before the oldest kept is then no longer the saved one.
TEST(EditHistory, TheOldestStepsGoBeyondTheBudget) {
  FakeFont unbounded;
  for (int i = 0; i < 1000; ++i) unbounded.SetRow(i % 256, i % kHeight, unbounded.GlyphRows(i % 256)[i % kHeight] ^ 1);
  EXPECT_EQ(unbounded.history.Steps(), 1000u);
  const std::size_t step_bytes = unbounded.history.Bytes() / 1000;

  FakeFont font(10 * step_bytes);
  const auto start = font.rows;
  for (int i = 0; i < 50; ++i) font.SetRow('A', 0, static_cast<std::uint8_t>(i + 1));
  EXPECT_LE(font.history.Steps(), 10u);
  EXPECT_GE(font.history.Steps(), 5u);
  while (font.history.CanUndo()) font.Undo();
  EXPECT_NE(font.rows, start);
  EXPECT_TRUE(font.history.Changed());

  FakeFont tiny(1);
  tiny.SetRow('A', 0, 1);
  tiny.SetRow('A', 0, 2);
  EXPECT_EQ(tiny.history.Steps(), 1u);
  EXPECT_EQ(tiny.Undo(), 'A');
  EXPECT_EQ(tiny.rows['A' * kHeight], 1);
}

}  // namespace
}  // namespace suite_test
