// Copying between two open files on disk (CopyFileData): whether the host copies the
// bytes itself or they go through the program (from another file system), the files,
// the positions and the counts come out the same, and a full disk is a short count.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos_files.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore::machine::dos;
namespace fs = std::filesystem;

// Bytes that show where each came from.
std::string Numbered(std::size_t size) {
  std::string bytes(size, '\0');
  // i / 251 adds 1 every 251 bytes, so bytes 256 apart always differ and a block read from a wrong
  // offset cannot match by repetition.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

class FileCopy : public TempDriveTest {
 protected:
  // These helpers report a failed call through the test and still return, so a test goes on after
  // a failure.
  Handle Open(const std::string& path) {
    Handle handle = 0;
    EXPECT_EQ(OpenFile(path, kOpenRead, handle), kSuccess) << path;
    return handle;
  }
  Handle Create(const std::string& path) {
    Handle handle = 0;
    EXPECT_EQ(CreateFile(path, 0, handle), kSuccess) << path;
    return handle;
  }
  void Write(Handle handle, const std::string& bytes) {
    std::uint32_t done = 0;
    EXPECT_EQ(WriteFile(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done),
              kSuccess);
    EXPECT_EQ(done, bytes.size());
  }
  std::uint32_t Position(Handle handle) {
    std::uint32_t position = 0;
    // Seeking 0 from the current position returns the position unchanged.
    EXPECT_EQ(SeekFile(handle, SeekOrigin::kCurrent, 0, position), kSuccess);
    return position;
  }
};

TEST_F(FileCopy, CopiesFromPositionToPositionBehindGatheredBytes) {
  const std::string source = Numbered(300000);
  // The same file system, and (where there is one) another, which the host may refuse
  // to copy across.
  std::vector<fs::path> places = {root_ / "SOURCE.BIN"};
  // /dev/shm, when present, gives a second place to put the source, and the pid keeps parallel
  // runs from sharing one file.
  if (fs::is_directory("/dev/shm"))
    places.push_back(fs::path("/dev/shm") / ("file_copy_test." + std::to_string(getpid())));
  for (const fs::path& place : places) {
    std::ofstream(place, std::ios::binary) << source;
    const Handle from = Open(place.string());
    std::uint32_t position = 0;
    // The copy starts 5 bytes in, so the positions below end at 5 + 200000 and 4 + 200000.
    ASSERT_EQ(SeekFile(from, SeekOrigin::kStart, 5, position), kSuccess);
    const Handle to = Create("COPY.BIN");
    Write(to, "HEAD");  // still gathered when the copy starts
    std::uint32_t done = 0;
    bool ended = true;
    EXPECT_EQ(CopyFileData(from, to, 200000, done, ended), kSuccess) << place;
    EXPECT_EQ(done, 200000u) << place;
    // 100000 source bytes remain past what was asked, so the source did not end.
    EXPECT_FALSE(ended) << place;
    EXPECT_EQ(Position(from), 200005u) << place;
    EXPECT_EQ(Position(to), 200004u) << place;
    Write(to, "TAIL");
    EXPECT_EQ(CloseFile(to), kSuccess);
    EXPECT_EQ(CloseFile(from), kSuccess);
    EXPECT_TRUE(ReadHostFile("COPY.BIN") == "HEAD" + source.substr(5, 200000) + "TAIL") << place;
    // Only the copy under /dev/shm is removed here, since files under root_ go with the drive.
    if (place.parent_path() != root_) fs::remove(place);
  }
}

TEST_F(FileCopy, ASourceThatRunsOutEndsTheCopyShort) {
  MakeFile("SOURCE.BIN", Numbered(70000));
  const Handle from = Open("SOURCE.BIN");
  const Handle to = Create("COPY.BIN");
  std::uint32_t done = 0;
  bool ended = false;
  // Asking 100000 bytes of a 70000-byte file stops the count at 70000 and sets ended.
  EXPECT_EQ(CopyFileData(from, to, 100000, done, ended), kSuccess);
  EXPECT_EQ(done, 70000u);
  EXPECT_TRUE(ended);
  EXPECT_EQ(CloseFile(to), kSuccess);
  EXPECT_EQ(CloseFile(from), kSuccess);
  EXPECT_TRUE(ReadHostFile("COPY.BIN") == Numbered(70000));
}

TEST_F(FileCopy, AFullDiskIsAShortCountNoError) {
  MakeFile("SOURCE.BIN", Numbered(100000));
  const Handle from = Open("SOURCE.BIN");
  const Handle to = Create("COPY.BIN");
  std::uint32_t done = 0;
  bool ended = true;
  {
    // The limit is scoped to the copy, so the closes and reads afterwards run without it.
    const DiskFullAfter full(40960);
    EXPECT_EQ(CopyFileData(from, to, 100000, done, ended), kSuccess);
  }
  EXPECT_EQ(done, 40960u);
  // The disk filled and not the source, so ended stays false and no error is returned.
  EXPECT_FALSE(ended);
  EXPECT_EQ(CloseFile(to), kSuccess);
  EXPECT_EQ(CloseFile(from), kSuccess);
  EXPECT_TRUE(ReadHostFile("COPY.BIN") == Numbered(40960));
}

TEST_F(FileCopy, OnlyFilesOnDiskAreCopied) {
  MakeFile("SOURCE.BIN", "data");
  const Handle file = Open("SOURCE.BIN");
  Handle device = 0;
  ASSERT_EQ(OpenFile("/dev/null", kOpenWrite, device), kSuccess);
  // done and ended start at 1 and true to show that a refused copy still sets them to 0 and false.
  std::uint32_t done = 1;
  bool ended = true;
  // A device at either end is an invalid function, and handle 200 an invalid handle.
  EXPECT_EQ(CopyFileData(file, device, 4, done, ended), kInvalidFunction);
  EXPECT_EQ(CopyFileData(device, file, 4, done, ended), kInvalidFunction);
  EXPECT_EQ(CopyFileData(file, 200, 4, done, ended), kInvalidHandle);
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(ended);
  EXPECT_EQ(Position(file), 0u) << "nothing was read";
  EXPECT_EQ(CloseFile(device), kSuccess);
  EXPECT_EQ(CloseFile(file), kSuccess);
}

}  // namespace
}  // namespace suite_test
