// The staged move lists of a main-search node against the reference order of
// the full list (support/ordering_reference.h): over the perft suite's
// positions and their colour mirrors, with killers and table moves drawn from
// a quiet move, castling, a capture, a promotion, an en passant capture,
// moves of another position, none, and copies of one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../support/board_support.h"
#include "../support/movegen_support.h"
#include "../support/ordering_reference.h"
#include "hash/hash_table.h"
#include "search/ordering.h"

namespace {

using namespace test_support;

struct Node {
  std::string fen;
  Position pos;
  MoveList full;
};

// The suite's positions, or their colour mirrors.
std::vector<Node> suite_nodes(bool mirrored) {
  std::vector<Node> nodes;
  std::ifstream in(ZELKOR_SOURCE_DIR "/tests/perft/public.epd");
  for (std::string line; std::getline(in, line);) {
    std::string fen = line.substr(0, line.find(';'));
    while (!fen.empty() && fen.back() == ' ') fen.pop_back();
    if (fen.empty()) continue;
    if (mirrored) fen = mirror_fen(fen);
    Node node{fen, from_fen(fen), {}};
    node.full = full_list(node.pos);
    nodes.push_back(node);
  }
  return nodes;
}

bool in_list(const MoveList& list, Move m) {
  for (int i = 0; i < list.move_count; ++i)
    if (list.move[i] == m) return true;
  return false;
}

template <class Test> Move first_where(const MoveList& list, Test test) {
  for (int i = 0; i < list.move_count; ++i)
    if (test(list.move[i])) return list.move[i];
  return 0;
}

// Moves of the other nodes that this node's list lacks: a quiet one whose
// piece stands on its square here when there is one (the test of whether the
// generator would make it must then look at the destination), and a capture.
std::vector<Move> foreign_moves(const Node& node, const std::vector<Node>& nodes) {
  Move quiet = 0, near_quiet = 0, capture = 0;
  for (const Node& other : nodes) {
    for (int i = 0; i < other.full.move_count; ++i) {
      const Move m = other.full.move[i];
      if (in_list(node.full, m)) continue;
      if (is_quiet(move_kind(m))) {
        if (!quiet) quiet = m;
        const bool piece_there = with_side(node.pos.side_to_move(), [&](auto side) {
          return node.pos.piece_on<side>(static_cast<int>(move_from(m))) == move_piece(m);
        });
        if (!near_quiet && piece_there) near_quiet = m;
      } else if (!capture && is_capture(move_kind(m))) {
        capture = m;
      }
    }
  }
  return {near_quiet ? near_quiet : quiet, capture};
}

// 0 (no move), then the node's own moves of each kind that it has, then the
// foreign ones; no move twice.
std::vector<Move> candidates(const Node& node, const std::vector<Node>& nodes) {
  const MoveList& l = node.full;
  const auto kind_is = [](u32 k) { return [k](Move m) { return move_kind(m) == k; }; };
  const std::vector<Move> drawn = {
      first_where(l, kind_is(MOVE_SIMPLE)),
      l.move_count > 0 && move_kind(l.move[l.move_count - 1]) == MOVE_SIMPLE ? l.move[l.move_count - 1] : 0,
      first_where(l, kind_is(MOVE_SHORT_CASTLING)),
      first_where(l, kind_is(MOVE_LONG_CASTLING)),
      first_where(l, kind_is(MOVE_CAPTURE)),
      first_where(l, [](Move m) { return is_quiet_promotion(move_kind(m)); }),
      first_where(l, [](Move m) { return is_capture_promotion(move_kind(m)); }),
      first_where(l, kind_is(MOVE_TAKING_PASSAGE)),
  };
  std::vector<Move> out = {0};
  for (const Move m : drawn)
    if (m && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  for (const Move m : foreign_moves(node, nodes))
    if (m && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  return out;
}

// The order the staged list gives, driven as the main search drives it.
template <Side S>
std::vector<Move> staged_order(const Position& pos, const PlyFrame& frame, const Hash& table, u64 key) {
  MoveList list;
  std::fill(std::begin(list.move), std::end(list.move), Move{0xFFFFFF});  // what an earlier node left
  StagedMoves<S> moves(list, pos);
  moves.killers_to_front(frame);
  moves.table_move_to_front(table, key);
  const Move first = moves.first();
  std::vector<Move> order;
  for (unsigned i = 0; moves.has(i); ++i) order.push_back(moves[i]);
  if (!order.empty() && first != order.front()) order.insert(order.begin(), first);  // shows as a mismatch
  return order;
}

std::string texts_of(const std::vector<Move>& moves) {
  std::string out;
  for (const Move m : moves) out += (m ? move_text(m) : "0") + " ";
  return out;
}

// Every combination of two killers and a table move over the candidates of
// every node of a group.
void check_group(const std::vector<Node>& nodes) {
  Hash table;
  table.init_hash();
  table.clear_hash();
  constexpr u64 kKey = 0x9E3779B97F4A7C15ull;
  PlyFrame frame{};
  int combinations = 0, failures = 0;
  for (const Node& node : nodes) {
    const std::vector<Move> moves = candidates(node, nodes);
    for (const Move table_move : moves) {
      table.store_move(kKey, table_move, 0, 1);
      ASSERT_EQ(table.probe_move(kKey), table_move);
      for (const Move k1 : moves)
        for (const Move k2 : moves) {
          frame.killer1 = k1;
          frame.killer2 = k2;
          const std::vector<Move> staged = with_side(
              node.pos.side_to_move(), [&](auto side) { return staged_order<side>(node.pos, frame, table, kKey); });
          const std::vector<Move> reference = reference_order(node.full, k1, k2, table_move);
          ++combinations;
          if (staged == reference) continue;
          ADD_FAILURE() << node.fen << "\n  killers " << texts_of({k1, k2}) << "table move " << texts_of({table_move})
                        << "\n  staged:    " << texts_of(staged) << "\n  reference: " << texts_of(reference);
          if (++failures == 5) return;
        }
    }
  }
  EXPECT_GT(combinations, 10000);
}

TEST(StagedMoves, TheOrderOfTheFullListOverTheSuite) { check_group(suite_nodes(false)); }

TEST(StagedMoves, TheOrderOfTheFullListOverTheMirroredSuite) { check_group(suite_nodes(true)); }

}  // namespace
