#include "config_file.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos_services.h"
#include "file_object.h"

namespace velkore {
namespace {

constexpr std::size_t kLineLimit = 255;
constexpr std::uint32_t kNone = 0xFFFFFFFF;
// Written lines are gathered and go to the file in blocks of about this size: a DOS call
// per line would cost more than the rest of the writing.
constexpr std::size_t kWriteBlock = 64 * 1024;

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

// A key of a packed section: its name (upper-cased in place) and first value lie in the
// text of the file read; the values of its append lines are chained in the section's
// list of them.
struct PackedKey {
  const char* name = nullptr;
  const char* value = nullptr;  // null until the key has a value
  std::uint32_t more = kNone;   // the first further value
  std::uint32_t last = kNone;   // the last one, where the next append line goes
  std::uint8_t name_length = 0;
  std::uint8_t value_length = 0;

  std::string_view Name() const { return {name, name_length}; }
  std::string_view Value() const { return {value, value_length}; }
};

struct PackedValue {
  const char* text;
  std::uint32_t next;
  std::uint8_t length;
};

// The keys of a section that nothing has opened yet, about 32 bytes a key beside the
// text: the two list items and two heap names of an open key take some 400. Host memory
// beside the tree, outside the machine's heap budget, as the lists' name index is.
struct PackedKeys {
  // In name order, as an open section keeps them, whenever no Read is under way.
  std::vector<PackedKey> keys;
  std::vector<PackedValue> more;
  // The texts of the files the keys lie in; kept as long as the section is packed.
  std::vector<std::shared_ptr<const char[]>> texts;
  // While a Read adds keys in file order: the keys by name, open addressing, each slot
  // a key's index + 1 (0 is a free slot).
  std::vector<std::uint32_t> slots;
};

// A section a Read created while PackSections was set. It answers as the list item it
// stands for; only the configuration file knows it carries packed keys.
class PackedSection : public TListItem {
 public:
  explicit PackedSection(const ShortText& name) : TListItem(name) {}
  ~PackedSection() override { TearDown(); }

  void Done() override {
    keys.reset();
    TListItem::Done();
  }

  // Null once the section is opened.
  std::unique_ptr<PackedKeys> keys;
};

const PackedKeys* PackedKeysOf(const TListItem& section) {
  const auto* packed = dynamic_cast<const PackedSection*>(&section);
  return packed == nullptr ? nullptr : packed->keys.get();
}

// A file's lines as they go into the tree. Packed sections take their names and values
// as places in the file's text, which they keep; other sections get list items as
// always.
class FileReader {
 public:
  FileReader(TListItem& root, bool pack, std::shared_ptr<char[]> text, std::size_t size)
      : root_(root), pack_(pack), text_(std::move(text)), size_(size) {}

  // Every line of the text, as TAbstractFile::ReadLine would give them: a UTF-8 byte
  // order mark at the start skipped, the same line ends (LineEnds), and a line cut after
  // 255 characters.
  void ReadAll() {
    char* const begin = text_.get();
    char* const end = begin + size_;
    char* at = begin;
    if (std::string_view(begin, size_).starts_with("\xEF\xBB\xBF")) at += 3;
    LineEnds line_ends(at, end);
    while (at < end) {
      char* const line_end = at + (line_ends.NextFrom(at) - at);
      char* line = at;
      const char* const cut = line + std::min<std::size_t>(line_end - line, kLineLimit);
      while (line < cut && (*line == ' ' || *line == '\t')) ++line;
      if (line < cut) Line(line, static_cast<std::size_t>(cut - line));
      if (line_end == end) break;
      at = line_end + LineEnds::Length(*line_end, line_end + 1 < end ? line_end[1] : '\0');
    }
    Finish();
  }

