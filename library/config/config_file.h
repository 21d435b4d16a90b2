// Settings files: sections of keys with values, close to INI files, read into a tree of
// list items and written back in a fixed, sorted layout.
//
//   [SECTION]            a header; names are upper-cased on the way in
//   KEY=value            a key line; the value is kept exactly, spaces and all
//   KEY+=more            appends a value to the key (a list of lines)
//   +=more               appends to the key of the last key line
//
// Other lines are skipped (and lost when the file is written back). The section "*"
// may name a further file to read into the same tree with its key MERGE.
#pragma once

#include <cstdint>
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

  void OpenSection(const ShortText& name);

  ShortText FileName;
  TListItem Root{"ROOT"};
  bool Modified = false;
  TListItem* Section = nullptr;
  bool Loaded = false;
  bool AutoAdd = false;
  bool FollowMerge = true;
  bool ClearOnLoad = true;

 private:
  // Parses one line of a file being read, with the reader's current section and key.
  void ReadLine(std::string_view line, TListItem*& section, TListItem*& key);
};

}  // namespace velkore
