// File objects: a DOS file wrapped in an object with an error state.
//
// Every operation first runs its checks and reports the first failing one (or 0)
// through HandleResult, so it replaces the error the previous operation left; then it
// calls DOS and passes DOS's result through HandleResult as well, which may ask for a
// retry. Nothing ends the program: callers read LastError after the operation they
// care about. A write the disk takes short (DOS's full disk) is the code 160; Close
// always gives the handle up, and gathered bytes the disk refuses there are 160 too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "object.h"
#include "short_text.h"

namespace velkore {

// The open mode Reset uses, for the whole process: 0 read only, 1 write only, 2 read
// and write. Programs lower it to 0 around reads of files they must not change.
extern std::uint16_t DefaultOpenMode;

// Codes the file objects report themselves; any other code is DOS's own.
inline constexpr std::uint16_t kFileNotAssigned = 102;
inline constexpr std::uint16_t kFileNotOpen = 103;
inline constexpr std::uint16_t kFileNotOpenForInput = 104;
inline constexpr std::uint16_t kFileNotOpenForOutput = 105;
inline constexpr std::uint16_t kDiskWriteError = 160;
inline constexpr std::uint16_t kDiskReadError = 161;

// The line ends of a text: CR LF, a lone LF (this host's files) and a lone CR (older
// ones) each end a line. ReadLine finds them so, and so does whatever reads a text file
// from memory (a settings file) to give the same lines.
class LineEnds {
 public:
  // The ends in the bytes from `begin` to `end`.
  LineEnds(const char* begin, const char* end)
      : end_(end), next_cr_(Find(begin, '\r')), next_lf_(Find(begin, '\n')) {}

  // The first line end at or after `from`, or the bytes' end when none follows. The next
  // CR and the next LF are each looked for again only once passed, so bytes without one
  // of them are not searched for it at every line.
  const char* NextFrom(const char* from) {
    if (next_cr_ < from) next_cr_ = Find(from, '\r');
    if (next_lf_ < from) next_lf_ = Find(from, '\n');
    return std::min(next_cr_, next_lf_);
  }

  // The bytes of the line end that starts with `first`, `next` being the byte after it
  // ('\0' where none follows): CR LF is one line end.
  static int Length(char first, char next) { return first == '\r' && next == '\n' ? 2 : 1; }

 private:
  const char* Find(const char* from, char c) const {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
    return found == nullptr ? end_ : static_cast<const char*>(found);
  }

  const char* end_;
  const char* next_cr_;
  const char* next_lf_;
};

class TAbstractFile : public TObject {
 public:
  // Flags bits.
  static constexpr std::uint16_t kAssigned = 1;
  static constexpr std::uint16_t kOpen = 2;
  static constexpr std::uint16_t kPending = 4;
  static constexpr std::uint16_t kTemporary = 8;
  static constexpr std::uint16_t kError = 16;
  static constexpr std::uint16_t kReadable = 32;
  static constexpr std::uint16_t kWritable = 64;

  // HandleResult's answers.
  static constexpr int kContinue = 0;
  static constexpr int kRetry = 2;
  static constexpr int kGiveUp = 3;

  TAbstractFile();

  ShortText ClassName(const ShortText& query) const override;

  // Slots 4 to 16.
  virtual void Assign(const ShortText& name) = 0;
  virtual void BlockRead(void* buffer, std::uint32_t count, std::uint32_t& done) = 0;
  virtual void BlockWrite(const void* buffer, std::uint32_t count, std::uint32_t& done) = 0;
  virtual void Close() = 0;
  virtual void Erase() = 0;
  virtual std::int32_t FileSize() = 0;
  virtual void Flush() = 0;
  virtual void Rename(const ShortText& new_name) = 0;
  virtual void Reset() = 0;
  virtual void Rewrite() = 0;
  virtual void Seek(std::int32_t position) = 0;
  virtual void Truncate() = 0;
  // Stores the code and sets or clears the error bit; answers kGiveUp for a failure and
  // kContinue for success. A descendant may answer kRetry (after asking the user).
  virtual int HandleResult(std::uint16_t code);

