// The search's window on the outside world: input, clocks and the report
// lines. The interface layer implements it; the search never reads input,
// writes output or reads a clock itself.
#pragma once

#include <string_view>

#include "board/types.h"
#include "search/pv.h"

// What the poll found waiting on the input.
enum class InputEvent { NOTHING, STOP, END_OF_INPUT, PONDERHIT };

// One iteration's line (or one of its lines, with several).
struct IterationReport {
  u8 depth;
  i32 score;  // White's point of view
  Side side_to_move;
  u64 nodes;       // moves made in the iteration
  double seconds;  // processor time of the iteration
  const PvLine& line;
  u64 go_nodes = 0;  // moves made since the "go", all iterations counted
  u8 multipv = 0;    // the line's rank when the iteration has several, else 0
};

class SearchHost {
 public:
  virtual ~SearchHost() = default;

  // Processor time of the process and a monotonic wall clock, microseconds.
  virtual i64 processor_time_us() = 0;
  virtual i64 wall_time_us() = 0;
  // Reads a line when one is waiting and says what it asked for; a "quit"
  // ends the process there.
  virtual InputEvent poll_input() = 0;
  // Whether a line (or the end of input) waits, without reading it.
  virtual bool input_waiting() = 0;
  // Whether a waiting line is read as soon as it is seen (the standard-UCI
  // mode) rather than left to the node-count poll for a grace time.
  virtual bool reads_input_at_once() = 0;

  // A search of one "go" begins and ends (the deepening log lives between).
  virtual void search_started() = 0;
  virtual void search_finished() = 0;
  // The root starts on its number-th legal move.
  virtual void current_move(Move move, u8 number, u8 depth) = 0;
  // The root finished a move: the best score so far and the line for it;
  // root_nodes counts the legal root moves made, search_nodes every move
  // made in the iteration, go_nodes every move since the "go". multipv: the
  // rank of the line being searched when the iteration has several, else 0.
  virtual void root_move(Side root_side, const PvLine& line, u64 root_nodes, u64 search_nodes, u64 go_nodes, u8 depth,
                         i32 score, u8 multipv) = 0;
  virtual void iteration(const IterationReport& report) = 0;
  // The move to play, none when the side to move has no legal move, and the
  // reply the line expects to it, if the line has one.
  virtual void best_move(const Move* move, const Move* reply) = 0;
  // A self-check found its bookkeeping broken: the text as written in the
  // plain protocol, line ends included.
  virtual void diagnostic(std::string_view text) = 0;
};
