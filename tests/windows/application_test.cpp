// The application: Run's palette, fades and screen, Quit from anywhere in the tree and
// from nested loops, the program configuration's keys, the command names and the key
// map's tables.
#include "application.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_names.h"
#include "key_map.h"
#include "machine_clock.h"
#include "machine_detect.h"
#include "machine_fixture.h"
#include "palette.h"
#include "text_screen.h"

namespace {

using namespace velkore;

using Rgb = std::array<std::uint8_t, 3>;

// Asks GetDacBlock for a block of one entry starting at index, so the three bytes filled are that
// entry's red, green and blue.
Rgb DacEntry(std::uint8_t index) {
  Rgb rgb{};
  GetDacBlock(index, 1, rgb.data());
  return rgb;
}

// Takes a 1-based column and row; ScreenPage holds a character byte then an attribute byte per
// cell, hence the doubling. At 80 columns, (80, 25) is ((24 * 80) + 79) * 2 = 3998.
char CharAt(int x, int y) {
  return static_cast<char>(ScreenPage[((y - 1) * ScreenColumns() + (x - 1)) * 2]);
}

// An application whose settings come from the test, which notes the DAC and the screen
// as it shows itself and in its loop, and does what the test asks when it idles.
class TTestApplication : public TApplication {
 public:
  TTestApplication() : TApplication(nullptr, "APP") {
    PlayStartTone = false;
    PlayEndTone = false;
  }
  ~TTestApplication() override { TearDown(); }
  // The base settings load first and the test's maps are written over them, so a key the test sets
  // wins over whatever the base loaded.
  void LoadSettings() override {
    TApplication::LoadSettings();
    Fill(ConfigFile, config);
    Fill(ThemeFile, theme);
  }
  // Runs before the application draws itself: the DAC entry shows whether the fader blacked the
  // palette first, and the corner shows whether CLEAR emptied the screen.
  void BeforeShow() override {
    dac_at_show = DacEntry(1);
    corner_at_show = CharAt(1, 1);
  }
  // Only the first idle records the DAC, so dac_in_loop is the palette once the loop has begun.
  // Without on_idle the first idle quits, so Run ends after one turn of its loop.
  void Idle() override {
    if (idles++ == 0) dac_in_loop = DacEntry(1);
    if (on_idle) {
      on_idle();
    } else {
      Quit();
    }
  }

  std::map<std::string, std::string> config, theme;
  std::function<void()> on_idle;
  Rgb dac_at_show{}, dac_in_loop{};
  char corner_at_show = 0;
  int idles = 0;

