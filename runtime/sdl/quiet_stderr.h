// Keeps the standard error stream quiet while a library that prints its own diagnostics
// there starts up (the sound library lists every device it failed to open, the display
// library every display it found none on): the game reports the outcome in one line of its
// own instead.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace rt {

class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace rt
