// The simple visible controls windows and dialogs are built from: a text label, a panel
// (a label with an optional frame and shadow), a box (a framed panel whose caption is
// not drawn), a clickable button and a separator line. Placement, hover, clicks and
// commands are the control base's; these add their fields, drawing and settings keys.
#pragma once

#include <cstdint>

#include "control.h"

namespace velkore {

// The normal foreground of `attr` as a background: only three bits of it while bit 7
// blinks, as only eight background colours exist then.
std::uint8_t ForegroundAsBackground(std::uint8_t attr);
// The colour of a control held down: bright blue on the normal foreground.
std::uint16_t HeldColor(std::uint8_t attr);

// Whether `e` presses `control`, to which the keyboard gave the focus: Space, or with
// `enter` also the Enter and Return commands.
bool KeyboardPress(const TControl& control, const TEvent& e, bool enter);

// Reshapes a caption each time it is shown (a format filled with a value, say).
using TCaptionFilter = void (*)(TControl& control, ShortText& text);

class TLabel : public TControl {
 public:
  TLabel(TControl* owner, const ShortText& name);
  ~TLabel() override;

  ShortText ClassName(const ShortText& query) const override;
  void AdjustSize() override;
  void Draw() override;
  void ApplyLanguage(TConfigFile& file) override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TControl.
  virtual ShortText GetText();
  virtual void SetCaption(const ShortText& text);
  virtual ShortText GetCaption() const;

  ShortText Caption;
  // The caption is the theme's DISPLAY key (hexadecimal character codes), not a text of
  // the language file.
  bool CaptionFromTheme = false;
  bool ShowCaption = true;
  TCaptionFilter CaptionFilter = nullptr;

 protected:
  // Writes `text` where AlignX and AlignY place it in the text window, cut to its width.
  void WriteAligned(const ShortText& text);
};

class TPanel : public TLabel {
 public:
  TPanel(TControl* owner, const ShortText& name);
  ~TPanel() override;

  ShortText ClassName(const ShortText& query) const override;
  void Draw() override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TLabel.
  virtual void UpdateMargins();
  virtual void SetBorder(bool value);
  virtual bool GetBorder() const;
  virtual void SetShadow(bool value);
  virtual bool GetShadow() const;
  virtual void SetStyle(std::uint16_t style);
  virtual std::uint16_t GetStyle() const;

  bool Border = false;
  bool Shadow = false;
  std::uint16_t Style = 0;  // the frame style: 0 single, 1 and 2 mixed, 3 double

 private:
  // Puts back the cells that were under the panel, so a shadow falls on them.
  void PutBackUnder();
};

// A framed panel with a shadow and no caption; its children live inside the frame.
class TBox : public TPanel {
 public:
  TBox(TControl* owner, const ShortText& name);
  ~TBox() override;

  ShortText ClassName(const ShortText& query) const override;
};

class TButton : public TLabel {
 public:
  TButton(TControl* owner, const ShortText& name);
  ~TButton() override;

  ShortText ClassName(const ShortText& query) const override;
  // Enter and Space press it when the keyboard focused it.
  void HandleEvent(TEvent& e) override;
  // Lights up inverted under the pointer and with the keyboard focus, and turns bright
  // blue on the old foreground while held.
  void SetColor(std::uint8_t attr) override;
  // Where the display shows no colours (a vt100 shows bold and reverse video only), its
  // own colours would be one more bold or reverse block among the window's: there it
  // takes its window's ground, bright while enabled, stands between brackets where its
  // caption leaves room, and takes the opposite of the ground while focused, held or
  // under the pointer, the one control that shows so.
  void Draw() override;

 private:
  std::uint8_t ColorWithoutColors() const;
};

// A horizontal or (Style bit kLineVertical) vertical line that joins the frames it meets.
class TLine : public TControl {
 public:
  TLine(TControl* owner, const ShortText& name);
  ~TLine() override;

  ShortText ClassName(const ShortText& query) const override;
  void Draw() override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TControl.
  virtual void SetStyle(std::uint16_t style);
  virtual std::uint16_t GetStyle() const;

  std::uint16_t Style = 0;
};

}  // namespace velkore
