#include "import_record.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "file_object.h"
#include "little_endian.h"

namespace velkore::reskeep {
namespace {

constexpr std::string_view kMagic = "XBINUNDO";
constexpr int kTrailerBytes = 20;
// Magic, length (4), whether a trailer follows (1), the trailer, the check (4).
constexpr std::size_t kRecordSize = 8 + 4 + 1 + kTrailerBytes + 4;
using Record = std::array<unsigned char, kRecordSize>;

void PutLe32(unsigned char* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// FNV-1a over everything before the check, so a record half written is known.
std::uint32_t Check(const Record& record) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i + 4 < kRecordSize; ++i) hash = (hash ^ record[i]) * 16777619u;
  return hash;
}

// Reads the record; false when there is none or it does not check out.
bool ReadRecord(const ShortText& name, Record& record, std::uint16_t& status) {
  TFile file;
  file.Assign(name);
  file.ResetReadOnly();
  status = file.LastError();
  if (status != 0) return false;
  const std::int32_t size = file.FileSize();
  if (size == static_cast<std::int32_t>(kRecordSize)) file.ReadChecked(record.data(), kRecordSize);
  status = file.LastError();
  file.Close();
  return status == 0 && size == static_cast<std::int32_t>(kRecordSize) &&
         std::equal(kMagic.begin(), kMagic.end(), record.begin()) &&
         machine::ReadLittleEndian32(record.data() + kRecordSize - 4) == Check(record);
}

// Cuts the container to the recorded length and puts its trailer back; the status.
std::uint16_t PutBack(const ShortText& container, const Record& record) {
  const auto length = static_cast<std::int32_t>(machine::ReadLittleEndian32(record.data() + 8));
  TFile file;
  file.Assign(container);
  file.Reset();
  if (!file.Failed() && record[12] != 0) {
    file.Seek(length - kTrailerBytes);
    if (!file.Failed()) file.WriteChecked(record.data() + 13, kTrailerBytes);
  }
  if (!file.Failed()) file.Seek(length);
  if (!file.Failed()) file.Truncate();
  if (file.Failed()) return file.LastError();
  file.Close();
  return file.LastError();
}

}  // namespace

ShortText ImportRecordName(const ShortText& container) {
  int cut = 0;
  for (int i = 1; i <= container.Length(); ++i) {
    const char c = container.At(i);
    if (c == '\\' || c == '/' || c == ':') cut = i;
  }
  ShortText name = container.Sub(1, cut);
  name.Append('.');
  AppendCapped(name, container.Sub(cut + 1, ShortText::kMaxLength));
  AppendCapped(name, ".reskeep");
  return name;
}

std::uint16_t KeepImportRecord(const ShortText& container, std::int32_t length,
                               const unsigned char* trailer) {
  const ShortText name = ImportRecordName(container);
  // A name cut at 255 characters would be some other file's.
  if (name.Length() != container.Length() + 9) return 3;
  Record record{};
  std::copy(kMagic.begin(), kMagic.end(), record.begin());
  PutLe32(record.data() + 8, static_cast<std::uint32_t>(length));
  record[12] = trailer != nullptr;
  if (trailer != nullptr) std::copy_n(trailer, kTrailerBytes, record.data() + 13);
  PutLe32(record.data() + kRecordSize - 4, Check(record));
  TFile file;
  file.Assign(name);
  file.Rewrite();
  if (!file.Failed()) file.WriteChecked(record.data(), kRecordSize);
  if (file.Failed()) return file.LastError();
  file.Close();
  return file.LastError();
}

std::uint16_t DropImportRecord(const ShortText& container) {
  TFile file;
  file.Assign(ImportRecordName(container));
  file.Erase();
  return file.LastError();
}

Restoring RestoreAfterKilledImport(const ShortText& container, std::uint16_t& status) {
  Record record;
  if (!ReadRecord(ImportRecordName(container), record, status)) {
    // No record, or one the kill cut short before the container was touched.
    if (status == 0) DropImportRecord(container);
    status = 0;
    return Restoring::kNothingToDo;
  }
  status = PutBack(container, record);
  if (status == 0) status = DropImportRecord(container);
  return status == 0 ? Restoring::kRestored : Restoring::kFailed;
}

}  // namespace velkore::reskeep
