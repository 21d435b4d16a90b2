/*
 * Checks how host file names, which are UTF-8, map to code page 437 names for DOS programs and
 * back. The pure conversions are checked first, and then the same names are checked through the
 * DOS file calls on a temporary drive. A host character that code page 437 lacks, and any byte
 * that is not valid UTF-8, is written as a hex escape between AEh and AFh. A name that would read
 * as an escape has its opening guillemet escaped, so every spelling reverses exactly. Later cases
 * cover the working directory, drive roots, the command line and absolute host paths, each checked
 * against the drive that holds it.
 */
#include "host_names.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "dos_files.h"
#include "dos_search.h"
#include "dos_system.h"
#include "machine.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore::machine::dos;

// Folds only a to z, so bytes above 7Fh pass through: "caf\x82.txt" gives "CAF\x82.TXT". This is
// the folding the listed names are expected to survive.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Test texts are UTF-8, so a DOS spelling is written with "«" and "»" where it holds
// AEh and AFh; any other byte above 7Fh is written as an escape.
std::string Dos(std::string_view text) {
  std::string dos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8, each guillemet is two bytes, C2h followed by ABh or BBh. Testing both bytes keeps
    // a lone C2h or ABh in the text as it is.
    if (text.substr(i, 2) == "\u00ab" || text.substr(i, 2) == "\u00bb") {
      // The second byte picks the DOS byte, and the ++i that follows skips it. For example, "«41»"
      // (C2 AB 34 31 C2 BB) becomes AE 34 31 AF.
      dos += text[i + 1] == '\xAB' ? '\xAE' : '\xAF';
      ++i;
    } else {
      dos += text[i];
    }
  }
  return dos;
}

// A host name and the code page 437 name the DOS layer reports for it.
struct NameCase {
  const char* what;
  std::string host;
  std::string dos;
};

// As the expected spellings show, a missing character is escaped as at least four hex digits
// (00F8, 1F600) and a bad byte as two (FF). A host guillemet is itself escaped as «00AB» only
// where the rest would read as an escape. The names are also the file names that the drive tests
// create.
const std::vector<NameCase> kHostNames = {
    {"ASCII", "Plain Name.txt", "Plain Name.txt"},
    {"Latin-1 accents", "caf\u00e9 na\u00efve.txt", "caf\x82 na\x8bve.txt"},
    {"a letter code page 437 lacks", "\u00c6r\u00f8.txt", Dos("\x92r«00F8».txt")},
    {"box drawing", "\u2554\u2550\u2557.txt", "\xC9\xCD\xBB.txt"},
    {"Greek and the no-break space", "\u03b1\u00a0\u03a9", "\xE0\xFF\xEA"},
    {"CJK", "\u65e5\u672c.txt", Dos("«65E5»«672C».txt")},
    {"emoji", "\U0001F600.txt", Dos("«1F600».txt")},
    {"invalid UTF-8 bytes", "bad\xFF\xFE.txt", Dos("bad«FF»«FE».txt")},
    {"a cut-off character", "cut\xE6\x97", Dos("cut«E6»«97»")},
    {"an overlong slash", "over\xC0\xAF", Dos("over«C0»«AF»")},
    {"a name that looks escaped", "«E9».txt", Dos("«00AB»E9».txt")},
    {"a name that looks escaped in lower case", "«65e5»", Dos("«00AB»65e5»")},
    {"guillemets that are no escape", "«hello» «41» «E9", Dos("«hello» «41» «E9")},
    {"a backslash", "a\\b", Dos("a«005C»b")},
    {"a colon where DOS reads a drive", "x:y", Dos("x«003A»y")},
    {"a colon elsewhere", "10:30", "10:30"},
    {"a control character", "tab\there", Dos("tab«0009»here")},
    {"a sign code page 437 has only as a control glyph", "\u00a7 5", Dos("«00A7» 5")},
};

// The second check reads each DOS spelling back, so an escape that was ambiguous would show up
// here as a wrong host name.
TEST(HostNames, EveryHostNameHasAReversibleDosSpelling) {
  for (const auto& c : kHostNames) {
    EXPECT_EQ(DosNameOfHost(c.host), c.dos) << c.what;
    EXPECT_EQ(HostNameOfDos(c.dos), c.host) << c.what;
  }
}

