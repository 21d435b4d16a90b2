#include "import_record.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "dos_files.h"
#include "file_object.h"
#include "file_ownership.h"
#include "little_endian.h"
#include "recorded_container.h"

namespace velkore::reskeep {
namespace {

namespace dos = machine::dos;

constexpr std::string_view kMagic = "XBINUND2";
// Magic (8), length (4), whether a trailer follows (1), the trailer, device, inode and
// content check (8 each), the record's own check (4).
constexpr std::uint32_t kTrailerAt = 13;
constexpr std::uint32_t kDeviceAt = kTrailerAt + kTrailerSize;
constexpr std::uint32_t kInodeAt = kDeviceAt + 8;
constexpr std::uint32_t kContentAt = kInodeAt + 8;
constexpr std::uint32_t kRecordSize = kContentAt + 8 + 4;
// How many bytes before the recorded trailer (or end) the content check reads.
constexpr std::int32_t kTailChecked = 4096;
constexpr std::uint16_t kNoMoreEntries = 18;

// FNV-1a, 64 bits.
class Checksum {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) value_ = (value_ ^ static_cast<unsigned char>(c)) * 1099511628211u;
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037u;
};

void AppendLe64(std::string& out, std::uint64_t value) {
  machine::AppendLittleEndian(out, static_cast<std::uint32_t>(value), 4);
  machine::AppendLittleEndian(out, static_cast<std::uint32_t>(value >> 32), 4);
}

std::uint64_t ReadLe64(const unsigned char* bytes) {
  return machine::ReadLittleEndian32(bytes) | std::uint64_t{machine::ReadLittleEndian32(bytes + 4)} << 32;
}

// Adds each entry's header and name to `sum`, from the trailer on; false when the block
// cannot be walked to its end.
bool AddCatalogue(TResourceFile& block, Checksum& sum) {
  if (!block.LocateBlock()) return false;
  ResourceEntry entry;
  for (bool found = block.FirstEntry("", entry); found; found = block.NextEntry(entry)) {
    std::string header;
    machine::AppendLittleEndian(header, static_cast<std::uint32_t>(entry.Position), 4);
    machine::AppendLittleEndian(header, entry.Kind, 2);
    machine::AppendLittleEndian(header, entry.Length, 4);
    machine::AppendLittleEndian(header, entry.Attributes, 1);
    machine::AppendLittleEndian(header, entry.Time, 4);
    machine::AppendLittleEndian(header, entry.DataSize, 4);
    sum.Add(header);
    sum.Add(entry.Name.View());
  }
  return block.GetStatus() == kNoMoreEntries;
}

// Adds the last bytes before the recorded trailer (the recorded end, without one).
bool AddTail(TRecordedContainer& view, const ImportRecord& record, Checksum& sum) {
  const std::int32_t end = record.Length - (record.HasTrailer ? kTrailerSize : 0);
  const std::int32_t start = std::max(0, end - kTailChecked);
  std::string tail(static_cast<std::size_t>(end - start), '\0');
  view.Seek(start);
  if (!view.Failed()) view.ReadChecked(tail.data(), static_cast<std::uint32_t>(tail.size()));
  sum.Add(tail);
  return !view.Failed();
}

// Fills in what binds `record` to the container `name`, read as the record presents it
// (recorded_container.h): which file it is, and a check over what it holds before the
// point an import writes from (its catalogue and the bytes before the trailer); `file`
// tells who owns it. False when the container cannot be read that way: shorter than the
// recorded length, or without the catalogue the recorded trailer points to.
bool Bind(const ShortText& name, ImportRecord& record, dos::HostFileIdentity& file) {
  if (!dos::IdentifyFile(name.View(), file) || !file.regular) return false;
  record.Device = file.device;
  record.Inode = file.inode;
  auto* view = new TRecordedContainer(record);
  TResourceFile block(name, view);
  view->Assign(name);
  view->Reset();
  // A size DOS cannot tell (2 GiB or more) is long enough for any recorded length.
  if (view->Failed() ||
      static_cast<std::uint32_t>(view->HostSize()) < static_cast<std::uint32_t>(record.Length)) {
    return false;
  }
  Checksum sum;
  if (record.HasTrailer && !AddCatalogue(block, sum)) return false;
  if (!AddTail(*view, record, sum)) return false;
  record.Content = sum.Value();
  return true;
}

std::string Encode(const ImportRecord& record) {
  std::string bytes(kMagic);
  machine::AppendLittleEndian(bytes, static_cast<std::uint32_t>(record.Length), 4);
  bytes += static_cast<char>(record.HasTrailer);
  bytes.append(reinterpret_cast<const char*>(record.Trailer), kTrailerSize);
  AppendLe64(bytes, record.Device);
  AppendLe64(bytes, record.Inode);
  AppendLe64(bytes, record.Content);
  Checksum check;
  check.Add(bytes);
  machine::AppendLittleEndian(bytes, static_cast<std::uint32_t>(check.Value()), 4);
  return bytes;
}

// False when the bytes are no whole record: one cut short by a kill, or no record at all.
bool Decode(std::string_view bytes, ImportRecord& record) {
  if (bytes.size() != kRecordSize || bytes.substr(0, kMagic.size()) != kMagic) return false;
  Checksum check;
  check.Add(bytes.substr(0, kRecordSize - 4));
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
  if (machine::ReadLittleEndian32(raw + kRecordSize - 4) != static_cast<std::uint32_t>(check.Value())) {
    return false;
  }
  record.Length = static_cast<std::int32_t>(machine::ReadLittleEndian32(raw + 8));
  record.HasTrailer = raw[12] != 0;
  std::copy_n(raw + kTrailerAt, kTrailerSize, record.Trailer);
  record.Device = ReadLe64(raw + kDeviceAt);
  record.Inode = ReadLe64(raw + kInodeAt);
  record.Content = ReadLe64(raw + kContentAt);
  return record.Length >= (record.HasTrailer ? kTrailerSize : 0);
}

// Whether `bytes` are the start of a record that a kill ended while it was written (the
// record is written in one call, so they are at most its magic and what followed it).
bool CutShort(std::string_view bytes) {
  return bytes.size() < kRecordSize &&
         bytes.substr(0, kMagic.size()) == kMagic.substr(0, std::min(bytes.size(), kMagic.size()));
}

// Reads what stands under the record's name, without following a link or waiting:
// kOwn when it is a whole record in a regular file of the running user's (not yet
// bound to the container). On kFailed `status` says why.
RecordFound ReadRecord(const ShortText& name, ImportRecord& record, std::uint16_t& status) {
  dos::Handle handle = 0;
  dos::HostFileIdentity identity;
  status = dos::OpenUnfollowed(name.View(), handle, identity);
  if (status == dos::kFileNotFound || status == dos::kPathNotFound) {
    status = 0;
    return RecordFound::kNone;
  }
  // A link, or a file the user may not read, is no record of the user's.
  if (status == dos::kAccessDenied) {
    status = 0;
    return RecordFound::kNotOwn;
  }
  if (status != 0) return RecordFound::kFailed;
  std::string bytes;
  if (identity.regular && identity.owner == dos::RunningUser()) {
    // One byte more than a record, so that a longer file is told.
    bytes.resize(kRecordSize + 1);
    std::uint32_t done = 0;
    status = dos::ReadFile(handle, bytes.data(), kRecordSize + 1, done);
    bytes.resize(done);
  }
  dos::CloseFile(handle);
  if (status != 0) return RecordFound::kFailed;
  if (Decode(bytes, record)) return RecordFound::kOwn;
  return identity.regular && identity.owner == dos::RunningUser() && CutShort(bytes)
             ? RecordFound::kCut
             : RecordFound::kNotOwn;
}

// Removes a file of the running user's standing under the record's name (the removal
// follows no link); 5 for anything else there.
std::uint16_t RemoveOwnLeftover(const ShortText& name) {
  dos::Handle handle = 0;
  dos::HostFileIdentity identity;
  const std::uint16_t status = dos::OpenUnfollowed(name.View(), handle, identity);
  if (status != 0) return status;
  dos::CloseFile(handle);
  if (identity.owner != dos::RunningUser()) return dos::kAccessDenied;
  return dos::DeleteFile(name.View());
}

// Writes `bytes` as the new file `name`, never through a link; a leftover of the user's
// own under the name is removed first. 0 or the status of what failed.
std::uint16_t WriteNewFile(const ShortText& name, const std::string& bytes) {
  dos::Handle handle = 0;
  std::uint16_t status = dos::CreateNewFile(name.View(), 0, handle);
  if (status == dos::kFileExists) {
    status = RemoveOwnLeftover(name);
    if (status == 0) status = dos::CreateNewFile(name.View(), 0, handle);
  }
  if (status != 0) return status;
  std::uint32_t done = 0;
  status = dos::WriteFile(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
  if (status == 0 && done < bytes.size()) status = kDiskWriteError;
  const std::uint16_t closed = dos::CloseFile(handle);
  if (status == 0 && closed != 0) status = closed == dos::kWriteFault ? kDiskWriteError : closed;
  if (status != 0) dos::DeleteFile(name.View());
  return status;
}

// Cuts the container to the recorded length and puts its trailer back; the status.
std::uint16_t PutBack(const ShortText& container, const ImportRecord& record) {
  TFile file;
  file.Assign(container);
  file.Reset();
  if (!file.Failed() && record.HasTrailer) {
    file.Seek(record.Length - kTrailerSize);
    if (!file.Failed()) file.WriteChecked(record.Trailer, kTrailerSize);
  }
  if (!file.Failed()) file.Seek(record.Length);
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
  if (name.Length() != container.Length() + 9) return dos::kPathNotFound;
  ImportRecord record;
  record.Length = length;
  record.HasTrailer = trailer != nullptr;
  if (trailer != nullptr) std::copy_n(trailer, kTrailerSize, record.Trailer);
  dos::HostFileIdentity file;
  if (!Bind(container, record, file)) return dos::kAccessDenied;
  return WriteNewFile(name, Encode(record));
}

std::uint16_t DropImportRecord(const ShortText& container) {
  return dos::DeleteFile(ImportRecordName(container).View());
}

RecordFound FindImportRecord(const ShortText& container, ImportRecord& record,
                             std::uint16_t& status) {
  ImportRecord stored;
  const RecordFound found = ReadRecord(ImportRecordName(container), stored, status);
  if (found != RecordFound::kOwn) return found;
  ImportRecord now = stored;
  dos::HostFileIdentity file;
  if (!Bind(container, now, file) || file.owner != dos::RunningUser() || now.Device != stored.Device ||
      now.Inode != stored.Inode || now.Content != stored.Content) {
    return RecordFound::kNotOwn;
  }
  record = stored;
  return RecordFound::kOwn;
}

std::uint16_t PutBackAsRecorded(const ShortText& container, const ImportRecord& record) {
  const std::uint16_t status = PutBack(container, record);
  return status != 0 ? status : DropImportRecord(container);
}

}  // namespace velkore::reskeep
