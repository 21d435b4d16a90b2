// Settings files: sections of keys with values, close to INI files, read into a tree of
// list items and written back in a fixed, sorted layout.
//
//   [SECTION]            a header; names are upper-cased on the way in
//   KEY=value            a key line; the value is kept exactly, spaces and all
//   KEY+=more            appends a value to the key (a list of lines)
//   +=more               appends to the key of the last key line
//
// Other lines are skipped (and lost when the file is written back). The section "*"
// may name a further file to read into the same tree with its key MERGE; the chain stops
// at a file already read in the same Load (by full path). A section header resets the
// current key, so "+=" never reaches into another section. A key whose name ends in "+"
// is written with a space before its "=" ("\tA+ =1"), since "A+=1" would read back as
// an append; readers trim names, so it reads back as the same key.
//
// Read opens the file read-only and fails, reading nothing, on a file of 2 GiB or more
// (TooLarge) or one it cannot read whole. A created section or key is left as its list's
// cursor, so the next lookup in a file in name order starts there; sorted insertion finds
// its place through the list's name index. Write goes through
// TFile::RewriteReplacing (the old file stays unless the new one is whole; links,
// permissions and hard links kept; a read-only file refused, a device written through)
// and fails on any write error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "list_item.h"
#include "object.h"

namespace velkore {

class TConfigFile : public TPersistent {
 public:
  explicit TConfigFile(const ShortText& name);
  ~TConfigFile() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;

  // Slots 4 to 25.
  virtual bool Read();
  virtual ShortText GetFileName();
  virtual void SetFileName(const ShortText& name);
  virtual bool GetModified();
  virtual void SetModified(bool value);
  virtual bool Load();
  virtual bool Write();
  virtual TListItem* FindKey(const ShortText& key);
  virtual ShortText GetValue(const ShortText& key, const ShortText& default_value);
  virtual void SetValue(const ShortText& key, const ShortText& value);
  virtual void GetIntegers(const ShortText& key, std::int16_t* array, int count);
  virtual void SetIntegers(const ShortText& key, const std::int16_t* array, int count);
  virtual ShortText GetCodes(const ShortText& key, const ShortText& default_value);
  virtual void SetCodes(const ShortText& key, const ShortText& value);
  virtual std::uint16_t GetChoice(const ShortText& key, int default_index, const ShortText* names,
                                  int high);
  virtual void SetChoice(const ShortText& key, int index, const ShortText* names, int high);
  virtual bool GetLoaded();
  virtual bool GetAutoAdd();
  virtual void SetAutoAdd(bool value);
  virtual void Clear();
  virtual void DeleteSection();
  virtual void DeleteKey(const ShortText& key);

  // Makes the section current, opening it when its keys are packed.
  void OpenSection(const ShortText& name);
  // Turns a packed section's keys into its list items; an open section stays as it is.
  void UnpackSection(TListItem& section);
  // Every key of a section, packed or open, in the order Write writes them: its name and
  // its values (none for a key without values).
  void VisitKeys(const TListItem& section,
                 const std::function<void(std::string_view name,
                                          std::span<const std::string_view> values)>& visit) const;

  ShortText FileName;
  TListItem Root{"ROOT"};
  bool Modified = false;
  TListItem* Section = nullptr;
  bool Loaded = false;
  bool AutoAdd = false;
  bool FollowMerge = true;
  bool ClearOnLoad = true;
  // Set by a Read that refused its file for being 2 GiB or more, beyond the sizes a file
  // object tells (FileName then names it).
  bool TooLarge = false;
  // Sections a Read creates while this is set keep their keys packed: some 32 bytes
  // beside the file's text (kept in host memory) instead of two list items and two heap
  // names a key. Such a section has no children until OpenSection or UnpackSection opens
  // it, so its keys are seen through VisitKeys; later reads add packed keys to it. For
  // programs that read a big file and touch few sections of it.
  bool PackSections = false;
};

}  // namespace velkore
