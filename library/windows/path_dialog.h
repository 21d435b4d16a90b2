// Picking a directory. TDirDropList offers the current directory of every local hard
// drive and collects the paths typed into it; TPathDialog puts it over a directory list
// (directories only) with OK, Cancel and Make Dir. A path typed or picked is read at
// once; a click on a directory row shows its path, a double click or Enter opens it, and
// Make Dir makes the typed path and reads it. The file dialogs build on this dialog.
#pragma once

#include <cstdint>

#include "dialog.h"
#include "dir_list.h"
#include "drop_list.h"
#include "message_box.h"

namespace velkore {

class TDirDropList : public TDropList {
 public:
  TDirDropList(TControl* owner, const ShortText& name);
  ~TDirDropList() override;

  ShortText ClassName(const ShortText& query) const override;
};

// `owner`, after making `attr` the text attribute: an embedded control takes its
// colours from the attribute it is created in, before its owner's constructor body runs.
TControl* CreatedIn(std::uint8_t attr, TControl* owner);

class TPathDialog : public TDialog {
 public:
  TPathDialog(TControl* owner, const ShortText& name);
  ~TPathDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void HandleEvent(TEvent& e) override;
  void BeforeShow() override;

  // Slots after those of TWindow.
  virtual void SetDirectory(const ShortText& path);
  virtual ShortText GetDirectory() const;
  // Make Dir is offered while the typed path does not exist, OK while it is a directory.
  virtual void UpdateButtons();
  virtual void RefreshList();

  // Declared in the order they are created, which is their order in the dialog's list.
  TButton CancelButton{CreatedIn(0x2E, this), "BUTTON.Cancel"};
  TButton OkButton{CreatedIn(0x2E, this), "BUTTON.OK"};
  TButton MakeDirButton{CreatedIn(0x4E, this), "BUTTON.MAKEDIR"};
  TDirDropList PathList{CreatedIn(0x1E, this), "PATH"};
  TDirList DirList{CreatedIn(0x1E, this), "DIRECTORY"};

 protected:
  // The row a click or Enter chose, or null (none, or the row that only counts entries).
  const TDirItem* ChosenRow() const;

 private:
  // The path a chosen row leads to: its parent for "..", the directory within for any
  // other name; empty when there is none or it would not fit a path.
  ShortText RowPath() const;
  // Shows the chosen row's directory in the path list (or the directory read, when the
  // row leads to none) and, for `read`, lists it.
  void OpenRow(bool read);
  // Tells why Make Dir failed: the list staying empty would leave the user guessing.
  void ShowMakeDirFailed(const ShortText& path, std::uint16_t code);

  TMessageBox* MakeDirFailedBox = nullptr;
};

// The help paragraphs on the path list and on Make Dir, each followed by an empty line
// but the last, for the dialogs that have them.
void AddPathListHelp(TControl& dialog);
void AddMakeDirHelp(TControl& dialog);

// Whether anything is at `path`, which may end in "\": a search for such a path finds
// nothing, so the directory is asked for without it and as a directory.
bool SomethingAt(const ShortText& path);

// Whether `e` is one of the commands `a` and `b` sent by `sender`.
bool CommandFrom(const TEvent& e, std::uint16_t a, std::uint16_t b, const void* sender);

}  // namespace velkore
