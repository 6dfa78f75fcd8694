// The "position" command: the start position, moves read in groups,
// warnings for moves that match nothing, promotion letters and long move
// lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/board_support.h"
#include "board/fen.h"
#include "uci/engine.h"

using namespace test_support;

namespace {

constexpr const char* kWarning = "WARNING ! moves error\n";

// The engine that carries out the commands; it draws its keys and its table
// at the first one.
Engine& engine() {
  static Engine instance;
  return instance;
}
Bitboard& record() { return engine().position().record(); }
GameHistory& history() { return engine().game(); }

// Runs the command and returns what the engine wrote on standard output.
std::string run(const std::string& line) {
  ::testing::internal::CaptureStdout();
  engine().run_line(line);
  return ::testing::internal::GetCapturedStdout();
}

Bitboard position_after(const std::string& line) {
  run(line);
  return record();
}

class PositionCommand : public ::testing::Test {};

// ------------------------------------------------------------ start position

class StartPosition : public PositionCommand, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartPosition, GivesTheStartPosition) {
  EXPECT_EQ(run(GetParam()), "");
  const Bitboard& b = record();
  EXPECT_EQ(b.all_piece, 0xffff00000000ffffULL);
  EXPECT_EQ(b.all_white_piece, 0x000000000000ffffULL);
  const u8 back[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(b.white_name_from_coord[f], back[f]);
    EXPECT_EQ(b.white_name_from_coord[8 + f], PAWN);
    EXPECT_EQ(b.black_name_from_coord[48 + f], PAWN);
    EXPECT_EQ(b.black_name_from_coord[56 + f], back[f]);
  }
  EXPECT_TRUE(consistent(b));
  EXPECT_EQ(b.colour_move, 1);
  EXPECT_EQ(rights(b), "KQkq");
  EXPECT_EQ(b.taking_passage_yes, 0);
  EXPECT_EQ(b.value_white_material, 0);
  EXPECT_EQ(b.value_black_material, 0);
  EXPECT_EQ(history().game_keys_last, 0);
  EXPECT_EQ(history().game_keys[0], b.hash_key);
  EXPECT_EQ(history().game_keys[1], 1u);  // slots beyond hold their index
  const u64 key = b.hash_key;
  compute_hash_key(engine().position());
  EXPECT_EQ(engine().position().key(), key);
}

INSTANTIATE_TEST_SUITE_P(Fen, StartPosition,
                         ::testing::Values("position startpos", "position startpos moves", "position startpos moves ",
                                           "position anything else"));

// ------------------------------------------------------------------ move list

TEST_F(PositionCommand, DoubleStepSetsEnPassantAndStoresTheKey) {
  const u64 start_key = position_after("position startpos").hash_key;
  EXPECT_EQ(run("position startpos moves e2e4"), "");
  EXPECT_EQ(record().colour_move, 0);
  EXPECT_EQ(record().taking_passage_yes, 1);
  EXPECT_EQ(record().taking_passage_x, 4);
  EXPECT_EQ(record().taking_passage_y, 2);
  EXPECT_EQ(history().game_keys_last, 1);
  EXPECT_EQ(history().game_keys[0], start_key);
  EXPECT_EQ(history().game_keys[1], record().hash_key);
}

TEST_F(PositionCommand, TwoMovesFillTwoSlots) {
  run("position startpos moves e2e4 e7e5");
  EXPECT_EQ(history().game_keys_last, 2);
  EXPECT_EQ(history().game_keys[2], record().hash_key);
  EXPECT_EQ(history().game_keys[3], 3u);
  EXPECT_EQ(record().black_name_from_coord[36], PAWN);
}

TEST_F(PositionCommand, MoveOfTheWrongSideWarnsAndChangesNothing) {
  const Bitboard start = position_after("position startpos");
  EXPECT_EQ(run("position startpos moves e7e5"), kWarning);
  EXPECT_TRUE(same_position(record(), start));
  EXPECT_EQ(history().game_keys_last, 1);
  EXPECT_EQ(history().game_keys[1], start.hash_key);  // stored again after the warning
}

TEST_F(PositionCommand, LaterGroupsStillApplyAfterAWarning) {
  const Bitboard want = position_after("position startpos moves e2e4");
  EXPECT_EQ(run("position startpos moves e7e5 e2e4 e2e4"), std::string(kWarning) + kWarning);
  EXPECT_TRUE(same_position(record(), want));
  EXPECT_EQ(history().game_keys_last, 3);
}

// Groups are four or five characters and exactly one separator: a doubled
// space shifts the next group, which then matches nothing.
TEST_F(PositionCommand, GroupsAreReadByFixedWidth) {
  const Bitboard want = position_after("position startpos moves e2e4");
  EXPECT_EQ(run("position startpos moves e2e4  e7e5"), kWarning);
  EXPECT_TRUE(same_position(record(), want));
  EXPECT_EQ(run("position startpos moves e2e4 e7"), "");  // a short tail is not a group
  EXPECT_TRUE(same_position(record(), want));
  EXPECT_EQ(history().game_keys_last, 1);
}