// Text for paths and arguments keeps the backslash, the colon and control characters unescaped.
// Only characters that code page 437 lacks get escapes.
TEST(HostNames, TextKeepsWhatDosPathsAndArgumentsNeed) {
  EXPECT_EQ(DosTextOfHost("C:\\FONTS\\VGA.FNT"), "C:\\FONTS\\VGA.FNT");
  EXPECT_EQ(DosTextOfHost("/home/jos\u00e9/\u65e5.cfg"), Dos("/home/jos\x82/«65E5».cfg"));
  EXPECT_EQ(DosTextOfHost("a\tb"), "a\tb");
}

// A two-digit escape below 80h is not read as one. The same holds for an escape that would yield a
// separator, a dot, NUL, a surrogate, a value above 10FFFFh or more than six digits. In each of
// these cases the guillemets and digits stay as plain characters.
TEST(HostNames, DosNamesReachTheHostInUtf8) {
  const struct {
    std::string dos;
    std::string host;
  } cases[] = {
      {"CAF\x90.TXT", "CAF\u00c9.TXT"},
      {"\xB0\xDB\x7F", "\u2591\u2588\x7F"},
      {Dos("«65e5»"), "\u65e5"},  // digits in either case
      // No escape: a byte escape is for 80h to FFh only, and none stands for a
      // separator, a dot, NUL, a surrogate or what is beyond Unicode.
      {Dos("«41»"), "«41»"},
      {Dos("«002F»"), "«002F»"},
      {Dos("«002E»"), "«002E»"},
      {Dos("«0000»"), "«0000»"},
      {Dos("«D800»"), "«D800»"},
      {Dos("«110000»"), "«110000»"},
      {Dos("«1234567»"), "«1234567»"},
      {Dos("«E9"), "«E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostNameOfDos(c.dos), c.host) << c.host;
}

// Runs the DOS calls against the temporary drive. In these tests it is D:, and root_ is its host
// directory.
class HostFileNames : public TempDriveTest {
 protected:
  // The names a search of the current directory reports.
  std::vector<std::string> List(std::string_view pattern = "*.*") {
    std::vector<std::string> names;
    SearchState state;
    // Attribute 0 asks only for plain files. The loop ends on the first code other than kSuccess,
    // which includes the one for no more files.
    for (DosCode code = FindFirstFile(pattern, 0, state); code == kSuccess;
         code = FindNextFile(state)) {
      names.push_back(state.found.name);
    }
    return names;
  }

  std::string Read(std::string_view dos_path) {
    Handle handle = 0;
    // The sentinel cannot equal any content written here, so a failed open cannot pass as a read.
    if (OpenFile(dos_path, kOpenRead, handle) != kSuccess) return "<not opened>";
    // Contents longer than 64 bytes would come back cut short. Every file read in these tests is
    // shorter.
    std::string bytes(64, '\0');
    std::uint32_t done = 0;
    ReadFile(handle, bytes.data(), bytes.size(), done);
    CloseFile(handle);
    bytes.resize(done);
    return bytes;
  }
};

// Each file holds its own case description, so a read shows which host file a DOS name reached,
// and not just that some file opened.
TEST_F(HostFileNames, EachHostNameIsListedAndItsListedNameOpensIt) {
  for (const auto& c : kHostNames) MakeFile(c.host, c.what);
  std::vector<std::string> expected;
  for (const auto& c : kHostNames) expected.push_back(c.dos);
  std::vector<std::string> listed = List();
  // Both lists are sorted because only the set of names is compared, not the order in which the
  // search reports them.
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);

  for (const auto& c : kHostNames) {
    EXPECT_EQ(Read(c.dos), c.what) << "the listed name";
    EXPECT_EQ(Read("D:\\" + Upper(c.dos)), c.what)
        << "the listed name upper-cased, as ExpandPath gives it";
    SearchState state;
    // The listed name, escapes included, must also work as a search pattern that finds its file.
    EXPECT_EQ(FindFirstFile(c.dos, 0, state), kSuccess) << c.what;
  }
}

// Creates names through the DOS calls and then checks the host directory for the UTF-8 spelling.
// The opposite direction is checked in the test above.
TEST_F(HostFileNames, NamesCreatedInCodePage437AreUtf8OnTheHost) {
  const struct {
    std::string dos;
    std::string host;
  } cases[] = {
      {"CAF\x90.TXT", "CAF\u00c9.TXT"},
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},
      {Dos("«65E5».TXT"), "\u65e5.TXT"},
      {"\xE0\xE1\xFF", "\u03b1\u00df\u00a0"},
  };
  for (const auto& c : cases) {
    Handle handle = 0;
    ASSERT_EQ(CreateFile(c.dos, 0, handle), kSuccess) << c.host;
    CloseFile(handle);
    EXPECT_TRUE(std::filesystem::exists(root_ / c.host)) << c.host;
    EXPECT_EQ(List(c.dos), std::vector<std::string>{c.dos}) << "listed as created";
  }
  // The literal is split so that letters after a hex escape are not read as more hex digits, and
  // the same split is used throughout this file.
  ASSERT_EQ(MakeDirectory("\x8E"
                          "RGER"),
            kSuccess);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "\u00c4RGER"));
  // Renaming into the new directory checks that a converted name works as a path component as well
  // as a leaf name.
  ASSERT_EQ(RenameFile("CAF\x90.TXT",
                       "\x8E"
                       "RGER\\\x99L.TXT"),
            kSuccess);
  EXPECT_TRUE(std::filesystem::exists(root_ / "\u00c4RGER/\u00d6L.TXT"));
  EXPECT_EQ(DeleteFile("\x8E"
                       "RGER\\\x99L.TXT"),
            kSuccess);
  EXPECT_EQ(RemoveDirectory("\x8E"
                            "RGER"),
            kSuccess);
  EXPECT_FALSE(std::filesystem::exists(root_ / "\u00c4RGER"));
}

