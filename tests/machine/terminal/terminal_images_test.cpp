// Images for terminals that show them: the sixel and kitty encoders (their output read
// back and compared with the pixels meant), and the start-up questions to the terminal:
// its answers read, and a terminal that never answers, answers garbage or answers late
// costing no more than the time limit and leaking no keys.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "kitty_encoder.h"
#include "picture_scaling.h"
#include "sixel_decoder.h"
#include "sixel_encoder.h"
#include "terminal_input_parser.h"
#include "terminal_probe.h"

namespace suite_test {
namespace {

using namespace velkore::machine;
using Clock = std::chrono::steady_clock;

// A canvas of 0xRRGGBB pixels with a pattern that has runs, single pixels and
// `colors` colours.
struct Canvas {
  Canvas(int width, int height, int colors)
      : pixels(static_cast<std::size_t>(width) * height),
        target{reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4, width, height} {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int n = (x / 3 + y * 7 + (x == y ? 5 : 0)) % colors;
        pixels[static_cast<std::size_t>(y * width + x)] =
            static_cast<std::uint32_t>(n * 40503 % 256) << 16 |
            static_cast<std::uint32_t>(n * 7 % 256) << 8 | static_cast<std::uint32_t>(n % 256);
      }
    }
  }
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * target.width + x)];
  }
  std::vector<std::uint32_t> pixels;
  PixelTarget target;
};

// Sixel colours are percentages: a component comes back within 2 of what it was.
bool Near(std::uint32_t a, std::uint32_t b, int most = 2) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (d > most || d < -most) return false;
  }
  return true;
}

constexpr std::uint32_t kUntouched = 0x123456;

TEST(SixelEncoder, DrawsThePartFromTheCornerAndLeavesTheRest) {
  const Canvas canvas(40, 23, 16);
  const struct {
    PixelRect part;
  } cases[] = {
      {{0, 0, 40, 23}}, {{5, 7, 9, 4}}, {{39, 22, 1, 1}}, {{0, 6, 40, 6}}, {{3, 0, 1, 23}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.part.x << "," << c.part.y << " " << c.part.width << "x" << c.part.height);
    const std::string sixel = EncodeSixel(canvas.target, c.part);
    SixelCanvas shown(40, 23, kUntouched);
    DrawSixels(sixel, shown);
    ASSERT_FALSE(shown.malformed);
    EXPECT_EQ(shown.images, 1);
    int wrong = 0;
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= c.part.x && x < c.part.x + c.part.width && y >= c.part.y &&
                            y < c.part.y + c.part.height;
        wrong += inside ? !Near(shown.At(x, y), canvas.At(x, y)) : shown.At(x, y) != kUntouched;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SixelEncoder, NamesOnlyTheColoursUsedAndCountsRuns) {
  std::vector<std::uint32_t> plain(720 * 12, 0xAA0000);
  const PixelTarget red{reinterpret_cast<std::uint8_t*>(plain.data()), 720 * 4, 720, 12};
  // One colour, two bands of one run each.
  EXPECT_EQ(EncodeSixel(red, {0, 0, 720, 12}),
            "\x1bP0;1;0q\"1;1;720;12#0;2;67;0;0#0!720~-#0!720~\x1b\\");
  // A part further in: an empty band, then empty sixels up to its columns.
  EXPECT_EQ(EncodeSixel(red, {8, 6, 2, 6}), "\x1bP0;1;0q\"1;1;10;12#0;2;67;0;0-#0!8?~~\x1b\\");
}

TEST(SixelEncoder, MoreThan256ColoursAreReducedNotLost) {
  const Canvas canvas(64, 64, 1000);
  SixelCanvas shown(64, 64, kUntouched);
  DrawSixels(EncodeSixel(canvas.target, {0, 0, 64, 64}), shown);
  ASSERT_FALSE(shown.malformed);
  int far = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) far += !Near(shown.At(x, y), canvas.At(x, y), 10);
  }
  EXPECT_EQ(far, 0);
}

// The kitty sequences' keys and their joined, inflated payload.
struct KittyImage {
  std::vector<std::string> keys;
  std::vector<std::uint8_t> rgb;
  std::string before;  // what came before the first sequence (the cursor's move)
};

