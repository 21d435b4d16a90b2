// TFont: the library's reader and writer of font files, the display's text font, blank
// fonts and copies of the ROM fonts.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "accounted_heap.h"
#include "bios_data_area.h"
#include "font.h"
#include "font_fixtures.h"
#include "machine_fixture.h"
#include "pc_memory.h"
#include "temp_drive.h"
#include "text_screen.h"
#include "vga.h"
#include "video_rom.h"

namespace suite_test {
namespace {

using namespace velkore;
namespace bda = machine::bda;

// Each test gets a temporary drive and a powered-on machine, so files can be made on the drive and
// the display state is live. font_ starts empty.
class FontObjectTest : public TempDriveTest {
 protected:
  void SetUp() override {
    TempDriveTest::SetUp();
    PowerOnMachine();
  }

  std::vector<std::string> HeaderNames() {
    std::vector<std::string> names;
    // Walks the header's item list from First along Next and keeps each item's name, empty ones
    // included.
    for (TListItem* item = font_.GetHeader()->First; item != nullptr; item = item->Next) {
      names.emplace_back(item->NameView());
    }
    return names;
  }

  std::string Bitmap() const {
    // Copies BitmapLength bytes, which can exceed what GetBitmapSize's 16 bits hold.
    return {reinterpret_cast<const char*>(font_.GetBitmap()), font_.BitmapLength()};
  }

