// Labels, panels, boxes, buttons and lines: where a caption lands, what a frame and its
// shadow cover, the colours a button takes, and the keys of the settings files.
#include "static_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "display.h"
#include "draw_line.h"
#include "format_text.h"
#include "headless_front_end.h"
#include "window_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;

// A label that counts its drawings.
class TCountingLabel : public TLabel {
 public:
  using TLabel::TLabel;
  // TearDown runs in the most derived destructor, while the object is still a TCountingLabel.
  ~TCountingLabel() override { TearDown(); }
  void Draw() override {
    // Counts each draw and then draws as a plain label, so the tests can compare counts before and
    // after SetCaption.
    ++draws;
    TLabel::Draw();
  }
  int draws = 0;
};

using StaticControlsTest = WindowTest;

TEST_F(StaticControlsTest, ALabelPlacesItsCaptionByItsAlignment) {
  struct Case {
    const char* caption;
    int align_x, align_y, height;
    int column, row;
  };
  // Column and row are 1-based inside a 10-cell label at 11,5. "Hello" centred leaves 5 spare
  // cells, 3 of them before it, so it starts at column 4. Right-aligned it starts at column 6. The
  // 15-letter caption is cut to 10 and starts at column 1 whatever the alignment. AlignY 1 in 3
  // rows gives row 2; in 1 row, row 1.
  const Case cases[] = {
      {"Hello", 0, 0, 1, 1, 1},           {"Hello", 1, 0, 1, 4, 1},
      {"Hello", 2, 0, 1, 6, 1},           {"Fifteen letters", 0, 0, 1, 1, 1},
      {"Fifteen letters", 1, 0, 1, 1, 1}, {"Fifteen letters", 2, 0, 1, 1, 1},
      {"Hello", 0, 1, 3, 1, 2},           {"Hello", 0, 1, 1, 1, 1},
      {"Hello", 0, 2, 3, 1, 3},
  };
  for (const Case& c : cases) {
    auto* label = new TLabel(application, "LABEL");
    label->Caption = c.caption;
    label->AlignX = static_cast<std::uint8_t>(c.align_x);
    label->AlignY = static_cast<std::uint8_t>(c.align_y);
    label->SetDesignBounds(Rect(11, 5, 10, c.height));
    label->Show();
    const std::string shown = std::string(c.caption).substr(0, 10);
    EXPECT_EQ(RowText(10 + c.column, 4 + c.row, static_cast<int>(shown.size())), shown)
        << c.caption << " " << c.align_x << " " << c.align_y;
    // Each label is freed before the next case, so only one label is on the screen at a time.
    Free(label);
  }
}

TEST_F(StaticControlsTest, AnAutoSizedLabelTakesItsCaptionsSize) {
  auto* label = new TLabel(application, "LABEL");
  label->SetDesignBounds(Rect(7, 9, 30, 4));
  label->AutoSize = true;
  label->SetCaption("OK");
  // AutoSize keeps the position 7,9 but shrinks a 30 x 4 design to the caption's 2 x 1.
  EXPECT_EQ(label->Bounds, Rect(7, 9, 2, 1));
}

TEST_F(StaticControlsTest, SettingTheSameCaptionDoesNotRedraw) {
  auto* label = new TCountingLabel(application, "LABEL");
  label->SetDesignBounds(Rect(1, 1, 10, 1));
  label->Show();
  label->SetCaption("One");
  const int draws = label->draws;
  // The same text again causes no draw; "Two" causes exactly one.
  label->SetCaption("One");
  EXPECT_EQ(label->draws, draws);
  label->SetCaption("Two");
  EXPECT_EQ(label->draws, draws + 1);
}

TEST_F(StaticControlsTest, ACaptionFilterReshapesTheShownText) {
  auto* label = new TLabel(application, "LABEL");
  label->Caption = "0[Z2]; Width: %0";
  label->AlignX = 0;
  // The filter works on the text being drawn. GetCaption still returns the stored template, as the
  // last check shows.
  label->CaptionFilter = [](TControl&, ShortText& text) { text = FormatText(text, {std::int32_t{7}}); };
  label->SetDesignBounds(Rect(1, 1, 20, 1));
  label->Show();
  EXPECT_EQ(RowText(1, 1, 10), " Width: 07");
  EXPECT_EQ(std::string(label->GetCaption().View()), "0[Z2]; Width: %0");
}

