/*
 * Tests TFile on the temporary drive. Each object keeps its last error, and LastError hands it
 * back and clears it, so each check reads the error right after one call. The tests cover the
 * state checks that come before any work, reading and writing bytes, words and length-prefixed
 * strings, write failures on a full disk including those met only at Close, renaming and temporary
 * files erased on destruction, and how ReadLine splits lines and cuts long ones.
 */
#include <string>

#include "file_object.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using velkore::ShortText;
using velkore::TAbstractFile;
using velkore::TFile;

class FileObject : public TempDriveTest {
 protected:
  // Opens an existing host file for reading.
  void Open(TFile& file, const std::string& name, const std::string& bytes) {
    MakeFile(name, bytes);
    file.Assign(ShortText(name));
    file.Reset();
    ASSERT_EQ(file.LastError(), 0);
  }

  // At most 10 lines are read, so a ReadLine that never reaches the end of file still ends the
  // loop.
  std::vector<std::string> ReadLines(const std::string& bytes, int limit) {
    TFile file;
    Open(file, "LINES.TXT", bytes);
    std::vector<std::string> lines;
    while (!file.EndOfFile() && lines.size() < 10) {
      ShortText line;
      file.ReadLine(line, limit);
      EXPECT_EQ(file.LastError(), 0);
      lines.emplace_back(line.View());
    }
    return lines;
  }
};

TEST_F(FileObject, ResetOfAMissingFileReportsTwoAndStaysClosed) {
  TFile file;
  file.Assign("MISSING.TXT");
  file.Reset();
  // Assign accepts the missing name, and the error 2 comes from Reset.
  EXPECT_EQ(file.LastError(), 2);
  EXPECT_EQ(file.LastError(), 0) << "reading the error clears it";
  EXPECT_FALSE(file.Flags() & TAbstractFile::kOpen);
  file.Reset();
  file.Assign("OTHER.TXT");
  EXPECT_EQ(file.LastError(), 0) << "an Assign that passes its check replaces the error";
}

TEST_F(FileObject, OperationsCheckTheObjectsStateFirst) {
  TFile file;
  // done starts at 7 to show that a refused BlockRead sets it to 0.
  std::uint32_t done = 7;
  char byte = 0;
  file.BlockRead(&byte, 1, done);
  // Before Assign the code is 102. Once assigned but not open, Seek and FileSize give 103.
  EXPECT_EQ(file.LastError(), 102);
  EXPECT_EQ(done, 0u);
  file.Assign("A.TXT");
  file.Seek(0);
  EXPECT_EQ(file.LastError(), 103);
  EXPECT_EQ(file.FileSize(), 0);
  EXPECT_EQ(file.LastError(), 103);

  Open(file, "A.TXT", "abc");
  file.BlockWrite("x", 1, done);
  EXPECT_EQ(file.LastError(), 0) << "the default open mode reads and writes";
  // With DefaultOpenMode 0 the Reset opens the file read-only, so writes and Flush give 105. The
  // global is set back to 2 right after so that later opens read and write.
  velkore::DefaultOpenMode = 0;
  file.Reset();
  velkore::DefaultOpenMode = 2;
  file.BlockWrite("x", 1, done);
  EXPECT_EQ(file.LastError(), 105);
  file.Flush();
  EXPECT_EQ(file.LastError(), 105);
  // On an open file, Assign and Erase give 5 and leave the name as it was.
  file.Assign("B.TXT");
  EXPECT_EQ(file.LastError(), 5);
  EXPECT_EQ(file.FileName(), ShortText("A.TXT")) << "the old name stays";
  file.Erase();
  EXPECT_EQ(file.LastError(), 5);
}

TEST_F(FileObject, WritesReadsAndLengthPrefixedStrings) {
  TFile file;
  file.Assign("OUT.DAT");
  file.Rewrite();
  file.WriteString("Hello");
  file.WriteWord(0x1234);
  file.WriteLine("line");
  EXPECT_EQ(file.LastError(), 0);
  // 14 is 1 length byte + 5 for "Hello" + 2 for the word + 4 for "line" + 2 for CR LF.
  EXPECT_EQ(file.FilePos(), 14);
  file.Seek(0);
  EXPECT_EQ(file.ReadString(), ShortText("Hello"));
  std::uint8_t low = 0, high = 0;
  file.ReadByte(low);
  file.ReadByte(high);
  EXPECT_EQ(low | high << 8, 0x1234);
  // Truncating at 9 keeps the length byte, "Hello", the two word bytes and the "l" of "line",
  // which leaves the position at the end of the file.
  file.Seek(9);
  file.Truncate();
  EXPECT_EQ(file.FileSize(), 9);
  EXPECT_TRUE(file.EndOfFile());
  char rest[4];
  file.ReadChecked(rest, 1);
  EXPECT_EQ(file.LastError(), 161) << "fewer bytes than asked";
  file.Close();
  // The word is stored low byte first.
  EXPECT_EQ(ReadHostFile("OUT.DAT"), std::string("\x05Hello\x34\x12l", 9));
  EXPECT_EQ(file.ReadString(), ShortText());
  EXPECT_EQ(file.LastError(), 103);
}

