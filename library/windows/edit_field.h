// TEdit: a one-line text the user edits in place. A click, its hot key or its trigger
// command runs the line editor over the field (Tab and Untab end it as Enter does, and
// the command that ended it goes on with the field as its sender); an accepted text
// becomes the caption and the field reports it with its Command, or Edit. A field with
// NoEdit reports the click without editing, for fields that open something else.
//
// A field the keyboard focused (kCommandEditItem) starts editing at once and keeps what
// was typed ahead. In a dialog a press elsewhere ends the edit keeping the text and goes
// on to where it was aimed, so a value typed and confirmed by a click on OK counts; the
// dialog puts its fields back when it closes otherwise. While editing, the hardware
// cursor is on where the typing goes; the field's attribute, TabEndsEdit, CommandTarget
// and UpdateCursor are put back afterwards. A field narrower than the editor's three
// columns, or off the screen, is not edited: the editor would write beyond it.
#pragma once

#include <cstdint>

#include "static_controls.h"

namespace velkore {

class TEdit;
// Follows the text while the user types it (the file dialogs enable OK as the name
// becomes acceptable); drawing in it leaves the editor's window, cursor and colour alone.
using TTypingHook = void (*)(TEdit& field, const ShortText& text);

class TEdit : public TPanel {
 public:
  TEdit(TControl* owner, const ShortText& name);
  ~TEdit() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;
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
  // The command that ended the last edit (Enter, Tab, Escape, ...); 0 when something
  // else ended it or there was none.
  std::uint16_t EndedBy = 0;
  // Called after every key of an edit with the text typed so far, and with the caption
  // when the edit ends; null for none.
  TTypingHook OnTyping = nullptr;

 private:
  // The edit, started by a click, hot key or trigger command, or by the keyboard focus.
  void RunEditor(bool by_keyboard);
  // Runs the line editor over the field; true when the text was accepted (and is now the
  // caption). `ended` is the event that ended it.
  bool EditCaption(bool by_keyboard, TEvent& ended);
  // Gives the press that ended an edit in a dialog on to where it was aimed.
  void PassOnClick(const TEvent& press);
  // Whether the field belongs to a dialog.
  bool InDialog() const;
};

}  // namespace velkore
