/*
 * Checks DOS-style directory searches on a temporary drive: FindFirstFile starts a SearchState
 * from a pattern and an attribute mask, and FindNextFile continues it until a code other than
 * kSuccess. The fixture lays out five entries, and results read as name and attribute byte, where
 * 32 is archive, 16 directory and 2 hidden.
 */
#include <string>
#include <vector>

#include "dos_files.h"
#include "dos_search.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore::machine::dos;

class DosSearch : public TempDriveTest {
 protected:
  void SetUp() override {
    TempDriveTest::SetUp();
    MakeFile("README");
    MakeFile("vga.fnt", "12345");
    MakeFile("My Long Font Name.fnt");
    // A name with a leading dot counts as hidden, shown as 34, hidden plus archive, below.
    MakeFile(".hidden");
    MakeFile("SUB/A.TXT");
  }

  // "name/attributes" of every entry a search finds, in the order found.
  std::vector<std::string> Search(std::string_view path, std::uint8_t attributes) {
    std::vector<std::string> found;
    SearchState state;
    // Each success leaves its entry in state.found, and the first failing code ends the list.
    for (DosCode code = FindFirstFile(path, attributes, state); code == kSuccess;
         code = FindNextFile(state)) {
      found.push_back(state.found.name + "/" + std::to_string(state.found.attributes));
    }
    return found;
  }
};

TEST_F(DosSearch, FindsEntriesByPatternAndAttributes) {
  using List = std::vector<std::string>;
  // Results come in byte order of the host names; mask 0 finds plain files only, so .hidden and
  // SUB stay out until their bits are asked for.
  EXPECT_EQ(Search("*.*", 0), (List{"My Long Font Name.fnt/32", "README/32", "vga.fnt/32"}));
  EXPECT_EQ(Search("*", 0), (List{"README/32"})) << "no dot: names without an extension";
  EXPECT_EQ(Search("*.FNT", 0), (List{"My Long Font Name.fnt/32", "vga.fnt/32"}));
  EXPECT_EQ(Search("V?A.*", 0), (List{"vga.fnt/32"}));
  EXPECT_EQ(Search("VGA?.FN?", 0), (List{"vga.fnt/32"})) << "? also matches the end of a part";
  EXPECT_EQ(Search("*.*", kAttrHidden), (List{".hidden/34", "My Long Font Name.fnt/32",
                                              "README/32", "vga.fnt/32"}));
  EXPECT_EQ(Search("*.*", kAttrDirectory),
            (List{"My Long Font Name.fnt/32", "README/32", "SUB/16", "vga.fnt/32"}))
      << "the root of a drive has no '.' and '..'";
  EXPECT_EQ(Search("D:\\SUB\\*.*", kAttrDirectory), (List{"./16", "../16", "A.TXT/32"}));
  // 0x3F sets all six attribute bits.
  EXPECT_EQ(Search("sub/a.txt", 0x3F), (List{"A.TXT/32"}));
}

TEST_F(DosSearch, ReportsSizeAndTimeAndFailsWithDosCodes) {
  SearchState state;
  ASSERT_EQ(FindFirstFile("VGA.FNT", 0, state), kSuccess);
  EXPECT_EQ(state.found.size, 5u);
  // Bits 25 and up of the packed time hold years since 1980, so more than 40 means after 2020.
  EXPECT_GT(state.found.time >> 25, 40u) << "modified after 2020";
  EXPECT_EQ(FindNextFile(state), kNoMoreFiles);
  // Once the search is exhausted, further calls keep returning kNoMoreFiles.
  EXPECT_EQ(FindNextFile(state), kNoMoreFiles);
  EXPECT_EQ(FindFirstFile("*.XYZ", 0x3F, state), kNoMoreFiles);
  EXPECT_EQ(FindFirstFile("NODIR\\*.*", 0x3F, state), kPathNotFound);
  EXPECT_EQ(FindFirstFile("*.*", kAttrVolume, state), kNoMoreFiles) << "no volume labels";
}

}  // namespace
}  // namespace suite_test