  TFont font_{"EDITFONT"};
};

TEST_F(FontObjectTest, EmptyFontAnswersItsFields) {
  EXPECT_EQ(font_.GetClassName(), ShortText("TFont"));
  EXPECT_TRUE(font_.IsA("TPersistent"));
  EXPECT_EQ(font_.GetBitmapSize(), -1);
  EXPECT_EQ(font_.GetHeight(), 0);
  EXPECT_EQ(font_.GetWidth(), 0);
  EXPECT_EQ(font_.GetHeader()->GetName(), ShortText("TFontHeader"));
  EXPECT_FALSE(font_.GetHeader()->GetAutoDispose());
  // Activating a font without a bitmap does not take effect: GetActive stays false.
  font_.SetActive(true);
  EXPECT_FALSE(font_.GetActive());
}

TEST_F(FontObjectTest, ConverterFileGivesNineItemsAndSavesEightLines) {
  MakeFile("A.FNT", FontFile(ConvertedFontLines(), 8, 16, RawFont(16)));
  font_.SetFileName("A.FNT");
  ASSERT_EQ(font_.GetFileName(), ShortText("A.FNT"));
  std::vector<std::string> expected = ConvertedFontLines();
  // The loaded header holds the file's lines plus one empty item at the end. The save writes the
  // lines alone.
  expected.emplace_back();
  EXPECT_EQ(HeaderNames(), expected);
  EXPECT_EQ(font_.GetHeight(), 16);
  EXPECT_EQ(font_.GetWidth(), 8);
  EXPECT_EQ(Bitmap(), RawFont(16));

  ASSERT_TRUE(font_.SaveToFile("B.FNT"));
  EXPECT_EQ(ReadHostFile("B.FNT"), FontFile(ConvertedFontLines(), 8, 16, RawFont(16)));
  // Saving to another name leaves the font's file name unchanged.
  EXPECT_EQ(font_.GetFileName(), ShortText("A.FNT"));
}

TEST_F(FontObjectTest, SavingTrimsItemsAndDropsEmptyOnes) {
  font_.NewBlank(8);
  font_.GetHeader()->Clear();
  // Items are trimmed of outer spaces and tabs, and any that end up empty are not written.
  for (const char* line : {"  TITLE=Spaced\t", "   ", "", "AUTHOR=Me"}) {
    font_.GetHeader()->Add(new TListItem(line));
  }
  ASSERT_TRUE(font_.SaveToFile("S.FNT"));
  // 2048 bytes are the 256 blank glyphs of 8 rows from NewBlank(8).
  EXPECT_EQ(ReadHostFile("S.FNT"), FontFile({"TITLE=Spaced", "AUTHOR=Me"}, 8, 8, std::string(2048, '\0')));

  font_.GetHeader()->Clear();
  // An empty header saves as a file with no lines at all.
  ASSERT_TRUE(font_.SaveToFile("E.FNT"));
  EXPECT_EQ(ReadHostFile("E.FNT"), FontFile({}, 8, 8, std::string(2048, '\0')));
}

// What the library reader takes: every byte after the height is bitmap, the height is
// not checked, and a bitmap cut short reads as empty rows up to 256 glyphs.
TEST_F(FontObjectTest, ReaderTakesWhatFollowsTheHeight) {
  struct Case {
    const char* name;
    std::string file;
    int height;
    std::uint32_t bitmap_size;
    std::string bitmap_start;
  };
  const std::string raw16 = RawFont(16);
  // The sizes work out as 4096 + 10 = 4106 with the extra bytes and 40 * 256 = 10240 at height 40.
  // The cut bitmap's 100 bytes gain 3996 zeros to reach 4096. No bitmap at height 32 gives 8192
  // zeros, and height 0 gives none.
  const std::vector<Case> cases = {
      {"extra bytes", FontFile({}, 8, 16, raw16 + std::string(10, 'x')), 16, 4106, raw16 + "xxxxxxxxxx"},
      {"height 40", FontFile({}, 8, 40, std::string(40 * 256, '\x11')), 40, 10240,
       std::string(40 * 256, '\x11')},
      {"cut bitmap", FontFile({}, 8, 16, raw16.substr(0, 100)), 16, 4096,
       raw16.substr(0, 100) + std::string(3996, '\0')},
      {"no bitmap", FontFile({}, 8, 32, ""), 32, 8192, std::string(8192, '\0')},
      {"height 0", FontFile({}, 8, 0, ""), 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile("C.FNT", c.file);
    // Clearing first makes each case load, since setting a name the font already holds does not
    // reload.
    font_.Clear();
    font_.SetFileName("C.FNT");
    EXPECT_EQ(font_.GetFileName(), ShortText("C.FNT"));
    EXPECT_EQ(font_.GetHeight(), c.height);
    ASSERT_EQ(font_.BitmapLength(), c.bitmap_size);
    EXPECT_EQ(Bitmap(), c.bitmap_start);
  }
}

// A font file can carry much behind its glyphs (an appended resource block): all of it
// is bitmap, none of it wraps away, and saving writes the file back whole.
TEST_F(FontObjectTest, MoreThanSixtyFourKibibytesBehindTheHeightLoadAndSaveWhole) {
  std::string trailer(70000, '\0');
  // i * 7 cut to a byte makes neighbouring bytes differ, so a wrap at 65536 would show in the
  // comparison.
  for (std::size_t i = 0; i < trailer.size(); ++i) trailer[i] = static_cast<char>(i * 7);
  const std::string file = FontFile(ConvertedFontLines(), 8, 16, RawFont(16) + trailer);
  MakeFile("BIG.FNT", file);
  font_.SetFileName("BIG.FNT");
  // 4096 + 70000 = 74096 bytes. As a 16-bit signed size that is 74096 - 65536 = 8560.
  ASSERT_EQ(font_.BitmapLength(), 4096u + 70000u);
  EXPECT_EQ(Bitmap(), RawFont(16) + trailer);
  // The 16-bit signed size keeps what 16 bits can hold.
  EXPECT_EQ(font_.GetBitmapSize(), static_cast<std::int16_t>(4096 + 70000));
  ASSERT_TRUE(font_.SaveToFile("AGAIN.FNT"));
  // The save writes the lines and all 74096 bitmap bytes back, equal to the file that was loaded.
  EXPECT_EQ(ReadHostFile("AGAIN.FNT"), file);
}

TEST_F(FontObjectTest, FailedLoadsLeaveTheFontEmpty) {
  const std::string good = FontFile({"TITLE=X"}, 8, 8, RawFont(8));
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"missing file", ""},
      {"cut magic", good.substr(0, 5)},
      {"wrong magic", "VELK-FONTX" + good.substr(10)},
      {"cut metadata", good.substr(0, 14)},
      {"no width", good.substr(0, 18)},
      {"no height", good.substr(0, 19)},
      {"width 9", FontFile({}, 9, 8, RawFont(8))},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // NewBlank first gives the font a bitmap, metadata and height, so the checks show that a
    // failed load empties it rather than leaving it as it was.
    font_.NewBlank(16);
    if (std::string(name) != "missing file") MakeFile("BAD.FNT", bytes);
    // The missing-file case names NONE.FNT, which no case creates.
    font_.SetFileName(std::string(name) == "missing file" ? "NONE.FNT" : "BAD.FNT");
    EXPECT_EQ(font_.GetFileName(), ShortText());
    EXPECT_EQ(font_.GetBitmapSize(), -1);
    EXPECT_EQ(font_.GetHeader()->Count, 0);
    EXPECT_EQ(font_.GetHeight(), 0);
    EXPECT_EQ(font_.GetWidth(), 0);
    // Each case writes BAD.FNT afresh; removing it leaves no BAD.FNT on the drive after the last
    // case.
    std::filesystem::remove(root_ / "BAD.FNT");
  }
}

TEST_F(FontObjectTest, SameFileNameDoesNotReload) {
  MakeFile("A.FNT", FontFile({"TITLE=First"}, 8, 8, RawFont(8)));
  font_.SetFileName("A.FNT");
  MakeFile("A.FNT", FontFile({"TITLE=Second"}, 8, 14, RawFont(14)));
  // The name is the same as the loaded one, so the rewritten file is ignored: height 8 and
  // TITLE=First remain.
  font_.SetFileName("A.FNT");
  EXPECT_EQ(font_.GetHeight(), 8);
  EXPECT_EQ(font_.GetHeader()->First->GetName(), ShortText("TITLE=First"));
  // LoadFromFile rereads the current name and picks up the 14-row file.
  EXPECT_TRUE(font_.LoadFromFile());
  EXPECT_EQ(font_.GetHeight(), 14);
}

TEST_F(FontObjectTest, NewBlankHasTheDefaultMetadata) {
  font_.NewBlank(16);
  // 4096 bytes are 256 glyphs of 16 rows.
  EXPECT_EQ(font_.GetBitmapSize(), 4096);
  EXPECT_EQ(Bitmap(), std::string(4096, '\0'));
  EXPECT_EQ(font_.GetFileName(), ShortText());
  // Seven key lines come first, then the empty item that also closes a loaded header.
  EXPECT_EQ(HeaderNames(),
            (std::vector<std::string>{"LANGUAGE=en_US", "COPYRIGHT=unknown", "AUTHOR=unknown",
                                      "VERSION=1.0.0", "URL=", "LICENSE=MIT License",
                                      "LURL=https://opensource.org/licenses/MIT", ""}));
}

TEST_F(FontObjectTest, NewBlankOnAnEmulatorNamesItsBios) {
  // Each text ends in an explicit NUL appended to the string. NewBlank reads the first as the
  // emulator's name and the second as its version.
  machine::rom::PutRomText(machine::kSystemRomSegment, 0xE00E, std::string("The DOSBox Team") + '\0');
  machine::rom::PutRomText(machine::kSystemRomSegment, 0xE061, std::string("0.74-3") + '\0');
  font_.NewBlank(8);
  EXPECT_EQ(HeaderNames(),
            (std::vector<std::string>{"LANGUAGE=en_US", "COPYRIGHT=The DOSBox Team",
                                      "AUTHOR=The DOSBox Team", "VERSION=0.74-3",
                                      "URL=https://www.dosbox.com/", "LICENSE=unknown",
                                      "LURL=https://www.dosbox.com/", ""}));
}

TEST_F(FontObjectTest, NewBlankWithoutMemoryLeavesTheFontEmpty) {
  // The variable is set before InitHeap and unset after. 4 KB is less than the 256 * 32 = 8192
  // bytes that NewBlank(32) needs.
  setenv("VPC_HEAP_KB", "4", 1);
  machine::InitHeap();
  font_.NewBlank(32);
  unsetenv("VPC_HEAP_KB");
  EXPECT_EQ(font_.GetBitmapSize(), -1);
  // No default metadata is left behind either; the header stays empty.
  EXPECT_EQ(font_.GetHeader()->Count, 0);
  EXPECT_EQ(font_.GetHeight(), 0);
}

TEST_F(FontObjectTest, CaptureRomFontOf8x16) {
  font_.CaptureRomFont(kRomFont8x16);
  EXPECT_EQ(font_.GetFileName(), ShortText("SYS_816.FNT"));
  EXPECT_EQ(font_.GetHeight(), 16);
  EXPECT_EQ(font_.GetWidth(), 8);
  const std::vector<std::string> names = HeaderNames();
  // Seven key lines, then the empty item, then the title.
  ASSERT_EQ(names.size(), 9u);
  const char* keys[] = {"LANGUAGE=", "COPYRIGHT=", "AUTHOR=", "VERSION=", "URL=", "LICENSE=", "LURL="};
  // Only the keys are compared, not the values after them.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(names[i].starts_with(keys[i])) << names[i];
  EXPECT_EQ(names[7], "");
  EXPECT_EQ(names[8], "TITLE=Default System 8x16 Font");
  EXPECT_EQ(0, std::memcmp(font_.GetBitmap(),
                           machine::RealPointer(machine::kVideoRomSegment, machine::rom::kFont8x16), 4096));
}

TEST_F(FontObjectTest, CaptureRomFontKinds) {
  struct Case {
    std::uint8_t kind;
    int height;
    const char* file_name;
    const char* title;
  };
  // kRomFont8x8In14 puts the 8x8 glyphs in 14-row cells, yet its file is named SYS_808.FNT. The
  // alternate 9x16 kind is titled 8x16 and named SYS_816A.FNT.
  const Case cases[] = {
      {kRomFont8x14, 14, "SYS_814.FNT", "TITLE=Default System 8x14 Font"},
      {kRomFont8x8, 8, "SYS_808.FNT", "TITLE=Default System 8x8 Font"},
      {kRomFont8x8In14, 14, "SYS_808.FNT", "TITLE=Default System 8x8 Font"},
      {kRomAlternate9x14, 14, "SYS_914.FNT", "TITLE=Alternate System 9x14 Font"},
      {kRomAlternate9x16, 16, "SYS_816A.FNT", "TITLE=Alternate System 8x16 Font"},
  };
  const std::uint8_t* rom8 = machine::RealPointer(machine::kVideoRomSegment, machine::rom::kFont8x8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    font_.CaptureRomFont(c.kind);
    EXPECT_EQ(font_.GetFileName(), ShortText(c.file_name));
    EXPECT_EQ(font_.GetHeight(), c.height);
    EXPECT_EQ(HeaderNames().back(), c.title);
    // One byte per row for 256 glyphs, so the 14-row kinds give 3584 bytes.
    ASSERT_EQ(font_.GetBitmapSize(), 256 * c.height);
    const std::uint8_t* bitmap = font_.GetBitmap();
    if (c.kind == kRomFont8x8 || c.kind == kRomFont8x8In14) {
      // Each 8x8 glyph, the upper 128 from their own table, at the top of its cell.
      for (int glyph : {0x41, 0x80, 0xDB, 0xFF}) {
        EXPECT_EQ(0, std::memcmp(bitmap + glyph * c.height, rom8 + glyph * 8, 8)) << glyph;
        // Rows from the ninth on stay zero. For the plain 8x8 kind this loop checks no rows.
        for (int row = 8; row < c.height; ++row) EXPECT_EQ(bitmap[glyph * c.height + row], 0);
      }
    }
  }
  // The alternate tables hold only their end marks, and the ROM image is empty after
  // them up to its end: the copies are blank fonts.
  font_.CaptureRomFont(kRomAlternate9x16);
  EXPECT_EQ(Bitmap(), std::string(4096, '\0'));

  font_.CaptureRomFont(6);
  EXPECT_EQ(font_.GetFileName(), ShortText("SYS_816A.FNT"));
}

TEST_F(FontObjectTest, ActiveFontIsTheDisplaysTextFont) {
  std::string raw = RawFont(8);
  MakeFile("E.FNT", FontFile({}, 8, 8, raw));
  font_.SetFileName("E.FNT");
  font_.SetActive(true);
  ASSERT_TRUE(font_.GetActive());
  // Activation sets text mode 3 with 8-row characters. The 49 in the rows-minus-one byte means 50
  // rows.
  EXPECT_EQ(bda::Byte(bda::kVideoMode), 3);
  EXPECT_EQ(bda::Word(bda::kCharHeight), 8);
  EXPECT_EQ(bda::Byte(bda::kRowsMinusOne), 49);
  const auto& block = machine::vga::State().font[0];
  // The VGA font block keeps 32 bytes per glyph whatever the height, so code 0x41 sits at 0x41 *
  // 32 there but at 0x41 * 8 in the raw font.
  EXPECT_EQ(0, std::memcmp(&block[0x41 * 32], raw.data() + 0x41 * 8, 8));
  // Mode FF03h loads codes 0 to 254: 255 keeps the ROM's glyph.
  EXPECT_NE(0, std::memcmp(&block[0xFF * 32], raw.data() + 0xFF * 8, 8));

  // Clear deactivates the font and puts back the ROM's 8x16 glyphs with height 16.
  font_.Clear();
  EXPECT_FALSE(font_.GetActive());
  EXPECT_EQ(bda::Word(bda::kCharHeight), 16);
  EXPECT_EQ(0, std::memcmp(&block[0x41 * 32],
                           machine::RealPointer(machine::kVideoRomSegment, machine::rom::kFont8x16 + 0x41 * 16),
                           16));
}

TEST_F(FontObjectTest, ReplacingTheBitmapTakesTheNewHeightAndKeepsTheMetadata) {
  const std::string glyphs = RawFont(10);
  // With no bitmap to replace, ReplaceBitmap fails and GetBitmap stays null.
  EXPECT_FALSE(font_.ReplaceBitmap(10, reinterpret_cast<const std::uint8_t*>(glyphs.data())));
  EXPECT_EQ(font_.GetBitmap(), nullptr);
  font_.NewBlank(16);
  const std::vector<std::string> lines = HeaderNames();
  // Height 10 takes 256 * 10 = 2560 bytes from glyphs, while the header items from NewBlank stay
  // as they were.
  ASSERT_TRUE(font_.ReplaceBitmap(10, reinterpret_cast<const std::uint8_t*>(glyphs.data())));
  EXPECT_EQ(font_.GetHeight(), 10);
  EXPECT_EQ(font_.GetWidth(), 8);
  EXPECT_EQ(Bitmap(), glyphs);
  EXPECT_EQ(HeaderNames(), lines);
}

// A font read from another format is held as a loaded font file is: its lines and the
// empty item, the name it came from, and a save writes it as a font file.
TEST_F(FontObjectTest, TakenFontIsHeldAsALoadedFileIs) {
  // NewBlank first, so the taken lines are seen to replace the blank's default metadata.
  font_.NewBlank(8);
  const std::string glyphs = RawFont(14);
  const std::vector<std::string> lines = {"TITLE=Taken", "AUTHOR=Someone"};
  ASSERT_TRUE(font_.TakeFont("CONSOLE.PSF", 14,
                             reinterpret_cast<const std::uint8_t*>(glyphs.data()), lines));
  EXPECT_EQ(font_.GetFileName(), ShortText("CONSOLE.PSF"));
  EXPECT_EQ(HeaderNames(), (std::vector<std::string>{"TITLE=Taken", "AUTHOR=Someone", ""}));
  EXPECT_EQ(font_.GetWidth(), 8);
  EXPECT_EQ(font_.GetHeight(), 14);
  EXPECT_EQ(Bitmap(), glyphs);
  ASSERT_TRUE(font_.SaveToFile("B.FNT"));
  // The saved file holds the two lines only; the empty item is dropped, as for a loaded file.
  EXPECT_EQ(ReadHostFile("B.FNT"), FontFile(lines, 8, 14, glyphs));
}

}  // namespace
}  // namespace suite_test
