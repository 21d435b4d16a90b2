/*
 * Open and Save dialogs built on the path dialog, adding a file-name field, a filter drop-list and
 * a six-column directory list. OK is enabled only while the typed name is Acceptable, and the
 * field's OnTyping hook re-checks this at each key. A name containing wildcards becomes an "Other
 * Files (...)" filter and re-reads the list instead of being chosen. A filter change refreshes the
 * listing, and Enter in the field, or Enter on a file row, triggers OK when it is enabled.
 * TOpenDialog hides the make-directory button and widens the two lists into its room, while
 * TSaveDialog accepts names of files that do not exist yet.
 */
#include "file_dialogs.h"

#include "application.h"
#include "dos_services.h"

namespace velkore {

namespace {

struct ColumnLayout {
  const char* caption;
  std::int16_t width;
  std::uint8_t align;
};

// The name column's width is what the others leave, worked out at every read.
constexpr ColumnLayout kColumns[] = {{"FILE NAME", 0, kAlignLeft}, {"SIZE", 13, kAlignRight},
                                     {"ATTR", 0, kAlignCenter},    {"DATE", 0, kAlignRight},
                                     {"TIME", 0, kAlignRight},     {"WHEN", 9, kAlignRight}};

// Either '*' or '?' anywhere in the name counts.
bool HasWildcard(const ShortText& name) {
  return name.View().find_first_of("*?") != std::string_view::npos;
}

void AddFilterHelp(TControl& dialog) {
  AddHelpLines(dialog,
               {"The filter list can be used filter the directory listings by file types.",
                "They will be sorted in the order listed. Also, if a filename is entered manually",
                "that contains wildcards, it will be added as a user filter.", ""});
}

// Only the width grows; the position and height stay.
TRect Widened(const TRect& rect, int columns) {
  TRect wider = rect;
  wider.Width = static_cast<std::int16_t>(wider.Width + columns);
  return wider;
}

}  // namespace

TFileDialog::TFileDialog(TControl* owner, const ShortText& name) : TPathDialog(owner, name) {
  FileNameEdit.SetAutoDispose(false);
  FilterList.SetAutoDispose(false);
  SetTitle("File Dialog");
  SetDesignBounds(TRect{1, 1, 60, 20});
  Style = 0;
  SetMargins(TMargins{});
  OkButton.SetEnabled(false);
  // The name field sits three rows from the bottom and leaves 20 columns of the width free.
  TRect r{3, static_cast<std::int16_t>(Height() - 3), static_cast<std::int16_t>(Width() - 20), 1};
  FileNameEdit.SetDesignBounds(r);
  FileNameEdit.SetAnchors(kAnchorLeft | kAnchorRight | kAnchorBottom);
  FilterList.SetSorted(false);
  r.Y = static_cast<std::int16_t>(r.Y - 2);
  // The filter list is designed 8 rows high two rows above the name field, so as a drop list it
  // shows one row and drops 7.
  r.Height = 8;
  FilterList.SetDesignBounds(r);
  FilterList.SetAnchors(kAnchorLeft | kAnchorRight | kAnchorBottom);
  // The filter cannot be typed; clicking it opens its list.
  FilterList.SetNoEdit(true);
  // The user's first move is to name the file, the next to press OK: it follows the name
  // as it is typed, and Tab goes there from the name.
  InitialFocus = &FileNameEdit;
  // The hook is a plain function pointer, so the lambda captures nothing and reaches the dialog
  // through the field's parent.
  FileNameEdit.OnTyping = [](TEdit& field, const ShortText& text) {
    auto& dialog = static_cast<TFileDialog&>(*field.ParentControl());
    dialog.OkButton.SetEnabled(dialog.Acceptable(text));
  };
  TabLeader = &FileNameEdit;
  TabFollower = &OkButton;
  TRect list = DirList.Bounds;
  // Four rows are taken from the directory list to make room for the filter and name rows.
  list.Height = static_cast<std::int16_t>(list.Height - 4);
  DirList.SetDesignBounds(list);
  DirList.SetColumns(6);
  for (int i = 0; i < 6; ++i) {
    TListColumn& column = DirList.Columns[i];
    // Each column caption is copied from the table onto the heap.
    column.Caption = NewHeapString(kColumns[i].caption);
    column.Width = kColumns[i].width;
    column.Align = kColumns[i].align;
  }
}

TFileDialog::~TFileDialog() {
  TearDown();
}

ShortText TFileDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TPathDialog>(*this, "TFileDialog", query);
}

void TFileDialog::Done() {
  FilterList.Done();
  FileNameEdit.Done();
  TPathDialog::Done();
}

void TFileDialog::AddFilter(const ShortText& text) {
  FilterList.AddItem(text);
  // Only the first filter added fills the empty field with the list's selection.
  if (FilterList.GetText().Empty()) FilterList.UpdateFromList();
}

bool TFileDialog::ChosenPath(const ShortText& name, ShortText& path) {
  // This returns false when the directory and name together would not fit in a text.
  return JoinPath(DirWithSlash(PathList.GetText()), name, path);
}

bool TFileDialog::Acceptable(const ShortText& name) {
  // "*.txt" fails on its wildcard, and a name of an existing subdirectory fails on
  // DirExists(path). An Open dialog also rejects a name whose file is missing.
  ShortText path;
  // A directory is no file to open or to write, whatever the dialog.
  return !name.Empty() && !HasWildcard(name) && ChosenPath(name, path) &&
         DirExists(PathList.GetText()) && !DirExists(path) && (!MustExist || FileExists(path));
}