TEST_F(FileObject, FullDiskIsAWriteError) {
  TFile file;
  file.Assign("C:\\DEV\\FULL");
  file.Reset();
  ASSERT_EQ(file.LastError(), 0);
  file.WriteLine("settings");
  EXPECT_EQ(file.LastError(), 160);
}

TEST_F(FileObject, AWriteTheDiskRefusesAtTheCloseIsAWriteError) {
  // A file size limit makes the disk look full after 100 bytes; the line fits into the
  // gathered write, so only the close meets the full disk.
  TFile file;
  file.Assign("OUT.TXT");
  file.Rewrite();
  ASSERT_EQ(file.LastError(), 0);
  // The 200-byte line stays in the gathered write, so no error appears yet.
  file.WriteLine(ShortText(std::string(200, 'x')));
  ASSERT_EQ(file.LastError(), 0);
  {
    // The limit applies only within this block and is in force during Close.
    const DiskFullAfter full(100);
    file.Close();
  }
  EXPECT_EQ(file.LastError(), 160);
  EXPECT_FALSE(file.Flags() & TAbstractFile::kOpen) << "the handle is gone all the same";
}

TEST_F(FileObject, RenameAndTemporaryFiles) {
  {
    TFile file;
    Open(file, "OLD.TXT", "x");
    file.Close();
    file.Rename("NEW.TXT");
    EXPECT_EQ(file.LastError(), 0);
    EXPECT_EQ(file.FileName(), ShortText("NEW.TXT"));
    file.Reset();
    // Leaving the block destroys the object, and the temporary flag makes that erase NEW.TXT.
    // OLD.TXT is gone too because it was renamed.
    file.SetTemporary(true);
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "NEW.TXT")) << "Done erases a temporary file";
  EXPECT_FALSE(std::filesystem::exists(root_ / "OLD.TXT"));
}

TEST_F(FileObject, ReadLineSplitsCrLfLfAndCrLinesAndSkipsTheRestOfLongOnes) {
  using Lines = std::vector<std::string>;
  // Lines longer than the limit are cut to it, and the rest up to the next line end is skipped. A
  // CR followed by an LF counts as one line end even when the limit or a skipped chunk falls
  // between them, while LF then CR counts as two. A byte order mark is skipped only at the start
  // of the file, and any limit above 255 reads 255.
  const std::string long_line(300, 'L');
  const struct {
    const char* what;
    std::string bytes;
    int limit;
    Lines lines;
  } cases[] = {
      {"plain lines", "one\r\ntwo\r\n", 255, {"one", "two"}},
      {"last line without CR LF", "one\r\nlast", 255, {"one", "last"}},
      {"empty lines", "\r\n\r\nx\r\n", 255, {"", "", "x"}},
      {"LF alone ends a line", "[S]\nA=1\n\nB=2", 255, {"[S]", "A=1", "", "B=2"}},
      {"CR alone ends a line", "[S]\rA=1\r\rB=2\r", 255, {"[S]", "A=1", "", "B=2"}},
      {"mixed line ends", "a\r\nb\nc\rd\n\re", 255, {"a", "b", "c", "d", "", "e"}},
      {"LF CR is two line ends", "a\n\rb", 255, {"a", "", "b"}},
      {"a byte order mark is skipped", "\xEF\xBB\xBF[S]\nA=1\n", 255, {"[S]", "A=1"}},
      {"only at the start of the file", "a\n\xEF\xBB\xBF", 255, {"a", "\xEF\xBB\xBF"}},
      {"a byte order mark alone", "\xEF\xBB\xBF", 255, {""}},
      {"long LF line", long_line + "\nnext\n", 255, {std::string(255, 'L'), "next"}},
      {"long CR line", long_line + "\rnext", 255, {std::string(255, 'L'), "next"}},
      {"CR at the limit, LF after it", "abcd\r\nnext", 5, {"abcd", "next"}},
      {"LF just past the limit", "abcde\nnext", 5, {"abcde", "next"}},
      {"CR LF split between skipped chunks", std::string(509, 'L') + "\r\nx", 255,
       {std::string(255, 'L'), "x"}},
      {"300 characters with limit 255", long_line + "\r\nnext\r\n", 255,
       {std::string(255, 'L'), "next"}},
      {"CR LF cut in two by the limit", "abcd\r\nnext", 5, {"abcd", "next"}},
      {"CR LF just past the limit", "abcde\r\nnext", 5, {"abcde", "next"}},
      {"limit above 255 reads 255", long_line + "\r\nx", 1000, {std::string(255, 'L'), "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadLines(c.bytes, c.limit), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace suite_test
