#include "config_file.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dos_services.h"
#include "file_object.h"

namespace velkore {
namespace {

constexpr int kLineLimit = 255;

ShortText KeyName(const ShortText& key) { return UpperCase(Trim(key)); }

// A new list item on the heap, owned by the list it is added to.
TListItem* NewItem(const ShortText& name, bool sorted) {
  auto* item = new TListItem(name);
  item->Sorted = sorted;
  return item;
}

// Adds a new named child and leaves the list's cursor on it. A failed Find left the
// cursor empty; without this the next lookup would walk from the first child, and a
// file read in name order would cost a walk per line.
TListItem* AddNamed(TListItem& list, const ShortText& name, bool sorted) {
  TListItem* item = NewItem(name, sorted);
  list.Add(item);
  list.Current = item;
  return item;
}

// "[NAME]": the text between "[" and the first "]", which stands at position 3 or later.
// Lines are taken apart in place; only the names and values kept become texts.
bool SectionHeader(std::string_view line, ShortText& name) {
  if (line.empty() || line.front() != '[') return false;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos || close < 2) return false;
  name = UpperCase(ShortText(line.substr(1, close - 1)));
  return true;
}

}  // namespace

TConfigFile::TConfigFile(const ShortText& name) : TPersistent(name) {
  FileName = ProgramDir();
  AppendCapped(FileName, ProgramBaseName());
  AppendCapped(FileName, ".CFG");
  Root.SetAutoDispose(false);
  Root.Sorted = true;
}

TConfigFile::~TConfigFile() { TearDown(); }

ShortText TConfigFile::ClassName(const ShortText& query) const {
  return ClassNameOf<TPersistent>(*this, "TConfigFile", query);
}

void TConfigFile::Done() {
  Root.Done();
  TPersistent::Done();
}

ShortText TConfigFile::GetFileName() { return FileName; }

void TConfigFile::SetFileName(const ShortText& name) {
  if (!(FileName == name)) FileName = name;
}

bool TConfigFile::GetModified() { return Modified; }
void TConfigFile::SetModified(bool value) { Modified = value; }
bool TConfigFile::GetLoaded() { return Loaded; }
bool TConfigFile::GetAutoAdd() { return AutoAdd; }
void TConfigFile::SetAutoAdd(bool value) { AutoAdd = value; }

void TConfigFile::ReadLine(std::string_view line, TListItem*& section, TListItem*& key) {
  ShortText name;
  if (SectionHeader(line, name)) {
    section = Root.Find(name);
    if (section == nullptr) section = AddNamed(Root, name, true);
    // An append line without a key name never reaches back into the section before.
    key = nullptr;
    return;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals < 1 || section == nullptr) return;
  const bool append = line.find('+') == equals - 1;
  const std::string_view value = line.substr(equals + 1);
  name = KeyName(ShortText(line.substr(0, append ? equals - 1 : equals)));
  if (!name.Empty()) {
    key = section->Find(name);
    if (key == nullptr) key = AddNamed(*section, name, false);
  }
  if (key == nullptr) return;
  if (!append) key->Clear();
  key->Add(NewItem(ShortText(value), false));
}

bool TConfigFile::Read() {
  // Reading never needs write access, so a read-only settings file reads as well.
  TFile file;
  file.Assign(FileName);
  file.ResetReadOnly();
  if (file.LastError() != 0) return false;

  TListItem* section = nullptr;
  TListItem* key = nullptr;
  while (!file.EndOfFile() && !file.Failed()) {
    ShortText line;
    file.ReadLine(line, kLineLimit);
    std::string_view text = line.View();
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    if (!text.empty()) ReadLine(text, section, key);
  }
  Loaded = true;
  return true;
}

bool TConfigFile::Load() {
  Section = nullptr;
  Loaded = Modified = false;
  if (ClearOnLoad) Root.Clear();
  // A chain that comes back to a file read before stops there instead of going round.
  std::vector<ShortText> read_files;
  bool ok = false;
  for (;;) {
    read_files.push_back(ExpandPath(FileName));
    ok = Read();
    if (!FollowMerge) break;
    OpenSection("*");
    const ShortText next = GetValue("MERGE", "");
    SetValue("MERGE", "");
    if (!ok || next.Empty()) break;
    const ShortText full = ExpandPath(next);
    bool seen = false;
    for (const ShortText& done : read_files) seen = seen || done == full;
    if (seen) break;
    SetFileName(next);
  }
  return ok;
}

