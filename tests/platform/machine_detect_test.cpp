// Recognising an emulator by its ROM signature, and the idle step's fallbacks.
#include "machine_detect.h"

#include <gtest/gtest.h>

#include "cpu_idle.h"
#include "video_bios.h"
#include "video_rom.h"

namespace suite_test {
namespace {

using namespace velkore;

// Each test starts from freshly powered-on video and ROM state. TearDown restores the
// power-management BIOS, since one test removes it.
class MachineDetect : public testing::Test {
 protected:
  void SetUp() override { machine::video::PowerOn(); }
  void TearDown() override { machine::SetPowerManagementBios(true); }
};

TEST_F(MachineDetect, RecognisesEachSignatureWhereItIsSearched) {
  struct Case {
    const char* name;
    std::uint16_t segment, offset;
    const char* text;
    std::uint16_t id;
  };
  // Matching ignores case. DOSBox is found at F000:E010 and F000:E0FF but not at F000:E100. QEMU
  // is found at F000:EFFF but not at F000:F000, and a partial match ("qQqQemu") still finds the
  // "Qemu" after it. VirtualBox sits at FFE0:1FFF, linear address 101DFFh, above the first
  // megabyte. VMware is found at F000:1000 but not at F000:2000.
  const Case cases[] = {
      {"nothing in the ROM", 0xF000, 0, "", 0},
      {"mixed-case DOSBox", 0xF000, 0xE010, "The DOSBox Team", 0x10},
      {"DOSBox at its last offset", 0xF000, 0xE0FF, "THE DOSBOX TEAM", 0x10},
      {"DOSBox past its range", 0xF000, 0xE100, "THE DOSBOX TEAM", 0},
      {"QEMU anywhere below F000:F000", 0xF000, 0xEFFF, "qemu", 0x20},
      {"QEMU after a false start in either case", 0xF000, 0x4000, "qQqQemu", 0x20},
      {"QEMU past its range", 0xF000, 0xF000, "QEMU", 0},
      {"VirtualBox above the first megabyte", 0xFFE0, 0x1FFF, "Oracle VM VirtualBox", 0x30},
      {"VMware", 0xF000, 0x1000, "VMware Virtual Platform", 0x40},
      {"VMware past its range", 0xF000, 0x2000, "VMware Virtual Platform", 0},
  };
  for (const auto& c : cases) {
    // Powering on again clears the previous case's text, so each case sees only its own signature.
    machine::video::PowerOn();
    machine::rom::PutRomText(c.segment, c.offset, c.text);
    DetectMachine();
    EXPECT_EQ(MachineId, c.id) << c.name;
    EXPECT_EQ(MachineDetail, 0) << c.name;
    EXPECT_EQ(IsDOSBox(), c.id == 0x10) << c.name;
    EXPECT_EQ(IsEmulated(), c.id != 0) << c.name;
  }
}

// QEMU (20h) wins even though the VMware text lies at the lower offset, so the search order is by
// signature, not by address.
TEST_F(MachineDetect, FirstSignatureInOrderWins) {
  machine::rom::PutRomText(0xF000, 0x0100, "VMWARE VIRTUAL PLATFORM");
  machine::rom::PutRomText(0xF000, 0x8000, "QEMU");
  DetectMachine();
  EXPECT_EQ(MachineId, 0x20);
}

// Without the power-management BIOS, kIdlePowerManagement falls to kIdleNone on its first call and
// stays there. Undecided first becomes kIdlePowerManagementOrHalt; the next call's failed BIOS
// call turns that into kIdleHalt.
TEST_F(MachineDetect, IdleModesFallBackWithoutPowerManagement) {
  machine::SetPowerManagementBios(false);
  IdleMode = kIdlePowerManagement;
  IdleRoutine();
  EXPECT_EQ(IdleMode, kIdleNone);
  IdleRoutine();
  EXPECT_EQ(IdleMode, kIdleNone);

  IdleMode = kIdleUndecided;
  IdleRoutine();  // decides, does nothing this time
  EXPECT_EQ(IdleMode, kIdlePowerManagementOrHalt);
  IdleRoutine();  // the BIOS call fails
  EXPECT_EQ(IdleMode, kIdleHalt);
  IdleRoutine();  // halts
  EXPECT_EQ(IdleMode, kIdleHalt);
}

// With the power-management BIOS present, kIdlePowerManagementOrHalt is kept, and kIdleNone stays
// kIdleNone.
TEST_F(MachineDetect, IdleModesStayWithPowerManagement) {
  machine::SetPowerManagementBios(true);
  IdleMode = kIdlePowerManagementOrHalt;
  IdleRoutine();
  EXPECT_EQ(IdleMode, kIdlePowerManagementOrHalt);
  IdleMode = kIdleNone;
  IdleRoutine();
  EXPECT_EQ(IdleMode, kIdleNone);
}

}  // namespace
}  // namespace suite_test
