// What a program knows about itself, by the kind it runs as.
#include "information.h"

#include <gtest/gtest.h>

#include "dos_services.h"
#include "dos_system.h"
#include "machine_fixture.h"

namespace {

using namespace velkore;

// Before each test the fixture records a one-entry command line naming "platform_test", from which
// ProgramBaseName derives "PLATFORM_TEST" in capitals.
class InformationTest : public suite_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Both arrays are static, so the pointers handed over stay valid after SetUp returns.
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    machine::dos::RecordCommandLine(1, argv);  // the program file is this test's own
  }
};

TEST_F(InformationTest, KindDecidesFileAndBaseName) {
  const std::string base(ProgramBaseName().View());
  ASSERT_EQ(base, "PLATFORM_TEST");
  struct Case {
    const char* kind;
    std::string expected_kind, base_name, file_name;
  };
  // An empty kind reads back as "UNKNOWN" with no names. SLUMBER and PROGRAM add an extension to
  // the base name (for example "PLATFORM_TEST.SCR"). VIEWER leaves the base name empty and uses
  // the bare base as the file name.
  const Case cases[] = {
      {"", "UNKNOWN", "", ""},
      {"SLUMBER", "SLUMBER", base, base + ".SCR"},
      {"PROGRAM", "PROGRAM", base, base + ".EXE"},
      {"VIEWER", "VIEWER", "", base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TInformation info{ShortText(c.kind)};
    EXPECT_EQ(info.GetKind().View(), c.expected_kind);
    EXPECT_EQ(info.GetBaseName().View(), c.base_name);
    EXPECT_EQ(info.GetFileName().View(), c.file_name);
    EXPECT_EQ(info.GetTitle().View(), base);  // the title is the base name whatever the kind
  }
}

TEST_F(InformationTest, SettersReplaceTheTextsAndDoneEmptiesThem) {
  TInformation info{ShortText("SLUMBER")};
  info.SetTitle("Clock");
  info.SetBaseName("CLOCK");
  info.SetFileName("CLOCK.SCR");
  EXPECT_EQ(info.GetTitle().View(), "Clock");
  EXPECT_EQ(info.GetBaseName().View(), "CLOCK");
  EXPECT_EQ(info.GetFileName().View(), "CLOCK.SCR");
  // The home directory comes from the program's directory plus a trailing slash, whatever the
  // setters changed.
  EXPECT_EQ(info.HomeDir(), DirWithSlash(ProgramDir()));
  EXPECT_EQ(info.GetClassName().View(), "TInformation");
  // Done empties the kind as well as the texts set above.
  info.Done();
  EXPECT_TRUE(info.GetTitle().Empty());
  EXPECT_TRUE(info.GetKind().Empty());
}

}  // namespace