 private:
  // Each pair goes under the section at the application's path, key and value as ShortText.
  void Fill(TConfigFile& file, const std::map<std::string, std::string>& values) {
    file.OpenSection(GetPath());
    for (const auto& [key, value] : values) file.SetValue(ShortText(key), ShortText(value));
  }
};

class ApplicationTest : public suite_test::EventsTest {
 protected:
  // The DAC entry and the screen of 'X' on 0x4E are what each test expects Run to give back when
  // it ends. Scrolling is off while the rows are written, so filling row 25 out to column 80
  // leaves the 25 rows in place.
  void SetUp() override {
    EventsTest::SetUp();
    // Fades last eight ticks each.
    machine::clock::SetRate(50);
    const Rgb start{10, 20, 30};
    SetDacBlock(1, 1, start.data());
    TextAttr = 0x4E;
    ClrScr();
    ScrollEnabled = false;
    for (int row = 1; row <= 25; ++row) {
      GotoXY(1, row);
      WriteText(CharStr('X', 80));
    }
    ScrollEnabled = true;
  }
  void TearDown() override {
    ReleaseUpdateBuffer();
    EventsTest::TearDown();
  }
  // Holds the same colour SetUp wrote into entry 1, for the tests to compare against.
  const Rgb start_{10, 20, 30};
};

// Black at show means the fader started from a dark palette; after Run the DAC entry and both
// screen corners are back as SetUp left them.
TEST_F(ApplicationTest, RunFadesInTheThemedPaletteAndGivesTheDisplayBackAsFound) {
  TTestApplication application;
  application.theme = {{"PALETTE.01", "0,0,70"}};
  application.Run();
  EXPECT_EQ(application.dac_at_show, (Rgb{0, 0, 0}));
  EXPECT_EQ(application.dac_in_loop, (Rgb{0, 0, 6}));
  EXPECT_EQ(DacEntry(1), start_);
  EXPECT_EQ(application.corner_at_show, 'X');
  EXPECT_EQ(CharAt(80, 25), 'X');
  EXPECT_FALSE(application.IsShown());
}

// With the fader off nothing blacks the palette before show, yet the themed entry is in place by
// the first idle and the start colour is back after Run.
TEST_F(ApplicationTest, WithoutTheFaderThePaletteStaysUntilTheThemedOneIsSet) {
  TTestApplication application;
  application.config = {{"USE_FADER", "FALSE"}};
  application.theme = {{"PALETTE.01", "0,0,70"}};
  application.Run();
  EXPECT_EQ(application.dac_at_show, start_);
  EXPECT_EQ(application.dac_in_loop, (Rgb{0, 0, 6}));
  EXPECT_EQ(DacEntry(1), start_);
}

// With USE_DAC off neither palette is allocated and entry 1 never changes, even with a themed
// palette given.
TEST_F(ApplicationTest, WithoutTheDacThePaletteIsNeverReadOrWritten) {
  TTestApplication application;
  application.config = {{"USE_DAC", "no"}};
  application.theme = {{"PALETTE.01", "0,0,70"}};
  application.Run();
  EXPECT_EQ(application.dac_at_show, start_);
  EXPECT_EQ(application.dac_in_loop, start_);
  EXPECT_EQ(application.SavedPalette, nullptr);
  EXPECT_EQ(application.AppPalette, nullptr);
}

// Unlike the first test, the cleared screen is not given back after Run: both corners stay blank.
// The palette still is.
TEST_F(ApplicationTest, ClearEmptiesTheScreenBeforeTheApplicationShows) {
  TTestApplication application;
  application.config = {{"CLEAR", "TRUE"}};
  application.Run();
  EXPECT_TRUE(application.ClearScreen);
  EXPECT_TRUE(application.GetClearFirst());
  EXPECT_EQ(application.corner_at_show, ' ');
  EXPECT_EQ(CharAt(80, 25), ' ');
  EXPECT_EQ(DacEntry(1), start_);
}

// The cases show the words are matched regardless of case and with surrounding spaces ignored; an
// unknown or empty word and a missing key both give kIdleNone. IdleMode is set to 77 before each,
// so no case can pass by keeping the previous one's value.
TEST_F(ApplicationTest, CpuIdleWordsChooseTheIdleMode) {
  const std::pair<const char*, std::uint8_t> cases[] = {
      {" all ", kIdleUndecided},      {"ANY", kIdleUndecided}, {"apm", kIdlePowerManagement},
      {"Bios", kIdlePowerManagement}, {"halt", kIdleHalt},     {"NONE", kIdleNone},
      {"sometimes", kIdleNone},       {"", kIdleNone}};
  TTestApplication application;
  for (const auto& [word, mode] : cases) {
    IdleMode = 77;
    TConfigFile config("CONFIG");
    config.OpenSection("APP");
    config.SetValue("CPU_IDLE", word);
    application.ApplyConfig(config);
    EXPECT_EQ(IdleMode, mode) << "'" << word << "'";
  }
  IdleMode = 77;
  TConfigFile missing("CONFIG");
  application.ApplyConfig(missing);
  EXPECT_EQ(IdleMode, kIdleNone);
}

// A control deep in the tree that posts its command when the application idles.
TEST_F(ApplicationTest, AQuitPostedByAnyControlEndsRun) {
  TTestApplication application;
  // These controls live on the stack, so auto-dispose is off; Done at the end takes them out of
  // the tree first.
  TControl panel(&application, "PANEL");
  TControl button(&panel, "BUTTON");
  panel.SetAutoDispose(false);
  button.SetAutoDispose(false);
  panel.SetDesignBounds(TRect{5, 5, 20, 5});
  button.SetDesignBounds(TRect{2, 2, 6, 1});
  button.SetCommand(kCommandQuit);
  // Activating the button posts its Quit command from two levels down; Run must end on it.
  application.on_idle = [&] { button.Activate(); };
  application.Run();
  EXPECT_FALSE(application.IsShown());
  EXPECT_GE(application.idles, 1);
  application.Done();  // the children go with the tree, before their own destructors run
}

// A control that runs a modal loop over `window` when its hot key comes.
class TModalOpener : public TControl {
 public:
  TModalOpener(TControl* owner, const ShortText& name, TControl& window, char key,
               std::vector<std::string>& log)
      : TControl(owner, name), window_(window), log_(log) {
    SetAutoDispose(false);
    SetHotKey(static_cast<std::uint8_t>(key), 0, kHotKeyAnyShift);
  }
  ~TModalOpener() override { TearDown(); }
  // The loop's end test always returns false, so only a Quit can end it. The log entries before
  // and after show how the loops nest and in which order they end.
  void Trigger() override {
    log_.push_back(std::string(GetName().View()));
    Application->EventLoop(window_, [] { return false; });
    log_.push_back(std::string(GetName().View()) + " ended");
  }