std::vector<std::uint8_t> FromBase64(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto value = digits.find(c);
    if (value == std::string::npos) continue;  // padding
    group = group << 6 | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  return bytes;
}

KittyImage ReadKitty(const std::string& bytes, std::size_t size) {
  KittyImage image;
  image.before = bytes.substr(0, bytes.find("\x1b_G"));
  std::string payload;
  for (std::size_t at = bytes.find("\x1b_G"); at != std::string::npos;
       at = bytes.find("\x1b_G", at + 1)) {
    const std::size_t end = bytes.find("\x1b\\", at);
    const std::string body = bytes.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    image.keys.push_back(body.substr(0, semicolon));
    EXPECT_LE(body.size() - semicolon - 1, 4096u);
    payload += body.substr(semicolon + 1);
  }
  const std::vector<std::uint8_t> packed = FromBase64(payload);
  image.rgb.resize(size);
  uLongf unpacked = size;
  EXPECT_EQ(uncompress(image.rgb.data(), &unpacked, packed.data(), packed.size()), Z_OK);
  EXPECT_EQ(unpacked, size);
  return image;
}

TEST(KittyEncoder, SendsThePartsPixelsInChunksAtItsCell) {
  const Canvas canvas(720, 400, 256);
  const PixelRect part{27, 37, 300, 200};  // cell (3, 2) with 9 x 16 cells, 0 and 5 in
  const KittyImage image = ReadKitty(EncodeKitty(canvas.target, part, 7, 9, 16), 300 * 200 * 3);
  EXPECT_EQ(image.before, "\x1b[3;4H");
  ASSERT_GE(image.keys.size(), 2u);
  EXPECT_EQ(image.keys.front(), "a=T,f=24,o=z,s=300,v=200,i=7,X=0,Y=5,C=1,q=2,m=1");
  EXPECT_EQ(image.keys.back(), "m=0");
  int wrong = 0;
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      const std::uint8_t* rgb = &image.rgb[static_cast<std::size_t>((y * part.width + x) * 3)];
      wrong += (static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2]) !=
               canvas.At(part.x + x, part.y + y);
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> pieces;  // as the reads return them
  bool complete;
  TerminalImages images;
  int cell_width, cell_height;
  std::string typed;
};

