// What both fuzzers check of the standard mode: lines as it reads them, the
// positions it accepts and its answer to a line that starts no search.
#pragma once

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/movegen_support.h"
#include "board/masks.h"
#include "board/position.h"
#include "uci/tokens.h"

namespace standard_checks {

// A line as the standard mode reads it: up to its first NUL byte, without
// a carriage return at its end.
inline std::string as_read(std::string_view raw) {
  std::string line(raw.substr(0, raw.find('\0')));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

inline std::string_view first_word(std::string_view line) {
  const std::vector<std::string_view> words = split_words(line);
  return words.empty() ? std::string_view() : words[0];
}

inline bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The lines of text, each without its line end.
inline std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// What the standard mode accepts as a position: one king of each colour,
// no pawn on the first or last rank, at most 16 men a side, and the side
// not to move not in check. The first rule broken, empty when none is.
inline std::string playable_fault(const Position& pos) {
  constexpr u64 edge_ranks = rank_squares(0) | rank_squares(7);
  std::string fault;
  for (const Side side : {WHITE, BLACK})
    with_side(side, [&](auto s) {
      const char* colour = s == WHITE ? "white" : "black";
      if (!fault.empty()) return;
      if (std::popcount(pos.pieces<s>(KING)) != 1) fault = std::string("not one ") + colour + " king";
      if (pos.pieces<s>(PAWN) & edge_ranks) fault = std::string("a ") + colour + " pawn on an edge rank";
      if (std::popcount(pos.occupancy<s>()) > 16) fault = std::string("more than 16 ") + colour + " men";
    });
  const bool not_to_move_in_check = pos.side_to_move() == WHITE ? test_support::king_attacked<BLACK>(pos) != 0
                                                                 : test_support::king_attacked<WHITE>(pos) != 0;
  if (fault.empty() && not_to_move_in_check) fault = "the side not to move is in check";
  return fault;
}

// The answer to a line that starts no search (word: its first word): no
// bestmove; "uci" its block, "isready" readyok, a blank line, "debug" and
// "register" nothing; "setoption", "ucinewgame" and "position" at most one
// "info string", any other line exactly one. The first rule broken, empty when none is.
inline std::string reply_fault(std::string_view word, std::string_view out) {
  if (!out.empty() && out.back() != '\n') return "output not ended by a line end";
  const std::vector<std::string_view> lines = lines_of(out);
  unsigned info_strings = 0;
  for (const std::string_view line : lines) {
    if (starts_with(line, "bestmove")) return "bestmove without a go";
    info_strings += starts_with(line, "info string ");
  }
  if (word == "uci")
    return !lines.empty() && lines.back() == "uciok" && info_strings == 0 ? "" : "uci not answered by its block";
  if (word == "isready") return out == "readyok\n" ? "" : "isready not answered by readyok";
  if (word.empty() || word == "debug" || word == "register")
    return out.empty() ? "" : "a line that draws nothing drew output";
  if (lines.size() != info_strings || info_strings > 1) return "not one info string at most for a line";
  const bool may_be_silent = word == "setoption" || word == "ucinewgame" || word == "position";
  if (!may_be_silent && info_strings != 1) return "a line with nothing to do drew no info string";
  return "";
}

}  // namespace standard_checks
