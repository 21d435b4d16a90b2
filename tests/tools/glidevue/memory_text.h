// Texts held in memory for in-process tests of the viewer's parts: read as a file on a
// disk is (at any offset, its size when opened its end unless followed, grown by the
// test) or as a pipe (on from where it is, what the test has let through so far).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "text.h"
#include "text_source.h"

namespace suite_test {

// What the test still changes after the source went to the text.
struct MemoryBytes {
  std::string bytes;
  std::size_t let_through = std::string::npos;  // a pipe gives no more than this
  bool writer_gone = true;                      // a pipe ends once all is given
};

class MemorySource final : public velkore::glidevue::TextSource {
 public:
  MemorySource(std::shared_ptr<MemoryBytes> text, bool seekable)
      : text_(std::move(text)), seekable_(seekable), end_(text_->bytes.size()) {}

  Got Read(std::uint32_t offset, char* buffer, std::uint32_t size, std::uint32_t& done) override {
    done = 0;
    const std::size_t at = seekable_ ? offset : read_;
    const std::size_t end = seekable_ ? (following_ ? text_->bytes.size() : end_)
                                      : std::min(text_->bytes.size(), text_->let_through);
    if (at >= end) {
      const bool more_may_come = following_ || (!seekable_ && !text_->writer_gone);
      return more_may_come ? Got::kNothingYet : Got::kEnd;
    }
    done = static_cast<std::uint32_t>(std::min<std::size_t>(size, end - at));
    std::memcpy(buffer, text_->bytes.data() + at, done);
    read_ = at + done;
    return Got::kBytes;
  }
  bool Rereadable() const override { return seekable_; }
  std::optional<std::uint32_t> SeekableSize() const override {
    if (!seekable_) return std::nullopt;
    return static_cast<std::uint32_t>(following_ ? text_->bytes.size() : end_);
  }
  void Follow(bool on) override { following_ = on; }

 private:
  std::shared_ptr<MemoryBytes> text_;
  bool seekable_;
  std::size_t end_;
  std::size_t read_ = 0;
  bool following_ = false;
};

inline velkore::glidevue::TextPart MemoryPart(std::shared_ptr<MemoryBytes> text,
                                              bool seekable = true, const char* name = "MEM") {
  return {velkore::ShortText(name), std::make_unique<MemorySource>(std::move(text), seekable),
          false};
}

inline std::vector<velkore::glidevue::TextPart> OnePart(const std::string& bytes,
                                                        bool seekable = true) {
  std::vector<velkore::glidevue::TextPart> parts;
  parts.push_back(MemoryPart(std::make_shared<MemoryBytes>(MemoryBytes{bytes}), seekable));
  return parts;
}

// The lines from the first on, as far as Next goes.
inline std::vector<std::string> LinesOf(const velkore::glidevue::Text& text) {
  std::vector<std::string> lines;
  for (auto line = text.First(); line; line = text.Next(line)) {
    lines.emplace_back(text.TextOf(line));
  }
  return lines;
}

// "line 0" to "line N-1", one a line.
inline std::string NumberedText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

}  // namespace suite_test
