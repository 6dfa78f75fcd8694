// Dispatch by prefix and what the table-related commands do to the table.
#include "uci/command_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "child_process.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"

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
  void TearDown() override { hash_table.free_hash(); }

  static void run(const std::string& line) {
    QuietStdout quiet;
    run_command(classify_command(line), line);
  }
  static u64 records() { return hash_table.hash_mask + 1; }
  // Stores a score for key in the current search.
  static void store(u64 key) {
    MoveList list{};
    list.move[0] = 77;
    list.move_count = 1;
    hash_table.save_best_hash_move(0, key, list, 0, 4);
    hash_table.save_best_hash_score(key, 10, HASH_TYPE_CUTOFF, 0, 4);
  }
  static bool finds(u64 key) {
    return hash_table.look_hash_score_white(key, 0, 4, -INFINITE_SCORE, -INFINITE_SCORE) == 10;
  }
};

TEST_F(TableCommands, UciAllocatesTheDefaultTableAndNewKeys) {
  run("setoption name Hash value 64");
  hash_table.hash_age = 9;
  store(0x123456789ULL);
  u64 keys_before[2][7][64];
  std::memcpy(keys_before, key_history.piece_keys, sizeof keys_before);

  run("uci");
  EXPECT_EQ(records(), 32768u);
  EXPECT_EQ(hash_table.hash_age, 0);
  EXPECT_FALSE(finds(0x123456789ULL));
  EXPECT_NE(std::memcmp(keys_before, key_history.piece_keys, sizeof keys_before), 0);
}

TEST_F(TableCommands, SetoptionResizesByTheLowSixteenBits) {
  const struct {
    const char* line;
    u64 records_after;  // starting from a 64 MB table
    bool resized;
  } cases[] = {
      {"setoption name Hash value 65537", 32768, true},     // low bits 1
      {"setoption name Hash value -65472", 2097152, true},  // low bits 64
      {"setoption name Hash value 65536", 2097152, false},  // low bits 0
      {"setoption name Hash value 0", 2097152, false},
      {"setoption name Hash value", 2097152, false},
      {"setoption name Threads value 4", 2097152, false},
      {"setoption name Hash value 2", 65536, true},
  };
  for (const auto& c : cases) {
    run("setoption name Hash value 64");
    hash_table.hash_age = 5;
    store(0x55ULL << 32);
    run(c.line);
    EXPECT_EQ(records(), c.records_after) << c.line;
    EXPECT_EQ(hash_table.hash_age, 5) << c.line;  // resizing keeps the age
    // A resized table is empty; an untouched one keeps its entries.
    EXPECT_EQ(finds(0x55ULL << 32), !c.resized) << c.line;
  }
}

TEST_F(TableCommands, UcinewgameEmptiesTheTableAndResetsTheAge) {
  hash_table.next_hash_age();
  hash_table.next_hash_age();
  store(0xabcdef0012ULL);
  ASSERT_TRUE(finds(0xabcdef0012ULL));
  run("ucinewgame");
  EXPECT_EQ(hash_table.hash_age, 0);
  EXPECT_FALSE(finds(0xabcdef0012ULL));
  EXPECT_EQ(records(), 32768u);
}

TEST(QuitCommand, ReleasesTheTableAndExitsWithStatusOneSilently) {
  const ChildResult result = run_in_child([] { run_command(Command::QUIT, "quit"); });
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.exit_status, 1);
}
