#include <gtest/gtest.h>

#include "font_tool.h"

namespace velkore::fonts {
namespace {

struct NameCase {
  const char* input;
  const char* extension;
  const char* expected;
};

TEST(DerivedOutputName, DropsTheLastThreeCharactersAndEveryDirectory) {
  const NameCase cases[] = {
      {"FONTS\\8X16.BIN", "FNT", "8X16.FNT"},
      {"C:\\FONTS\\VGA.FNT", "BIN", "VGA.BIN"},
      {"fonts/sub/vga.fnt", "BIN", "vga.BIN"},
      {"8X16", "FNT", "8FNT"},
      {"AB", "FNT", "FNT"},
      {"A:FONT.BIN", "FNT", "A:FONT.FNT"},
      {"A\\B.C\\", "BIN", "BBIN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DerivedOutputName(c.input, c.extension), c.expected) << c.input;
  }
}

}  // namespace
}  // namespace velkore::fonts
