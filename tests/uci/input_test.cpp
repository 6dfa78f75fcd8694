// Line splitting with the stream limits, the descriptor reader and the
// zero-timeout readiness test.
#include "uci/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Every line the reader yields from bytes, then whether it stayed failed.
std::vector<std::string> split(const std::string& bytes, bool* failed_after = nullptr) {
  static char buffer[LINE_BUFFER_SIZE];
  MemoryByteSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
  LineReader reader;
  std::vector<std::string> lines;
  while (reader.read_line(source, buffer)) lines.emplace_back(buffer);
  if (failed_after) *failed_after = !reader.read_line(source, buffer) && buffer[0] == '\0';
  return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(LineReader, SplitsLikeABoundedGetline) {
  const std::string longest(65533, 'x');
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"uci\nisready\n", {"uci", "isready"}},
      {"uci", {"uci"}},  // cut by the end of input: still a line
      {"", {}},
      {"\n\n", {"", ""}},
      {"a\r\n", {"a\r"}},
      {std::string("is\0ready\n", 9), {"is"}},  // a NUL ends the C string
      {longest + "\nok\n", {longest, "ok"}},
      {longest, {longest}},
      {longest + "x\nok\n", {}},  // over-long: fails, and stays failed
      {"ok\n" + longest + "x", {"ok"}},
  };
  for (const auto& c : cases) {
    bool stays_failed = false;
    EXPECT_EQ(split(c.bytes, &stays_failed), c.lines) << c.bytes.substr(0, 20);
    EXPECT_TRUE(stays_failed);
  }
}

TEST(LineReader, ReadsADescriptorByteByByte) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = "uci\nlast";
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  static char buffer[LINE_BUFFER_SIZE];
  FdByteSource source{fds[0]};
  LineReader reader;
  ASSERT_TRUE(reader.read_line(source, buffer));
  EXPECT_STREQ(buffer, "uci");
  ASSERT_TRUE(reader.read_line(source, buffer));
  EXPECT_STREQ(buffer, "last");
  EXPECT_FALSE(reader.read_line(source, buffer));
  close(fds[0]);
}

TEST(InputWaiting, SeesLinesAndTheEndWithoutConsuming) {
  const int saved = dup(STDIN_FILENO);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);

  EXPECT_FALSE(StdinInput::input_waiting());
  ASSERT_EQ(write(fds[1], "x\n", 2), 2);
  EXPECT_TRUE(StdinInput::input_waiting());
  EXPECT_TRUE(StdinInput::input_waiting());  // nothing was taken
  FdByteSource source{STDIN_FILENO};
  EXPECT_EQ(source(), 'x');
  EXPECT_EQ(source(), '\n');
  EXPECT_FALSE(StdinInput::input_waiting());
  close(fds[1]);
  EXPECT_TRUE(StdinInput::input_waiting());  // the end of input counts as readable

  dup2(saved, STDIN_FILENO);
  close(saved);
}
