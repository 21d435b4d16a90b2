/*
 * Implements file objects whose errors are kept instead of thrown. Each operation first passes a
 * state code through Check, which stores it in error_code_ and sets or clears kError. LastError
 * reads the code and clears it. TAbstractFile builds counted strings, text lines and checked byte
 * I/O on the BlockRead, BlockWrite, Seek and FileSize of TFile, which calls DOS through CallDos
 * and keeps position_ in step with the handle. A file opened by RewriteReplacing is only swapped
 * in at Close, and only if no write fell short.
 */
#include "file_object.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "dos_files.h"

namespace velkore {

namespace dos = machine::dos;

// SetAccessFromMode reads the low two bits: 0 is read, 1 is write and 2 is both. Creation keeps
// the higher bits and forces 2.
std::uint16_t DefaultOpenMode = dos::kOpenReadWrite;

TAbstractFile::TAbstractFile() : TObject(ShortText()) { HandleResult(0); }

ShortText TAbstractFile::ClassName(const ShortText& query) const {
  return ClassNameOf<TObject>(*this, "TAbstractFile", query);
}

// A nonzero code sets kError and returns kGiveUp; zero clears kError and returns kContinue.
int TAbstractFile::HandleResult(std::uint16_t code) {
  error_code_ = code;
  if (code != 0) {
    flags_ |= kError;
    return kGiveUp;
  }
  flags_ &= ~kError;
  return kContinue;
}

// An unassigned file reports that before reporting that it is not open; an open file gives 0.
std::uint16_t TAbstractFile::OpenStateCode() const {
  return !(flags_ & kAssigned) ? kFileNotAssigned : !(flags_ & kOpen) ? kFileNotOpen : 0;
}

// For example, a file opened with mode 0 that is asked to write passes the state test but lacks
// kWritable, so the result is kFileNotOpenForOutput.
std::uint16_t TAbstractFile::AccessCode(std::uint16_t access_bit, std::uint16_t code) const {
  const std::uint16_t state = OpenStateCode();
  return state != 0 ? state : (flags_ & access_bit) ? 0 : code;
}

bool TAbstractFile::Check(std::uint16_t code) {
  HandleResult(code);
  return !Failed();
}

void TAbstractFile::SetAccessFromMode(std::uint16_t mode) {
  flags_ &= ~(kReadable | kWritable);
  // With mode 3 neither bit is set, so every read and write is refused.
  switch (mode & 3) {
    case 0: flags_ |= kReadable; break;
    case 1: flags_ |= kWritable; break;
    case 2: flags_ |= kReadable | kWritable; break;
  }
}

void TAbstractFile::SetTemporary(bool temporary) {
  flags_ = temporary ? flags_ | kTemporary : flags_ & ~kTemporary;
}

std::int32_t TAbstractFile::FilePos() {
  if (!Check(OpenStateCode())) return 0;
  return position_;
}

// FileSize gives 0 on failure, so a file that is not open counts as being at its end.
bool TAbstractFile::EndOfFile() { return FileSize() <= position_; }

std::uint16_t TAbstractFile::LastError() {
  const std::uint16_t code = error_code_;
  HandleResult(0);
  return code;
}

// A short read with no DOS error still counts as an error: asking for 4 bytes when 3 remain gives
// kDiskReadError.
void TAbstractFile::ReadChecked(void* buffer, std::uint32_t count) {
  std::uint32_t done = 0;
  BlockRead(buffer, count, done);
  if (!Failed() && done < count) HandleResult(kDiskReadError);
}

void TAbstractFile::WriteChecked(const void* buffer, std::uint32_t count) {
  std::uint32_t done = 0;
  BlockWrite(buffer, count, done);
  if (!Failed() && done < count) HandleResult(kDiskWriteError);
}

void TAbstractFile::ReadByte(std::uint8_t& value) { ReadChecked(&value, 1); }

void TAbstractFile::WriteByte(std::uint8_t value) { WriteChecked(&value, 1); }

// The low byte is written first.
void TAbstractFile::WriteWord(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF),
                                 static_cast<std::uint8_t>(value >> 8)};
  WriteChecked(bytes, 2);
}

// Reads a length byte and then that many bytes, up to 255. On any failure the result is an empty
// text.
ShortText TAbstractFile::ReadString() {
  std::uint8_t length = 0;
  ReadByte(length);
  if (Failed()) return {};
  char text[255];
  ReadChecked(text, length);
  if (Failed()) return {};
  return ShortText(std::string_view(text, length));
}

// Writes Length() + 1 bytes: the count first, in the form ReadString reads.
void TAbstractFile::WriteString(const ShortText& s) {
  char bytes[256];
  bytes[0] = static_cast<char>(s.Length());
  std::copy(s.View().begin(), s.View().end(), bytes + 1);
  WriteChecked(bytes, s.Length() + 1);
}

// Written lines always end in CR LF, whichever ending ReadLine accepted.
void TAbstractFile::WriteLine(const ShortText& s) {
  WriteChecked(s.View().data(), s.Length());
  if (!Failed()) WriteChecked("\r\n", 2);
}

