// The standard mode's commands: UCI as the protocol document writes it. Every
// line has an effect or draws one "info string" that says what was wrong and
// what was done; lines that come during a search run after its bestmove.
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/fen.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "movegen/move_parse_strict.h"
#include "movegen/position_check.h"
#include "search/deepening.h"
#include "uci/clock.h"
#include "uci/engine.h"
#include "uci/go.h"
#include "uci/options.h"
#include "uci/tokens.h"

namespace {

constexpr std::string_view START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// One "info string" line from a message.
std::string said(std::string text) { return text + "\n"; }

}  // namespace

// Runs a command while no search is under way, which is why stop and ponderhit only draw a message
// here. Lines that come while standard_go is still busy go through standard_line_during_search
// instead.
void Engine::standard_line(const std::string& line) {
  const std::vector<std::string_view> words = split_words(line);
  if (words.empty()) return;  // a blank line carries no command
  const std::string_view command = words[0];
  if (command == "uci") {
    standard_uci();
  } else if (command == "isready") {
    out_.line("readyok");
  } else if (command == "debug" || command == "register") {
    // Accepted without a word, as UCI lets an engine do.
  } else if (command == "setoption") {
    standard_setoption(line);
  } else if (command == "ucinewgame") {
    new_game_table();
  } else if (command == "position") {
    standard_position(line);
  } else if (command == "go") {
    standard_go(line);
  } else if (command == "stop") {
    out_.message(said("stop: no search is running"));
  } else if (command == "ponderhit") {
    out_.message(said("ponderhit: no ponder search is running"));
  } else if (command == "quit") {
    quit_standard();
  } else {
    out_.message(said("unknown command " + quote_input(command) + ": the line is ignored"));
  }
}

void Engine::standard_uci() {
  out_.line("id name Zelkor_j4_2_Beta_16_1_2011_JA");
  out_.line("id author Pelloran Tamisk");
  for (const OptionSpec& option : STANDARD_OPTIONS) out_.line(option_line(option));
  init_keys_and_table();
  options_.hash = HASH_DEFAULT_MB;
  out_.line("uciok");
}

void Engine::standard_setoption(const std::string& line) {
  const OptionSetting s = read_setoption(line, options_);
  // Must come before the switch: a line refused for its form or its name leaves the option pointer
  // null.
  if (!s.refusal.empty()) {
    out_.message(said(s.refusal));
    return;
  }
  switch (s.option->id) {
    case OptionId::HASH:
      ensure_ready();
      table_.resize_hash(static_cast<u32>(s.value));
      table_.clear_hash();
      options_.hash = s.value;
      break;
    case OptionId::PONDER: options_.ponder = s.value; break;
    case OptionId::MULTI_PV: options_.multipv = s.value; break;
    case OptionId::CLEAR_HASH: new_game_table(); break;
  }
  if (!s.note.empty()) out_.message(said(s.note));
}

void Engine::ensure_position() {
  // Only START falls back to the start position; REFUSED stays as it is, so that a go after a bad
  // position command is answered without a search.
  if (position_state_ != PositionState::START) return;
  standard_position("position startpos");
}

void Engine::standard_position(const std::string& line) {
  ensure_ready();
  const std::vector<std::string_view> words = split_words(line);
  // Stays at the end when there is no "moves" word, so the FEN runs to the end of the line and the
  // move loop below has nothing to do.
  std::size_t moves_at = words.size();
  for (std::size_t i = 2; i < words.size(); ++i)
    if (words[i] == "moves") {
      moves_at = i;
      break;
    }
  const auto refuse = [&](const std::string& reason) {
    position_state_ = PositionState::REFUSED;
    out_.message(said("position refused: " + reason + ": there is no position until the next position command"));
  };
  FenVerdict verdict;
  if (words.size() >= 2 && words[1] == "startpos") {
    // With "position startpos e2e4" moves_at is 3, not 2, so the line is refused and e2e4 is
    // named; a bare "position startpos" has two words and passes.
    if (moves_at != 2 && words.size() > 2) return refuse("unexpected " + quote_input(words[2]) + " after startpos");
    verdict = read_playable_fen(pos_, START_FEN);
  } else if (words.size() >= 2 && words[1] == "fen") {
    verdict = read_playable_fen(pos_, join_words(words, 2, moves_at));
  } else {
    return refuse("position needs startpos or fen");
  }
  if (!verdict.accepted()) return refuse(verdict.reason);
  position_state_ = PositionState::SET;
  // The game's keys start anew, and the starting position is stored under 0, so that the key after
  // move n goes in with number n.
  game_.init_game_keys();
  compute_hash_key(pos_);
  game_.store_game_key(pos_.key(), 0);
  unsigned n = 0;
  for (std::size_t i = moves_at + 1; i < words.size(); ++i) {
    const MoveReading r = read_move_strict(pos_, words[i]);
    if (r.fault != MoveFault::NONE) {
      // n counts the moves already played, so the faulty one is n + 1. Those before it stay on the
      // board, and the position remains set.
      out_.message(said(move_fault_reason(r.fault, words[i]) + " (move " + std::to_string(n + 1) +
                        " of the position command): the moves from it on are ignored"));
      return;
    }
    with_side(pos_.side_to_move(), [&](auto side) { make_move<side>(pos_, r.move, 0); });
    compute_hash_key(pos_);
    game_.append_game_key(pos_.key(), ++n);
  }
}

