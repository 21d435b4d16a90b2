// gzip in memory: what compressed fonts are read with, and its limits.
#include "gzip_data.h"

#include <gtest/gtest.h>

#include "foreign_bytes.h"

namespace velkore::fonts {
namespace {

using suite_test::AsBytes;

// 8004 bytes: long runs that compress well, and 0x01 bytes to show that non-text bytes come back
// unchanged.
const std::string kContent = std::string(5000, 'a') + "font" + std::string(3000, '\x01');

TEST(GzipDataTest, CompressedBytesComeBackWhole) {
  const std::string compressed = Gzip(kContent);
  ASSERT_TRUE(IsGzip(AsBytes(compressed)));
  std::string content, error;
  // A limit equal to the content size is enough; one byte less is refused in the last test.
  ASSERT_TRUE(Gunzip(AsBytes(compressed), kContent.size(), content, error)) << error;
  EXPECT_EQ(content, kContent);
}

TEST(GzipDataTest, MembersOneAfterAnotherComeBackJoined) {
  // Two gzip members back to back decompress as one joined stream.
  const std::string joined = Gzip(kContent) + Gzip("second");
  std::string content, error;
  ASSERT_TRUE(Gunzip(AsBytes(joined), 1 << 20, content, error)) << error;
  EXPECT_EQ(content, kContent + "second");
}

TEST(GzipDataTest, DamagedCutOrOversizedStreamsAreRefused) {
  const std::string compressed = Gzip(kContent);
  std::string damaged = compressed;
  // Inverting one byte early in the stream must be caught as damage.
  damaged[12] = static_cast<char>(~damaged[12]);
  struct Case {
    std::string bytes;
    std::size_t limit;
    std::string error;
  };
  for (const Case& c :
       {Case{compressed.substr(0, compressed.size() / 2), 1 << 20,
             "The compressed file is cut short."},
        Case{damaged, 1 << 20, "The compressed file is damaged."},
        Case{compressed + "trailing", 1 << 20, "The compressed file has data after its end."},
        Case{compressed + Gzip(kContent).substr(0, 20), 1 << 20,
             "The compressed file is cut short."},
        Case{compressed, kContent.size() - 1, "The uncompressed file is larger than 0 MiB."},
        Case{Gzip(std::string(3 << 20, '\0')), 2 << 20,
             "The uncompressed file is larger than 2 MiB."}}) {
    // `content` starts out non-empty, so the check below shows that each failure clears it.
    std::string content = "stale", error;
    EXPECT_FALSE(Gunzip(AsBytes(c.bytes), c.limit, content, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(content.empty());
  }
}

}  // namespace
}  // namespace velkore::fonts
