// Decimal conversion and the "Hash value" option parser.
#include "uci/parse.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "uci/engine.h"

// Compile-time check: the build breaks if parse_decimal stops being usable in a constant
// expression. The blank is skipped, the sign taken, and reading ends at the x, giving -12.
static_assert(parse_decimal(" -12x") == -12);

// A sign counts only directly before a digit, so "- 7" and "+-7" give 0. The \x01 literal is split
// because a hex escape would otherwise absorb the 5 as well.
TEST(ParseDecimal, FollowsPlainConversionAndSaturates) {
  const struct {
    const char* text;
    i32 expected;
  } cases[] = {
      {"", 0},
      {"42", 42},
      {" \t\n\v\f\r42", 42},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"12abc", 12},
      {"1 2", 1},
      {"abc", 0},
      {"- 7", 0},
      {"+-7", 0},
      {"-", 0},
      {"\x01"
       "5",
       0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_decimal(c.text), c.expected) << '"' << c.text << '"';
}

// The key matches anywhere in the line, case-sensitively. In "Hash value77" the first 7 is skipped
// as the separator and the second is the value. No match gives 0, just like an explicit 0.
TEST(ParseHashOption, TakesTheNumberOneSeparatorAfterTheFirstMatch) {
  const struct {
    // Owns its text because the last case is built at run time.
    std::string line;
    i32 expected;
  } cases[] = {
      {"setoption name Hash value 64", 64},
      {"setoption name Hash value 0", 0},
      {"setoption name Hash value 65536", 65536},
      {"setoption name Hash value -1", -1},
      {"setoption name Hash value    +12abc", 12},
      {"setoption name Hash value=7", 7},
      {"setoption name Hash value77", 7},  // the separator is skipped unseen
      {"setoption name Hash value", 0},    // nothing after the key
      {"setoption name Hash value ", 0},
      {"setoption name hash value 5", 0},
      {"setoption name Threads value 4", 0},
      {"setoption name Hash value 3 Hash value 5", 3},
      {"setoption name Hash value 99999999999", INT32_MAX},
      {"setoption name Hash value -99999999999", INT32_MIN},
      {"setoption name Hash value 16\r", 16},
      {std::string(40000, 'x') + "Hash value 9", 9},  // far past a 16-bit position
  };
  // The cut keeps a failure on the 40000-character line readable.
  for (const auto& c : cases) EXPECT_EQ(parse_hash_option(c.line), c.expected) << c.line.substr(0, 60);
}
