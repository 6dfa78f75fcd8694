// Bytes of a descriptor, read without any stream buffer so that the
// readiness test on it sees every byte the interface has sent. Standard
// input itself is the platform's (uci/platform_posix.cpp, uci/platform_web.cpp).
#include "uci/input.h"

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
