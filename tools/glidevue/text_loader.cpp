#include "text_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cp437.h"
#include "dos_services.h"
#include "exit_chain.h"
#include "file_object.h"
#include "object.h"
#include "text_flow.h"
#include "utf8_decoder.h"

namespace velkore::glidevue {
namespace {

constexpr std::uint32_t kReadBytes = 64 * 1024;
constexpr std::int32_t kHeadingNameLength = 70;
constexpr int kHeadingWidth = 78;
constexpr std::int32_t kFreeBytesPerLine = 1024;
constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace

bool Utf8ToCp437::PassesUnchanged(std::string_view bytes) const {
  if (!cut_.empty() || at_start_) return false;
  // The top bits of all bytes gathered, sixteen at a time into two words: with one word
  // each step would wait for the one before, and this look goes over every byte of the
  // file before it is flowed.
  std::uint64_t seen_low = 0;
  std::uint64_t seen_high = 0;
  std::size_t at = 0;
  for (; at + 16 <= bytes.size(); at += 16) {
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, bytes.data() + at, 8);
    std::memcpy(&high, bytes.data() + at + 8, 8);
    seen_low |= low;
    seen_high |= high;
  }
  for (; at < bytes.size(); ++at) seen_low |= static_cast<std::uint8_t>(bytes[at]);
  return ((seen_low | seen_high) & 0x8080808080808080) == 0;
}

void Utf8ToCp437::Put(char32_t c, std::string& out) {
  const bool mark = at_start_ && c == kByteOrderMark;
  at_start_ = false;
  if (mark) return;
  const int code = machine::Cp437CodeOf(c);
  out += code < 0 ? '?' : static_cast<char>(code);
}

bool Utf8ToCp437::Decode(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  // The character the last piece cut off takes this one's first bytes.
  while (!cut_.empty() && i < bytes.size()) {
    cut_ += bytes[i++];
    const machine::Utf8Step step = machine::DecodeUtf8Prefix(cut_);
    if (step.status == machine::Utf8Status::kInvalid) return false;
    if (step.status == machine::Utf8Status::kComplete) {
      Put(step.code_point, out);
      cut_.clear();
    }
  }
  while (i < bytes.size()) {
    if (!at_start_) {
      // A run of ASCII is itself.
      const std::size_t run = i;
      while (i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) < 0x80) ++i;
      out.append(bytes.substr(run, i - run));
      if (i == bytes.size()) break;
    }
    const machine::Utf8Step step = machine::DecodeUtf8Prefix(bytes.substr(i));
    if (step.status == machine::Utf8Status::kInvalid) return false;
    if (step.status == machine::Utf8Status::kIncomplete) {
      cut_.assign(bytes.substr(i));  // the next piece brings the rest
      break;
    }
    Put(step.code_point, out);
    i += step.length;
  }
  return true;
}

// One reading of an open file: as UTF-8 or byte for byte.
class TextLoader::Reader {
 public:
  Reader(TextLoader& loader, TFile& file, bool utf8) : loader_(loader), file_(file), utf8_(utf8) {}

  // False when the file turned out not to be UTF-8 (only when reading it as such).
  bool Read() {
    TextFlow flow(loader_.width_, [this](std::string_view line) { loader_.AddLine(line); });
    // What the file holds now is what is shown; an unknown size reads to the end.
    const std::int32_t size = file_.FileSize();
    std::uint32_t left = size > 0 ? static_cast<std::uint32_t>(size) : INT32_MAX;
    std::vector<char> buffer(kReadBytes);
    std::string decoded;
    Utf8ToCp437 decoder;
    while (left > 0) {
      const std::uint32_t wanted = std::min(left, kReadBytes);
      std::uint32_t done = 0;
      file_.BlockRead(buffer.data(), wanted, done);
      if (file_.LastError() != 0) break;  // a read error ends the text where it happened
      left -= done;
      const std::string_view bytes(buffer.data(), done);
      if (utf8_ && !decoder.PassesUnchanged(bytes)) {
        decoded.clear();
        if (!decoder.Decode(bytes, decoded)) return false;
        flow.Add(decoded);
      } else {
        flow.Add(bytes);
      }
      if (done < wanted) break;
    }
    if (utf8_ && !decoder.AtCharacterEnd()) return false;
    flow.Finish();
    return true;
  }

 private:
  TextLoader& loader_;
  TFile& file_;
  bool utf8_;
};

void TextLoader::AddLine(std::string_view text) {
  if (room_seen_at_ != lines_.HeapChanges()) {
    if (!MemoryAvailable(kFreeBytesPerLine)) Halt(kExitOutOfMemory);
    room_seen_at_ = lines_.HeapChanges();
  }
  if (!lines_.Append(text)) Halt(kExitOutOfMemory);
}

void TextLoader::AddHeading(const ShortText& name) {
  room_seen_at_.reset();
  ShortText marked(">");
  AppendCapped(marked, name.Sub(1, kHeadingNameLength));
  marked.Append('<');
  ShortText heading(" ");
  AppendCapped(heading, CenterWith(marked, '=', kHeadingWidth));
  AddLine({});
  AddLine(heading.View());
  AddLine({});
}

bool TextLoader::AddFile(const ShortText& name) {
  room_seen_at_.reset();
  TFile file;
  file.Assign(name);
  // Read only: on this host many a text the user may read is not theirs to write (a
  // system file, a file of another user), and a viewer that showed those empty would be
  // no viewer. The DOS program opened read and write, which a read-only file refused.
  file.ResetReadOnly();
  if (file.LastError() != 0) return true;
  if (IsCharacterDevice(file)) {
    file.Close();
    return false;
  }
  const LineList::Mark start = lines_.End();
  if (!Reader(*this, file, true).Read()) {
    // Not UTF-8 after all: the file again, byte for byte.
    lines_.CutBackTo(start);
    file.Seek(0);
    if (file.LastError() == 0) Reader(*this, file, false).Read();
  }
  file.Close();
  return true;
}

}  // namespace velkore::glidevue
