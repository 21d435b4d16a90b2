// TEdit: a one-line text the user edits in place. A click, its hot key or its trigger
// command runs the line editor over the field (Tab and Untab end it as Enter does, and
// the command that ended it goes on with the field as its sender); an accepted text
// becomes the caption and the field reports it with its Command, or Edit. A field with
// NoEdit reports the click without editing, for fields that open something else.
#pragma once

#include <cstdint>

#include "static_controls.h"

namespace velkore {

inline constexpr std::uint16_t kCommandEdit = 0x0509;

class TEdit : public TPanel {
 public:
  TEdit(TControl* owner, const ShortText& name);
  ~TEdit() override;

  ShortText ClassName(const ShortText& query) const override;
  void Trigger() override;
  void Draw() override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TPanel.
  virtual void SetNoEdit(bool value);
  virtual bool GetNoEdit() const;

  // The longest text the editor lets the user make (a longer caption the program set
  // stays as it is, but no character can be added to it).
  std::uint16_t MaxLength = 255;
  // The attribute of the field while it is being edited.
  std::uint16_t EditColor = 0;
  bool NoEdit = false;

 private:
  // Runs the line editor over the field; true when the text was accepted (and is now the
  // caption).
  bool EditCaption();
};

}  // namespace velkore
