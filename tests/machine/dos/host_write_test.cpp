// Runs of host writes: how each way a write call can answer ends the run.
#include "host_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

using velkore::machine::HostWriteResult;
using velkore::machine::WriteWhole;

// One answer of the host's write call: bytes taken, or -1 with an error.
struct Answer {
  ssize_t put;
  int error = 0;
};

struct WriteRun {
  const char* name;
  std::vector<Answer> answers;  // the calls in order; the run must not ask for more
  std::size_t written;
  int error;
};

void PrintTo(const WriteRun& c, std::ostream* os) { *os << c.name; }

class HostWrites : public testing::TestWithParam<WriteRun> {};

TEST_P(HostWrites, EndAsTheHostAnswers) {
  const WriteRun& c = GetParam();
  constexpr std::size_t kCount = 10;
  std::size_t calls = 0;
  std::vector<std::size_t> offsets;
  const HostWriteResult result = WriteWhole(kCount, [&](std::size_t done) -> ssize_t {
    offsets.push_back(done);
    if (calls == c.answers.size()) {
      ADD_FAILURE() << "asked again after " << calls << " calls";
      return -1;
    }
    const Answer& answer = c.answers[calls++];
    errno = answer.error;
    return answer.put;
  });
  EXPECT_EQ(result.written, c.written);
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(calls, c.answers.size());
  std::size_t expected_offset = 0;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    EXPECT_EQ(offsets[i], expected_offset) << "call " << i;
    if (c.answers[i].put > 0) expected_offset += static_cast<std::size_t>(c.answers[i].put);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostWrites,
    testing::Values(WriteRun{"all_at_once", {{10}}, 10, 0},
                    WriteRun{"in_pieces", {{3}, {3}, {4}}, 10, 0},
                    WriteRun{"interrupted_call_is_made_again", {{4}, {-1, EINTR}, {6}}, 10, 0},
                    WriteRun{"full_disk_keeps_the_count", {{4}, {-1, ENOSPC}}, 4, ENOSPC},
                    WriteRun{"host_error_ends_the_run", {{-1, EBADF}}, 0, EBADF},
                    // A call that takes nothing and reports nothing would be answered the
                    // same way for ever.
                    WriteRun{"nothing_taken_is_a_failure", {{2}, {0}}, 2, EIO}),
    [](const testing::TestParamInfo<WriteRun>& info) { return std::string(info.param.name); });

}  // namespace