  std::int32_t FilePos();
  bool EndOfFile();
  // The last error, which is then cleared.
  std::uint16_t LastError();
  bool Failed() const { return (flags_ & kError) != 0; }

  void ReadChecked(void* buffer, std::uint32_t count);
  void WriteChecked(const void* buffer, std::uint32_t count);
  void ReadByte(std::uint8_t& value);
  void WriteByte(std::uint8_t value);
  void WriteWord(std::uint16_t value);
  ShortText ReadString();
  void WriteString(const ShortText& s);
  // The characters, then CR LF.
  void WriteLine(const ShortText& s);
  // One line of at most max_length (and 255) characters, ended by CR LF, a lone LF or a
  // lone CR; the rest of a longer line is skipped, so the next call starts on the next
  // line. A UTF-8 byte order mark at the start of the file is skipped.
  void ReadLine(ShortText& s, int max_length);
  bool SeekToEnd();
  // Reset with the open mode 0 (read only) for this call alone; for files that are only
  // read, so that a read-only file opens too.
  void ResetReadOnly();

  std::int32_t Position() const { return position_; }
  std::uint16_t Mode() const { return mode_; }
  std::uint16_t Flags() const { return flags_; }
  const ShortText& FileName() const { return file_name_; }
  // A temporary file is erased when the object is done with it.
  void SetTemporary(bool temporary);

 protected:
  // The pre-check of an operation: reports `code` (0 when every check passed) and tells
  // whether the operation may go on.
  bool Check(std::uint16_t code);
  // 102 without a name, 103 when not open, else 0.
  std::uint16_t OpenStateCode() const;
  // As OpenStateCode, then `code` when the open file lacks the access bit.
  std::uint16_t AccessCode(std::uint16_t access_bit, std::uint16_t code) const;
  // Runs a DOS call through HandleResult until it is not to be retried; true when the
  // caller should apply the operation's state changes.
  template <class DosCall>
  bool CallDos(DosCall call) {
    for (;;) {
      const int action = HandleResult(call());
      if (action == kRetry) continue;
      return action != kGiveUp;
    }
  }
  void SetAccessFromMode(std::uint16_t mode);

  std::int32_t position_ = 0;
  std::uint16_t mode_ = 0;
  std::uint16_t flags_ = 0;
  ShortText file_name_;
  std::uint16_t error_code_ = 0;
};

class TFile : public TAbstractFile {
 public:
  TFile() = default;
  ~TFile() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;

  void Assign(const ShortText& name) override;
  void BlockRead(void* buffer, std::uint32_t count, std::uint32_t& done) override;
  void BlockWrite(const void* buffer, std::uint32_t count, std::uint32_t& done) override;
  void Close() override;
  void Erase() override;
  std::int32_t FileSize() override;
  void Flush() override;
  void Rename(const ShortText& new_name) override;
  void Reset() override;
  void Rewrite() override;
  void Seek(std::int32_t position) override;
  void Truncate() override;

  // As Rewrite, but the new content replaces the file only when Close finds every write
  // complete; after a failed write (a full disk) Close reports 160 and the old file stays
  // as it was. A symbolic link goes on pointing at the file; its permissions stay, and so
  // do its other hard links. A device or FIFO is written through, never replaced; a
  // read-only file is refused with 5.
  void RewriteReplacing();

  // The name as DOS holds it for the file: at most 80 characters.
  ShortText DosFileName() const;
  // The DOS handle while the file is open, for DOS calls the object does not make.
  std::uint16_t Handle() const { return handle_; }

 private:
  enum class OpenKind { kExisting, kCreate, kReplacement };
  void Open(OpenKind kind);

  std::uint16_t handle_ = 0;
  bool replacing_ = false;
  bool write_failed_ = false;
  ShortText dos_name_;
};

}  // namespace velkore
