// Unbuffered line input from standard input (read(2) byte by byte) and the
// zero-timeout readiness test the search uses between its nodes.
#pragma once

#include <cstddef>

#include "board/types.h"

constexpr int LINE_BUFFER_SIZE = 65536;
// Characters a line may have, its terminating zero included: 65533 of text.
constexpr int LINE_LIMIT = 65534;

// Splits a byte source into lines the way a stream's bounded getline does:
// '\n' ends a line and is not stored; a last line cut by the end of input
// still counts; a line longer than LINE_LIMIT - 1 characters, the end of
// input and a read error fail, and once failed every later read fails.
class LineReader {
 public:
  // next() yields the next byte as 0..255, or a negative value at the end
  // of input or on a read error. buffer holds at least LINE_LIMIT chars and
  // is always left zero-terminated.
  template <class ByteSource> bool read_line(ByteSource& next, char* buffer) {
    if (failed_) {
      buffer[0] = '\0';
      return false;
    }
    int count = 0;
    for (;;) {
      const int c = next();
      if (c < 0) {
        buffer[count] = '\0';
        failed_ = true;  // the end seen once stays the end
        return count > 0;
      }
      if (c == '\n') break;
      if (count == LINE_LIMIT - 1) {
        buffer[count] = '\0';
        failed_ = true;
        return false;
      }
      buffer[count++] = static_cast<char>(c);
    }
    buffer[count] = '\0';
    return true;
  }

  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

// Bytes of a file descriptor, one read(2) call each; retries interrupted reads.
struct FdByteSource {
  int fd;
  int operator()();
};

// Bytes of a block of memory (tests and fuzzing).
struct MemoryByteSource {
  const unsigned char* data;
  std::size_t size;
  std::size_t position = 0;
  int operator()() { return position < size ? data[position++] : -1; }
};

// Standard input: the command loop and the search's poll share its one reader.
// Both members are the platform's (uci/platform.h).
class StdinInput {
 public:
  // Reads the next line into buffer (LINE_BUFFER_SIZE chars).
  bool read_line(char* buffer);
  // True when standard input is readable at once (a line or the end waiting).
  static bool input_waiting();

 private:
  LineReader reader_;
};