TEST_F(StaticControlsTest, ABoxHasMarginsInsideItsFrameAndShadow) {
  auto* box = new TBox(application, "BOX");
  TMargins m;
  box->GetMargins(m);
  // With the shadow on, 2 extra on the right and 1 at the bottom match the two columns and one row
  // of shadow drawn in the next test.
  EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom}), (std::vector<int>{1, 1, 3, 2}));
  box->SetShadow(false);
  box->GetMargins(m);
  EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom}), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(StaticControlsTest, ABoxDrawsItsFrameAndAShadowOverWhatLiesBelow) {
  TextAttr = 0x1F;
  auto* box = new TBox(application, "BOX");
  box->SetDesignBounds(Rect(11, 6, 10, 5));
  box->Show();
  // Frame 11..18 x 6..9 (double lines), shadow two columns right and one row below.
  EXPECT_EQ(CharAt(11, 6), 0xC9);
  EXPECT_EQ(CharAt(18, 6), 0xBB);
  EXPECT_EQ(CharAt(11, 9), 0xC8);
  EXPECT_EQ(CharAt(18, 9), 0xBC);
  EXPECT_EQ(AttrAt(12, 7), 0x1F);
  for (const auto& [x, y] : {std::pair{19, 7}, {20, 9}, {13, 10}, {20, 10}}) {
    EXPECT_EQ(CharAt(x, y), '.') << x << "," << y;
    // Shadow cells keep the '.' that was under them and change only the attribute to 0x08.
    EXPECT_EQ(AttrAt(x, y), 0x08) << x << "," << y;
  }
  // The shadow starts one row down and two columns in, so 19,6 and 12,10 keep the plain 0x07 of
  // uncovered cells.
  EXPECT_EQ(AttrAt(19, 6), 0x07);
  EXPECT_EQ(AttrAt(12, 10), 0x07);
}

TEST_F(StaticControlsTest, ABoxTooNarrowForAShadowDrawsTheFrameOnly) {
  TextAttr = 0x1F;
  auto* box = new TBox(application, "BOX");
  // Two cells wide: the frame alone takes columns 11 and 12, and no shadow is drawn to the right
  // or below.
  box->SetDesignBounds(Rect(11, 6, 2, 4));
  box->Show();
  EXPECT_EQ(CharAt(11, 6), 0xC9);
  EXPECT_EQ(CharAt(12, 6), 0xBB);
  EXPECT_EQ(CharAt(12, 9), 0xBC);
  EXPECT_EQ(AttrAt(13, 7), 0x07);
  EXPECT_EQ(AttrAt(11, 10), 0x07);
}

TEST_F(StaticControlsTest, APanelWithABorderWritesItsCaptionInsideTheFrame) {
  auto* panel = new TPanel(application, "PANEL");
  panel->Caption = "Hi";
  panel->AlignX = 0;
  panel->AlignY = 0;
  panel->SetBorder(true);
  panel->SetDesignBounds(Rect(1, 1, 10, 3));
  panel->Show();
  EXPECT_EQ(CharAt(1, 1), 0xDA);
  // With the border on, the caption starts at 2,2, one cell in from the frame corner at 1,1.
  EXPECT_EQ(RowText(2, 2, 2), "Hi");
}

TEST_F(StaticControlsTest, AButtonLightsUpInvertedAndTurnsBlueWhileHeld) {
  struct Case {
    bool blink;
    std::uint16_t hover, pressed;
  };
  // The hover colour depends on the blink setting; the pressed colour is the same either way.
  // Blink is turned back on at the end, so later tests see the usual setting.
  for (const Case& c : {Case{true, 0x71, 0x79}, Case{false, 0xF1, 0x79}}) {
    SetBlink(c.blink);
    auto* button = new TButton(application, "BUTTON");
    button->SetColor(0x1F);
    EXPECT_EQ(button->Colors[kColorNormal], 0x1F);
    EXPECT_EQ(button->Colors[kColorHover], c.hover) << c.blink;
    EXPECT_EQ(button->Colors[kColorPressed], c.pressed) << c.blink;
    Free(button);
  }
  SetBlink(true);
}

// A terminal that shows bold and reverse video but no colours (a vt100).
class ColourlessTerminal : public machine::FrontEnd {
 public:
  // Nothing is shown. WaitForInput sleeps until the deadline, so waits still let time pass
  // although no input ever arrives.
  void Present(const machine::ScreenSnapshot&) override {}
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override {
    std::this_thread::sleep_until(deadline);
  }
  void Shutdown() override {}
  bool ShowsColors() const override { return false; }
};