TEST(TerminalPixelAnswers, ReadWhateverWayTheyArrive) {
  const AnswerCase cases[] = {
      {"xterm as a VT340",
       {"\x1b[6;13;6t\x1b[?63;1;2;4;6;9;15;22c"},
       true,
       TerminalImages::kSixel,
       6,
       13,
       ""},
      {"kitty",
       {"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c"},
       true,
       TerminalImages::kKitty,
       10,
       20,
       ""},
      {"an error to the kitty question",
       {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?1;2c"},
       true,
       TerminalImages::kOff,
       0,
       0,
       ""},
      {"byte by byte, keys typed in between",
       {"a", "\x1b", "[", "6;1", "6;9", "t", "\x1b[A", "\x1b[?64;", "4c"},
       true,
       TerminalImages::kSixel,
       9,
       16,
       "a\x1b[A"},
      {"a 4 that is the class, not sixel", {"\x1b[?4c"}, true, TerminalImages::kOff, 0, 0, ""},
      {"no answer yet", {"q"}, false, TerminalImages::kOff, 0, 0, "q"},
      {"garbage", {"\x1b[?" + std::string(100, '9')}, false, TerminalImages::kOff, 0, 0, ""},
      {"cut off", {"\x1b[6;16"}, false, TerminalImages::kOff, 0, 0, "\x1b[6;16"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalPixelAnswers answers;
    for (const std::string& piece : c.pieces) answers.Feed(piece);
    EXPECT_EQ(answers.Complete(), c.complete);
    const TerminalPixels result = answers.Result();
    EXPECT_EQ(result.images, c.images);
    EXPECT_EQ(result.cell_width, c.cell_width);
    EXPECT_EQ(result.cell_height, c.cell_height);
    EXPECT_EQ(answers.TakeTyped(), c.typed);
  }
}

// A terminal that reports sixel display mode, set or reset, draws a sixel image in it
// without scrolling, so the image may reach its last row.
TEST(TerminalPixelAnswers, SixelDisplayModeIsKnownWhereTheTerminalReportsIt) {
  const struct {
    const char* answers;
    bool known;
  } cases[] = {
      {"\x1b[?80;2$y\x1b[?63;1;2;4c", true},  // xterm: reset
      {"\x1b[?80;1$y\x1b[?63;4c", true},      // set
      {"\x1b[?80;0$y\x1b[?63;4c", false},     // not recognised
      {"\x1b[?63;4c", false},                 // no answer to the question
  };
  for (const auto& c : cases) {
    TerminalPixelAnswers answers;
    answers.Feed(c.answers);
    EXPECT_TRUE(answers.Complete()) << c.answers;
    EXPECT_EQ(answers.Result().sixel_display_mode, c.known) << c.answers;
    EXPECT_EQ(answers.TakeTyped(), "") << c.answers;
  }
}

// A fake terminal: what the probe writes goes into one pipe, its answers come from another.
struct FakeTerminal {
  FakeTerminal() {
    EXPECT_EQ(pipe(questions), 0);
    EXPECT_EQ(pipe(answers), 0);
  }
  ~FakeTerminal() {
    for (const int fd : {questions[0], questions[1], answers[0], answers[1]}) close(fd);
  }
  void Answer(const std::string& bytes) const {
    EXPECT_EQ(write(answers[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Asked() const {
    std::string text(kTerminalPixelQueries.size() + 1, '\0');
    text.resize(static_cast<std::size_t>(read(questions[0], text.data(), text.size())));
    return text;
  }
  int questions[2] = {-1, -1}, answers[2] = {-1, -1};
};

TEST(TerminalPixelProbe, ATerminalThatAnswersIsDoneAtItsLastAnswer) {
  FakeTerminal terminal;
  terminal.Answer("x\x1b[6;16;8t\x1b[?62;4c");
  std::string typed;
  const auto start = Clock::now();
  const TerminalPixels found = ProbeTerminalPixels(terminal.answers[0], terminal.questions[1],
                                                   std::chrono::seconds(5), typed);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(terminal.Asked(), kTerminalPixelQueries);
  EXPECT_EQ(found.images, TerminalImages::kSixel);
  EXPECT_EQ(found.cell_width, 8);
  EXPECT_EQ(found.cell_height, 16);
  EXPECT_EQ(typed, "x");
}

TEST(TerminalPixelProbe, SilenceOrGarbageEndsAtTheLimitWithoutImages) {
  for (const std::string& answer : {std::string(), std::string("\x1b[?6;") + "zz\x1b_Gi=31;O"}) {
    FakeTerminal terminal;
    terminal.Answer(answer);
    std::string typed;
    const auto start = Clock::now();
    const TerminalPixels found = ProbeTerminalPixels(terminal.answers[0], terminal.questions[1],
                                                     std::chrono::milliseconds(80), typed);
    // It waits out the limit and no more (how close it keeps to it is a benchmark's).
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(80));
    EXPECT_LT(took, std::chrono::milliseconds(80 + 1000));
    EXPECT_EQ(found.images, TerminalImages::kOff);
    // A pipe has no window size: no cell size either.
    EXPECT_EQ(found.cell_width, 0);
  }
}

TEST(TerminalPixelProbe, LateAnswersReachNoProgramAsKeys) {
  FakeTerminal terminal;
  std::string typed;
  // The answers begin inside the time limit and end after it.
  terminal.Answer("\x1b_Gi=31;O");
  ProbeTerminalPixels(terminal.answers[0], terminal.questions[1], std::chrono::milliseconds(20),
                      typed);
  TerminalInputParser parser;
  std::vector<HostInput> keys;
  const auto now = Clock::now();
  parser.Feed(typed, now, keys);
  parser.Feed("K\x1b\\\x1b[6;16;8t\x1b[?80;2$y\x1b[?62;4;22c", now, keys);
  parser.Tick(now + std::chrono::seconds(1), keys);
  EXPECT_TRUE(keys.empty()) << keys.size() << " keys";
}

}  // namespace
}  // namespace suite_test