bool TConfigFile::Write() {
  Loaded = false;
  // The old file stays intact unless the new one is written whole.
  TFile file;
  file.Assign(FileName);
  file.RewriteReplacing();
  if (file.LastError() != 0) return false;

  bool header_written = false;
  for (TListItem* section = Root.First; section != nullptr; section = section->Next) {
    header_written = section->First != nullptr;
    if (header_written) {
      ShortText header("[");
      AppendCapped(header, section->GetName());
      AppendCapped(header, "]");
      file.WriteLine(header);
    }
    for (TListItem* key = section->First; key != nullptr; key = key->Next) {
      ShortText line("\t");
      AppendCapped(line, key->GetName());
      // A name ending in "+" would read back as an append line: a space keeps them apart
      // (names are trimmed when read, so it reads back as the same key).
      if (key->NameView().ends_with('+')) AppendCapped(line, " ");
      AppendCapped(line, "=");
      if (key->First != nullptr) AppendCapped(line, key->First->GetName());
      file.WriteLine(line);
      if (key->First == nullptr || key->First->Next == nullptr) continue;
      file.WriteLine("");
      for (TListItem* value = key->First->Next; value != nullptr; value = value->Next) {
        ShortText more("\t\t+=");
        AppendCapped(more, value->GetName());
        file.WriteLine(more);
      }
      file.WriteLine("");
    }
    if (header_written && section->Next != nullptr) file.WriteLine("");
  }
  file.Close();
  if (file.LastError() != 0) return false;
  Modified = false;
  Loaded = true;
  return true;
}

void TConfigFile::OpenSection(const ShortText& name) {
  const ShortText wanted = KeyName(name);
  if (Section != nullptr && Section->NameView() == wanted.View()) return;
  Section = Root.Find(wanted);
  if (Section == nullptr) Section = AddNamed(Root, wanted, true);
}

TListItem* TConfigFile::FindKey(const ShortText& key) {
  return Section == nullptr ? nullptr : Section->Find(KeyName(key));
}

ShortText TConfigFile::GetValue(const ShortText& key, const ShortText& default_value) {
  const TListItem* item = FindKey(key);
  if (item == nullptr) {
    if (AutoAdd) SetValue(key, default_value);
    return default_value;
  }
  return item->First == nullptr ? default_value : item->First->GetName();
}

void TConfigFile::SetValue(const ShortText& key, const ShortText& value) {
  if (Section == nullptr) return;
  TListItem* item = FindKey(key);
  if (item == nullptr) item = AddNamed(*Section, KeyName(key), false);
  item->Clear();
  item->Add(NewItem(value, false));
  Modified = true;
}

void TConfigFile::GetIntegers(const ShortText& key, std::int16_t* array, int count) {
  const TListItem* item = FindKey(key);
  if (item == nullptr || item->First == nullptr) return;
  ShortText rest = item->First->GetName();
  for (int i = 0; i < count; ++i) {
    int piece = PosFrom(",", rest, 1) - 1;
    if (piece < 1) piece = rest.Length();
    array[i] = StrToInt(Trim(rest.Sub(1, piece)));
    rest = rest.Sub(piece + 2, ShortText::kMaxLength);
  }
}

void TConfigFile::SetIntegers(const ShortText& key, const std::int16_t* array, int count) {
  ShortText value;
  for (int i = 0; i < count; ++i) {
    if (i > 0) AppendCapped(value, ",");
    AppendCapped(value, "$");
    AppendCapped(value, HexStr(static_cast<std::uint32_t>(std::int32_t(array[i]))));
  }
  SetValue(key, value);
}

ShortText TConfigFile::GetCodes(const ShortText& key, const ShortText& default_value) {
  return HexCodesToStr(GetValue(key, default_value));
}

void TConfigFile::SetCodes(const ShortText& key, const ShortText& value) {
  SetValue(key, StrToHexCodes(value, false));
}

std::uint16_t TConfigFile::GetChoice(const ShortText& key, int default_index,
                                     const ShortText* names, int high) {
  const ShortText fallback = default_index < 0 || default_index > high ? ShortText()
                                                                        : names[default_index];
  const ShortText stored = UpperCase(GetValue(key, fallback));
  for (int i = 0; i <= high; ++i) {
    if (stored == names[i]) return static_cast<std::uint16_t>(i);
  }
  return static_cast<std::uint16_t>(default_index);
}

void TConfigFile::SetChoice(const ShortText& key, int index, const ShortText* names, int high) {
  if (index >= 0 && index <= high) SetValue(key, names[index]);
}

void TConfigFile::Clear() {
  Root.Clear();
  Section = nullptr;
}

void TConfigFile::DeleteSection() {
  if (Section == nullptr) return;
  Root.Remove(Section);
  delete Section;
  Section = nullptr;
  Modified = true;
}

void TConfigFile::DeleteKey(const ShortText& key) {
  TListItem* item = FindKey(key);
  if (item == nullptr) return;
  Section->Remove(item);
  delete item;
  Modified = true;
}

}  // namespace velkore
