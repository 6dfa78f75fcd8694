// Helpers shared by the tests of the board and the layers above: positions
// from FEN, move lists written as text, material recounts, record invariants
// and the colour mirror of a FEN.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/masks.h"
#include "board/move_text.h"

namespace test_support {

// Sets up pos from a bare FEN, as "position fen" does (no key).
inline void load(Position& pos, const std::string& fen) { read_fen(pos, "position fen " + fen); }
inline Position from_fen(const std::string& fen) {
  Position pos;
  load(pos, fen);
  return pos;
}

// The same with both material sums recounted from the board (the reader
// leaves them at 0).
inline Position with_material(const std::string& fen) {
  Position pos = from_fen(fen);
  pos.recount_material();
  return pos;
}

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

// The castling rights of a record as FEN letters: "KQkq", "Kq", "".
inline std::string rights(const Bitboard& b) {
  std::string r;
  if (b.castling_K) r += 'K';
  if (b.castling_Q) r += 'Q';
  if (b.castling_k) r += 'k';
  if (b.castling_q) r += 'q';
  return r;
}

// Makes m for the side to move.
inline void make(Position& pos, Move m, u8 ply) {
  with_side(pos.side_to_move(), [&](auto side) { make_move<side>(pos, m, ply); });
}

// Unmakes m, a move the side mover made.
inline void unmake(Position& pos, Side mover, Move m, u8 ply) {
  with_side(mover, [&](auto side) { unmake_move<side>(pos, m, ply); });
}

// Material of one side counted from its piece sets, independent of the sums
// the record carries.
template <Side S> inline i32 recount(const Position& pos) {
  i32 total = 0;
  for (int code = PAWN; code <= KING; ++code)
    total += material_value[code] * std::popcount(pos.pieces<S>(static_cast<Piece>(code)));
  return total;
}

// The key computed from scratch.
inline u64 fresh_key(const Position& pos) { return full_key(pos); }

// Every listed field of the two records equal (not the undo stack).
inline bool same_position(const Bitboard& a, const Bitboard& b) {
  bool same = true;
#define ZELKOR_SAME(type, name, text) same = same && a.name == b.name;
#define ZELKOR_SAME_PAIR(type, white, black, size, white_text, black_text) \
  same = same && !std::memcmp(a.white, b.white, sizeof a.white) && !std::memcmp(a.black, b.black, sizeof a.black);
  ZELKOR_POSITION_ARRAYS(ZELKOR_SAME_PAIR)
  ZELKOR_POSITION_VALUES(ZELKOR_SAME)
#undef ZELKOR_SAME
#undef ZELKOR_SAME_PAIR
  return same;
}

// The occupancy words are the unions of the piece sets, the colours never
// overlap, entry 0 stays empty, no square is in two sets of a colour, and
// each square's code names the set holding its bit. The first rule broken,
// as text; empty when the record keeps them all.
inline std::string record_fault(const Bitboard& b) {
  u64 white = 0, black = 0;
  int white_count = 0, black_count = 0;
  for (int c = 1; c <= 6; ++c) {
    white |= b.white_piece[c];
    black |= b.black_piece[c];
    white_count += std::popcount(b.white_piece[c]);
    black_count += std::popcount(b.black_piece[c]);
  }
  if (white != b.all_white_piece) return "all_white_piece is not the union";
  if (black != b.all_black_piece) return "all_black_piece is not the union";
  if (white & black) return "colours overlap";
  if (b.all_piece != (white | black)) return "all_piece is not the union";
  if (b.white_piece[0] || b.black_piece[0]) return "entry 0 is not empty";
  if (white_count != std::popcount(white) || black_count != std::popcount(black))
    return "a square is in two piece sets";
  for (int s = 0; s < 64; ++s) {
    const u8 w = b.white_name_from_coord[s], k = b.black_name_from_coord[s];
    if (w > 6 || k > 6) return "bad code on square " + square_text(static_cast<u32>(s));
    if (static_cast<u64>(w != 0) != ((white >> s) & 1) || (w && !((b.white_piece[w] >> s) & 1)))
      return "white code and sets disagree on square " + square_text(static_cast<u32>(s));
    if (static_cast<u64>(k != 0) != ((black >> s) & 1) || (k && !((b.black_piece[k] >> s) & 1)))
      return "black code and sets disagree on square " + square_text(static_cast<u32>(s));
  }
  return "";
}

inline ::testing::AssertionResult consistent(const Bitboard& b) {
  const std::string fault = record_fault(b);
  if (fault.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault;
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
    rights += c == '-'
                  ? c
                  : static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
  if (passant != "-") passant[1] = static_cast<char>('1' + ('8' - passant[1]));
  return out + " " + (side == "w" ? "b" : "w") + " " + rights + " " + passant + rest;
}

}  // namespace test_support
