/*
 * Keeps the typed path in PathList and the listing in DirList in step. A path typed or picked is
 * normalised, added to the drop list and read into DirList. A click on a directory row puts that
 * row's path into the edit, and a double click also reads it. Make Dir makes the typed path and
 * then posts an edit command from PathList, so the path goes through the same read. UpdateButtons
 * follows each of these steps and enables Make Dir and OK from what exists at the typed path.
 */
#include "path_dialog.h"

#include "dos_services.h"
#include "error_texts.h"
#include "list_view.h"
#include "text_screen.h"

namespace velkore {

namespace {

// A drive whose current directory the path list offers: there, fixed and local.
bool LocalHardDrive(int drive) {
  return DriveValid(drive) && !DriveRemovable(drive) && !DriveIsCDROM(drive) && !DriveRemote(drive);
}

// "D:", the way to name a drive's current directory.
ShortText DriveName(int drive) {
  ShortText name;
  // Drives are numbered from 1, so drive 3 gives "C:".
  name.Append(static_cast<char>('A' + drive - 1));
  name.Append(':');
  return name;
}

}  // namespace

void AddPathListHelp(TControl& dialog) {
  AddHelpLines(dialog,
               {"You may use the dropdown path list to select one of the systems current",
                "active directories. Or, you may type in one for direct access. Also,",
                "recently entered paths are stored into the list for quick selection.", ""});
}

void AddMakeDirHelp(TControl& dialog) {
  AddHelpLines(dialog, {"When a specified directory does not exist, the Make Dir button will",
                        "become available. "});
}

bool SomethingAt(const ShortText& path) {
  // "C:\DOS\" is looked for as "C:\DOS" and also as a directory with its slash.
  return PathExists(StripTrailingSlash(path)) || DirExists(path);
}

bool CommandFrom(const TEvent& e, std::uint16_t a, std::uint16_t b, const void* sender) {
  return e.What == EventCommand && (e.Message.Command == a || e.Message.Command == b) &&
         SentBy(e, sender);
}

TControl* CreatedIn(std::uint8_t attr, TControl* owner) {
  // Changing the attribute is the side effect that matters. The owner comes back unchanged, so the
  // call can sit inside a member initializer.
  TextAttr = attr;
  return owner;
}

TDirDropList::TDirDropList(TControl* owner, const ShortText& name) : TDropList(owner, name) {
  // Sorting is switched on before the drives are added, so they are listed in order.
  SetSorted(true);
  for (int drive = 1; drive <= 26; ++drive)
    if (LocalHardDrive(drive)) AddItem(DirWithSlash(DriveName(drive)));
  Edit.SetCaption(DirWithSlash(ShortText()));
}

TDirDropList::~TDirDropList() {
  TearDown();
}

ShortText TDirDropList::ClassName(const ShortText& query) const {
  return ClassNameOf<TDropList>(*this, "TDirDropList", query);
}

TPathDialog::TPathDialog(TControl* owner, const ShortText& name) : TDialog(owner, name) {
  for (TControl* part : std::initializer_list<TControl*>{&CancelButton, &OkButton, &MakeDirButton,
                                                         &PathList, &DirList})
    part->SetAutoDispose(false);
  SetTitle("Select Directory");
  SetDesignBounds(MakeRect(1, 1, 42, ScreenRows() - 2));
  Style = 0;
  SetMargins(TMargins{});
  SetAnchors(kAnchorTop | kAnchorBottom);
  // Buttons are 12 cells wide, 15 cells in from the right. Cancel sits 3 rows up from the bottom,
  // OK two rows above Cancel, and Make Dir at row 3 in the same column.
  TRect r = MakeRect(Width() - 15, Height() - 3, 12, 1);
  const auto place = [&r](TButton& button, std::uint16_t anchors, const char* caption,
                          std::uint16_t command) {
    button.SetDesignBounds(r);
    button.SetAnchors(anchors);
    button.Caption = caption;
    button.Command = command;
  };
  place(CancelButton, kAnchorRight | kAnchorBottom, "Cancel", kCommandCancel);
  r.Y = static_cast<std::int16_t>(r.Y - 2);
  place(OkButton, kAnchorRight | kAnchorBottom, "Ok", kCommandOk);
  r.Y = 3;
  place(MakeDirButton, kAnchorRight | kAnchorTop, "Make Dir", kCommandMakeDir);
  MakeDirButton.SetEnabled(false);
  // The path list stops short of the Make Dir column. The directory list starts two rows below the
  // path list, with the same width.
  PathList.SetDesignBounds(MakeRect(3, 3, r.X - 5, 10));
  PathList.SetAnchors(kAnchorLeft | kAnchorRight | kAnchorTop);
  DirList.SetDesignBounds(MakeRect(3, 5, PathList.Width(), Height() - 7));
  DirList.SetAnchors(kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom);
  DirList.Filter = ShortText();
  SetHelpLines(*this, {"This is a standard directory selection dialog box.", ""});
  AddPathListHelp(*this);
  AddMakeDirHelp(*this);
}

TPathDialog::~TPathDialog() {
  TearDown();
}

ShortText TPathDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TPathDialog", query);
}

