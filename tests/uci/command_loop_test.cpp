// Dispatch by prefix and what the table-related commands do to the table.
#include "uci/engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/keys.h"
#include "child_process.h"
#include "hash/hash_table.h"
#include "search/params.h"

// Checks how a command line is classified by its prefix, then runs commands on an engine and looks
// at what they leave in its hash table. The table tests share a fixture that sends "uci" first,
// stores an entry under a made-up key, runs the command under test, and reads back the record
// count, the age and whether the entry is still found. Quitting ends the process, so that test
// runs in a forked child.
TEST(ClassifyCommand, FirstMatchingPrefixInDispatchOrder) {
  const struct {
    std::string line;
    Command expected;
  } cases[] = {
      {"ucinewgame", Command::UCINEWGAME},
      {"ucinewgamex", Command::UCINEWGAME},
      {"ucinewgam", Command::UCI},
      {"uci", Command::UCI},
      {"ucix", Command::UCI},
      {"uci\r", Command::UCI},
      {"uc", Command::UNKNOWN},
      {"setoption name Hash value 1", Command::SETOPTION},
      {"setoptio", Command::UNKNOWN},
      {"isready", Command::ISREADY},
      {"isread", Command::UNKNOWN},
      {"position startpos", Command::POSITION},
      {"go depth 3", Command::GO},
      {"goodbye", Command::GO},
      {"g", Command::UNKNOWN},
      {"quit", Command::QUIT},
      {"quitting", Command::QUIT},
      {"qui", Command::UNKNOWN},
      {"", Command::UNKNOWN},
      {" uci", Command::UNKNOWN},
      {"UCI", Command::UNKNOWN},
      {"stop", Command::UNKNOWN},
      {"ponderhit", Command::UNKNOWN},
      {"debug on", Command::UNKNOWN},
      {"register", Command::UNKNOWN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(classify_command(c.line)), static_cast<int>(c.expected)) << c.line;
}

class TableCommands : public ::testing::Test {
 protected:
  void SetUp() override { run("uci"); }

  // Classifies and dispatches the line as one step; replies are discarded so they don't mix with
  // the test output.
  void run(const std::string& line) {
    QuietStdout quiet;
    engine_.run_command(classify_command(line), line);
  }
  Hash& table() { return engine_.table(); }
  u64 records() { return table().record_count(); }
  // Stores a score for key in the current search.
  void store(u64 key) {
    table().store_move(key, 77, 0, 4);
    table().store_score(key, 10, HASH_TYPE_CUTOFF, 0, 4);
  }
  // Probes with the same 0 and 4 that store passes and with both bounds at -INF, so the stored 10
  // comes back as it is; any other result counts as a miss.
  bool finds(u64 key) {
    constexpr i32 INF = search_params::INFINITE_SCORE;
    return table().probe_score<WHITE>(key, 0, 4, -INF, -INF) == 10;
  }

  Engine engine_;
};

TEST_F(TableCommands, UciAllocatesTheDefaultTableAndNewKeys) {
  // Moves size and age away from their defaults, so that the second "uci" has something to reset.
  run("setoption name Hash value 64");
  table().set_age(9);
  store(0x123456789ULL);
  // The keys are global and "uci" overwrites them in place, hence the copy.
  u64 keys_before[2][7][64];
  std::memcpy(keys_before, piece_keys, sizeof keys_before);

  run("uci");
  EXPECT_EQ(records(), 32768u);
  EXPECT_EQ(table().age(), 0);
  EXPECT_FALSE(finds(0x123456789ULL));
  EXPECT_NE(std::memcmp(keys_before, piece_keys, sizeof keys_before), 0);
}

// The record count scales with the low bits: 1 gives 32768, 2 gives 65536 and 64 gives 2097152.
// -65472 is -65536 + 64, so its low sixteen bits are 64.
TEST_F(TableCommands, SetoptionResizesByTheLowSixteenBits) {
  const struct {
    const char* line;
    u64 records_after;  // starting from a 64 MB table
    bool resized;
  } cases[] = {
      {"setoption name Hash value 65537", 32768, true},     // low bits 1
      {"setoption name Hash value -65472", 2097152, true},  // low bits 64
      {"setoption name Hash value 65536", 2097152, false},  // low bits 0
      {"setoption name Hash value 0", 2097152, false},     {"setoption name Hash value", 2097152, false},
      {"setoption name Threads value 4", 2097152, false},  {"setoption name Hash value 2", 65536, true},
  };
  for (const auto& c : cases) {
    // Restores the size a previous case may have changed, so the cases don't depend on their
    // order.
    run("setoption name Hash value 64");
    table().set_age(5);
    store(0x55ULL << 32);
    run(c.line);
    EXPECT_EQ(records(), c.records_after) << c.line;
    EXPECT_EQ(table().age(), 5) << c.line;  // resizing keeps the age
    // A resized table is empty; an untouched one keeps its entries.
    EXPECT_EQ(finds(0x55ULL << 32), !c.resized) << c.line;
  }
}

TEST_F(TableCommands, UcinewgameEmptiesTheTableAndResetsTheAge) {
  table().next_hash_age();
  table().next_hash_age();
  store(0xabcdef0012ULL);
  // Without this, the miss after "ucinewgame" could come from a failed store.
  ASSERT_TRUE(finds(0xabcdef0012ULL));
  run("ucinewgame");
  EXPECT_EQ(table().age(), 0);
  EXPECT_FALSE(finds(0xabcdef0012ULL));
  EXPECT_EQ(records(), 32768u);
}

// The child helper exits with 0 if its body returns, so status 1 shows that the command itself
// ended the process.
TEST(QuitCommand, ReleasesTheTableAndExitsWithStatusOneSilently) {
  const ChildResult result = run_in_child([] {
    Engine engine;
    engine.table().init_hash();
    engine.run_command(Command::QUIT, "quit");
  });
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.exit_status, 1);
}