 private:
  // One line, leading blanks removed; the key name is upper-cased where it stands.
  void Line(char* text, std::size_t length) {
    const std::string_view line(text, length);
    ShortText name;
    if (SectionHeader(line, name)) {
      EnterSection(name);
      return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals < 1 || section_ == nullptr) return;
    const bool append = line.find('+') == equals - 1;
    const std::string_view value = line.substr(equals + 1);
    // KeyName in place: blanks trimmed, ASCII letters upper-cased.
    std::size_t first = 0;
    std::size_t last = append ? equals - 1 : equals;
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    for (std::size_t i = first; i < last; ++i) {
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    const std::string_view key(text + first, last - first);
    if (!key.empty()) FindOrAddKey(key);
    if (packed_ != nullptr ? key_index_ == kNone : key_ == nullptr) return;
    AddValue(value, !append);
  }

  // A header: the section of that name, made when there is none. An append line without
  // a key name never reaches back into the section before.
  void EnterSection(const ShortText& name) {
    section_ = root_.Find(name);
    if (section_ == nullptr) {
      if (pack_) {
        auto* packed = new PackedSection(name);
        packed->Sorted = true;
        packed->keys = std::make_unique<PackedKeys>();
        root_.Add(packed);
        root_.Current = packed;
        section_ = packed;
      } else {
        section_ = AddNamed(root_, name, true);
      }
    }
    auto* packed = dynamic_cast<PackedSection*>(section_);
    packed_ = packed == nullptr ? nullptr : packed->keys.get();
    key_ = nullptr;
    key_index_ = kNone;
    if (packed_ != nullptr && packed_->slots.empty()) {
      // First met in this read: its keys so far go into the index.
      touched_.push_back(packed_);
      Reindex(std::max<std::size_t>(16, std::bit_ceil(packed_->keys.size() * 2 + 2)));
    }
    if (packed_ != nullptr && (packed_->texts.empty() || packed_->texts.back() != text_)) {
      packed_->texts.push_back(text_);
    }
  }

  void Reindex(std::size_t size) {
    packed_->slots.assign(size, 0);
    for (std::uint32_t index = 0; index < packed_->keys.size(); ++index) {
      std::size_t slot = Hash(packed_->keys[index].Name());
      while (packed_->slots[slot] != 0) slot = (slot + 1) & (size - 1);
      packed_->slots[slot] = index + 1;
    }
  }

  std::size_t Hash(std::string_view name) const {
    return std::hash<std::string_view>()(name) & (packed_->slots.size() - 1);
  }

  void FindOrAddKey(std::string_view name) {
    if (packed_ == nullptr) {
      const ShortText wanted(name);
      key_ = section_->Find(wanted);
      if (key_ == nullptr) key_ = AddNamed(*section_, wanted, false);
      return;
    }
    std::vector<std::uint32_t>& slots = packed_->slots;
    std::size_t slot = Hash(name);
    for (; slots[slot] != 0; slot = (slot + 1) & (slots.size() - 1)) {
      if (packed_->keys[slots[slot] - 1].Name() == name) {
        key_index_ = slots[slot] - 1;
        return;
      }
    }
    key_index_ = static_cast<std::uint32_t>(packed_->keys.size());
    PackedKey& key = packed_->keys.emplace_back();
    key.name = name.data();
    key.name_length = static_cast<std::uint8_t>(name.size());
    slots[slot] = key_index_ + 1;
    if (packed_->keys.size() * 2 > slots.size()) Reindex(slots.size() * 2);
  }

  // A key line's value replaces the key's values; an append line's goes after them.
  void AddValue(std::string_view value, bool replace) {
    if (packed_ == nullptr) {
      if (replace) key_->Clear();
      key_->Add(NewItem(ShortText(value), false));
      return;
    }
    PackedKey& key = packed_->keys[key_index_];
    const auto length = static_cast<std::uint8_t>(value.size());
    if (replace || key.value == nullptr) {
      key.value = value.data();
      key.value_length = length;
      key.more = key.last = kNone;
      return;
    }
    const auto added = static_cast<std::uint32_t>(packed_->more.size());
    packed_->more.push_back({value.data(), kNone, length});
    (key.last == kNone ? key.more : packed_->more[key.last].next) = added;
    key.last = added;
  }

  // The packed sections this read added to go back to name order, their index dropped.
  void Finish() {
    const auto by_name = [](const PackedKey& a, const PackedKey& b) { return a.Name() < b.Name(); };
    for (PackedKeys* packed : touched_) {
      if (!std::is_sorted(packed->keys.begin(), packed->keys.end(), by_name)) {
        std::sort(packed->keys.begin(), packed->keys.end(), by_name);
      }
      std::vector<std::uint32_t>().swap(packed->slots);
    }
  }

  TListItem& root_;
  const bool pack_;
  const std::shared_ptr<char[]> text_;
  const std::size_t size_;
  TListItem* section_ = nullptr;
  // The section's packed keys; null for an open section.
  PackedKeys* packed_ = nullptr;
  // The current key: an item of an open section, or the index of a packed key.
  TListItem* key_ = nullptr;
  std::uint32_t key_index_ = kNone;
  std::vector<PackedKeys*> touched_;
};

// Gathers written lines, each cut to 255 characters as a ShortText would hold it.
class LineWriter {
 public:
  explicit LineWriter(TFile& file) : file_(file) { bytes_.reserve(kWriteBlock + 512); }

