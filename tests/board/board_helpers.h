// Helpers for the board and move generation tests: loading a FEN into the
// live record, move lists written as text, recounts and record invariants.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/masks.h"
#include "board/move_text.h"
#include "movegen/generate.h"

namespace board_test {

// Sets up the live record from a bare FEN, as "position fen" does (no key).
inline void load(const std::string& fen) { read_fen(bitboard, "position fen " + fen); }

// "b1a3 b1c3" -> {"b1a3", "b1c3"}
inline std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

inline std::vector<std::string> texts(const MoveList& list, int begin, int end) {
  std::vector<std::string> out;
  for (int i = begin; i < end; ++i) out.push_back(move_text(list.move[i]));
  return out;
}

inline std::vector<std::string> texts(const MoveList& list) { return texts(list, 0, list.move_count); }

// Captures, then the quiet moves appended, for the side to move.
inline MoveList full_list() {
  MoveList list{};
  if (bitboard.colour_move == 1) generate_all<WHITE>(list, bitboard);
  else generate_all<BLACK>(list, bitboard);
  return list;
}

inline MoveList capture_list() {
  MoveList list{};
  if (bitboard.colour_move == 1) generate_captures<WHITE>(list, bitboard);
  else generate_captures<BLACK>(list, bitboard);
  return list;
}

// Index of the move written as text ("e7e8q" for a promotion), -1 if absent.
inline int index_of(const MoveList& list, const std::string& text) {
  for (int i = 0; i < list.move_count; ++i)
    if (move_text(list.move[i]) == text) return i;
  return -1;
}

// Material of one side counted from its piece sets.
inline int recount(const u64* pieces) {
  int total = 0;
  for (int code = PAWN; code <= KING; ++code) total += material_value[code] * std::popcount(pieces[code]);
  return total;
}

inline void set_material_from_board() {
  bitboard.value_white_material = static_cast<u16>(recount(bitboard.white_piece));
  bitboard.value_black_material = static_cast<u16>(recount(bitboard.black_piece));
}

// The occupancy words are the unions of the piece sets, the colours never
// overlap, entry 0 stays empty, no square is in two sets of a colour, and
// each square's code names the set holding its bit.
inline ::testing::AssertionResult consistent(const Bitboard& b) {
  u64 white = 0, black = 0;
  int white_count = 0, black_count = 0;
  for (int c = 1; c <= 6; ++c) {
    white |= b.white_piece[c];
    black |= b.black_piece[c];
    white_count += std::popcount(b.white_piece[c]);
    black_count += std::popcount(b.black_piece[c]);
  }
  if (white != b.all_white_piece) return ::testing::AssertionFailure() << "all_white_piece is not the union";
  if (black != b.all_black_piece) return ::testing::AssertionFailure() << "all_black_piece is not the union";
  if (white & black) return ::testing::AssertionFailure() << "colours overlap";
  if (b.all_piece != (white | black)) return ::testing::AssertionFailure() << "all_piece is not the union";
  if (b.white_piece[0] || b.black_piece[0]) return ::testing::AssertionFailure() << "entry 0 is not empty";
  if (white_count != std::popcount(white) || black_count != std::popcount(black))
    return ::testing::AssertionFailure() << "a square is in two piece sets";
  for (int s = 0; s < 64; ++s) {
    const u8 w = b.white_name_from_coord[s], k = b.black_name_from_coord[s];
    if (w > 6 || k > 6) return ::testing::AssertionFailure() << "bad code on square " << s;
    if (static_cast<u64>(w != 0) != ((white >> s) & 1) || (w && !((b.white_piece[w] >> s) & 1)))
      return ::testing::AssertionFailure() << "white code and sets disagree on square " << s;
    if (static_cast<u64>(k != 0) != ((black >> s) & 1) || (k && !((b.black_piece[k] >> s) & 1)))
      return ::testing::AssertionFailure() << "black code and sets disagree on square " << s;
  }
  return ::testing::AssertionSuccess();
}

// The colour mirror of a FEN: ranks flipped, colours swapped, side to move,
// castling rights and the en passant square mirrored.
inline std::string mirror_fen(const std::string& fen) {
  std::istringstream in(fen);
  std::string board, side, castling, passant, rest;
  in >> board >> side >> castling >> passant;
  std::getline(in, rest);
  std::vector<std::string> rows;
  std::string row;
  for (char c : board + "/") {
    if (c == '/') {
      rows.insert(rows.begin(), row);
      row.clear();
    } else {
      row += static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
    }
  }
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "/" : "") + rows[i];
  std::string rights;
  for (char c : castling)
    rights += c == '-' ? c : static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
  if (passant != "-") passant[1] = static_cast<char>('1' + ('8' - passant[1]));
  return out + " " + (side == "w" ? "b" : "w") + " " + rights + " " + passant + rest;
}

}  // namespace board_test
