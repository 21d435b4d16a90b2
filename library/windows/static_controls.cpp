/*
 * Implements the label, panel, box, button and line controls. A label's text goes through its
 * optional filter and is placed by AlignX and AlignY. The panel and box add a frame and a shadow,
 * and their margins mirror what Draw leaves for them. The button derives its hover, focus and
 * pressed colours from its normal one. On a display without colours it computes a colour from its
 * parent's and brackets its caption instead. A keyboard press triggers it only while the keyboard
 * holds the focus.
 */
#include "static_controls.h"

#include <algorithm>

#include "command_names.h"
#include "display.h"
#include "draw_line.h"
#include "focus.h"
#include "screen_window.h"
#include "text_screen.h"

namespace velkore {
namespace {

constexpr std::uint8_t kPlainColors = 0x07;  // light grey on black

}  // namespace

// For example, attr 0x1E gives 0x6 while blinking is on and 0xE when it is off.
std::uint8_t ForegroundAsBackground(std::uint8_t attr) {
  const int foreground = attr & 0x0F;
  return static_cast<std::uint8_t>(BlinkEnabled() ? foreground & 0x07 : foreground);
}

// The low three foreground bits become the background, under foreground 9: attr 0x1E gives 0x69.
std::uint16_t HeldColor(std::uint8_t attr) {
  return static_cast<std::uint16_t>((attr & 0x07) << 4 | 0x09);
}

TLabel::TLabel(TControl* owner, const ShortText& name) : TControl(owner, name) {
  HasAlign = true;
  AlignX = 1;
  AlignY = 1;
  // Pressed uses the normal colour, so a click does not recolour a label.
  Colors[kColorPressed] = Colors[kColorNormal];
}

TLabel::~TLabel() {
  TearDown();
}

ShortText TLabel::ClassName(const ShortText& query) const {
  return ClassNameOf<TControl>(*this, "TLabel", query);
}

ShortText TLabel::GetText() {
  // The filter works on a copy, so Caption itself never changes.
  ShortText text = Caption;
  if (CaptionFilter != nullptr) CaptionFilter(*this, text);
  return text;
}

void TLabel::SetCaption(const ShortText& text) {
  if (text == Caption) return;
  Caption = text;
  // The size is adjusted before the redraw, so the new width is drawn.
  AdjustSize();
  Redraw();
}

ShortText TLabel::GetCaption() const {
  return Caption;
}

void TLabel::AdjustSize() {
  if (!AutoSize) return;
  // The label becomes one row as wide as the filtered text, so an empty text gives it zero width.
  SetDesignBounds(TRect{Bounds.X, Bounds.Y, static_cast<std::int16_t>(GetText().Length()), 1});
}

void TLabel::Draw() {
  if (ShowCaption) WriteAligned(GetText());
}

void TLabel::WriteAligned(const ShortText& text) {
  const int width = WindowWidth(), height = WindowHeight(), length = text.Length();
  // For example, a width of 10 and a length of 4 centred gives 5 - 2 = 3, which is written at
  // column 4. A text wider than the window gets a negative column that is clamped to 0, and the
  // text is cut.
  const int column = AlignX == 0 ? 0 : AlignX == 1 ? width / 2 - length / 2 : width - length;
  const int row = AlignY == 0 ? 0 : AlignY == 1 ? height / 2 : height - 1;
  GotoXY(std::max(column, 0) + 1, std::max(row, 0) + 1);
  WriteText(Truncate(text, width));
}

void TLabel::ApplyLanguage(TConfigFile& file) {
  TControl::ApplyLanguage(file);
  // The language file is keyed by the control's path, with the current caption as the default.
  if (!CaptionFromTheme && ShowCaption) SetCaption(file.GetValue(GetPath(), GetCaption()));
}

void TLabel::ApplyTheme(TConfigFile& file) {
  TControl::ApplyTheme(file);
  // This sets the field directly, with no resize or redraw.
  if (CaptionFromTheme) Caption = file.GetCodes("DISPLAY", StrToHexCodes(Caption, false));
}

TPanel::TPanel(TControl* owner, const ShortText& name) : TLabel(owner, name) {
  HasAlign = false;
}

TPanel::~TPanel() {
  TearDown();
}

ShortText TPanel::ClassName(const ShortText& query) const {
  return ClassNameOf<TLabel>(*this, "TPanel", query);
}

void TPanel::PutBackUnder() {
  if (SaveBuffer == nullptr) return;
  // The saved cells belong to absolute screen positions, so the whole screen must be the window
  // while they are put back.
  TScreenWindow whole;
  RestoreRect(ScreenBounds.X, ScreenBounds.Y, SaveBuffer);
}

void TPanel::Draw() {
  const int width = WindowWidth(), height = WindowHeight();
  // A panel with no border, or under 2 by 2 cells, draws as a plain label.
  if (height < 2 || width < 2 || !Border) {
    TLabel::Draw();
    return;
  }
  PutBackUnder();
  // A shadow needs at least 3 rows and 4 columns, or the frame is drawn without one.
  if (height < 3 || width < 4 || !Shadow) {
    DrawBox(1, 1, width, height, Style);
    SubWindow(2, 2, width - 1, height - 1);
  } else {
    // The frame leaves two columns on the right and a row below for the shadow, which
    // darkens whatever lay under the panel.
    const int right = ScreenBounds.Width - 2, bottom = ScreenBounds.Height - 1;
    DrawBox(1, 1, right, bottom, Style);
    DrawShadow(1, 1, right, bottom, true);
    SubWindow(2, 2, width - 3, height - 2);
  }
  // The interior is cleared inside the sub-window before the caption goes on.
  ClrScr();
  TLabel::Draw();
}

void TPanel::ApplyTheme(TConfigFile& file) {
  TLabel::ApplyTheme(file);
  ReadBool(file, "BORDER", Border);
  ReadBool(file, "SHADOW", Shadow);
  std::int16_t style = static_cast<std::int16_t>(Style);
  file.GetIntegers("STYLE", &style, 1);
  Style = static_cast<std::uint16_t>(style);
}

void TPanel::UpdateMargins() {
  TMargins margins;
  // With both set the margins are 1, 1, 3, 2, which matches the space Draw frames and shades.
  if (Border) margins = TMargins{1, 1, 1, 1};
  if (Shadow) {
    margins.Right = static_cast<std::int16_t>(margins.Right + 2);
    margins.Bottom = static_cast<std::int16_t>(margins.Bottom + 1);
  }
  SetMargins(margins);
}

void TPanel::SetBorder(bool value) {
  if (Border == value) return;
  Border = value;
  // The margins are recomputed before the redraw, so the client area follows the frame.
  UpdateMargins();
  Redraw();
}
bool TPanel::GetBorder() const {
  return Border;
}

void TPanel::SetShadow(bool value) {
  if (Shadow == value) return;
  Shadow = value;
  UpdateMargins();
  Redraw();
}
bool TPanel::GetShadow() const {
  return Shadow;
}

void TPanel::SetStyle(std::uint16_t style) {
  if (Style == style) return;
  Style = style;
  Redraw();
}
std::uint16_t TPanel::GetStyle() const {
  return Style;
}

TBox::TBox(TControl* owner, const ShortText& name) : TPanel(owner, name) {
  ShowCaption = false;
  Border = true;
  Shadow = true;
  Style = 3;
  // The fields above are set directly instead of through the setters, so the margins must be
  // computed here.
  UpdateMargins();
  Colors[kColorPressed] = Colors[kColorNormal];
}

TBox::~TBox() {
  TearDown();
}

ShortText TBox::ClassName(const ShortText& query) const {
  return ClassNameOf<TPanel>(*this, "TBox", query);
}

TButton::TButton(TControl* owner, const ShortText& name) : TLabel(owner, name) {
  // The base's constructor coloured the button as a plain control.
  SetColor(static_cast<std::uint8_t>(Colors[kColorNormal]));
}

TButton::~TButton() {
  TearDown();
}

ShortText TButton::ClassName(const ShortText& query) const {
  return ClassNameOf<TLabel>(*this, "TButton", query);
}

void TButton::SetColor(std::uint8_t attr) {
  TControl::SetColor(attr);
  // Hover puts the foreground as the background and the old background as the foreground: with
  // blinking on, 0x1E gives 0x61.
  Colors[kColorHover] = static_cast<std::uint16_t>(ForegroundAsBackground(attr) << 4 | attr >> 4);
  Colors[kColorPressed] = HeldColor(attr);
  Colors[kColorFocused] = Colors[kColorHover];
}

std::uint8_t TButton::ColorWithoutColors() const {
  const TControl* parent = ParentControl();
  // With no parent, the plain colours stand in as the ground.
  const auto ground =
      static_cast<std::uint8_t>(parent != nullptr ? parent->Colors[kColorNormal] : kPlainColors);
  // A disabled button clears bits 3 and 7 of the ground. Otherwise bit 3 is set, and while
  // focused, hovered or pressed the ground's two halves are swapped. For example, ground 0x70 with
  // blinking gives 0x70, 0x78 and 0x0F.
  if (!Enabled) return ground & 0x77;
  if (!IsFocused() && !Hover && !Pressed) return ground | 0x08;
  const int swapped_foreground = BlinkEnabled() ? ground >> 4 & 0x07 : ground >> 4;
  return static_cast<std::uint8_t>(ForegroundAsBackground(ground) << 4 | swapped_foreground | 0x08);
}

void TButton::Draw() {
  if (machine::FrontEndShowsColors()) {
    TLabel::Draw();
    return;
  }
  TextAttr = ColorWithoutColors();
  ClrScr();
  TLabel::Draw();
  const int width = WindowWidth(), height = WindowHeight();
  // Brackets are drawn only when the caption plus two cells fits. The row matches the one
  // WriteAligned used, counted from 1.
  if (!ShowCaption || GetText().Length() + 2 > width) return;
  const int row = AlignY == 0 ? 1 : AlignY == 1 ? height / 2 + 1 : height;
  GotoXY(1, row);
  WriteText(ShortText("["));
  GotoXY(width, row);
  WriteText(ShortText("]"));
}

void TButton::HandleEvent(TEvent& e) {
  // A keyboard press is consumed and triggers the button. Every other event goes to the label's
  // handling.
  if (Enabled && Shown && KeyboardPress(*this, e, true)) {
    ClearEvent(e);
    Trigger();
    return;
  }
  TLabel::HandleEvent(e);
}

bool KeyboardPress(const TControl& control, const TEvent& e, bool enter) {
  // A focus that came from the pointer is not enough: the keyboard must have chosen this control.
  if (ApplicationFocus == nullptr || !ApplicationFocus->KeyFocus || !control.IsFocused())
    return false;
  // A key event presses only with Space; Enter counts only as a command.
  if (e.What == EventKey) return e.Keyboard.Key == ' ';
  return enter && e.What == EventCommand &&
         (e.Message.Command == kCommandEnter || e.Message.Command == kCommandReturn);
}

TLine::TLine(TControl* owner, const ShortText& name) : TControl(owner, name) {
  // The line draws over what lies beneath it without clearing it first.
  ClearFirst = false;
  HasAlign = false;
  Colors[kColorPressed] = Colors[kColorNormal];
}

TLine::~TLine() {
  TearDown();
}

ShortText TLine::ClassName(const ShortText& query) const {
  return ClassNameOf<TControl>(*this, "TLine", query);
}

void TLine::Draw() {
  // DrawLine takes absolute screen coordinates, so the whole screen is the window while it draws.
  TScreenWindow whole;
  const int length = (Style & kLineVertical) ? ScreenBounds.Height : ScreenBounds.Width;
  DrawLine(ScreenBounds.X, ScreenBounds.Y, length, Style);
}

void TLine::ApplyTheme(TConfigFile& file) {
  TControl::ApplyTheme(file);
  std::int16_t style = static_cast<std::int16_t>(Style);
  file.GetIntegers("STYLE", &style, 1);
  Style = static_cast<std::uint16_t>(style);
}

void TLine::SetStyle(std::uint16_t style) {
  if (Style == style) return;
  Style = style;
  Update();
}
std::uint16_t TLine::GetStyle() const {
  return Style;
}

}  // namespace velkore
