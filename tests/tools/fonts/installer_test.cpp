// Runs the installer of a written resident font program on an emulated 8086 with a
// BIOS and DOS of the test's own, and checks the tables it leaves behind: what no
// emulator of a whole PC shows, since their BIOSes load their own fonts on a mode set.
#include <x86emu.h>

#include <optional>

#include "expected_program.h"
#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

struct FarPointer {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint32_t Linear() const { return segment * 16u + offset; }
  bool operator==(const FarPointer&) const = default;
};

void PrintTo(const FarPointer& pointer, std::ostream* os) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", pointer.segment, pointer.offset);
  *os << text;
}

constexpr std::uint16_t kProgramSegment = 0x1000;  // the program prefix's segment
constexpr std::uint16_t kEnvironmentSegment = 0x0F00;
constexpr std::uint32_t kBiosSavePointer = 0x04A8;
constexpr std::uint32_t kBiosVideoMode = 0x0449;
constexpr FarPointer kSaveTable{0xC000, 0x0200};
constexpr FarPointer kSecondaryTable{0xC000, 0x0300};
constexpr FarPointer kBiosAlphaFontTable{0xC000, 0x0400};
constexpr FarPointer kIret{0xF000, 0xFF53};

// What a VGA BIOS would load when asked to set a mode: it follows the save pointer
// table to the secondary alpha mode auxiliary character generator table and, when that
// table lists the mode, loads its font.
struct ModeSet {
  int mode = 0;
  int font_height = 0;  // 0 when the tables name no font for the mode
  std::string font{};
};

// A real-mode PC just big enough for the installer: memory with a BIOS data area and
// video save pointer tables, the program loaded behind its prefix as DOS loads a .COM,
// and interrupts 10h and 21h answered here.
class InstallerMachine {
 public:
  explicit InstallerMachine(const std::string& program) : emu_(x86emu_new(X86EMU_PERM_RWX, 0)) {
    emu_->_private = this;
    x86emu_set_intr_handler(emu_, &InstallerMachine::Interrupt);
    // Every interrupt vector points at an IRET, as a BIOS sets them up, so that no
    // pointer that ought to be a table's reads as null by chance.
    for (std::uint32_t vector = 0; vector < 256; ++vector) SetPointer(vector * 4, kIret);
    SetByte(kIret.Linear(), 0xCF);
    SetBytes(Linear(kProgramSegment, 0), "\xCD\x20");  // INT 20h at the prefix's start
    SetWord(Linear(kProgramSegment, 0x2C), kEnvironmentSegment);
    SetBytes(Linear(kProgramSegment, 0x100), program);
    SetByte(kBiosVideoMode, 0x03);
  }
  InstallerMachine(const InstallerMachine&) = delete;
  InstallerMachine& operator=(const InstallerMachine&) = delete;
  ~InstallerMachine() { x86emu_done(emu_); }