void TPathDialog::Done() {
  // The parts are finished in the reverse of their creation order, before the dialog itself.
  DirList.Done();
  PathList.Done();
  MakeDirButton.Done();
  OkButton.Done();
  CancelButton.Done();
  TDialog::Done();
}

void TPathDialog::SetDirectory(const ShortText& path) {
  // Trimming and adding a trailing slash make "C:\DOS" and " C:\DOS\" the same path.
  const ShortText dir = DirWithSlash(Trim(path));
  BeginUpdate();
  DirList.Lock();
  PathList.Edit.SetCaption(dir);
  PathList.AddItem(dir);
  PathList.Redraw();
  DirList.ReadDirectory(dir);
  DirList.Unlock();
  UpdateButtons();
  EndUpdate();
}

ShortText TPathDialog::GetDirectory() const {
  return DirList.GetDirectory();
}

void TPathDialog::UpdateButtons() {
  const ShortText typed = PathList.GetText();
  // Make Dir is enabled only when nothing at all is at the path, so a file of that name disables
  // both buttons.
  MakeDirButton.SetEnabled(!SomethingAt(typed));
  OkButton.SetEnabled(DirExists(typed));
}

void TPathDialog::RefreshList() {
  DirList.ReadDirectory(PathList.GetText());
}

void TPathDialog::BeforeShow() {
  TDialog::BeforeShow();
  // The list is read again each time the dialog is shown, so it reflects changes on disk since it
  // was last open.
  RefreshList();
}

const TDirItem* TPathDialog::ChosenRow() const {
  const TListItem* row = DirList.GetSelected();
  // The class is checked before the static_cast; a row of any other class counts as no choice.
  if (row == nullptr || !row->IsA("TDirItem")) return nullptr;
  const auto* chosen = static_cast<const TDirItem*>(row);
  return chosen->Note ? nullptr : chosen;
}

ShortText TPathDialog::RowPath() const {
  const ShortText dir = GetDirectory();
  // Without a selection the directory itself; the counting row leads nowhere.
  if (DirList.GetSelected() == nullptr) return dir;
  const TDirItem* row = ChosenRow();
  if (row == nullptr) return ShortText();
  if (row->NameView() == "..") {
    // The trailing slash is dropped and the path cut at the last backslash, keeping the root's
    // slash. "C:\DOS\UTIL\" gives 7, cut to 6, so the result is "C:\DOS"; "C:\DOS\" gives 3, which
    // is kept, so the result is "C:\".
    const ShortText up = dir.Sub(1, dir.Length() - 1);
    int cut = LastPos("\\", up);
    if (cut > 3) --cut;
    return dir.Sub(1, cut);
  }
  ShortText path;
  // When the joined path would not fit, the result is empty and OpenRow falls back to the
  // directory that was read.
  return JoinPath(dir, row->GetName(), path) ? path : ShortText();
}

void TPathDialog::OpenRow(bool read) {
  const ShortText path = RowPath();
  if (path.Empty() || !DirExists(path)) {
    PathList.Edit.SetCaption(GetDirectory());
    PathList.Redraw();
    return;
  }
  // The edit is rewritten only when its text differs, which saves a redraw.
  if (!(PathList.GetText() == DirWithSlash(path))) {
    PathList.Edit.SetCaption(DirWithSlash(path));
    PathList.Redraw();
  }
  if (read) {
    BeginUpdate();
    DirList.ReadDirectory(path);
    EndUpdate();
  }
  UpdateButtons();
}

void TPathDialog::ShowMakeDirFailed(const ShortText& path, std::uint16_t code) {
  ShortText text(" \rThe directory could not be made:\r");
  AppendCapped(text, path);
  AppendCapped(text, "\r \r");
  AppendCapped(text, ErrorText(code));
  ShowFailure(this, MakeDirFailedBox, "DIALOG.MAKEDIRFAILED", "Directory Not Made", text);
}

void TPathDialog::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && e.Message.Command == kCommandMakeDir) {
    ClearEvent(e);
    // A nonzero code is the failure, and ErrorText turns it into words for the box.
    if (const std::uint16_t code = MakeDirTree(PathList.GetText()); code != 0) {
      ShowMakeDirFailed(PathList.GetText(), code);
    }
    // The edit command is posted whether or not the directory was made, so the typed path is read
    // either way and the buttons are brought up to date.
    PutCommand(kCommandEdit, &PathList);
  } else if (CommandFrom(e, kCommandEdit, kCommandDropList, &PathList)) {
    ClearEvent(e);
    BeginUpdate();
    SetDirectory(DirWithSlash(PathList.GetText()));
    UpdateButtons();
    EndUpdate();
  } else if (CommandFrom(e, kCommandListView, kCommandListViewDouble, &DirList)) {
    // A single click only shows the path; a double click or Enter also lists the directory.
    const bool read = e.Message.Command == kCommandListViewDouble;
    ClearEvent(e);
    OpenRow(read);
  }
  // Every event, including a cleared one, still goes on to the dialog.
  TDialog::HandleEvent(e);
}

}  // namespace velkore
