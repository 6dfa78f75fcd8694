// Unbuffered line input from standard input (read(2) byte by byte) and the
// zero-timeout readiness test the search uses between its nodes.
#pragma once

#include <cstddef>

#include "board/types.h"

constexpr int LINE_BUFFER_SIZE = 65536;
// Characters a line may have, its terminating zero included: 65533 of text.
constexpr int LINE_LIMIT = 65534;

// What a line read gave: a line, a line too long for the buffer (skipped
// up to its end, when the reader was asked to skip such lines), or the end.
enum class LineStatus { LINE, TOO_LONG, END };

// Splits a byte source into lines the way a stream's bounded getline does:
// '\n' ends a line and is not stored; a last line cut by the end of input
// still counts; the end of input and a read error end the input, and once
// ended every later read ends. A line longer than LINE_LIMIT - 1 characters
// ends the input too, unless skip_overlong: then its bytes up to the line
// end are dropped and TOO_LONG is answered.
class LineReader {
 public:
  // next() yields the next byte as 0..255, or a negative value at the end
  // of input or on a read error. buffer holds at least LINE_LIMIT chars and
  // is always left zero-terminated.
  template <class ByteSource> LineStatus read(ByteSource& next, char* buffer, bool skip_overlong) {
    buffer[0] = '\0';
    if (ended_) return LineStatus::END;
    int count = 0;
    for (;;) {
      const int c = next();
      if (c < 0) {
        buffer[count] = '\0';
        ended_ = true;  // the end seen once stays the end
        return count > 0 ? LineStatus::LINE : LineStatus::END;
      }
      if (c == '\n') break;
      if (count == LINE_LIMIT - 1) {
        if (!skip_overlong) {
          buffer[count] = '\0';
          ended_ = true;
          return LineStatus::END;
        }
        buffer[0] = '\0';
        for (int d = c; d != '\n'; d = next())
          if (d < 0) {
            ended_ = true;
            break;
          }
        return LineStatus::TOO_LONG;
      }
      buffer[count++] = static_cast<char>(c);
    }
    buffer[count] = '\0';
    return LineStatus::LINE;
  }

  // The default mode's reading: a line, or false at the end (an overlong line ends the input).
  template <class ByteSource> bool read_line(ByteSource& next, char* buffer) {
    return read(next, buffer, false) == LineStatus::LINE;
  }

 private:
  bool ended_ = false;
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
// Both members are the platform's (uci/platform_posix.cpp, uci/platform_web.cpp).
class StdinInput {
 public:
  // Reads the next line into buffer (LINE_BUFFER_SIZE chars).
  LineStatus read(char* buffer, bool skip_overlong);
  // True when standard input is readable at once (a line or the end waiting).
  static bool input_waiting();

 private:
  LineReader reader_;
};