 private:
  TControl& window_;
  std::vector<std::string>& log_;
};

// Only the character code is set: scan code and shift are zero, which the openers' hot keys accept
// since they take any shift.
void TypeKey(char key) {
  TEvent e;
  e.What = EventKey;
  e.Keyboard = TKeyEventData{0, 0, static_cast<std::uint16_t>(key)};
  PutEvent(e);
}

// Two modal loops nested in the main loop, a control of the innermost window posting
// Quit: every loop ends, the outer ones without taking another event.
TEST_F(ApplicationTest, QuitEndsEveryModalLoopAndRun) {
  TTestApplication application;
  std::vector<std::string> loops;
  TControl outer(&application, "OUTER"), inner(&application, "INNER");
  TModalOpener open_outer(&application, "O", outer, 'o', loops);
  TModalOpener open_inner(&outer, "I", inner, 'i', loops);
  TControl button(&inner, "BUTTON");
  for (TControl* c : {&outer, &inner, &button}) c->SetAutoDispose(false);
  outer.SetDesignBounds(TRect{2, 2, 30, 10});
  inner.SetDesignBounds(TRect{10, 5, 30, 10});
  open_outer.SetDesignBounds(TRect{1, 20, 5, 1});
  open_inner.SetDesignBounds(TRect{1, 1, 5, 1});
  button.SetDesignBounds(TRect{1, 1, 5, 1});
  button.SetCommand(kCommandQuit);
  // Idle 1 runs in the main loop and opens OUTER; idle 2 runs inside OUTER's loop and opens INNER;
  // idle 3 runs inside INNER and posts Quit. An idles count of exactly 3 shows the outer loops
  // took no further turn.
  application.on_idle = [&] {
    switch (application.idles) {
      case 1:
        TypeKey('o');
        break;
      case 2:
        TypeKey('i');
        break;
      default:
        button.Activate();
    }
  };
  application.Run();
  EXPECT_EQ(loops, (std::vector<std::string>{"O", "I", "I ended", "O ended"}));
  EXPECT_EQ(application.idles, 3);
  EXPECT_TRUE(application.QuitRequested);
  application.Done();
}

// Codes without a name print as "$" with four hex digits and parse back the same way. The name
// lookup ignores case but not leading spaces, and an unknown name gives 0, the same as None.
TEST(CommandNames, NamesAndCodesBothWays) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0x0000, "None"},     {0x0001, "ClearedEvent"}, {0x0002, "MakeSysReq"}, {0x0006, "Quit"},
      {0x0107, "Escape"},   {0x0119, "PageDown"},     {0x0310, "About"},      {0x0509, "Edit"},
      {0x0602, "EditItem"}, {0x1000, "User"},         {0x1001, "$1001"},      {0xBEEF, "$BEEF"}};
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(std::string(CommandName(code).View()), name) << code;
    EXPECT_EQ(CommandCode(name), code) << name;
  }
  EXPECT_EQ(CommandCode("escape"), 0x0107);
  EXPECT_EQ(CommandCode("  quit"), 0);
  EXPECT_EQ(CommandCode("$0105"), 0x0105);
  EXPECT_EQ(CommandCode("no such command"), 0);
}

