// Reading UTF-8 a character at a time from bytes that may stop anywhere: a terminal's
// reads and a file's blocks end where they end, not where a character does. So the
// decoder tells a character cut short, whose rest may still come, from bytes that no
// continuation can make UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace velkore::machine {

enum class Utf8Status {
  kComplete,    // a whole character starts the bytes
  kIncomplete,  // the bytes are all the beginning of a character; more must come
  kInvalid,     // the bytes start with no character and never will, whatever follows
};

struct Utf8Step {
  Utf8Status status;
  // kComplete: the character's bytes. kIncomplete: all the bytes given (0 for none).
  // kInvalid: the bytes to pass over, at least 1: the first byte with the continuation
  // bytes after it that could still have been part of a character, so that the next
  // byte is where a character may start.
  std::size_t length;
  char32_t code_point;  // kComplete only, else 0
};

// The first character of `bytes`. Only shortest forms of Unicode scalar values are
// characters: an overlong form, a surrogate (D800h-DFFFh) or anything above 10FFFFh is
// invalid, and known for it at the byte that makes it so, not held as incomplete.
Utf8Step DecodeUtf8Prefix(std::string_view bytes);

}  // namespace velkore::machine
