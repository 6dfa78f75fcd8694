// Invariants at every node of perft trees over the public suite: the counts
// of the independent program, unmake restoring the record bit for bit, the
// incremental key equal to the full key (and the prefetch key where it is
// exact), material in step with a recount, consistent piece sets, and equal
// counts for the colour-mirrored position.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/movegen_support.h"
#include "board/keys.h"
#include "movegen/perft.h"

using namespace test_support;

namespace {

// Largest count walked with the per-node checks; deeper lines are left to the suite runner.
constexpr unsigned long long kNodeBudget = 200000;

// One position of the suite: its 1-based line in the file, which later names its test, and the
// deepest depth whose count fits the budget, with that count.
struct SuiteLine {
  int line;
  std::string fen;
  int depth;
  unsigned long long count;
};

// With a budget of 200000, "<fen> ;D3 8902 ;D4 197281 ;D5 4865609" yields depth 4 and count
// 197281. Lines without a semicolon are skipped, and a file that cannot be opened yields an empty
// list.
std::vector<SuiteLine> read_suite() {
  std::vector<SuiteLine> out;
  std::ifstream in(ZELKOR_SOURCE_DIR "/tests/perft/public.epd");
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    const std::size_t semi = text.find(';');
    if (semi == std::string::npos) continue;
    SuiteLine s{n, text.substr(0, semi), 0, 0};
    while (!s.fen.empty() && s.fen.back() == ' ') s.fen.pop_back();
    // Each pass starts on a semicolon because the sscanf pattern begins with one.
    for (std::size_t p = semi; p != std::string::npos; p = text.find(';', p + 1)) {
      int depth = 0;
      unsigned long long count = 0;
      if (std::sscanf(text.c_str() + p, ";D%d %llu", &depth, &count) == 2 && count <= kNodeBudget && depth > s.depth) {
        s.depth = depth;
        s.count = count;
      }
    }
    // A line with no count inside the budget is dropped, which the test on the number of positions
    // would then show.
    if (s.depth > 0) out.push_back(s);
  }
  return out;
}

void PrintTo(const SuiteLine& s, std::ostream* os) { *os << s.fen << " depth " << s.depth; }

// Read on first use, so the parameter generator and the tests share one list whatever the order of
// initialisation.
const std::vector<SuiteLine>& suite() {
  static const std::vector<SuiteLine> lines = read_suite();
  return lines;
}

bool same_undo(const UndoEntry& u, const Bitboard& b) {
  return u.taking_passage_yes == b.taking_passage_yes && u.taking_passage_x == b.taking_passage_x &&
         u.taking_passage_y == b.taking_passage_y && u.castling_Q == b.castling_Q && u.castling_K == b.castling_K &&
         u.castling_q == b.castling_q && u.castling_k == b.castling_k;
}

// Walks the legal tree with the search's generation, make, attack test and
// unmake, checking the record around every move; stops at the first fault.
class CheckedWalk {
 public:
  // Empty as long as every check has passed; the move loops at all plies test it and stop once it
  // is set.
  std::string fault;

  // Turns the run-time side to move into a template argument; from there walk swaps sides by
  // itself. The depth must be at least 1, as a depth of 0 would count like 1.
  u64 run(Position& pos, int depth) {
    pos_ = &pos;
    return with_side(pos.side_to_move(), [&](auto side) { return walk<side>(depth, 0); });
  }

 private:
  Position* pos_ = nullptr;
  // One list per ply, since a node is still looping over its own list while its children generate
  // theirs.
  MoveList lists_[PLY_TABLE];

  // Keeps the first fault only, as later ones may just follow from it while the recursion unwinds.
  void fail(const std::string& what, Move m, u8 ply) {
    if (fault.empty()) fault = what + " after " + move_text(m) + " at ply " + std::to_string(ply);
  }

