// Self-check messages; they only write and never change the search.
#include "search/self_check.h"

#include <cstdio>
#include <fstream>

#include "search/deepening.h"
#include "search/pv.h"

namespace {

std::ofstream deepening_log;

void line(const char* text) { std::printf("%s\n", text); }
void indexed(const char* text, int index) { std::printf("%s%d\n", text, index); }

}  // namespace

void compare_bitboard(const Bitboard& t, const Bitboard& b) {
  if (t.all_piece != b.all_piece) line("white test_all_piece != bitboard->all_piece");
  if (t.all_white_piece != b.all_white_piece) line("white test_all_white_piece != bitboard->all_white_piece");
  if (t.all_black_piece != b.all_black_piece) line("white test_all_black_piece != bitboard->all_black_piece");
  if (t.colour_move != b.colour_move) line("white test_colour_move != bitboard->colour_move");
  if (t.taking_passage_yes != b.taking_passage_yes)
    line("white test_taking_passage_yes != bitboard->taking_passage_yes");
  if (t.taking_passage_x != b.taking_passage_x) line("white test_taking_passage_x != bitboard->taking_passage_x");
  if (t.taking_passage_y != b.taking_passage_y) line("white test_taking_passage_y != bitboard->taking_passage_y");
  if (t.castling_Q != b.castling_Q) line("white test_castling_Q != bitboard->castling_Q");
  if (t.castling_K != b.castling_K) line("white test_castling_K != bitboard->castling_K");
  if (t.castling_q != b.castling_q) line("white test_castling_q != bitboard->castling_q");
  if (t.castling_k != b.castling_k) line("white test_castling_k != bitboard->castling_k");
  if (t.hash_key != b.hash_key) line("white test_hash_key !=  bitboard->hash_key");
  if (t.value_white_material != b.value_white_material)
    line("white test_value_white_material != bitboard->value_white_material");
  if (t.value_black_material != b.value_black_material)
    line("white test_value_black_material != bitboard->value_black_material");
  for (int n = 0; n < 7; ++n) {
    if (t.white_piece[n] != b.white_piece[n]) indexed("white test_white_piece[n] = bitboard->white_piece[n]", n);
    if (t.black_piece[n] != b.black_piece[n]) indexed("white test_black_piece[n] = bitboard->black_piece[n]", n);
  }
  for (int k = 0; k < 64; ++k) {
    if (t.white_name_from_coord[k] != b.white_name_from_coord[k])
      indexed("white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]", k);
    if (t.black_name_from_coord[k] != b.black_name_from_coord[k])
      indexed("white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]", k);
  }
}

void check_iteration(i32 material_difference, u64 root_key) {
  const Bitboard& b = bitboard;
  if (static_cast<i32>(b.value_white_material) - static_cast<i32>(b.value_black_material) != material_difference)
    line("ERROR test_eval != bitboard->eval(in Iterative_Deepening)");
  if (b.hash_key != root_key) std::printf("\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");
}

void Test_Deepening(u64 root_key) {
  if (bitboard.hash_key != root_key) std::printf("\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");
  const Move first = pv_store.PV_best_point.moves[0];
  if (root_stats.best_from != move_from(first)) line("ERROR from(in Iterative_Deepening)");
  if (root_stats.best_to != move_to(first)) line("ERROR to(in Iterative_Deepening)");
}

void open_deepening_log() { deepening_log.open("_TEST_DEEPENING.txt", std::ios::app); }
void close_deepening_log() { deepening_log.close(); }