// Without colours a button takes its window's ground, bright while enabled, between
// brackets; focused, the ground's opposite (which such a terminal shows the other way
// round in reverse video: see the terminal's tests).
TEST_F(StaticControlsTest, WithoutColoursAButtonStandsInBracketsAndTheFocusedOneTurns) {
  struct Case {
    const char* name;
    std::uint8_t ground;
    bool enabled, focused;
    std::uint8_t color;
  };
  const Case cases[] = {
      {"OnBlue", 0x1F, true, false, 0x1F},          {"FocusedOnBlue", 0x1F, true, true, 0x79},
      {"DisabledOnBlue", 0x1F, false, false, 0x17}, {"InADialog", 0x70, true, false, 0x78},
      {"FocusedInADialog", 0x70, true, true, 0x0F}, {"DisabledInADialog", 0x70, false, false, 0x70},
  };
  // The colourless front end is installed before any control is made. The headless one is put back
  // at the end, so later tests draw in colour again.
  machine::UseFrontEnd(std::make_unique<ColourlessTerminal>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* panel = new TPanel(application, "PANEL");
    panel->SetColor(c.ground);
    panel->SetDesignBounds(Rect(1, 1, 20, 3));
    TextAttr = 0x2E;  // the button's own colours, which a terminal without colours loses
    auto* button = new TButton(panel, "BUTTON");
    button->SetCaption("OK");
    button->SetDesignBounds(Rect(3, 2, 8, 1));
    button->SetEnabled(c.enabled);
    panel->Show();
    // The button is redrawn after it takes focus, so its cells show the focused colour before they
    // are read.
    if (c.focused) {
      application->SetFocused(button);
      button->Redraw();
    }
    const TRect& at = button->ScreenBounds;
    EXPECT_EQ(RowText(at.X, at.Y, at.Width), "[  OK  ]");
    for (int x = at.X; x < at.X + at.Width; ++x) EXPECT_EQ(AttrAt(x, at.Y), c.color) << x;
    // Focus is cleared before the panel and its button are freed, so no freed control is left
    // focused.
    application->SetFocused(nullptr);
    Free(panel);
  }
  machine::UseFrontEnd(std::make_unique<machine::HeadlessFrontEnd>());
}

TEST_F(StaticControlsTest, ALineIsHorizontalOrVerticalAndJoinsAFrame) {
  auto* box = new TBox(application, "BOX");
  box->SetShadow(false);
  box->SetDesignBounds(Rect(1, 1, 20, 10));
  box->Show();
  auto* across = new TLine(box, "ACROSS");
  across->Outside = true;
  // Placed at 0,4 inside a box at 1,1, the line lies on row 5 from column 1 to 20, covering both
  // vertical sides of the frame, which then join it at columns 1 and 20.
  across->SetDesignBounds(Rect(0, 4, 20, 1));  // over the frame's sides
  across->Show();
  auto* down = new TLine(application, "DOWN");
  down->SetStyle(kLineVertical);
  down->SetDesignBounds(Rect(40, 3, 1, 5));
  down->Show();
  EXPECT_EQ(CharAt(1, 5), 0xC7);  // double side, single line: a tee
  EXPECT_EQ(CharAt(2, 5), 0xC4);
  EXPECT_EQ(CharAt(20, 5), 0xB6);
  for (int y = 3; y <= 7; ++y) EXPECT_EQ(CharAt(40, y), 0xB3) << y;
  // Rows 2 and 8 are just outside the five-cell vertical line and keep the uncovered '.'.
  EXPECT_EQ(CharAt(40, 2), '.');
  EXPECT_EQ(CharAt(40, 8), '.');
}

// Keys follow the control's chain of names from the application down. The label takes its caption
// from the theme's DISPLAY value because CaptionFromTheme is set, so the language string for
// APP.PANEL.MARK does not reach it.
TEST_F(StaticControlsTest, SettingsFilesGiveCaptionsFramesAndThemedCharacters) {
  auto* panel = new TPanel(application, "PANEL");
  auto* themed = new TLabel(panel, "MARK");
  themed->CaptionFromTheme = true;
  auto* line = new TLine(application, "LINE");
  TConfigFile language("LANGUAGE"), theme("THEME");
  language.SetAutoAdd(true);
  theme.SetAutoAdd(true);
  language.OpenSection("STRINGS");
  language.SetValue("APP.PANEL", "Translated");
  language.SetValue("APP.PANEL.MARK", "not for themed captions");
  theme.OpenSection("APP.PANEL");
  theme.SetValue("BORDER", "TRUE");
  theme.SetValue("SHADOW", "TRUE");
  theme.SetValue("STYLE", "2");
  theme.OpenSection("APP.PANEL.MARK");
  theme.SetValue("DISPLAY", "$FE$10");
  theme.OpenSection("APP.LINE");
  theme.SetValue("STYLE", "3");
  application->ApplyLanguage(language);
  application->ApplyTheme(theme);
  EXPECT_EQ(std::string(panel->GetCaption().View()), "Translated");
  EXPECT_TRUE(panel->Border);
  EXPECT_TRUE(panel->Shadow);
  EXPECT_EQ(panel->Style, 2);
  EXPECT_EQ(std::string(themed->GetCaption().View()), "\xFE\x10");
  EXPECT_EQ(line->Style, 3);
}

}  // namespace
