// TCheckBox: a box that cycles through two or more states, each click, hot key or
// trigger command stepping it on (and wrapping to the first), followed by its caption.
// Each state has its own character in the box and its own colour, so a theme can make
// a three-state box ("?" for undecided) without code; a theme that gives no state
// characters leaves a blank box at state 0.
#pragma once

#include <cstdint>

#include "static_controls.h"

namespace velkore {

class TCheckBox : public TPanel {
 public:
  TCheckBox(TControl* owner, const ShortText& name);
  ~TCheckBox() override;

  ShortText ClassName(const ShortText& query) const override;
  // Space turns it when the keyboard focused it.
  void HandleEvent(TEvent& e) override;
  void Trigger() override;
  void AdjustSize() override;
  void Draw() override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TPanel.
  virtual int DisplayWidth();
  virtual bool IsChecked() const;
  virtual std::uint16_t GetState() const;
  // A state outside the range the state characters give becomes 0.
  virtual void SetState(std::uint16_t state);

  // The box's format; argument 0 is the state's character.
  ShortText StateFormat{"0;[%0]"};
  // One character per state: their number is the number of states.
  ShortText StateChars{" X"};
  // One attribute per state, for the state's character.
  ShortText StateColors;
  // Between the box and the caption.
  ShortText Pad{" "};
  std::uint16_t State = 0;

 private:
  char StateChar() const;
  ShortText Box() const;
  // The colour of state `state`: the last one stands for the states beyond them.
  std::uint8_t ColorOfState(int state) const;
};

}  // namespace velkore