// Under key "$0061" each listed item "$code:mode+shift" gives one entry: Key from the item, Result
// from the section's key, the letter A as mode 0, C as 1, and m or M as 2, the hex after "+" as
// ShiftValue. An item added to the list directly counts too, and a section key that isn't hex
// still gives an entry, with Result 0.
TEST(KeyMapTables, ItemsWithModesAnyContainsAndEquals) {
  suite_test::PowerOnMachine();
  TConfigFile file("KEYS");
  file.OpenSection("ASSIMILATE");
  file.SetValue("$0061", "$0041:A,$0001:C+$0104");
  file.FindKey("$0061")->Add(new TListItem("$1E00"));
  file.SetValue("nonsense", "$0042:x");
  std::vector<TKeyTableEntry> records = ReadKeyTable(file, false);
  struct Row {
    std::uint16_t key, result, shift, mode;
  };
  auto expect_rows = [&](const std::vector<Row>& rows) {
    ASSERT_EQ(records.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(records[i].Key, rows[i].key) << i;
      EXPECT_EQ(records[i].Result, rows[i].result) << i;
      EXPECT_EQ(records[i].ShiftValue, rows[i].shift) << i;
      EXPECT_EQ(records[i].Mode, rows[i].mode) << i;
    }
  };
  expect_rows(
      {{0x0041, 0x61, 0, 0}, {0x0001, 0x61, 0x0104, 1}, {0x1E00, 0x61, 0, 0}, {0x0042, 0, 0, 0}});

  file.OpenSection("COMMANDS");
  file.SetValue("Quit", "$0071:m+$0008,$0078:M+$0208");
  file.SetValue("NoSuchCommand", "$0001");
  // With commands on, the section key is a command name: "Quit" gives 6, and an unknown name gives
  // Result 0 rather than no entry.
  records = ReadKeyTable(file, true);
  expect_rows({{0x0001, 0, 0, 0}, {0x0071, 6, 0x0008, 2}, {0x0078, 6, 0x0208, 2}});
}

TEST(KeyMapTables, AKeyMapThatWasNotReadGetsTheBuiltInTables) {
  suite_test::PowerOnMachine();
  TConfigFile file("KEYS");
  file.SetAutoAdd(true);
  file.OpenSection("ASSIMILATE");
  StoreDefaultAssimilate(file);
  EXPECT_EQ(file.Section->Count, 64);
  EXPECT_EQ(std::string(file.GetValue("$0061", "").View()), "$0041:A,$0001:C+$0104,$1E00:A");
  EXPECT_EQ(std::string(file.GetValue("$007A", "").View()), "$005A:A,$001A:C+$0104,$2C00:A");
  EXPECT_EQ(std::string(file.GetValue("$4400", "").View()), "$5D00:A,$6700:A,$7100:A");
  file.OpenSection("COMMANDS");
  StoreDefaultCommands(file);
  EXPECT_EQ(file.Section->Count, 37);
  const std::vector<TKeyTableEntry> commands = ReadKeyTable(file, true);
  // The 37 command keys expand to 62 entries, since a key may list several items.
  EXPECT_EQ(commands.size(), 62u);
  // Alt+Q, made "q" with the Alt bits by ASSIMILATE, is Quit.
  bool alt_q = false;
  // Scans all entries, since a key may appear under other commands too.
  for (const TKeyTableEntry& entry : commands)
    alt_q = alt_q || (entry.Key == 0x71 && entry.ShiftValue == 0x0008 && entry.Mode == 2 &&
                      entry.Result == kCommandQuit);
  EXPECT_TRUE(alt_q);
}

}  // namespace