  static std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
    return segment * 16u + offset;
  }

  // Seven far pointers; the fifth is the secondary table, whose first word is its length.
  void InstallSaveTables(std::uint16_t secondary_length) {
    for (std::uint16_t i = 0; i < 7; ++i) {
      SetPointer(kSaveTable.Linear() + 4 * i, {0xC000, static_cast<std::uint16_t>(0x1000 + i)});
    }
    SetPointer(kSaveTable.Linear() + 0x10, kSecondaryTable);
    for (std::uint32_t i = 0; i < 26; ++i) SetByte(kSecondaryTable.Linear() + i, 0x40 + i);
    SetWord(kSecondaryTable.Linear(), secondary_length);
    SetPointer(kSecondaryTable.Linear() + 6, kBiosAlphaFontTable);
    SetPointer(kBiosSavePointer, kSaveTable);
  }

  void Run() {
    x86emu_set_seg_register(emu_, emu_->x86.R_CS_SEL, kProgramSegment);
    x86emu_set_seg_register(emu_, emu_->x86.R_DS_SEL, kProgramSegment);
    x86emu_set_seg_register(emu_, emu_->x86.R_ES_SEL, kProgramSegment);
    x86emu_set_seg_register(emu_, emu_->x86.R_SS_SEL, kProgramSegment);
    emu_->x86.R_EIP = 0x100;
    emu_->x86.R_ESP = 0xFFFE;
    emu_->max_instr = 1'000'000;
    x86emu_run(emu_, X86EMU_RUN_MAX_INSTR | X86EMU_RUN_LOOP);
    EXPECT_TRUE(exit_code_.has_value()) << "the program did not end through DOS";
  }

  std::uint8_t Byte(std::uint32_t address) const {
    return static_cast<std::uint8_t>(x86emu_read_byte_noperm(emu_, address));
  }
  std::uint16_t Word(std::uint32_t address) const {
    return static_cast<std::uint16_t>(Byte(address) | Byte(address + 1) << 8);
  }
  FarPointer Pointer(std::uint32_t address) const { return {Word(address + 2), Word(address)}; }
  std::string Bytes(std::uint32_t address, std::size_t count) const {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(Byte(address + i));
    return bytes;
  }

  void SetByte(std::uint32_t address, std::uint8_t value) {
    x86emu_write_byte_noperm(emu_, address, value);
  }
  void SetWord(std::uint32_t address, std::uint16_t value) {
    SetByte(address, value & 0xFF);
    SetByte(address + 1, value >> 8);
  }
  void SetPointer(std::uint32_t address, FarPointer pointer) {
    SetWord(address, pointer.offset);
    SetWord(address + 2, pointer.segment);
  }
  void SetBytes(std::uint32_t address, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) SetByte(address + i, bytes[i]);
  }

  const std::string& printed() const { return printed_; }
  const std::vector<ModeSet>& mode_sets() const { return mode_sets_; }
  const std::vector<std::uint16_t>& freed_blocks() const { return freed_blocks_; }
  std::optional<int> exit_code() const { return exit_code_; }
  std::optional<int> kept_paragraphs() const { return kept_paragraphs_; }

 private:
  static int Interrupt(x86emu_t* emu, u8 number, unsigned type) {
    if ((type & 0xFF) != INTR_TYPE_SOFT) return 0;
    auto& machine = *static_cast<InstallerMachine*>(emu->_private);
    if (number == 0x10) return machine.VideoBios();
    if (number == 0x21) return machine.Dos();
    ADD_FAILURE() << "unexpected interrupt " << int(number);
    x86emu_stop(emu);
    return 1;
  }

  int VideoBios() {
    if (emu_->x86.R_AH != 0x00) {
      ADD_FAILURE() << "unexpected video function " << int(emu_->x86.R_AH);
      return 1;
    }
    ModeSet set{.mode = emu_->x86.R_AL};
    const FarPointer save_table = Pointer(kBiosSavePointer);
    const FarPointer secondary = Pointer(save_table.Linear() + 0x10);
    const FarPointer alpha = Pointer(secondary.Linear() + 6);
    for (std::uint32_t mode = alpha.Linear() + 7; Byte(mode) != 0xFF; ++mode) {
      if (Byte(mode) != set.mode) continue;
      set.font_height = Byte(alpha.Linear());
      set.font = Bytes(Pointer(alpha.Linear() + 3).Linear(), 256 * set.font_height);
      break;
    }
    mode_sets_.push_back(set);
    return 1;
  }

  int Dos() {
    auto& cpu = emu_->x86;
    switch (cpu.R_AH) {
      case 0x02:
        printed_ += static_cast<char>(cpu.R_DL);
        cpu.R_AL = cpu.R_DL;
        return 1;
      case 0x49:
        freed_blocks_.push_back(cpu.R_ES);
        cpu.R_FLG &= ~F_CF;
        return 1;
      case 0x31:
        kept_paragraphs_ = cpu.R_DX;
        [[fallthrough]];
      case 0x4C:
        exit_code_ = cpu.R_AL;
        x86emu_stop(emu_);
        return 1;
    }
    ADD_FAILURE() << "unexpected DOS function " << int(cpu.R_AH);
    x86emu_stop(emu_);
    return 1;
  }

  x86emu_t* emu_;
  std::string printed_;
  std::vector<ModeSet> mode_sets_;
  std::vector<std::uint16_t> freed_blocks_;
  std::optional<int> exit_code_;
  std::optional<int> kept_paragraphs_;
};

const std::string kInstalled = "Custom Velkore text font is now installed.\r\n";

std::uint32_t InProgram(std::uint16_t offset) {
  return InstallerMachine::Linear(kProgramSegment, offset);
}

struct Installation {
  std::string name;
  int height;
  std::vector<std::string> lines;
  std::uint8_t video_mode;
  int paragraphs;
};

void PrintTo(const Installation& c, std::ostream* os) {
  *os << c.name;
}

class Installer : public testing::TestWithParam<Installation> {};