// The host name is all lower case. \x82 is the same byte in both spellings. \x90 is a different
// byte that no ASCII folding reaches, so the second open must fail.
TEST_F(HostFileNames, OnlyAsciiLettersFoldWhenNamesAreLookedUp) {
  MakeFile("\u00e9t\u00e9.txt", "summer");
  EXPECT_EQ(Read("\x82T\x82.TXT"), "summer") << "ASCII letters fold";
  EXPECT_EQ(Read("\x90T\x90.TXT"), "<not opened>") << "accented capitals are other letters";
}

TEST_F(HostFileNames, TheCurrentDirectoryAndDriveRootsKeepTheirHostNames) {
  MakeFile("Gr\u00f6\u00dfe/\u65e5/inner.txt", "inner");
  // Here the split matters: "\xE1E" would be read as one escape, because E is a hex digit.
  ASSERT_EQ(ChangeDirectory(Dos("GR\x94\xE1"
                                "E\\«65E5»")),
            kSuccess);
  std::string directory;
  EXPECT_EQ(GetCurrentDirectory(0, directory), kSuccess);
  EXPECT_EQ(directory, Dos("GR\x94\xE1"
                           "E\\«65E5»"));
  EXPECT_EQ(Read("INNER.TXT"), "inner");
  // A host path below root_ is turned into the D: path with the same escaped spelling that the DOS
  // calls reported.
  EXPECT_EQ(DosPathOfHost((root_ / "Gr\u00f6\u00dfe/\u65e5").string()), Dos("D:\\GR\x94\xE1"
                                                                            "E\\«65E5»"));

  // A drive whose root is a host directory with such a name, and the working directory
  // inside it at start-up.
  MakeFile("dr\u00efve \u2665/sub/x.txt", "x");
  // The working directory is set before InitDrives, so the drives are set up while the process is
  // already inside the new drive.
  std::filesystem::current_path(root_ / "dr\u00efve \u2665/sub");
  setenv("VPC_DRIVES", ("E=" + (root_ / "dr\u00efve \u2665").string()).c_str(), 1);
  InitDrives();
  // Drives count from A as 1, so 5 is E:. The directory comes back relative to the drive root, as
  // "SUB".
  EXPECT_EQ(CurrentDrive(), 5);
  EXPECT_EQ(GetCurrentDirectory(0, directory), kSuccess);
  EXPECT_EQ(directory, "SUB");
  EXPECT_EQ(Read("E:\\SUB\\X.TXT"), "x");
}