  void Line(std::initializer_list<std::string_view> parts = {}) {
    std::size_t room = kLineLimit;
    for (const std::string_view part : parts) {
      const std::size_t taken = std::min(room, part.size());
      bytes_.append(part.data(), taken);
      room -= taken;
    }
    bytes_.append("\r\n");
    if (bytes_.size() >= kWriteBlock) Flush();
  }

  void Flush() {
    if (bytes_.empty()) return;
    file_.WriteChecked(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
    bytes_.clear();
  }

 private:
  TFile& file_;
  std::string bytes_;
};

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

bool TConfigFile::Read() {
  TooLarge = false;
  // Reading never needs write access, so a read-only settings file reads as well.
  TFile file;
  file.Assign(FileName);
  file.ResetReadOnly();
  if (file.LastError() != 0) return false;

  // The whole file at once: a DOS call per line would cost more than the parsing. Packed
  // sections keep the text; otherwise it goes when the reading is done.
  const std::int32_t file_size = file.FileSize();
  // 2 GiB or more is past the sizes a file tells in 32 bits: it would read as empty, and a
  // write would then replace it with next to nothing.
  if (file_size < 0) {
    TooLarge = true;
    return false;
  }
  const auto size = static_cast<std::size_t>(file_size);
  std::shared_ptr<char[]> text(new char[size]);
  std::size_t got = 0;
  while (got < size && !file.Failed()) {
    std::uint32_t done = 0;
    file.BlockRead(text.get() + got, static_cast<std::uint32_t>(size - got), done);
    if (done == 0) break;
    got += done;
  }
  // A file not read whole would be written back cut.
  if (got < size) return false;
  FileReader(Root, PackSections, std::move(text), got).ReadAll();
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

  LineWriter out(file);
  for (const TListItem* section = Root.First; section != nullptr; section = section->Next) {
    bool header_written = false;
    VisitKeys(*section, [&](std::string_view name, std::span<const std::string_view> values) {
      if (!header_written) out.Line({"[", section->NameView(), "]"});
      header_written = true;
      // A name ending in "+" would read back as an append line: a space keeps them apart
      // (names are trimmed when read, so it reads back as the same key).
      out.Line({"\t", name, name.ends_with('+') ? " " : "", "=", values.empty() ? "" : values[0]});
      if (values.size() < 2) return;
      out.Line();
      for (const std::string_view more : values.subspan(1)) out.Line({"\t\t+=", more});
      out.Line();
    });
    if (header_written && section->Next != nullptr) out.Line();
  }
  out.Flush();
  file.Close();
  if (file.LastError() != 0) return false;
  Modified = false;
  Loaded = true;
  return true;
}

void TConfigFile::OpenSection(const ShortText& name) {
  const ShortText wanted = KeyName(name);
  if (Section == nullptr || Section->NameView() != wanted.View()) {
    Section = Root.Find(wanted);
    if (Section == nullptr) Section = AddNamed(Root, wanted, true);
  }
  UnpackSection(*Section);
}

void TConfigFile::UnpackSection(TListItem& section) {
  auto* packed = dynamic_cast<PackedSection*>(&section);
  if (packed == nullptr || packed->keys == nullptr) return;
  const std::unique_ptr<PackedKeys> keys = std::move(packed->keys);
  for (const PackedKey& key : keys->keys) {
    TListItem* item = NewItem(ShortText(key.Name()), false);
    section.Add(item);
    if (key.value == nullptr) continue;
    item->Add(NewItem(ShortText(key.Value()), false));
    for (std::uint32_t more = key.more; more != kNone; more = keys->more[more].next) {
      const PackedValue& value = keys->more[more];
      item->Add(NewItem(ShortText(std::string_view(value.text, value.length)), false));
    }
  }
}

void TConfigFile::VisitKeys(
    const TListItem& section,
    const std::function<void(std::string_view, std::span<const std::string_view>)>& visit) const {
  std::vector<std::string_view> values;
  if (const PackedKeys* packed = PackedKeysOf(section)) {
    for (const PackedKey& key : packed->keys) {
      values.clear();
      if (key.value != nullptr) values.push_back(key.Value());
      for (std::uint32_t more = key.more; more != kNone; more = packed->more[more].next) {
        values.emplace_back(packed->more[more].text, packed->more[more].length);
      }
      visit(key.Name(), values);
    }
    return;
  }
  for (const TListItem* key = section.First; key != nullptr; key = key->Next) {
    values.clear();
    for (const TListItem* value = key->First; value != nullptr; value = value->Next) {
      values.push_back(value->NameView());
    }
    visit(key->NameView(), values);
  }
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
