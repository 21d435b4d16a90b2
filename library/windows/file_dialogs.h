// The open and save dialogs: the path dialog with a file name field, a read-only drop
// list of filters ("Fonts (*.FNT;*.TXT)") and the directory list in six columns (name,
// size, attributes, date, time, when). The open dialog takes only a file that exists;
// the save dialog any name in an existing directory, and keeps Make Dir. A name typed
// with "*" or "?" becomes a filter of its own ("Other Files (*.TXT)"). OK is enabled
// only for an acceptable name (its path with the directory within 255 characters, no
// directory, and for the open dialog an existing file), and GetFileName then gives the
// full path. They open with the keyboard in the name field. OK follows the name as it
// is typed, not only once the edit ends, and Tab goes from the name to OK, so the way
// to it is plain at every key; Enter there presses OK when the name is acceptable, and
// Enter on a file row of the keyboard-focused list names the file and presses OK (a
// double click only names it). The read-only filter field is not put back on Cancel: it
// shows a choice, not typing.
#pragma once

#include "edit_field.h"
#include "path_dialog.h"

namespace velkore {

class TFileDialog : public TPathDialog {
 public:
  TFileDialog(TControl* owner, const ShortText& name);
  ~TFileDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void HandleEvent(TEvent& e) override;
  void ApplyLanguage(TConfigFile& file) override;
  void UpdateButtons() override;
  void RefreshList() override;

  // Slots after those of TPathDialog.
  // A filter already listed is not added again; the first one added is put in force.
  virtual void AddFilter(const ShortText& text);
  // The directory and the name; empty when the name is not acceptable (see OK) or the
  // whole would not fit a path.
  virtual ShortText GetFileName();
  virtual void SetFileName(const ShortText& name);

  TEdit FileNameEdit{CreatedIn(0x1B, this), "FILENAME"};
  TDropList FilterList{CreatedIn(0x1A, this), "FILTER"};
  bool MustExist = true;

 private:
  // The typed directory and `name`, when they fit a path together.
  bool ChosenPath(const ShortText& name, ShortText& path);
  // Whether OK takes `name` in the typed directory.
  bool Acceptable(const ShortText& name);
  void UseWildcardFilter(const ShortText& name);
  // Presses OK ("Open", "Save As") when the name is one it takes.
  void ChooseIfAcceptable();
};

class TOpenDialog : public TFileDialog {
 public:
  TOpenDialog(TControl* owner, const ShortText& name);
  ~TOpenDialog() override;
  ShortText ClassName(const ShortText& query) const override;
};

class TSaveDialog : public TFileDialog {
 public:
  TSaveDialog(TControl* owner, const ShortText& name);
  ~TSaveDialog() override;
  ShortText ClassName(const ShortText& query) const override;
};

}  // namespace velkore