namespace {

// The index of the first line end in bytes, or count when there is none.
std::uint32_t FindLineEnd(const char* bytes, std::uint32_t count) {
  return static_cast<std::uint32_t>(LineEnds(bytes, bytes + count).NextFrom(bytes) - bytes);
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A UTF-8 byte order mark that an editor put at the start of a text file is no text.
void SkipByteOrderMark(TAbstractFile& file) {
  // Reads up to three bytes. Anything other than exactly the mark, including a file shorter than
  // three bytes, goes back to position 0.
  char start[3];
  std::uint32_t done = 0;
  file.BlockRead(start, sizeof start, done);
  if (file.Failed()) return;
  if (std::string_view(start, done) != std::string_view(kByteOrderMark, 3)) file.Seek(0);
}

// Moves just past the line end found at index `end` of the `count` bytes read from
// `chunk_start`; a CR that ends the bytes read is looked past on the disk.
void StepOverLineEnd(TAbstractFile& file, std::int32_t chunk_start, const char* bytes,
                     std::uint32_t count, std::uint32_t end) {
  // next is the byte after the line end within the chunk. When a CR is the last byte read, its LF
  // may lie past the chunk, so one more byte is read from the disk; at the end of the file next
  // becomes '\0'.
  const std::int32_t at = chunk_start + static_cast<std::int32_t>(end);
  char next = end + 1 < count ? bytes[end + 1] : '\0';
  if (bytes[end] == '\r' && end + 1 == count) {
    std::uint32_t done = 0;
    file.Seek(at + 1);
    if (!file.Failed()) file.BlockRead(&next, 1, done);
    if (file.Failed()) return;
    if (done == 0) next = '\0';
  }
  file.Seek(at + LineEnds::Length(bytes[end], next));
}

}  // namespace

// Files written on this host end their lines with LF alone, older ones with CR alone:
// both end a line as CR LF does, so a settings file from an editor reads line by line.
void TAbstractFile::ReadLine(ShortText& s, int max_length) {
  // For example, with max_length 80 and the line "abc" CR LF: 80 bytes are read, the end is found
  // at 3, s becomes "abc", and the file moves to line_start + 3 plus the line end's length.
  s = ShortText();
  // The mark is looked for only when reading starts at position 0.
  if (position_ == 0 && !Failed()) SkipByteOrderMark(*this);
  const std::int32_t line_start = position_;
  char bytes[255];
  // A max_length of 0 or less leaves s empty and skips the whole line; larger limits are cut to
  // 255.
  if (max_length > 0 && !Failed()) {
    std::uint32_t done = 0;
    BlockRead(bytes, static_cast<std::uint32_t>(std::min(max_length, 255)), done);
    if (!Failed()) {
      const std::uint32_t end = FindLineEnd(bytes, done);
      s = ShortText(std::string_view(bytes, end));
      if (end < done) {
        StepOverLineEnd(*this, line_start, bytes, done, end);
        return;
      }
    }
  }
  // The line is longer than the limit: skip its rest up to and past its line end.
  while (!Failed() && !EndOfFile() && !Failed()) {
    const std::int32_t chunk_start = position_;
    std::uint32_t done = 0;
    BlockRead(bytes, sizeof bytes, done);
    if (Failed()) return;
    const std::uint32_t end = FindLineEnd(bytes, done);
    if (end < done) {
      StepOverLineEnd(*this, chunk_start, bytes, done, end);
      return;
    }
  }
}

// Mode 0 opens for reading only. The previous mode is restored afterwards, so later opens are not
// affected.
void TAbstractFile::ResetReadOnly() {
  const std::uint16_t saved_mode = DefaultOpenMode;
  DefaultOpenMode = 0;
  Reset();
  DefaultOpenMode = saved_mode;
}

bool TAbstractFile::SeekToEnd() {
  const std::int32_t size = FileSize();
  if (Failed()) return false;
  Seek(size);
  return !Failed();
}

TFile::~TFile() { TearDown(); }

ShortText TFile::ClassName(const ShortText& query) const {
  return ClassNameOf<TAbstractFile>(*this, "TFile", query);
}

// The file is closed first because Erase refuses an open file.
void TFile::Done() {
  if (flags_ & kOpen) Close();
  if (flags_ & kTemporary) Erase();
  TAbstractFile::Done();
}

// Reassigning an open file is refused with the access-denied code.
void TFile::Assign(const ShortText& name) {
  if (!Check((flags_ & kOpen) ? dos::kAccessDenied : 0)) return;
  if (!CallDos([] { return dos::kSuccess; })) return;
  dos_name_ = name;
  file_name_ = name;
  flags_ |= kAssigned;
}

ShortText TFile::DosFileName() const { return dos_name_.Sub(1, 80); }

void TFile::Open(OpenKind kind) {
  if (!(flags_ & kAssigned)) {
    Check(kFileNotAssigned);
    return;
  }
  if (flags_ & kOpen) Close();
  if (!Check(0)) return;
  // For example, a DefaultOpenMode of 40h opens an existing file with 40h and creates one with
  // 42h.
  const std::uint16_t mode = kind == OpenKind::kExisting ? DefaultOpenMode : (DefaultOpenMode & ~3) | 2;
  dos::Handle handle = 0;
  const bool opened = CallDos([&] {
    switch (kind) {
      case OpenKind::kExisting:
        return dos::OpenFile(dos_name_.View(), static_cast<std::uint8_t>(mode), handle);
      case OpenKind::kCreate: return dos::CreateFile(dos_name_.View(), 0, handle);
      case OpenKind::kReplacement: return dos::CreateReplacement(dos_name_.View(), handle);
    }
    return dos::kInvalidFunction;
  });
  // When the open fails, the handle, the flags and the position stay as they were.
  if (!opened) return;
  handle_ = handle;
  mode_ = mode;
  replacing_ = kind == OpenKind::kReplacement;
  write_failed_ = false;
  SetAccessFromMode(mode);
  flags_ |= kOpen;
  position_ = 0;
}

void TFile::Reset() { Open(OpenKind::kExisting); }

void TFile::Rewrite() { Open(OpenKind::kCreate); }

void TFile::RewriteReplacing() { Open(OpenKind::kReplacement); }

// done is reset first, so a refused read reports 0 bytes.
void TFile::BlockRead(void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!Check(AccessCode(kReadable, kFileNotOpenForInput))) return;
  if (CallDos([&] { return dos::ReadFile(handle_, buffer, count, done); })) {
    position_ += static_cast<std::int32_t>(done);
  }
}

