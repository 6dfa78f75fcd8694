// A search without the interface: a host with fixed clocks and no input
// that keeps what the search reports, and a position, the game's keys, a
// table and a search context over them. Positions are set up as the
// "position" command sets them up, from a FEN and moves in coordinates.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "board/fen.h"
#include "board/game_history.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "hash/hash_table.h"
#include "movegen/move_parse.h"
#include "search/context.h"
#include "search/deepening.h"
#include "search/host.h"
#include "search/limits.h"

namespace test_support {

class TestHost final : public SearchHost {
 public:
  struct Iteration {
    u8 depth;
    i32 score;
    u64 nodes;
    std::string pv;
  };

  // The processor clock stands still (no time limit is ever reached); the
  // wall clock is a monotonic one.
  i64 processor_time_us() override { return 0; }
  i64 wall_time_us() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  InputEvent poll_input() override { return InputEvent::NOTHING; }
  bool input_waiting() override { return false; }
  bool reads_input_at_once() override { return false; }
  void search_started() override {}
  void search_finished() override {}
  void current_move(Move, u8, u8) override {}
  void root_move(Side, const PvLine&, u64, u64, u8, i32) override {}
  void iteration(const IterationReport& r) override {
    std::string pv;
    for (int p = 0; p < r.line.length; ++p) pv += (p ? " " : "") + move_text(r.line.moves[p]);
    iterations.push_back({r.depth, r.score, r.nodes, pv});
  }
  void best_move(const Move* move) override { best = move ? move_text(*move) : "0000"; }
  void diagnostic(std::string_view text) override { diagnostics += text; }

  std::vector<Iteration> iterations;
  std::string best;  // the last bestmove, "0000" for none
  std::string diagnostics;
};

// Sets up pos and the game's keys from a FEN and moves in coordinates ("e2e4
// e7e5"), as the "position" command does; false if a move is not among the
// position's moves.
inline bool set_position(Position& pos, GameHistory& game, const std::string& fen, const std::string& moves = "") {
  read_fen(pos, "position fen " + fen);
  game.init_game_keys();
  compute_hash_key(pos);
  game.store_game_key(pos.key(), 0);
  unsigned n = 0;
  std::size_t at = 0;
  while (at < moves.size()) {
    const std::size_t end = std::min(moves.find(' ', at), moves.size());
    const std::string text = moves.substr(at, end - at);
    at = end + 1;
    if (text.empty()) continue;
    char word[5] = {};
    text.copy(word, 5);
    const std::optional<Move> m = move_from_text(pos, word);
    if (!m) return false;
    with_side(pos.side_to_move(), [&](auto side) { make_move<side>(pos, *m, 0); });
    compute_hash_key(pos);
    game.append_game_key(pos.key(), ++n);
  }
  return true;
}

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A search context with everything it works on. The keys are drawn once
// for the test program; the table is the default one.
struct TestSearch {
  TestSearch() {
    static const bool keys_drawn = (init_zobrist_keys(), true);
    (void)keys_drawn;
    table.init_hash();
  }
  TestSearch(const TestSearch&) = delete;
  TestSearch& operator=(const TestSearch&) = delete;

  // The position, the table emptied; false if a move is not the position's.
  bool load(const std::string& fen, const std::string& moves = "") {
    table.clear_hash();
    return set_position(pos, game, fen, moves);
  }
  // A whole "go" to depth, as the interface starts it; the host keeps the reports.
  void go_depth(u8 depth) {
    host.iterations.clear();
    host.diagnostics.clear();
    SearchLimits limits;
    limits.depth = depth;
    table.next_hash_age();
    iterative_deepening(ctx, limits);
  }

  TestHost host;
  Position pos;
  GameHistory game{};
  Hash table;
  SearchContext ctx{pos, table, game, host};
};

}  // namespace test_support
