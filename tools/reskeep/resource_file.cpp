#include "resource_file.h"

#include <algorithm>
#include <limits>
#include <string>
#include <typeinfo>

#include "contained_files.h"
#include "dos_files.h"
#include "ending_signals.h"
#include "little_endian.h"

namespace velkore {
namespace {

constexpr std::uint32_t kEntryReadSize = 271;  // header, name length and the longest name
constexpr std::uint32_t kWholeEntry = 276;     // "all of it was read", for CheckEntry
constexpr std::uint16_t kNoBlock = 103;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kDamaged = 13;
constexpr std::uint16_t kNoMoreEntries = 18;
// A copy stopped by a signal that ends the program (SIGTERM, SIGINT, ...). Nobody is told
// this code: the signal ends the program as soon as the files are in order again.
constexpr std::uint16_t kStopped = 0xFFFF;
// The block's positions are 32-bit signed: no byte of a container may lie beyond this.
constexpr std::int64_t kLastAddressable = std::numeric_limits<std::int32_t>::max();

// Where an entry's data begins.
std::int32_t DataPosition(const ResourceEntry& entry) {
  return entry.Position + 17 + entry.Name.Length();
}

// The part of a name after its last directory separator or drive.
ShortText WithoutDirectory(const ShortText& name) {
  int cut = 0;
  for (int i = 1; i <= name.Length(); ++i) {
    const char c = name.At(i);
    if (c == '\\' || c == '/' || c == ':') cut = i;
  }
  return name.Sub(cut + 1, ShortText::kMaxLength);
}

// A stored name made safe to extract below the target directory: a drive and leading
// separators are dropped; a ".." part cannot be made safe, so the name is refused.
bool ContainedName(const ShortText& stored, ShortText& name) {
  ShortText rest = stored;
  if (rest.At(2) == ':') rest = rest.Sub(3, ShortText::kMaxLength);
  while (rest.At(1) == '\\' || rest.At(1) == '/') rest = rest.Sub(2, ShortText::kMaxLength);
  const std::string_view path = rest.View();
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  name = rest;
  return !name.Empty();
}

// Copies `count` bytes between two plain files at their positions, the host moving them
// itself where it can; false on a failure, left in the file objects as a short read or
// write leaves it.
bool CopyBetweenFiles(TFile& from, TFile& to, std::uint32_t count) {
  std::uint32_t done = 0;
  bool ended = false;
  const std::uint16_t code =
      machine::dos::CopyFileData(from.Handle(), to.Handle(), count, done, ended);
  from.Seek(from.Position() + static_cast<std::int32_t>(done));
  to.Seek(to.Position() + static_cast<std::int32_t>(done));
  if (code != 0) {
    to.HandleResult(code);
  } else if (done < count) {
    if (ended) {
      from.HandleResult(kDiskReadError);
    } else {
      to.HandleResult(kDiskWriteError);
    }
  }
  return code == 0 && done == count;
}

}  // namespace

TResourceFile::TResourceFile(const ShortText& name, TAbstractFile* file) : TObject(ShortText()) {
  FileName = name;
  SetFileObject(file);
}

TResourceFile::~TResourceFile() { TearDown(); }

ShortText TResourceFile::ClassName(const ShortText& query) const {
  return ClassNameOf<TObject>(*this, "TResourceFile", query);
}

void TResourceFile::Done() {
  if (NeedsTrailer) CloseBlock();
  delete FileObject;
  FileObject = nullptr;
  TObject::Done();
}

void TResourceFile::SetFileObject(TAbstractFile* file) {
  FileObject = file;
  Status = 0;
}

TAbstractFile* TResourceFile::GetFileObject() { return FileObject; }

bool TResourceFile::FileObjectMissing() {
  if (FileObject != nullptr && FileObject->IsA("TAbstractFile")) return false;
  Status = 6;
  return true;
}

bool TResourceFile::IoFailed() {
  Status = FileObject->LastError();
  return Status != 0;
}

std::uint16_t TResourceFile::GetStatus() { return Status; }

std::uint16_t TResourceFile::TakeStatus() {
  const std::uint16_t status = Status;
  Status = 0;
  return status;
}

bool TResourceFile::CheckEntry(const ResourceEntry& entry, std::uint32_t bytes_read) {
  if (entry.Position < 0) {
    Status = kNoBlock;
  } else if (bytes_read < 16) {
    Status = kDamaged;
  } else if (entry.Kind == 0) {
    Status = entry.Length == static_cast<std::uint32_t>(RawStart) ? kNoMoreEntries : kDamaged;
  } else if (bytes_read < 18 || entry.Length < 18) {
    Status = kDamaged;
  } else if (entry.Kind == kFileEntry &&
             17 + std::int64_t(entry.Name.Length()) + entry.DataSize > entry.Length) {
    // Its name or data would run into the next entry.
    Status = kDamaged;
  } else {
    return false;
  }
  return true;
}

bool TResourceFile::LocateBlock() {
  HasBlock = false;
  Start = RawStart = -1;
  if (FileObjectMissing()) return false;
  const std::int32_t size = FileObject->FileSize();
  if (IoFailed()) return false;
  // 2 GiB or more (DOS's size of a bigger host file reads as -1 here): the block's
  // offsets cannot reach its end.
  if (size < 0) {
    Status = kAccessDenied;
    return false;
  }
  if (size >= kTrailerSize) {
    unsigned char trailer[kTrailerSize];
    FileObject->Seek(size - kTrailerSize);
    if (!IoFailed()) FileObject->ReadChecked(trailer, kTrailerSize);
    if (IoFailed()) return false;
    if (trailer[0] == 0 && trailer[1] == 0 &&
        std::string_view(reinterpret_cast<char*>(trailer + 10), 10) == Signature.View()) {
      // The host content may have grown or shrunk since the trailer was written; the
      // entries moved with the end of the file.
      const std::int64_t recorded = machine::ReadLittleEndian32(trailer + 6);
      const std::int64_t raw_start = machine::ReadLittleEndian32(trailer + 2);
      const std::int64_t start = raw_start - (recorded - size);
      if (start < 0 || start > size - kTrailerSize) {
        Status = kDamaged;
        return false;
      }
      HasBlock = true;
      RawStart = static_cast<std::int32_t>(raw_start);
      Start = static_cast<std::int32_t>(start);
    }
  }
  if (Start == -1) {
    if (ReadOnly || NoAppend) {
      Status = kAccessDenied;
      return false;
    }
    Start = RawStart = size;
    NeedsTrailer = true;
  }
  return true;
}

bool TResourceFile::WriteTrailer() {
  if (FileObjectMissing()) return false;
  if (ReadOnly) {
    Status = kAccessDenied;
    return false;
  }
  const std::int32_t size = FileObject->FileSize();
  if (IoFailed()) return false;
  const std::int32_t position = HasBlock ? size - kTrailerSize : size;
  std::string trailer(2, '\0');
  machine::AppendLittleEndian(trailer, static_cast<std::uint32_t>(Start), 4);
  machine::AppendLittleEndian(trailer, static_cast<std::uint32_t>(position + kTrailerSize), 4);
  trailer += Signature.View().substr(0, 10);
  trailer.resize(kTrailerSize, '\0');
  FileObject->Seek(position);
  if (!IoFailed()) FileObject->WriteChecked(trailer.data(), kTrailerSize);
  if (IoFailed()) return false;
  HasBlock = true;
  // The trailer now holds Start itself, which the walk recognises it by.
  RawStart = Start;
  return true;
}

bool TResourceFile::OpenBlock() {
  if (FileObjectMissing()) return false;
  if (FileName.Empty()) {
    Status = 2;
    return false;
  }
  const std::uint16_t saved_mode = DefaultOpenMode;
  if (ReadOnly) DefaultOpenMode = 0;
  FileObject->Assign(FileName);
  if (!FileObject->Failed()) FileObject->Reset();
  Status = FileObject->LastError();
  if (Status == 2 && !ReadOnly) {
    FileObject->Rewrite();
    NoAppend = false;
    Status = FileObject->LastError();
  }
  if (Status == 0 && !LocateBlock() && Status == 0) {
    CloseBlock();
    Status = kAccessDenied;
  }
  DefaultOpenMode = saved_mode;
  return Status == 0;
}

bool TResourceFile::CloseBlock() {
  if (FileObjectMissing()) {
    Start = -1;
    return false;
  }
  if (!ReadOnly && Start != -1 && NeedsTrailer) WriteTrailer();
  FileObject->Close();
  Start = -1;
  HasBlock = NeedsTrailer = false;
  const std::uint16_t close_error = FileObject->LastError();
  if (Status == 0) Status = close_error;
  return Status == 0;
}

bool TResourceFile::ReadEntryAt(std::int64_t position, ResourceEntry& entry) {
  if (position > std::numeric_limits<std::int32_t>::max()) {
    Status = kDamaged;
    return false;
  }
  FileObject->Seek(static_cast<std::int32_t>(position));
  if (IoFailed()) return false;
  unsigned char bytes[kEntryReadSize] = {};
  std::uint32_t done = 0;
  FileObject->BlockRead(bytes, kEntryReadSize, done);
  if (IoFailed()) return false;
  // A block without a trailer (a new one, not yet closed, or one just removed) ends
  // where the file ends.
  if (done == 0 && !HasBlock) {
    Status = kNoMoreEntries;
    return false;
  }
  ResourceEntry candidate;
  candidate.Position = static_cast<std::int32_t>(position);
  candidate.Kind = machine::ReadLittleEndian16(bytes);
  candidate.Length = machine::ReadLittleEndian32(bytes + 2);
  candidate.Attributes = bytes[6];
  candidate.Time = machine::ReadLittleEndian32(bytes + 7);
  candidate.DataSize = machine::ReadLittleEndian32(bytes + 11);
  const std::uint32_t name_length = std::min<std::uint32_t>(bytes[15], done > 16 ? done - 16 : 0);
  candidate.Name = ShortText(std::string_view(reinterpret_cast<char*>(bytes + 16), name_length));
  if (CheckEntry(candidate, done)) return false;
  entry = candidate;
  return true;
}

bool TResourceFile::FirstEntry(const ShortText&, ResourceEntry& entry) {
  entry = ResourceEntry();
  if (FileObjectMissing()) return false;
  Status = 0;  // a new walk does not inherit the end of the last one
  if (Start == -1) {
    Status = kNoBlock;
    return false;
  }
  return ReadEntryAt(Start, entry);
}

bool TResourceFile::NextEntry(ResourceEntry& entry) {
  if (CheckEntry(entry, kWholeEntry)) return false;
  return ReadEntryAt(std::int64_t(entry.Position) + entry.Length, entry);
}

bool TResourceFile::WalkEntries(const std::function<bool(const ResourceEntry&)>& visit) {
  ResourceEntry entry;
  for (bool found = FirstEntry("", entry); found; found = NextEntry(entry)) {
    if (!visit(entry)) return true;
  }
  if (Status != kNoMoreEntries) return false;
  Status = 0;
  return true;
}

bool TResourceFile::FindEntry(const ShortText& pattern, ResourceEntry& entry) {
  const ShortText wanted = UpperCase(pattern);
  bool found = false;
  WalkEntries([&](const ResourceEntry& candidate) {
    found = candidate.Kind == kFileEntry && WildMatch(wanted, UpperCase(candidate.Name));
    if (found) entry = candidate;
    return !found;
  });
  return found;
}

bool TResourceFile::CopyData(std::uint32_t size, const ShortText& name,
                             const ResourceProgress& progress, const CopyRun& copy_run,
                             std::uint32_t& last_piece, bool& go_on) {
  std::uint32_t copied = 0;
  int last_percent = 0;
  last_piece = 0;
  while (copied < size) {
    if (machine::ending_signals::Pending()) {
      Status = kStopped;
      return false;
    }
    // A run of pieces up to the first that changes the percentage shown.
    std::uint32_t end = copied;
    std::uint32_t piece = 0;
    int percent = last_percent;
    while (end < size && percent == last_percent) {
      piece = std::min(kCopyBufferSize, size - end);
      end += piece;
      percent = static_cast<int>(std::uint64_t(end) * 100 / size);
    }
    if (!copy_run(end - copied)) return false;
    copied = end;
    last_piece = piece;
    if (percent != last_percent && percent < 100) go_on = progress(name, percent, piece) && go_on;
    last_percent = percent;
  }
  return true;
}

TResourceFile::CopyRun TResourceFile::ThroughBuffer(TAbstractFile& from, const WriteOut& to) {
  return [this, &from, to](std::uint32_t count) {
    for (std::uint32_t done = 0; done < count;) {
      const std::uint32_t piece = std::min(kCopyBufferSize, count - done);
      from.ReadChecked(Buffer, piece);
      if (from.Failed() || !to(Buffer, piece)) return false;
      done += piece;
    }
    return true;
  };
}

bool TResourceFile::CommitWrites() {
  const auto* file = dynamic_cast<const TFile*>(FileObject);
  if (file == nullptr) return true;
  CommitFile(*file);
  if (DosError != 0) Status = kDiskWriteError;
  return Status == 0;
}

void TResourceFile::RepairAfterFailedAppend(std::int32_t entry_start) {
  const std::uint16_t failure = Status;
  FileObject->Seek(entry_start);
  if (!FileObject->Failed()) FileObject->Truncate();
  HasBlock = false;  // the file now ends with the completed entries
  if (!FileObject->Failed() && WriteTrailer()) CommitWrites();
  Status = failure;
}

bool TResourceFile::RefuseSource(const ShortText& source, std::int32_t entry_start,
                                 const ShortText& name, const SearchRec& found) {
  const std::int64_t end = std::int64_t(entry_start) + 17 + name.Length() + found.Size + kTrailerSize;
  if (end - 1 <= kLastAddressable && (found.Attr & kSystemAttr) == 0 && !SameFile(source, FileName))
    return false;
  Status = kAccessDenied;
  return true;
}

TResourceFile::CopyRun TResourceFile::IntoContainer(TFile& input) {
  // A plain file at both ends: the host copies from one to the other itself. A
  // descendant may read or write its own way.
  if (typeid(*FileObject) == typeid(TFile)) {
    return [this, &input](std::uint32_t count) {
      return CopyBetweenFiles(input, static_cast<TFile&>(*FileObject), count);
    };
  }
  return ThroughBuffer(input, [this](const void* bytes, std::uint32_t count) {
    FileObject->WriteChecked(bytes, count);
    return !FileObject->Failed();
  });
}

bool TResourceFile::AppendFile(const ShortText& source, const ShortText& name,
                               const SearchRec& found, const ResourceProgress& progress,
                               bool& go_on) {
  go_on = progress(name, 0, 0) && go_on;
  const std::int32_t size = FileObject->FileSize();
  if (IoFailed()) return false;
  const std::int32_t entry_start = HasBlock ? size - kTrailerSize : size;
  if (RefuseSource(source, entry_start, name, found)) return false;
  FileObject->Seek(entry_start);
  if (IoFailed()) return false;

  bool started = false;
  std::uint32_t last_piece = 0;
  // The source is closed before any repair of the container.
  {
    TFile input;
    input.Assign(source);
    input.ResetReadOnly();

    if (!input.Failed()) {
      started = true;
      HasBlock = false;
      std::string header;
      machine::AppendLittleEndian(header, kFileEntry, 2);
      machine::AppendLittleEndian(header, 17 + name.Length() + found.Size, 4);
      header += static_cast<char>(found.Attr);
      machine::AppendLittleEndian(header, found.Time, 4);
      machine::AppendLittleEndian(header, found.Size, 4);
      header += static_cast<char>(name.Length());
      header += name.View();
      header += '\0';
      FileObject->WriteChecked(header.data(), static_cast<std::uint32_t>(header.size()));
      if (!FileObject->Failed() &&
          CopyData(found.Size, name, progress, IntoContainer(input), last_piece, go_on) &&
          WriteTrailer()) {
        CommitWrites();
      }
    }
    if (Status == 0) {
      const std::uint16_t input_error = input.LastError();
      const std::uint16_t container_error = FileObject->LastError();
      Status = input_error != 0 ? input_error : container_error;
    }
  }
  if (Status != 0) {
    // Never leave a container without its trailer: end the block behind the entries
    // that were complete before this one.
    if (started) RepairAfterFailedAppend(entry_start);
    FileObject->Close();
    FileObject->LastError();
    Start = -1;
    HasBlock = NeedsTrailer = false;
    return false;
  }
  go_on = progress(name, 100, last_piece) && go_on;
  return true;
}

bool TResourceFile::ImportFiles(const ShortText& dir, const ShortText& pattern,
                                const ResourceProgress& progress) {
  if (FileObjectMissing()) return false;
  Status = 0;
  ShortText search = dir.Empty() ? ShortText() : AddSlash(dir);
  AppendCapped(search, pattern);
  SearchRec found;
  FindFirst(search, kAnyFile, found);
  if (DosError != 0) {
    Status = DosError;
    return false;
  }
  if (ReadOnly) {
    Status = kAccessDenied;
    return false;
  }
  // A signal to stop cuts the entry being added back, as a full disk does, and only then
  // ends the program.
  const machine::ending_signals::Held held;
  const ShortText directory = DirOf(pattern);
  const bool wildcard = pattern.View().find_first_of("*?") != std::string_view::npos;
  bool go_on = true;
  while (DosError == 0 && go_on && Status == 0) {
    if ((found.Attr & (kDirectoryAttr | 0x08)) == 0) {
      ShortText name = IgnorePaths ? ShortText() : directory;
      AppendCapped(name, found.Name);
      ShortText source = directory;
      AppendCapped(source, found.Name);
      const bool passed_over = wildcard && PassOver && PassOver(source);
      if (!passed_over && !AppendFile(source, name, found, progress, go_on)) return false;
    }
    FindNext(found);
  }
  Status = 0;
  return go_on;
}

bool TResourceFile::ExportEntry(const ShortText& dir, const ResourceEntry& entry,
                                const ResourceProgress& progress) {
  machine::dos::ContainedTree tree(dir.View());
  return ExportInto(tree, dir, entry, progress);
}

bool TResourceFile::ExportInto(machine::dos::ContainedTree& tree, const ShortText& dir,
                               const ResourceEntry& entry, const ResourceProgress& progress) {
  if (FileObjectMissing()) return false;
  if (Start == -1) {
    Status = kNoBlock;
    return false;
  }
  if (CheckEntry(entry, kWholeEntry)) return false;
  if (entry.Kind != kFileEntry) {
    Status = 1;
    return false;
  }
  ShortText name;
  if (!ContainedName(IgnorePaths ? WithoutDirectory(entry.Name) : entry.Name, name)) {
    Status = kAccessDenied;
    return false;
  }
  ShortText target = dir.Empty() ? ShortText() : AddSlash(dir);
  AppendCapped(target, name);
  // Not over the open container either, whatever name leads there: only a name under
  // which something stands may.
  if (tree.MayStand(name.View()) && SameFile(target, FileName)) {
    Status = kAccessDenied;
    return false;
  }
  FileObject->Seek(DataPosition(entry));
  if (IoFailed()) return false;

  bool go_on = progress(target, 0, 0);
  std::uint32_t last_piece = 0;
  if (!WriteContained(tree, name, entry, target, progress, last_piece, go_on)) return false;
  go_on = progress(target, 100, last_piece) && go_on;
  return go_on;
}

bool TResourceFile::WriteContained(machine::dos::ContainedTree& tree, const ShortText& name,
                                   const ResourceEntry& entry, const ShortText& target,
                                   const ResourceProgress& progress, std::uint32_t& last_piece,
                                   bool& go_on) {
  // Another user who may write in the target directory could turn a part of the name
  // into a link to somewhere else at any moment: the file and its directories are made
  // below the target without following one, and written beside the name, which they
  // take only when complete, so a full disk or a stop leaves the old file. Making it
  // never waits (contained_files.h), so the signals held meanwhile are acted on soon.
  const machine::ending_signals::Held held;
  machine::dos::Handle output = 0;
  Status = tree.Create(name.View(), output);
  if (Status != 0) return false;
  std::uint16_t output_error = 0;
  const WriteOut to_output = [&output_error, output](const void* bytes, std::uint32_t count) {
    std::uint32_t done = 0;
    output_error = machine::dos::WriteFile(output, bytes, count, done);
    if (output_error == 0 && done < count) output_error = kDiskWriteError;
    return output_error == 0;
  };
  if (!CopyData(entry.DataSize, target, progress, ThroughBuffer(*FileObject, to_output), last_piece,
                go_on)) {
    tree.Abandon(output);
    if (Status == 0) Status = FileObject->LastError();
    if (Status == 0) Status = output_error;
    return false;
  }
  const std::uint16_t committed = tree.Commit(output, entry.Time, entry.Attributes);
  // The disk's refusal reads as the file objects report it, like a short write.
  Status = committed == machine::dos::kWriteFault ? kDiskWriteError : committed;
  return Status == 0;
}

bool TResourceFile::ExportWhere(const ShortText& dir, const ResourceProgress& progress,
                                const std::function<bool(const ResourceEntry&)>& wanted) {
  FailedEntry = ShortText();
  // Held once for the whole walk; a signal that arrives is acted on before the next run
  // of a copy (CopyData), so between files.
  const machine::ending_signals::Held held;
  machine::dos::ContainedTree tree(dir.View());
  bool exported = true;
  const bool walked = WalkEntries([&](const ResourceEntry& entry) {
    if (entry.Kind == kFileEntry && wanted(entry)) {
      exported = ExportInto(tree, dir, entry, progress);
    }
    if (!exported) FailedEntry = entry.Name;
    return exported;
  });
  return walked && exported;
}

bool TResourceFile::ExportMatching(const ShortText& dir, const ShortText& pattern,
                                   const ResourceProgress& progress) {
  const ShortText wanted = UpperCase(pattern);
  return ExportWhere(dir, progress, [&wanted](const ResourceEntry& entry) {
    return WildMatch(wanted, UpperCase(entry.Name));
  });
}

bool TResourceFile::ExportAll(const ShortText& dir, const ResourceProgress& progress) {
  return ExportWhere(dir, progress, [](const ResourceEntry&) { return true; });
}

bool TResourceFile::CanWrite(const ShortText&) {
  if (FileObjectMissing()) return false;
  if (Start == -1) {
    Status = kNoBlock;
    return false;
  }
  if (ReadOnly) {
    Status = kAccessDenied;
    return false;
  }
  return true;
}

bool TResourceFile::RemoveAll() {
  if (!CanWrite(FileName)) return false;
  FileObject->Seek(Start);
  if (!IoFailed()) FileObject->Truncate();
  if (IoFailed()) {
    FileObject->Close();
    FileObject->LastError();
    return false;
  }
  // The block is gone for good: closing must not start a new one.
  HasBlock = NeedsTrailer = false;
  return true;
}

std::int32_t TResourceFile::TotalSize(int kind) {
  std::int64_t total = 0;
  const bool walked = WalkEntries([&](const ResourceEntry& entry) {
    if (kind == -1) {
      total += entry.Length - 6;
    } else if (entry.Kind == kind) {
      total += kind == kFileEntry ? entry.DataSize : entry.Length - 6;
    }
    return true;
  });
  return walked ? static_cast<std::int32_t>(total) : -1;
}

std::int32_t TResourceFile::CountEntries(int kind) {
  std::int32_t count = 0;
  const bool walked = WalkEntries([&](const ResourceEntry& entry) {
    if (kind == -1 || entry.Kind == kind) ++count;
    return true;
  });
  return walked ? count : -1;
}

bool TResourceFile::ReadData(void* buffer, const ResourceEntry& entry) {
  if (FileObjectMissing()) return false;
  if (Start == -1) {
    Status = kNoBlock;
    return false;
  }
  if (CheckEntry(entry, kWholeEntry)) return false;
  if (entry.DataSize >= 65535) {
    Status = 8;
    return false;
  }
  FileObject->Seek(DataPosition(entry));
  if (!IoFailed()) FileObject->ReadChecked(buffer, entry.DataSize);
  return !IoFailed();
}

}  // namespace velkore