TEST_P(Installer, HooksItsTablesAndStaysResidentWithTheFont) {
  const Installation& c = GetParam();
  const std::string bitmap = RawFont(c.height);
  InstallerMachine machine(ExpectedProgram(c.height, bitmap, c.lines));
  machine.InstallSaveTables(0x1A);
  machine.SetByte(kBiosVideoMode, c.video_mode);
  const std::string bios_tables = machine.Bytes(kSaveTable.Linear(), 0x200);
  machine.Run();

  const std::string text = MessageText(c.lines);
  EXPECT_EQ(machine.printed(), kInstalled + text.substr(0, text.size() - 1));

  // The BIOS now follows the copies: save pointer table at 100h, secondary table at
  // 11Ch, the font table at 136h and its font at 140h, all in the program's segment.
  EXPECT_EQ(machine.Pointer(kBiosSavePointer), (FarPointer{kProgramSegment, 0x100}));
  EXPECT_EQ(machine.Pointer(InProgram(0x110)), (FarPointer{kProgramSegment, 0x11C}));
  EXPECT_EQ(machine.Pointer(InProgram(0x122)), (FarPointer{kProgramSegment, 0x136}));
  EXPECT_EQ(machine.Pointer(InProgram(0x139)), (FarPointer{kProgramSegment, 0x140}));
  EXPECT_EQ(machine.Byte(InProgram(0x136)), c.height);

  // Everything else of the copies is the BIOS's; the seventh pointer is not copied.
  std::string save_copy = bios_tables.substr(0, 24) + std::string(4, '\0');
  save_copy.replace(0x10, 4, machine.Bytes(InProgram(0x110), 4));
  EXPECT_EQ(machine.Bytes(InProgram(0x100), 28), save_copy);
  std::string secondary_copy = bios_tables.substr(0x100, 26);
  secondary_copy.replace(6, 4, machine.Bytes(InProgram(0x122), 4));
  EXPECT_EQ(machine.Bytes(InProgram(0x11C), 26), secondary_copy);
  EXPECT_EQ(machine.Bytes(kSaveTable.Linear(), 0x200), bios_tables) << "BIOS tables changed";

  ASSERT_EQ(machine.mode_sets().size(), 1u);
  const ModeSet& set = machine.mode_sets()[0];
  EXPECT_EQ(set.mode, c.video_mode);
  if (c.video_mode == 0x03) {
    EXPECT_EQ(set.font_height, c.height);
    EXPECT_EQ(set.font, bitmap) << "the font the BIOS loads in mode 3";
  } else {
    EXPECT_EQ(set.font_height, 0) << "the font applies to mode 3 alone";
  }

  EXPECT_EQ(machine.freed_blocks(), std::vector<std::uint16_t>{kEnvironmentSegment});
  EXPECT_EQ(machine.kept_paragraphs(), c.paragraphs);
  EXPECT_EQ(machine.exit_code(), 0);
}

const std::vector<std::string> kLines = {"TITLE=Test", "AUTHOR=Someone"};

INSTANTIATE_TEST_SUITE_P(
    Fonts, Installer,
    testing::Values(
        // 140h + 256 x 4 = 1,344 bytes.
        Installation{"font_8x4_without_metadata_keeps_84_paragraphs", 4, {}, 0x03, 84},
        Installation{"font_8x16_keeps_276_paragraphs", 16, kLines, 0x03, 276},
        Installation{"font_8x24_prints_the_text_behind_the_installer", 24, kLines, 0x03, 404},
        Installation{"text_split_by_the_installer_is_printed_whole",
                     23,
                     {std::string(255, 'A'), std::string(255, 'B')},
                     0x03,
                     388},
        Installation{"mode_set_again_is_the_one_in_the_bios_data_area", 16, kLines, 0x07, 276}),
    [](const testing::TestParamInfo<Installation>& info) { return info.param.name; });

// The tables of a BIOS the installer has to refuse.
enum class BiosTables { kNone, kWithoutSecondaryTable, kSecondaryTableOfLength1Ch };

struct Refusal {
  std::string name;
  BiosTables tables;
  std::string message;
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

class InstallerRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(InstallerRefusal, SaysWhyAndLeavesNothingBehind) {
  const Refusal& c = GetParam();
  InstallerMachine machine(ExpectedProgram(16, RawFont(16), kLines));
  switch (c.tables) {
    case BiosTables::kNone:
      break;
    case BiosTables::kWithoutSecondaryTable:
      machine.InstallSaveTables(0x1A);
      machine.SetPointer(kSaveTable.Linear() + 0x10, {});
      break;
    case BiosTables::kSecondaryTableOfLength1Ch:
      machine.InstallSaveTables(0x1C);
      break;
  }
  const FarPointer tables = machine.Pointer(kBiosSavePointer);
  machine.Run();

  EXPECT_EQ(machine.printed(), c.message + "\r\n");
  EXPECT_EQ(machine.Pointer(kBiosSavePointer), tables);
  EXPECT_TRUE(machine.mode_sets().empty());
  EXPECT_TRUE(machine.freed_blocks().empty()) << "DOS frees the environment at the exit";
  EXPECT_FALSE(machine.kept_paragraphs().has_value()) << "stayed resident";
  EXPECT_EQ(machine.exit_code(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, InstallerRefusal,
    testing::Values(
        Refusal{"without_save_pointer_table", BiosTables::kNone, "Error: VGA card not found."},
        Refusal{"without_secondary_table", BiosTables::kWithoutSecondaryTable,
                "Error: VGA card not found."},
        Refusal{"secondary_table_of_another_length", BiosTables::kSecondaryTableOfLength1Ch,
                "Error: Unknown VGA table format."}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
}  // namespace suite_test