  // Returns the number of legal lines of the given depth; after a fault the sum is partial.
  template <Side S> u64 walk(int depth, u8 ply) {
    Position& pos = *pos_;
    MoveList& list = lists_[ply];
    generate_all<S>(list, pos);
    // Taken before any move is made: the legality shortcut below needs to know whether the mover
    // stood in check beforehand.
    const bool in_check = king_attacked<S>(pos) != 0;
    u64 leaves = 0;
    for (unsigned i = 0; i < list.move_count && fault.empty(); ++i) {
      const Move m = list.move[i];
      const Bitboard before = pos.record();
      const u64 key = pos.key();
      const u64 probable = probable_key_after<S>(pos, m).key;

      make_move<S>(pos, m, ply);
      if (pos.side_to_move() != SideTraits<S>::them) fail("side to move not flipped", m, ply);
      if (!same_undo(pos.undo(ply), before)) fail("undo entry differs from the state before", m, ply);
      // The key still belongs to the position before the move here; it is brought up to date
      // further down, for legal moves only.
      if (pos.key() != key) fail("make touched the key", m, ply);
      if (const auto c = consistent(pos.record()); !c) fail(c.message(), m, ply);
      if (pos.material<WHITE>() != recount<WHITE>(pos) || pos.material<BLACK>() != recount<BLACK>(pos))
        fail("material out of step with the board", m, ply);

      const bool legal = !king_attacked<S>(pos);
      // For the mover the two tests must be opposites, so equality is the fault; for the other
      // side they must agree.
      if (king_in_check<S>(pos) == legal ||
          king_in_check<SideTraits<S>::them>(pos) != (king_attacked<SideTraits<S>::them>(pos) != 0))
        fail("the attack-set check test disagrees with the attacker test", m, ply);
      if (legal_after_make<S>(pos, m, in_check) != legal)
        fail("the legality shortcut disagrees with the attack test", m, ply);
      if (legal) {
        // The update reads the undo entry, so it has to come after the make and before the unmake.
        update_hash_key<S>(pos, m, pos.undo(ply));
        const u64 updated = pos.key();
        compute_hash_key(pos);
        if (updated != pos.key()) fail("update_hash_key differs from compute_hash_key", m, ply);
        // The prefetch key is exact unless castling rights change or an en passant square appears.
        const bool rights_kept = board_detail::rights_word(pos.record()) == board_detail::rights_word(before);
        if (move_kind(m) <= MOVE_CAPTURE && rights_kept && !pos.has_en_passant() && probable != updated)
          fail("probable_key_after differs from the key of a simple move or capture", m, ply);
        // At depth 1 the legal move is itself the leaf.
        leaves += depth <= 1 ? 1 : walk<SideTraits<S>::them>(depth - 1, static_cast<u8>(ply + 1));
        // Only this branch changed the key, so it is put back here; the next move of the loop
        // takes its starting key from the position.
        pos.set_key(key);
      }

      const UndoEntry saved = pos.undo(ply);
      unmake_move<S>(pos, m, ply);
      if (!same_position(pos.record(), before)) fail("unmake did not restore the record", m, ply);
      if (std::memcmp(&pos.undo(ply), &saved, sizeof saved) != 0) fail("unmake changed the undo entry", m, ply);
    }
    return leaves;
  }
};

class PerftInvariants : public ::testing::TestWithParam<SuiteLine> {
 protected:
  // The keys must exist before the first compute_hash_key of a test.
  static void SetUpTestSuite() { init_zobrist_keys(); }
};

TEST(PerftSuite, IsPresentAndComplete) {
  EXPECT_EQ(suite().size(), 38u) << "expected the 38 positions of " ZELKOR_SOURCE_DIR "/tests/perft/public.epd";
}

// The full key is computed at the root because the incremental updates build on it.
TEST_P(PerftInvariants, EveryNodeOfTheTree) {
  const SuiteLine& s = GetParam();
  Position pos = with_material(s.fen);
  compute_hash_key(pos);
  const Bitboard root = pos.record();
  // Static to keep the lists for all plies off the stack; the fault therefore outlives a test and
  // is cleared first.
  static CheckedWalk walk;
  walk.fault.clear();
  EXPECT_EQ(walk.run(pos, s.depth), s.count) << s.fen << " depth " << s.depth;
  EXPECT_EQ(walk.fault, "") << s.fen;
  EXPECT_TRUE(same_position(pos.record(), root));
}

TEST_P(PerftInvariants, MirroredPositionHasTheSameCounts) {
  const SuiteLine& s = GetParam();
  const std::string mirrored = mirror_fen(s.fen);
  Position pos = from_fen(mirrored);
  EXPECT_EQ(perft(pos, s.depth), s.count) << mirrored << " depth " << s.depth;
  // Mirroring twice gives the line back.
  EXPECT_EQ(mirror_fen(mirrored), s.fen);
}

// A failing test's name, such as Line12, points to the line in the suite file.
INSTANTIATE_TEST_SUITE_P(Suite, PerftInvariants, ::testing::ValuesIn(suite()),
                         [](const auto& test) { return "Line" + std::to_string(test.param.line); });

// Files stay in place while ranks turn over: White's "PPP2PPP" on rank 2 becomes "ppp2ppp" on rank
// 7, and d6 becomes d3. The rights change case letter by letter, "Kq" to "kQ", without being
// reordered.
TEST(MirrorFen, FlipsRanksColoursRightsAndPassant) {
  EXPECT_EQ(mirror_fen("r3k2r/p1pp1pb1/8/3pP3/8/8/PPP2PPP/R3K2R w Kq d6 0 1"),
            "r3k2r/ppp2ppp/8/8/3Pp3/8/P1PP1PB1/R3K2R b kQ d3 0 1");
}

}  // namespace
