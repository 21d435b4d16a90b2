/*
 * Fills a list view with one directory's entries and keeps their colours and texts up to date.
 * ReadDirectory clears the list, reads the subdirectories with "*.*" and then each pattern of the
 * filter through ListGroup. ListGroup gathers its entries into a sorted group, which then joins
 * the end of the unsorted list, so directories come first and each pattern's files stay together.
 * Entries that do not fit are counted and shown on one closing note row. Each row's colours come
 * from the set chosen by its attribute bits; themes can replace those colours, and language files
 * the row texts.
 */
#include "dir_list.h"

#include <algorithm>
#include <string>

#include "application.h"
#include "dos_services.h"
#include "format_text.h"

namespace velkore {

namespace {

// A list counts its items in 16 bits.
constexpr int kMostRows = 65535;

// The normal foreground of each AttrColorSet.
constexpr std::uint8_t kSetForegrounds[kAttrColorSets] = {7, 13, 15, 12, 8, 11};
constexpr const char* kSetKeys[kAttrColorSets] = {"COLORS.NORMAL",  "COLORS.READONLY",
                                                  "COLORS.ARCHIVE", "COLORS.SYSTEM",
                                                  "COLORS.HIDDEN",  "COLORS.DIRECTORY"};

// Takes the format from the running application when there is one, else the fallback text.
ShortText ApplicationFormat(ShortText TApplication::*format, const char* fallback) {
  return Application != nullptr ? Application->*format : ShortText(fallback);
}

// The text between the first "(" and the next ")" of a filter; all of it without "(",
// nothing without ")".
ShortText FilterPatterns(const ShortText& filter) {
  ShortText patterns = filter;
  // Example: "Text (*.txt;*.doc)" finds "(" at 6, keeps "*.txt;*.doc)", finds ")" at 12 and
  // returns "*.txt;*.doc".
  const int open = PosFrom("(", patterns, 1);
  if (open > 0) patterns = patterns.Sub(open + 1, ShortText::kMaxLength);
  const int close = PosFrom(")", patterns, 1);
  return close > 0 ? patterns.Sub(1, close - 1) : ShortText();
}

// Moves each row of `group`, from its first, to the end of `items`.
void MoveRows(TListItem& group, TListItem& items) {
  while (group.First != nullptr) items.Add(group.First);
}

}  // namespace

TDirItem::TDirItem(const ShortText& name, std::uint8_t attr) : TListItem(name), Attr(attr) {}

TDirItem::~TDirItem() {
  TearDown();
}

ShortText TDirItem::ClassName(const ShortText& query) const {
  return ClassNameOf<TListItem>(*this, "TDirItem", query);
}

ShortText AttrText(std::uint8_t attr) {
  struct Letter {
    std::uint8_t bit;
    char shown;
  };
  constexpr Letter kLetters[] = {
      {kReadOnlyAttr, 'r'}, {kArchiveAttr, 'a'}, {kSystemAttr, 's'}, {kHiddenAttr, 'h'}};
  ShortText text;
  // One letter per bit in the order r, a, s, h, with "." for a clear bit: read-only and hidden
  // give "r..h".
  for (const Letter& letter : kLetters) text.Append((attr & letter.bit) != 0 ? letter.shown : '.');
  return text;
}

AttrColorSet AttrColorSetOf(std::uint8_t attr) {
  // Each later test overrides the earlier ones, so directory wins over hidden, hidden over system,
  // system over read-only, read-only over archive.
  AttrColorSet set = kSetNormal;
  if (attr & kArchiveAttr) set = kSetArchive;
  if (attr & kReadOnlyAttr) set = kSetReadOnly;
  if (attr & kSystemAttr) set = kSetSystem;
  if (attr & kHiddenAttr) set = kSetHidden;
  if (attr & kDirectoryAttr) set = kSetDirectory;
  return set;
}

bool JoinPath(const ShortText& dir, const ShortText& name, ShortText& path) {
  // On false, `path` keeps its old value.
  if (dir.Length() + name.Length() > ShortText::kMaxLength) return false;
  path = dir;
  path.Append(name.View());
  return true;
}

// What one reading of a directory gathers: the directory, the group of rows being
// sorted before they join the list, and the entries left out.
struct TDirList::Reading {
  ShortText dir;
  TDirItem group{"DIR"};
  std::uint64_t omitted = 0;
};

TDirList::TDirList(TControl* owner, const ShortText& name) : TListView(owner, name) {
  SetSorted(false);
  CurrentPath = DirWithSlash(ShortText());
  for (int set = 0; set < kAttrColorSets; ++set) {
    // The normal colour keeps the list's background nibble and takes the set's foreground: a
    // normal 0x17 becomes 0x18 for hidden entries.
    std::uint16_t(&colors)[5] = AttrColors[set];
    std::copy(std::begin(ItemColors), std::end(ItemColors), colors);
    colors[kColorNormal] =
        static_cast<std::uint16_t>((ItemColors[kColorNormal] & 0xF0) | kSetForegrounds[set]);
    // The directories keep the list's own hover, pressed and selected bars.
    if (set != kSetDirectory) {
      std::uint16_t base[5];
      std::copy(std::begin(colors), std::end(colors), base);
      // The other states are worked out again from the changed normal colour, on a copy because
      // the target is overwritten.
      DeriveRowColors(base, colors);
    }
  }
}

TDirList::~TDirList() {
  TearDown();
}

ShortText TDirList::ClassName(const ShortText& query) const {
  return ClassNameOf<TListView>(*this, "TDirList", query);
}

std::uint8_t TDirList::GetItemColor(const TListItem* item, int column, int state) const {
  if (item == nullptr || !item->IsA("TDirItem"))
    return TListView::GetItemColor(item, column, state);
  const auto& row = static_cast<const TDirItem&>(*item);
  // Rows that are not TDirItem, such as sub-items, use the list's own colours.
  return static_cast<std::uint8_t>(AttrColors[AttrColorSetOf(row.Attr)][RowColorSlot(state)]);
}

void TDirList::ApplyLanguage(TConfigFile& file) {
  TListView::ApplyLanguage(file);
  const auto key = [this](const char* suffix) {
    ShortText k = GetPath();
    AppendCapped(k, suffix);
    return k;
  };
  MoreText = file.GetValue(key(".MORE"), MoreText);
  if (ColumnCount == 0) return;
  // The parent and subdirectory texts only appear in the column that DirectoryRow adds when there
  // are columns.
  ParentText = file.GetValue(key(".PARENT"), ParentText);
  SubdirText = file.GetValue(key(".SUBDIR"), SubdirText);
}

void TDirList::ApplyTheme(TConfigFile& file) {
  TListView::ApplyTheme(file);
  // Without columns, the attribute colour sets are left as the constructor made them.
  if (ColumnCount == 0) return;
  for (int set = 0; set < kAttrColorSets; ++set)
    ReadRowColors(file, kSetKeys[set], AttrColors[set]);
}

void TDirList::ReadDirectory(const ShortText& path) {
  Clear();
  if (ColumnCount > 0) {
    int others = 0;
    for (int i = 1; i < ColumnCount; ++i) others += Columns[i].Width;
    // The first column takes what the others leave, less one cell, and never goes below 0: width
    // 40 with columns of 10 and 5 gives 24.
    Columns[0].Width = static_cast<std::int16_t>(std::max(Width() - 1 - others, 0));
  }
  Reading reading;
  reading.group.Sorted = true;
  reading.dir = DirWithSlash(path);
  CurrentPath = reading.dir;
  ListGroup(reading, "*.*", true);
  ShortText patterns = FilterPatterns(Filter);
  while (!patterns.Empty()) ListGroup(reading, SplitFirst(";", patterns), false);
  if (reading.omitted > 0) AddNote(reading.omitted);
  Realign();
  Redraw();
}

void TDirList::ListGroup(Reading& reading, const ShortText& pattern, bool directories) {
  ShortText searched;
  if (!JoinPath(reading.dir, pattern, searched)) return;
  SearchRec rec;
  // FindFirst and FindNext report through DosError; the loop ends at the first nonzero value.
  for (FindFirst(searched, kAnyFile, rec); DosError == 0; FindNext(rec)) {
    const bool directory = (rec.Attr & kDirectoryAttr) != 0;
    if (directory != directories || rec.Name == ShortText(".")) continue;
    const bool parent = rec.Name == ShortText("..");
    // A directory path of 3 characters or fewer, such as a drive root, gets no ".." row.
    if (parent && reading.dir.Length() <= 3) continue;
    // A directory's path takes a "\" after the name.
    const int room = ShortText::kMaxLength - (directory ? 1 : 0);
    // The count covers rows already in the list and rows still waiting in the group, so the list
    // never grows past the 16-bit limit.
    if (rec.NameCut || reading.dir.Length() + rec.Name.Length() > room ||
        Items.Count + reading.group.Count >= kMostRows) {
      ++reading.omitted;
      continue;
    }
    // The group is sorted, so rows are ordered as they are added, and MoveRows keeps that order.
    reading.group.Add(directory ? DirectoryRow(rec, parent) : FileRow(reading.dir, rec));
  }
  MoveRows(reading.group, Items);
}

TDirItem* TDirList::DirectoryRow(const SearchRec& rec, bool parent) const {
  auto* row = new TDirItem(rec.Name, rec.Attr);
  if (ColumnCount > 0) row->Add(new TListItem(parent ? ParentText : SubdirText));
  return row;
}

TDirItem* TDirList::FileRow(const ShortText& dir, const SearchRec& rec) const {
  const bool hidden = (rec.Attr & kHiddenAttr) != 0;
  // A hidden file is shown in lower case when that spelling opens the same file.
  auto* row = new TDirItem(hidden ? HiddenName(dir, rec.Name) : rec.Name, rec.Attr);
  for (const ShortText& text : {FormatSize(rec.FullSize), AttrText(rec.Attr), FormatDate(rec.Time),
                                FormatTime(rec.Time), FormatWhen(rec.Time)})
    row->Add(new TListItem(text));
  return row;
}

ShortText TDirList::HiddenName(const ShortText& dir, const ShortText& name) {
  const ShortText lower = LowerCase(name);
  // A name that is already lower case needs no lookup.
  if (lower == name) return name;
  // Names are looked up with an exact spelling first: when another entry is spelled
  // the lower-case way, that spelling would open it instead.
  ShortText as_shown, as_found;
  JoinPath(dir, lower, as_shown);
  JoinPath(dir, name, as_found);
  return SameFile(as_shown, as_found) ? lower : name;
}

void TDirList::AddNote(std::uint64_t omitted) {
  // The note takes the last row when the list is full.
  if (Items.Count >= kMostRows) {
    TListItem* last = Items.Last;
    Items.Remove(last);
    delete last;
    ++omitted;
  }
  const ShortText count = GroupDigits(ShortText(std::to_string(omitted)));
  // MoreText takes the grouped count as its first argument.
  auto* note = new TDirItem(FormatText(MoreText, {count}));
  note->Note = true;
  Items.Add(note);
}

ShortText TDirList::GetDirectory() const {
  return CurrentPath;
}

void TDirList::SetFilter(const ShortText& text) {
  // An unchanged filter does not read the directory again.
  if (text == Filter) return;
  Filter = text;
  ReadDirectory(CurrentPath);
}

ShortText TDirList::FormatSize(std::uint64_t size) const {
  return GroupDigits(ShortText(std::to_string(size)));
}

ShortText TDirList::FormatDate(std::uint32_t time) const {
  DateTime dt;
  UnpackTime(time, dt);
  return FormatText(ApplicationFormat(&TApplication::FileDateFormat, kDefaultFileDateFormat),
                    {std::int32_t{dt.Year}, std::int32_t{dt.Month}, std::int32_t{dt.Day}});
}

ShortText TDirList::FormatTime(std::uint32_t time) const {
  DateTime dt;
  UnpackTime(time, dt);
  const std::int32_t hour = dt.Hour;
  // Midnight and noon show as 12: hour 0 gives 12, 13 gives 1, 12 gives 12.
  const std::int32_t hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return FormatText(ApplicationFormat(&TApplication::FileTimeFormat, kDefaultFileTimeFormat),
                    {hour, hour12, std::int32_t{dt.Min}, std::int32_t{dt.Sec}, hour >= 12});
}

ShortText TDirList::FormatWhen(std::uint32_t time) const {
  DateTime dt;
  UnpackTime(time, dt);
  std::uint16_t year, month, day, day_of_week;
  GetDate(year, month, day, day_of_week);
  // An entry changed today shows its time, any other its date.
  const bool today = dt.Year == year && dt.Month == month && dt.Day == day;
  return today ? FormatTime(time) : FormatDate(time);
}

}  // namespace velkore
