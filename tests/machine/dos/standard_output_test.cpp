// Standard output into a pipe: gathered, and out before whatever could show the order
// changed or lose it. Each case runs in a child whose standard output and error are one
// pipe, as a shell's `2>&1 | cat` makes them.
#include "standard_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "dos_files.h"

namespace velkore::machine::dos {
namespace {

struct Child {
  std::string output;
  int status = 0;
};

Child RunWithPipedOutput(const std::function<void()>& body) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[0]);
    close(ends[1]);
    body();
    _exit(0);  // no exit handlers: what was not written by then is lost
  }
  close(ends[1]);
  Child child;
  char buffer[256];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) child.output.append(buffer, got);
  close(ends[0]);
  waitpid(pid, &child.status, 0);
  return child;
}

void Write(Handle handle, const std::string& text) {
  std::uint32_t done = 0;
  WriteFile(handle, text.data(), static_cast<std::uint32_t>(text.size()), done);
}

TEST(StandardOutput, IsGatheredUntilSomethingMustComeAfterIt) {
  // Gathered: an end without exit handlers loses it.
  EXPECT_EQ(RunWithPipedOutput([] { Write(kStdOut, "lost"); }).output, "");
  // Standard error comes after what standard output printed before it.
  EXPECT_EQ(RunWithPipedOutput([] {
              Write(kStdOut, "out ");
              Write(kStdErr, "err");
            }).output,
            "out err");
  // Closing the files at the end writes it, as does the exit.
  EXPECT_EQ(RunWithPipedOutput([] {
              Write(kStdOut, "closed");
              CloseAllFiles();
            }).output,
            "closed");
  EXPECT_EQ(RunWithPipedOutput([] {
              Write(kStdOut, "exit");
              std::exit(0);
            }).output,
            "exit");
}

TEST(StandardOutput, IsWrittenWhenASignalEndsTheProgram) {
  const Child child = RunWithPipedOutput([] {
    Write(kStdOut, "before the signal");
    raise(SIGTERM);
  });
  EXPECT_EQ(child.output, "before the signal");
  ASSERT_TRUE(WIFSIGNALED(child.status));
  EXPECT_EQ(WTERMSIG(child.status), SIGTERM);
}

}  // namespace
}  // namespace velkore::machine::dos
