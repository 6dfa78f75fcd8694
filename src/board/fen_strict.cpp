// The standard mode's FEN reader: the fields split on blanks and each
// checked by its rule. The record is then set by the default reader from the
// fields written with single blanks, so that both readers agree on every FEN
// they both take, and the board is checked against the rules of one the
// engine can play.
#include "board/fen_strict.h"

#include <bit>
#include <utility>
#include <vector>

#include "board/fen.h"
#include "board/masks.h"
#include "board/move_text.h"
#include "board/params.h"
#include "board/side.h"

std::string quote_input(std::string_view text) {
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < board_params::QUOTE_LIMIT; ++i)
    out += (text[i] >= ' ' && text[i] <= '~') ? text[i] : '?';
  if (text.size() > board_params::QUOTE_LIMIT) out += "...";
  return out + "'";
}

namespace {

using Fields = std::vector<std::string_view>;

FenVerdict refuse(FenFault fault, std::string reason) { return {fault, std::move(reason)}; }

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_piece_letter(char c) { return std::string_view("pnbrqkPNBRQK").find(c) != std::string_view::npos; }

// The words of text between runs of blanks and tabs.
Fields split_fields(std::string_view text) {
  Fields out;
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The board's ranks between slashes, rank 8 first; an empty rank counts.
Fields split_ranks(std::string_view board) {
  Fields out;
  for (std::size_t start = 0;;) {
    const std::size_t slash = board.find('/', start);
    out.push_back(board.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return out;
    start = slash + 1;
  }
}

// "1 rank", "9 ranks".
std::string count_text(std::size_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// ---------------------------------------------------------------- the fields

// Eight ranks, each of eight squares written as piece letters and the
// digits 1 to 8 (a run of digits such as "44" adds up, as it reads without
// doubt).
FenVerdict board_field_fault(std::string_view board) {
  const Fields ranks = split_ranks(board);
  if (ranks.size() != 8)
    return refuse(FenFault::BOARD,
                  "the board " + quote_input(board) + " has " + count_text(ranks.size(), "rank") + ", not 8");
  for (std::size_t row = 0; row < ranks.size(); ++row) {
    const std::string rank = std::to_string(8 - row);
    std::size_t squares = 0;
    for (const char c : ranks[row]) {
      if (c >= '1' && c <= '8')
        squares += static_cast<std::size_t>(c - '0');
      else if (is_piece_letter(c))
        ++squares;
      else
        return refuse(FenFault::BOARD, "rank " + rank + " of the board holds " + quote_input({&c, 1}) +
                                           ", neither a piece letter nor a digit 1 to 8");
    }
    if (squares != 8)
      return refuse(FenFault::BOARD, "rank " + rank + " of the board " + quote_input(ranks[row]) + " has " +
                                         count_text(squares, "square") + ", not 8");
  }
  return {};
}

FenVerdict side_field_fault(std::string_view side) {
  if (side == "w" || side == "b") return {};
  return refuse(FenFault::SIDE, "the side to move " + quote_input(side) + " is neither w nor b");
}

// "-", or each of K, Q, k and q at most once, in any order (the default
// reader takes any order too).
FenVerdict castling_field_fault(std::string_view castling) {
  if (castling == "-") return {};
  std::string seen;
  for (const char c : castling) {
    if (std::string_view("KQkq").find(c) == std::string_view::npos || seen.find(c) != std::string::npos)
      return refuse(FenFault::CASTLING,
                    "the castling field " + quote_input(castling) + " is neither - nor a set of the letters KQkq");
    seen += c;
  }
  return {};
}

// "-", or a square on the rank the last double step passed, a double step
// of the side not to move: rank 6 with White to move, rank 3 with Black to
// move. S is the side to move.
template <Side S> FenVerdict en_passant_field_fault(std::string_view passant) {
  constexpr int passed_rank = SideTraits<SideTraits<S>::them>::en_passant_target_rank;
  if (passant == "-") return {};
  if (passant.size() != 2 || file_from_char(passant[0]) < 0 || rank_from_char(passant[1]) < 0)
    return refuse(FenFault::EN_PASSANT, "the en passant field " + quote_input(passant) + " is neither - nor a square");
  if (rank_from_char(passant[1]) == passed_rank) return {};
  return refuse(FenFault::EN_PASSANT, "the en passant square " + std::string(passant) + " is not on rank " +
                                          std::to_string(passed_rank + 1) + " (" + SideTraits<S>::side_text +
                                          " to move)");
}

// A whole number of decimal digits; its value is not used (the record
// keeps no clocks).
FenVerdict clock_field_fault(std::string_view clock, const char* name) {
  for (const char c : clock)
    if (!is_digit(c))
      return refuse(FenFault::CLOCK, std::string("the ") + name + " " + quote_input(clock) + " is not a whole number");
  return {};
}

FenVerdict missing(const char* field) {
  return refuse(FenFault::MISSING_FIELD, std::string("the FEN has no ") + field);
}

// The first field that cannot be read, or the first one missing, in the
// order of the fields: "position fen garbage" is refused for its board.
FenVerdict text_fault(const Fields& fields) {
  if (fields.empty()) return refuse(FenFault::MISSING_FIELD, "the FEN is empty");
  const std::size_t n = fields.size();
  FenVerdict v = board_field_fault(fields[0]);
  if (v.accepted()) v = n < 2 ? missing("side to move") : side_field_fault(fields[1]);
  if (v.accepted()) v = n < 3 ? missing("castling field") : castling_field_fault(fields[2]);
  if (v.accepted() && n < 4) v = missing("en passant field");
  if (v.accepted())
    v = fields[1] == "w" ? en_passant_field_fault<WHITE>(fields[3]) : en_passant_field_fault<BLACK>(fields[3]);
  if (v.accepted() && n > 4) v = clock_field_fault(fields[4], "halfmove clock");
  if (v.accepted() && n > 5) v = clock_field_fault(fields[5], "move number");
  if (v.accepted() && n > 6) v = refuse(FenFault::EXTRA_FIELD, "text after the move number: " + quote_input(fields[6]));
  return v;
}

// -------------------------------------------------------- the board's rules

template <Side S> FenVerdict king_count_fault(const Bitboard& b) {
  const int kings = std::popcount(SideTraits<S>::pieces(b)[KING]);
  if (kings == 1) return {};
  if (kings == 0) return refuse(FenFault::KING_COUNT, std::string("no ") + SideTraits<S>::colour_text + " king");
  return refuse(FenFault::KING_COUNT, std::to_string(kings) + " " + SideTraits<S>::colour_text + " kings, not one");
}

// A pawn never stands on its own first rank, and promotes on the last.
template <Side S> FenVerdict edge_pawn_fault(const Bitboard& b) {
  const u64 edge = SideTraits<S>::pieces(b)[PAWN] & (rank_squares(0) | rank_squares(7));
  if (!edge) return {};
  return refuse(FenFault::PAWN_ON_EDGE_RANK, std::string("a ") + SideTraits<S>::colour_text + " pawn on " +
                                                 square_text(static_cast<u32>(lowest_square(edge))));
}

template <Side S> FenVerdict piece_count_fault(const Bitboard& b) {
  const int pieces = std::popcount(SideTraits<S>::all(b));
  if (pieces <= board_params::MAX_SIDE_PIECES) return {};
  return refuse(FenFault::TOO_MANY_PIECES, std::to_string(pieces) + " " + SideTraits<S>::colour_text +
                                               " pieces, more than " + std::to_string(board_params::MAX_SIDE_PIECES));
}

// The rules in the order they are tested, each for White and then Black.
constexpr FenVerdict (*board_rules[])(const Bitboard&) = {
    king_count_fault<WHITE>, king_count_fault<BLACK>,  edge_pawn_fault<WHITE>,
    edge_pawn_fault<BLACK>,  piece_count_fault<WHITE>, piece_count_fault<BLACK>,
};

// The fields up to en passant as a "position fen" line with single blanks,
// which the default reader reads as meant. The clocks are left out: it
// does not read them.
std::string single_blank_line(const Fields& fields) {
  std::string line = "position fen ";
  for (std::size_t i = 0; i < 4; ++i) line += std::string(fields[i]) + " ";
  return line;
}
static_assert(std::string_view("position fen ").size() == FEN_OFFSET);

}  // namespace

FenVerdict read_fen_strict(Position& pos, std::string_view fen) {
  const Fields fields = split_fields(fen);
  if (FenVerdict v = text_fault(fields); !v.accepted()) return v;
  Bitboard b = pos.record();  // the undo stack stays as it was, as read_fen leaves it
  read_fen(b, single_blank_line(fields));
  for (const auto rule : board_rules)
    if (FenVerdict v = rule(b); !v.accepted()) return v;
  pos.record() = b;
  return {};
}