ShortText TFileDialog::GetFileName() {
  ShortText path;
  if (!ChosenPath(FileNameEdit.GetCaption(), path)) return ShortText();
  // An Open dialog returns an empty text when the file no longer exists.
  return !MustExist || FileExists(path) ? path : ShortText();
}

void TFileDialog::SetFileName(const ShortText& name) {
  // A wildcard pattern becomes a filter, not a file name.
  if (HasWildcard(name)) {
    UseWildcardFilter(name);
    return;
  }
  FileNameEdit.SetCaption(name);
  UpdateButtons();
}

void TFileDialog::UseWildcardFilter(const ShortText& name) {
  ShortText filter("Other Files (");
  // " *.bas " becomes "Other Files (*.BAS)", which SetText also selects if a filter of that name
  // is listed.
  AppendCapped(filter, UpperCase(Trim(name)));
  filter.Append(')');
  FilterList.SetText(filter);
  FileNameEdit.SetCaption(ShortText());
  RefreshList();
  UpdateButtons();
}

void TFileDialog::UpdateButtons() {
  const ShortText typed = PathList.GetText();
  // A directory can be made only where nothing exists at the typed path.
  MakeDirButton.SetEnabled(!SomethingAt(typed));
  OkButton.SetEnabled(Acceptable(FileNameEdit.GetCaption()));
}

void TFileDialog::RefreshList() {
  // The directory list takes the filter before the base refresh runs.
  DirList.Filter = FilterList.GetText();
  BeginUpdate();
  TPathDialog::RefreshList();
  EndUpdate();
}

void TFileDialog::HandleEvent(TEvent& e) {
  // The branches test this copy, because the base handler may already have cleared e.
  const TEvent arrived = e;
  TPathDialog::HandleEvent(e);
  // Either command counts, but only when it comes from the filter list.
  if (CommandFrom(arrived, kCommandEdit, kCommandDropList, &FilterList)) {
    ClearEvent(e);
    RefreshList();
  } else if (CommandFrom(arrived, kCommandEdit, kCommandDropList, &FileNameEdit)) {
    ClearEvent(e);
    const ShortText typed = FileNameEdit.GetCaption();
    if (HasWildcard(typed)) {
      UseWildcardFilter(typed);
    } else {
      UpdateButtons();
      // A name typed and ended with Enter is the choice.
      const std::uint16_t key = FileNameEdit.EndedBy;
      if (key == kCommandEnter || key == kCommandReturn) ChooseIfAcceptable();
    }
  } else if (CommandFrom(arrived, kCommandListView, kCommandListViewDouble, &DirList)) {
    const TDirItem* row = ChosenRow();
    ShortText path;
    // Only a row whose joined path is an existing file names a file; directory rows, and any row
    // whose path does not fit, empty the field.
    const bool file =
        row != nullptr && JoinPath(GetDirectory(), row->GetName(), path) && FileExists(path);
    FileNameEdit.SetCaption(file ? row->GetName() : ShortText());
    ClearEvent(e);
    UpdateButtons();
    // Enter on a file row chooses it; a double click only names it, as it always has.
    const bool by_key = Application != nullptr && Application->KeyFocus && DirList.IsFocused();
    if (file && by_key && arrived.Message.Command == kCommandListViewDouble) ChooseIfAcceptable();
  }
}

void TFileDialog::ChooseIfAcceptable() {
  // When OK is disabled, an unacceptable name does nothing.
  if (OkButton.GetEnabled()) OkButton.Trigger();
}

void TFileDialog::ApplyLanguage(TConfigFile& file) {
  TPathDialog::ApplyLanguage(file);
  // The filters come from the language key path + ".FILTERS", one child entry per filter, in
  // order. When the key is absent, the built-in filters stay.
  ShortText key = GetPath();
  AppendCapped(key, ".FILTERS");
  const TListItem* filters = file.FindKey(key);
  if (filters == nullptr) return;
  FilterList.Clear();
  // The field is emptied first, so the first filter added fills it again.
  FilterList.SetText(ShortText());
  for (const TListItem* filter = filters->First; filter != nullptr; filter = filter->Next)
    AddFilter(filter->GetName());
  FilterList.UpdateFromList();
}

TOpenDialog::TOpenDialog(TControl* owner, const ShortText& name) : TFileDialog(owner, name) {
  SetTitle("Open File");
  OkButton.Caption = "Open";
  MakeDirButton.SetVisible(false);
  // The two take the room of the hidden button.
  TRect path = Widened(PathList.Bounds, 14);
  path.Height = 10;
  PathList.SetDesignBounds(path);
  DirList.SetDesignBounds(Widened(DirList.Bounds, 14));
  SetHelpLines(*this, {"This is a standard \"Open File\" dialog box.", ""});
  AddPathListHelp(*this);
  AddFilterHelp(*this);
}

TOpenDialog::~TOpenDialog() {
  TearDown();
}

ShortText TOpenDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TFileDialog>(*this, "TOpenDialog", query);
}

TSaveDialog::TSaveDialog(TControl* owner, const ShortText& name) : TFileDialog(owner, name) {
  SetTitle("Save File As");
  // A file that does not exist yet may be named, so that a new one can be saved.
  MustExist = false;
  OkButton.Caption = "Save As";
  SetHelpLines(*this, {"This is a standard \"Save File As\" dialog box.", ""});
  AddPathListHelp(*this);
  AddMakeDirHelp(*this);
  AddHelpLines(*this, {""});
  AddFilterHelp(*this);
}

TSaveDialog::~TSaveDialog() {
  TearDown();
}

ShortText TSaveDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TFileDialog>(*this, "TSaveDialog", query);
}

}  // namespace velkore
