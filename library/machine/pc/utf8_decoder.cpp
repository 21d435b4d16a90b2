#include "utf8_decoder.h"

#include <cstdint>

namespace velkore::machine {

Utf8Step DecodeUtf8Prefix(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Status::kIncomplete, 0, 0};
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {Utf8Status::kComplete, 1, lead};
  // C0h and C1h only begin overlong forms, F5h and up only values above 10FFFFh. After
  // E0h, EDh, F0h and F4h the second byte's range is narrowed: outside it lie the overlong
  // forms, the surrogates and the values above 10FFFFh, so these are refused as soon as
  // that byte is seen rather than waited on as a character cut short.
  std::size_t length = 0;
  char32_t c = 0;
  std::uint8_t lowest = 0x80, highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
    if (lead == 0xE0) lowest = 0xA0;   // below: overlong, under 800h
    if (lead == 0xED) highest = 0x9F;  // above: the surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
    if (lead == 0xF0) lowest = 0x90;   // below: overlong, under 10000h
    if (lead == 0xF4) highest = 0x8F;  // above: beyond 10FFFFh
  } else {
    return {Utf8Status::kInvalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Utf8Status::kIncomplete, i, 0};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if (next < lowest || next > highest) return {Utf8Status::kInvalid, i, 0};
    lowest = 0x80, highest = 0xBF;
    c = c << 6 | (next & 0x3F);
  }
  return {Utf8Status::kComplete, length, c};
}

}  // namespace velkore::machine
