// TDirList: the contents of one directory in a list view. Subdirectories come first, in
// name order (".." first of all, except in a drive's root), then the files each pattern
// of the filter finds, one group per pattern, each in name order; a hidden file's name is
// shown in lower case. With columns a file's row shows its size, attribute text
// ("rash", a dot for each absent bit), date, time and "when" (the time for today's
// files, the date for older ones), and every row takes the colours of its attribute.
//
// Host names reach the list through the DOS layer's code page 437 spelling, so every
// name listed opens the same file when given back. A name that would not fit a path
// (its spelling longer than a text, or the directory's path and the name together) is
// left out rather than cut into the name of another file; so are the entries past the
// 65,535 rows a list counts. The last row then says how many were left out ("<N entries
// not listed>", language key path + ".MORE"); it names no entry (Note), so no dialog
// takes it for one. A size is shown whole from the search's 64-bit FullSize. A hidden
// name keeps its spelling when the lower-case one would open another file.
#pragma once

#include <cstdint>

#include "dos_services.h"
#include "list_view.h"

namespace velkore {

// One entry of a directory: its DOS attribute bits beside its name.
class TDirItem : public TListItem {
 public:
  explicit TDirItem(const ShortText& name, std::uint8_t attr = 0);
  ~TDirItem() override;

  ShortText ClassName(const ShortText& query) const override;

  std::uint8_t Attr = 0;
  // The row that tells how many entries were left out: it names no entry, so nothing
  // may take its text for a file or directory name.
  bool Note = false;
};

// The colour sets of AttrColors, in the order of its theme keys.
enum AttrColorSet { kSetNormal, kSetReadOnly, kSetArchive, kSetSystem, kSetHidden, kSetDirectory };
inline constexpr int kAttrColorSets = 6;

// The "rash" text of a file's attributes: read-only, archive, system, hidden, each "."
// when absent.
ShortText AttrText(std::uint8_t attr);
// The set a row of these attributes is drawn in: the later test wins, so a hidden
// read-only file is HIDDEN and any directory DIRECTORY.
AttrColorSet AttrColorSetOf(std::uint8_t attr);
// `dir` (ending in "\") followed by `name`, or false when the whole would not fit a text
// (cut, it would name another file or none).
bool JoinPath(const ShortText& dir, const ShortText& name, ShortText& path);

class TDirList : public TListView {
 public:
  TDirList(TControl* owner, const ShortText& name);
  ~TDirList() override;

  ShortText ClassName(const ShortText& query) const override;
  std::uint8_t GetItemColor(const TListItem* item, int column, int state) const override;
  void ApplyLanguage(TConfigFile& file) override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TListView.
  virtual void ReadDirectory(const ShortText& path);
  virtual ShortText GetDirectory() const;
  virtual void SetFilter(const ShortText& text);
  // The whole size, grouped: a file of 2 GiB or more shows its true size, never the
  // negative number 32 signed bits would make of it.
  virtual ShortText FormatSize(std::uint64_t size) const;
  virtual ShortText FormatDate(std::uint32_t time) const;
  virtual ShortText FormatTime(std::uint32_t time) const;
  virtual ShortText FormatWhen(std::uint32_t time) const;

  ShortText Filter{"All Files (*.*)"};
  ShortText CurrentPath;
  ShortText ParentText{"<PARENT>"};
  ShortText SubdirText{"<SUBDIR>"};
  // Normal, disabled, hover, pressed and selected colours of each AttrColorSet.
  std::uint16_t AttrColors[kAttrColorSets][5] = {};
  // The note row's format; its argument 0 is the count left out, grouped. Language key
  // path + ".MORE".
  ShortText MoreText{"0;<%0 entries not listed>"};

 private:
  struct Reading;
  // Adds, in name order after the rows listed, a row for each directory (or each file)
  // that `pattern` finds in the directory read.
  void ListGroup(Reading& reading, const ShortText& pattern, bool directories);
  TDirItem* DirectoryRow(const SearchRec& rec, bool parent) const;
  TDirItem* FileRow(const ShortText& dir, const SearchRec& rec) const;
  // The hidden file's name in lower case when that spelling still reaches it.
  static ShortText HiddenName(const ShortText& dir, const ShortText& name);
  void AddNote(std::uint64_t omitted);
};

}  // namespace velkore