void Engine::standard_go(const std::string& line) {
  // Read before anything else, so that setup and parsing count towards the time of the go.
  const i64 arrived = wall_time_us();
  ensure_ready();
  ensure_position();
  const StandardGo go = read_standard_go(line);
  std::string said_of_line = go.complaint;
  const auto add = [&](const std::string& text) {
    if (text.empty()) return;
    said_of_line += (said_of_line.empty() ? "" : "; ") + text;
  };
  if (position_state_ == PositionState::REFUSED) {
    add("go: there is no position (the last one was refused): no search");
    out_.message(said(said_of_line));
    // The go still gets its bestmove, so an interface waiting for one is not left hanging.
    out_.line("bestmove 0000");
    return;
  }
  std::string note;
  SearchLimits limits = standard_limits(go, pos_.side_to_move(), game_.moves_played(), arrived, note);
  add(note);
  // A searchmoves that leaves no move is answered "bestmove 0000" without a
  // search, as a position without a legal move is.
  bool nothing_to_search = false;
  if (go.searchmoves) {
    std::vector<Move> root_moves;
    std::string left_out;
    for (const std::string& word : go.root_moves) {
      const MoveReading r = read_move_strict(pos_, word);
      if (r.fault == MoveFault::NONE)
        root_moves.push_back(r.move);
      else
        left_out += (left_out.empty() ? "" : ", ") + move_fault_reason(r.fault, word);
    }
    // Judged by the moves that passed: with one good and one bad word the search runs on the good
    // one, and the bad one is only reported.
    nothing_to_search = root_moves.empty();
    if (nothing_to_search)
      add("searchmoves: " + (left_out.empty() ? std::string("no move given") : "left out " + left_out) +
          ": no move is left to search, so there is no search");
    else if (!left_out.empty())
      add("searchmoves: left out " + left_out);
    limits.root_moves = std::move(root_moves);
  }
  limits.multipv = static_cast<u8>(options_.multipv);
  if (!said_of_line.empty()) out_.message(said(said_of_line));

  table_.next_hash_age();
  reporter_.start_go(arrived);
  // Set before the search starts, because lines read during it change these flags through
  // standard_line_during_search.
  stop_seen_ = false;
  release_seen_ = false;
  pondering_ = limits.ponder;
  // A ponderhit frees the held best move unless stop_at_end_of_input is set too; then it takes a
  // stop or the end of input.
  release_on_ponderhit_ = limits.ponder && !limits.stop_at_end_of_input;
  holding_best_ = limits.ponder || limits.stop_at_end_of_input;
  if (nothing_to_search)
    best_move(nullptr, nullptr);
  else
    iterative_deepening(*search_, limits);
  if (holding_best_) {
    // The release may have come while the search ran; waiting again would then block for a line
    // that need not come.
    if (!release_seen_) wait_for_release();
    holding_best_ = false;
    out_.line(held_best_move_);
  }
  pondering_ = false;
}

InputEvent Engine::standard_line_during_search(std::string_view line) {
  const std::vector<std::string_view> words = split_words(line);
  if (words.empty()) return InputEvent::NOTHING;
  const std::string_view command = words[0];
  if (command == "stop") {
    stop_seen_ = release_seen_ = true;
    return InputEvent::STOP;
  }
  // Does not return: quit_standard ends the process.
  if (command == "quit") quit_standard();
  if (command == "isready") {
    out_.line("readyok");
    return InputEvent::NOTHING;
  }
  if (command == "ponderhit") {
    if (!pondering_) {
      out_.message(said("ponderhit: the running search is no ponder search"));
      return InputEvent::NOTHING;
    }
    // Cleared at once, so a second ponderhit draws the message above.
    pondering_ = false;
    if (release_on_ponderhit_) release_seen_ = true;
    return InputEvent::PONDERHIT;
  }
  // Commands such as position or go must not change the board under a running search, so they
  // queue up.
  pending_.emplace_back(line);
  return InputEvent::NOTHING;
}

void Engine::wait_for_release() {
  while (!release_seen_) {
    const LineStatus status = read_command(poll_buffer_.get());
    if (status == LineStatus::END) {
      // The end of input counts as a stop, since no later line could release the best move.
      stop_seen_ = release_seen_ = true;
      return;
    }
    if (status == LineStatus::TOO_LONG) {
      out_.message(TOO_LONG_MESSAGE);
      continue;
    }
    // The returned event has no search left to act on; what matters is the release flag the call
    // may set. An isready is still answered here, and other commands are queued.
    standard_line_during_search(poll_buffer_.get());
  }
}

void Engine::quit_standard() {
  table_.free_hash();
  std::exit(0);
}