// RecordCommandLine rewrites argv in place, which is why argv is read back after the call.
// VPC_PROGRAM_DIR is only needed while the call runs.
TEST_F(HostFileNames, TheCommandLineAndProgramPathArriveInCodePage437) {
  MakeFile("\u00fcber \u2603/keep");
  setenv("VPC_PROGRAM_DIR", (root_ / "\u00fcber \u2603").c_str(), 1);
  std::string program = "prog", first = "/tmp/caf\u00e9 \u65e5.cfg", second = "/W";
  char* argv[] = {program.data(), first.data(), second.data(), nullptr};
  RecordCommandLine(3, argv);
  unsetenv("VPC_PROGRAM_DIR");
  EXPECT_EQ(std::string(argv[1]), Dos("/tmp/caf\x82 «65E5».cfg"));
  EXPECT_EQ(std::string(argv[2]), "/W");
  EXPECT_EQ(CommandLineArguments(), (std::vector<std::string>{argv[1], argv[2]}));
  // ü stays as its lower-case byte \x81. Only ASCII letters are raised, and the ☃ is escaped.
  EXPECT_EQ(ProgramPath(), Dos("D:\\\x81"
                               "BER «2603»\\MACHINE_DOS_TEST.EXE"))
      << "only ASCII letters are upper-cased";
}

// An absolute host path is taken by the drive whose root holds it most closely. After C: is moved
// to root/Sub, each call must refuse the paths outside root/Sub, even when they are reached
// through "..".
TEST_F(HostFileNames, AbsoluteHostPathsBelongToTheDriveHoldingThem) {
  MakeFile("Sub/file.txt", "inside");
  MakeFile("other.txt", "outside");
  const std::string root = root_.string();
  // root_ lies below the host root, so both C: and D: hold this path, and D: wins because it holds
  // it more closely.
  EXPECT_EQ(ResolvePath(root + "/Sub/file.txt").drive, 4) << "D: holds it more closely than C:";
  EXPECT_EQ(Read(root + "/SUB/FILE.TXT"), "inside") << "looked up as DOS names are";
  EXPECT_EQ(Read(root + "/Sub\\file.txt"), "inside") << "a backslash separates too";
  EXPECT_EQ(DosPathOfHostPath(root + "/Sub/file.txt"), "D:\\Sub\\file.txt");
  EXPECT_EQ(ResolvePath("/etc/passwd").drive, 3) << "C: is the host root";
  EXPECT_EQ(Read("/other.txt"), "outside") << "one slash: the current drive's root, as on DOS";

  // C: moved off the host root: what no drive holds is not found, whatever the call.
  std::filesystem::create_directory_symlink(root_ / "Sub", root_ / "link");
  // This link inside the new C: leads to a file outside it, and the test expects it to stay usable
  // through its name.
  std::filesystem::create_symlink(root_ / "other.txt", root_ / "Sub/out");
  setenv("VPC_DRIVES", ("C=" + root + "/Sub").c_str(), 1);
  InitDrives();
  EXPECT_EQ(Read(root + "/Sub/file.txt"), "inside");
  EXPECT_EQ(DosPathOfHostPath(root + "/link/file.txt"), "C:\\file.txt")
      << "directory links followed";
  EXPECT_EQ(DosPathOfHostPath(root + "/Sub/out"), "C:\\out") << "the name itself is the drive's";
  EXPECT_EQ(Read(root + "/Sub/out"), "outside") << "and opens where it leads, as C:\\OUT does";
  for (const std::string& path :
       {root + "/other.txt", root + "/Sub/../other.txt", root + "/new.txt"}) {
    EXPECT_EQ(ResolvePath(path).error, kPathNotFound) << path;
    EXPECT_EQ(DosPathOfHostPath(path), "") << path;
    Handle handle = 0;
    EXPECT_EQ(OpenFile(path, kOpenRead, handle), kPathNotFound) << path;
    EXPECT_EQ(CreateFile(path, 0, handle), kPathNotFound) << path;
    EXPECT_EQ(DeleteFile(path), kPathNotFound) << path;
    SearchState state;
    EXPECT_EQ(FindFirstFile(path, 0, state), kPathNotFound) << path;
  }
  EXPECT_EQ(ChangeDirectory(root), kPathNotFound);
  // Reading directly on the host still finds the file, and no refused create made new.txt. This
  // shows the refusals came from the drive mapping and not from the files being missing.
  EXPECT_EQ(ReadHostFile("other.txt"), "outside");
  EXPECT_FALSE(std::filesystem::exists(root_ / "new.txt"));
}

}  // namespace
}  // namespace suite_test