// write_failed_ is set on a short write even when DOS reports success. Close checks it only when
// replacing a file.
void TFile::BlockWrite(const void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!Check(AccessCode(kWritable, kFileNotOpenForOutput))) return;
  const bool written = CallDos([&] { return dos::WriteFile(handle_, buffer, count, done); });
  if (written) {
    position_ += static_cast<std::int32_t>(done);
    // kPending marks writes not yet flushed; Flush only clears it.
    flags_ |= kPending;
  }
  if (!written || done < count) write_failed_ = true;
}

// If the flush fails, the file stays open and the error stands.
void TFile::Close() {
  if (!Check(OpenStateCode())) return;
  if (flags_ & kPending) {
    Flush();
    if (Failed()) return;
  }
  // The handle is gone whichever way the close ends, so it is never retried.
  flags_ &= ~kOpen;
  position_ = 0;
  const bool replacing = std::exchange(replacing_, false);
  if (replacing && write_failed_) {
    // The old file stays as it was; the write error is reported once more.
    dos::AbandonReplacement(handle_);
    HandleResult(kDiskWriteError);
    return;
  }
  const dos::DosCode code =
      replacing ? dos::CommitReplacement(handle_) : dos::CloseFile(handle_);
  // Written bytes the disk could not take are found only now, when the gathered writes
  // go out; they are the same loss as a short write and reported as one.
  HandleResult(code == dos::kWriteFault ? kDiskWriteError : code);
}

void TFile::Erase() {
  if (!Check(!(flags_ & kAssigned) ? kFileNotAssigned : (flags_ & kOpen) ? dos::kAccessDenied : 0)) return;
  CallDos([&] { return dos::DeleteFile(dos_name_.View()); });
}

// Seeks to the end to measure the size, then back to position_. If the first seek fails, the
// second is not tried and the result is 0.
std::int32_t TFile::FileSize() {
  if (!Check(OpenStateCode())) return 0;
  std::uint32_t size = 0;
  const bool measured = CallDos([&] {
    std::uint32_t back = 0;
    const dos::DosCode code = dos::SeekFile(handle_, dos::SeekOrigin::kEnd, 0, size);
    return code != dos::kSuccess ? code
                                 : dos::SeekFile(handle_, dos::SeekOrigin::kStart, position_, back);
  });
  return measured ? static_cast<std::int32_t>(size) : 0;
}

void TFile::Flush() {
  if (!Check(AccessCode(kWritable, kFileNotOpenForOutput))) return;
  flags_ &= ~kPending;
}

// The stored names change only after DOS has renamed the file.
void TFile::Rename(const ShortText& new_name) {
  if (!Check(!(flags_ & kAssigned) ? kFileNotAssigned : 0)) return;
  if (!CallDos([&] { return dos::RenameFile(dos_name_.View(), new_name.View()); })) return;
  dos_name_ = new_name;
  file_name_ = new_name;
}

// position_ moves only when the DOS seek succeeds.
void TFile::Seek(std::int32_t position) {
  if (!Check(OpenStateCode())) return;
  std::uint32_t reached = 0;
  if (CallDos([&] { return dos::SeekFile(handle_, dos::SeekOrigin::kStart, position, reached); })) {
    position_ = position;
  }
}

void TFile::Truncate() {
  if (!Check(OpenStateCode())) return;
  CallDos([&] { return dos::TruncateFile(handle_); });
}

}  // namespace velkore
