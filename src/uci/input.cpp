// Standard input, read without any stream buffer so that the readiness
// test on the descriptor sees every byte the interface has sent.
#include "uci/input.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>

int FdByteSource::operator()() {
  for (;;) {
    unsigned char byte;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

LineStatus StdinInput::read(char* buffer, bool skip_overlong) {
  FdByteSource source{STDIN_FILENO};
  return reader_.read(source, buffer, skip_overlong);
}

bool StdinInput::input_waiting() {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  timeval no_wait{0, 0};
  return select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &no_wait) > 0;
}
