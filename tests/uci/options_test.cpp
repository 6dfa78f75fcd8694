// The standard mode's options: the "uci" lines and every "setoption" checked.
#include <gtest/gtest.h>

#include "uci/options.h"

namespace {

// Comparing whole vectors pins the order and number of STANDARD_OPTIONS as well as each text, so
// adding, removing or reordering an option fails here until the list below is changed too.
TEST(Options, ListedAsTheProtocolWritesThem) {
  std::vector<std::string> lines;
  for (const OptionSpec& o : STANDARD_OPTIONS) lines.push_back(option_line(o));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "option name Hash type spin default 1 min 1 max 1024", "option name Ponder type check default false",
                "option name MultiPV type spin default 1 min 1 max 64", "option name Clear Hash type button"}));
}

TEST(Options, EveryValueChecked) {
  OptionValues values;
  // Differs from the default of 1, so the refusals that end in "the value stays 16" show that the
  // current value is quoted.
  values.hash = 16;
  const struct {
    const char* line;
    OptionId id;  // when used
    // The value after clamping: 65536 gives 1024 and -1 gives 1. A check option gives 1 or 0, a
    // button 0.
    i32 value;
    const char* refusal;
    // Set when the number was out of range but is still used, clamped; a refusal means that
    // nothing is to be set.
    const char* note;
  } cases[] = {
      {"setoption name Hash value 64", OptionId::HASH, 64, "", ""},
      {"setoption  name\thash   value 64", OptionId::HASH, 64, "", ""},  // any blanks, any case
      {"setoption name Hash value 0", OptionId::HASH, 1, "",
       "option Hash: 0 lies outside 1 to 1024, so it is set to 1"},
      {"setoption name Hash value -1", OptionId::HASH, 1, "",
       "option Hash: -1 lies outside 1 to 1024, so it is set to 1"},
      {"setoption name Hash value 65536", OptionId::HASH, 1024, "",
       "option Hash: 65536 lies outside 1 to 1024, so it is set to 1024"},
      {"setoption name Hash value abc", OptionId::HASH, 0,
       "option Hash takes a whole number, not \"abc\": the value stays 16", ""},
      {"setoption name Hash", OptionId::HASH, 0, "option Hash takes a whole number, not \"\": the value stays 16", ""},
      {"setoption name MultiPV value 65", OptionId::MULTI_PV, 64, "",
       "option MultiPV: 65 lies outside 1 to 64, so it is set to 64"},
      {"setoption name Ponder value true", OptionId::PONDER, 1, "", ""},
      {"setoption name Ponder value FALSE", OptionId::PONDER, 0, "", ""},
      {"setoption name Ponder value yes", OptionId::PONDER, 0,
       "option Ponder takes true or false, not \"yes\": the value stays false", ""},
      {"setoption name Clear Hash", OptionId::CLEAR_HASH, 0, "", ""},
      {"setoption name Contempt value 10", OptionId::HASH, 0, "unknown option \"Contempt\": the line is ignored", ""},
      {"setoption Hash value 4", OptionId::HASH, 0, "setoption needs \"name\" and an option name: the line is ignored",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The result is never written back to values, so the "abc" row still expects 16 after earlier
    // rows have read 64.
    const OptionSetting s = read_setoption(c.line, values);
    EXPECT_EQ(s.refusal, c.refusal);
    EXPECT_EQ(s.note, c.note);
    // In refused rows the id and value are only fillers, as with HASH and 0 for "Contempt", and
    // are not compared.
    if (s.refusal.empty()) {
      // A null option ends the whole test here, before the next line dereferences it.
      ASSERT_NE(s.option, nullptr);
      EXPECT_EQ(s.option->id, c.id);
      EXPECT_EQ(s.value, c.value);
    }
  }
}

}  // namespace
