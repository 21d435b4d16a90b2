#include "host_names.h"

#include <cstdint>
#include <optional>

#include "cp437.h"
#include "utf8_decoder.h"

namespace velkore::machine::dos {
namespace {

constexpr char kOpen = '\xAE';                       // "«" in code page 437
constexpr char kClose = '\xAF';                      // "»"
constexpr std::string_view kHostClose = "\xC2\xBB";  // "»" in UTF-8
constexpr char32_t kGuillemet = 0xAB;                // "«"

enum class Spelling { kName, kText };

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Escape {
  std::string host;        // the bytes it stands for
  std::size_t length = 0;  // digits and closing mark, after the "«"
};

// Reads the digits and the closing mark that follow a "«". The closing mark is "»" in
// code page 437 or in UTF-8, so a host name that happens to look like an escape is
// recognised by the same rule as the DOS spelling it would be confused with.
std::optional<Escape> ReadEscape(std::string_view rest, std::string_view close) {
  std::uint32_t value = 0;
  std::size_t digits = 0;
  while (digits < rest.size() && digits <= 6 && HexValue(rest[digits]) >= 0) {
    value = value << 4 | static_cast<std::uint32_t>(HexValue(rest[digits]));
    ++digits;
  }
  if (rest.substr(digits, close.size()) != close) return std::nullopt;
  Escape escape{{}, digits + close.size()};
  if (digits == 2 && value >= 0x80) {
    escape.host = std::string(1, static_cast<char>(value));
  } else if (digits >= 4 && digits <= 6 && value <= 0x10FFFF &&
             (value < 0xD800 || value > 0xDFFF) && value != 0 && value != '.' && value != '/') {
    AppendUtf8(escape.host, value);
  } else {
    return std::nullopt;
  }
  return escape;
}

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kOpen;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[value >> shift & 0xF];
  out += kClose;
}

void AppendCharacterEscape(std::string& out, char32_t c) {
  AppendHex(out, c, c > 0xFFFFF ? 6 : c > 0xFFFF ? 5 : 4);
}

// The code page 437 code a host character keeps, or -1 when it must be escaped.
int CodeOf(char32_t c, Spelling spelling) {
  const bool control = c < 0x20 || c == 0x7F;
  if (c < 0x80) return spelling == Spelling::kName && (control || c == '\\') ? -1 : int(c);
  return Cp437HighCodeOf(c);
}

std::string DosSpelling(std::string_view host, Spelling spelling) {
  std::string dos;
  while (!host.empty()) {
    const Utf8Step step = DecodeUtf8Prefix(host);
    if (step.status != Utf8Status::kComplete) {
      AppendHex(dos, static_cast<std::uint8_t>(host[0]), 2);
      host.remove_prefix(1);
      continue;
    }
    host.remove_prefix(step.length);
    const char32_t c = step.code_point;
    const bool looks_escaped = c == kGuillemet && ReadEscape(host, kHostClose).has_value();
    const bool reads_as_drive = spelling == Spelling::kName && c == ':' && dos.size() == 1;
    const int code = CodeOf(c, spelling);
    if (looks_escaped || reads_as_drive || code < 0) {
      AppendCharacterEscape(dos, c);
    } else {
      dos += static_cast<char>(code);
    }
  }
  return dos;
}

}  // namespace

std::string DosNameOfHost(std::string_view host_name) {
  return DosSpelling(host_name, Spelling::kName);
}

std::string DosTextOfHost(std::string_view host_text) {
  return DosSpelling(host_text, Spelling::kText);
}

std::string HostNameOfDos(std::string_view dos_name) {
  std::string host;
  while (!dos_name.empty()) {
    const char c = dos_name[0];
    dos_name.remove_prefix(1);
    if (c == kOpen) {
      if (const auto escape = ReadEscape(dos_name, std::string_view(&kClose, 1))) {
        host += escape->host;
        dos_name.remove_prefix(escape->length);
        continue;
      }
    }
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      host += c;
    } else {
      AppendUtf8(host, kCp437ToUnicode[code]);
    }
  }
  return host;
}

}  // namespace velkore::machine::dos