// Material is not set up by the command: it starts at 0 and follows the moves.
TEST_F(PositionCommand, MaterialStartsAtZeroAndWraps) {
  run("position startpos moves e2e4 d7d5 e4d5");
  EXPECT_EQ(record().value_white_material, 0);
  EXPECT_EQ(record().value_black_material, 65436);
}

// --------------------------------------------------------- promotion letters

struct LetterCase {
  const char* name;
  const char* move;
  const char* output;
  u8 on_a8;  // White piece code on a8 afterwards
};

void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.move; }

class PromotionLetter : public PositionCommand, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(PromotionLetter, ChoosesThePiece) {
  const std::string fen = "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1";
  EXPECT_EQ(run(fen + " moves " + GetParam().move), GetParam().output);
  EXPECT_EQ(record().white_name_from_coord[56], GetParam().on_a8);
  EXPECT_EQ(record().white_name_from_coord[48], GetParam().on_a8 ? 0 : PAWN);
}

INSTANTIATE_TEST_SUITE_P(Fen, PromotionLetter,
                         ::testing::Values(LetterCase{"Queen", "a7a8q", "", QUEEN},
                                           LetterCase{"Rook", "a7a8r", "", ROOK},
                                           LetterCase{"Bishop", "a7a8b", "", BISHOP},
                                           LetterCase{"Knight", "a7a8n", "", KNIGHT},
                                           LetterCase{"NoLetterIsQueen", "a7a8", "", QUEEN},
                                           LetterCase{"UnknownLetter", "a7a8x", kWarning, 0},
                                           LetterCase{"UpperCaseIsUnknown", "a7a8Q", kWarning, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PositionCommand, GroupAfterAPromotionIsReadInStep) {
  EXPECT_EQ(run("position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n e8e7"), "");
  EXPECT_EQ(record().white_name_from_coord[56], KNIGHT);
  EXPECT_EQ(record().black_name_from_coord[52], KING);
}

// A letter after a move that is no promotion: "q" is the move itself; other
// letters would point past the list or at a move of other squares, and make
// no move.
TEST_F(PositionCommand, LetterAfterAnOrdinaryMove) {
  const Bitboard start = position_after("position startpos");
  const Bitboard after_e4 = position_after("position startpos moves e2e4");
  EXPECT_EQ(run("position startpos moves e2e4q"), "");
  EXPECT_TRUE(same_position(record(), after_e4));
  for (const char* line : {"position startpos moves h2h4n", "position startpos moves h2h4r",
                           "position startpos moves b1a3r", "position startpos moves g2g4b"}) {
    EXPECT_EQ(run(line), kWarning) << line;
    EXPECT_TRUE(same_position(record(), start)) << line;
  }
}

// ----------------------------------------------------- long move lists

class LongMoveList : public PositionCommand {
 protected:
  // The knights go out and back: the position repeats every four moves.
  static std::string shuffle(int n) {
    const char* cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string line = "position startpos moves";
    for (int i = 0; i < n; ++i) line += std::string(" ") + cycle[i % 4];
    return line;
  }
  static u64 cycle_key(int i) { return position_after(shuffle(i)).hash_key; }
};

TEST_F(LongMoveList, EveryMoveUpToTheLastSlotHasItsIndex) {
  const u64 keys[4] = {cycle_key(0), cycle_key(1), cycle_key(2), cycle_key(3)};
  ASSERT_NE(keys[0], keys[2]);
  EXPECT_EQ(run(shuffle(999)), "");
  EXPECT_EQ(history().game_keys_last, 999);
  for (int i = 0; i <= 999; ++i) ASSERT_EQ(history().game_keys[i], keys[i % 4]) << i;
  EXPECT_EQ(record().hash_key, keys[3]);
}

// Beyond 999 moves every move is still made and the history keeps the newest keys.
TEST_F(LongMoveList, BeyondTheLastSlotTheHistorySlides) {
  const u64 keys[4] = {cycle_key(0), cycle_key(1), cycle_key(2), cycle_key(3)};
  const Bitboard want = position_after(shuffle(1));
  EXPECT_EQ(run(shuffle(1001)), "");
  EXPECT_TRUE(same_position(record(), want));
  EXPECT_EQ(history().game_keys_last, 999);
  EXPECT_EQ(history().game_keys[999], record().hash_key);
  for (int i = 0; i <= 999; ++i) ASSERT_EQ(history().game_keys[i], keys[(i + 2) % 4]) << i;
}

}  // namespace
