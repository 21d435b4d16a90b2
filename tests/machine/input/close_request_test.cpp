// Closing the window (close_request.h): a program that does not listen is hung up at
// once; one that listens takes each close once, and is hung up only when it leaves a
// close untaken past its time to answer. Each case runs in a child process: the state
// is the process's, and a hang-up ends it.
#include "close_request.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

namespace close_request = velkore::machine::close_request;
using namespace std::chrono_literals;
using testing::ExitedWithCode;
using testing::KilledBySignal;

// The hang-up's own ending, whatever the test runner was started with.
void HangUpEndsTheProcess() {
  signal(SIGHUP, SIG_DFL);
}

// A wait far longer than the time to answer of these cases (a millisecond): a hang-up
// due ends it, and the process, as it comes.
void WaitLong(std::chrono::milliseconds time) {
  for (auto waited = 0ms; waited < time; waited += 10ms) usleep(10'000);
}

TEST(CloseRequest, WithoutListeningACloseHangsUpAtOnce) {
  EXPECT_EXIT(
      {
        HangUpEndsTheProcess();
        close_request::Ask();
        std::_Exit(0);
      },
      KilledBySignal(SIGHUP), "");
}

TEST(CloseRequest, AListeningProgramTakesEachCloseOnce) {
  EXPECT_EXIT(
      {
        HangUpEndsTheProcess();
        close_request::Listen();
        close_request::Ask();
        close_request::Ask();  // before the program looked: the same request
        const bool first = close_request::Take();
        const bool again = close_request::Take();
        close_request::Ask();
        const bool next = close_request::Take();
        std::_Exit(first && !again && next ? 0 : 1);
      },
      ExitedWithCode(0), "");
}

TEST(CloseRequest, ACloseTakenInTimeEndsNoProgram) {
  EXPECT_EXIT(
      {
        HangUpEndsTheProcess();
        close_request::Listen();
        close_request::SetTimeToAnswer(1ms);
        close_request::Ask();
        close_request::Take();
        WaitLong(200ms);
        std::_Exit(0);
      },
      ExitedWithCode(0), "");
}

TEST(CloseRequest, ACloseLeftUntakenHangsUpWhateverTheProgramDoes) {
  EXPECT_EXIT(
      {
        HangUpEndsTheProcess();
        close_request::Listen();
        close_request::SetTimeToAnswer(1ms);
        close_request::Ask();
        WaitLong(10s);
        std::_Exit(0);
      },
      KilledBySignal(SIGHUP), "");
}

}  // namespace
