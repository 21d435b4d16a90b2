/*
 * Checks that ErrorText maps codes from each of its numbered ranges to their fixed texts, compared
 * character for character. Codes in the gaps between ranges, next to their edges, or far above
 * them all give "unknown error code".
 */
#include "error_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace velkore {
namespace {

TEST(ErrorText, GivesTheTextOfEveryKindOfCode) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "No error"},
      {2, "File not found"},
      {8, "Insufficient memory"},
      {19, "File already exists"},
      {106, "Invalid numeric format"},
      {152, "Drive not Ready"},
      {162, "Hardware failure"},
      {200, "Division by zero"},
      {212, "Stream regestration error"},
      {214, "Collection overflow error"},
      {300, "No overlay error"},
      {384, "XMS function not implemented"},
      {400, "HMA does not exists"},
      {417, "XMS handles exhaused"},
      {433, "No UMB's available"},
      {434, "Invalid UMB segment"},
      {2001, "Invalid or missing command line parameter"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(ErrorText(code).View(), text) << code;
}

TEST(ErrorText, CodesOutsideTheTableAreUnknown) {
  // Several values sit one past a known code, such as 163, 215, 435 and 2002, to check the end of
  // each range.
  for (std::uint16_t code : {11, 13, 99, 163, 215, 309, 383, 435, 2000, 2002, 0xF005, 0xFFFF}) {
    EXPECT_EQ(ErrorText(code).View(), "unknown error code") << code;
  }
}

}  // namespace
}  // namespace velkore
