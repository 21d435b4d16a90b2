/*
 * Starts Xvfb in a child process and learns its display number through a pipe passed with
 * -displayfd; Stop ends and reaps that child.
 */
#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace suite_test {

std::string XServer::Start(std::string& why) {
  int ready[2];
  if (pipe(ready) != 0) return why = "no pipe", "";
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a child that fails to exec or exits gives EOF, leaving
  // number empty.
  close(ready[1]);
  std::string number;
  pollfd wanted{ready[0], POLLIN, 0};
  char c = 0;
  // Xvfb writes the number once it takes connections.
  while (poll(&wanted, 1, 10'000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) {
    why = "Xvfb (package xvfb) did not start";
    Stop();
    return "";
  }
  return ":" + number;
}

void XServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  // Resetting the pid makes a second Stop do nothing.
  pid_ = -1;
}

}  // namespace suite_test
