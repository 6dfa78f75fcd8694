// libFuzzer target for the whole command stream, run in both modes. The
// default mode: the input is split into lines and each goes through the real
// dispatch after an initial "uci"; the record is checked after every
// "position" and the "bestmove" after every "go". The standard mode: the
// lines reach a fresh engine through a pipe on standard input, a few of them
// while each search runs, and every "go" must draw exactly one legal
// "bestmove", in order, and none for a refused position.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/movegen_support.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "hash/hash_table.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "standard_checks.h"
#include "uci/engine.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/params.h"
#include "uci/tokens.h"

namespace {

// Lines that would take too long are rewritten inside these bounds.
constexpr int MAX_DEPTH = 3;
constexpr u32 MAX_HASH_MB = 8;
constexpr i32 MAX_MOVETIME_MS = 20;
constexpr i32 MAX_CLOCK_MS = 200;
constexpr i32 MAX_INCREMENT_MS = 10;

char buffer[LINE_BUFFER_SIZE];
char* output_data = nullptr;
std::size_t output_size = 0;
const std::string* current_line = nullptr;

Engine& engine() {
  static Engine instance;
  return instance;
}

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "command stream fuzzer: %s", what);
  if (!detail.empty()) std::fprintf(stderr, " [%.*s]", static_cast<int>(detail.size()), detail.data());
  if (current_line) std::fprintf(stderr, "\n  after the line: %.300s", current_line->c_str());
  std::fprintf(stderr, "\n");
  std::abort();
}

void check(bool condition, const char* what, std::string_view detail = {}) {
  if (!condition) fail(what, detail);
}

// What the engine wrote since the last call; the capture starts again empty.
std::string_view take_output() {
  std::fflush(stdout);
  const std::string_view text(output_data, output_size);
  std::fseek(stdout, 0, SEEK_SET);
  return text;
}

// The record's own consistency: occupancy words, piece sets and the
// piece-by-square arrays tell the same story, square by square; the side,
// castling and en passant bytes hold values a position can have.
void check_record(const Bitboard& b) {
  const std::string fault = test_support::record_fault(b);
  check(fault.empty(), "inconsistent record", fault);
  check(b.colour_move <= 1, "side to move is neither 0 nor 1");
  check(b.castling_K <= 1 && b.castling_Q <= 1 && b.castling_k <= 1 && b.castling_q <= 1,
        "castling byte is neither 0 nor 1");
  check(b.taking_passage_yes <= 1, "en passant flag is neither 0 nor 1");
  if (b.taking_passage_yes) {
    check(b.taking_passage_x < 8 && b.taking_passage_y < 8, "en passant square off the board");
    check(b.taking_passage_y == (b.colour_move == 1 ? 5 : 2), "en passant square on the wrong rank");
  }
}

// Every generated move starts on a square of the mover's piece, lands on
// the board inside the piece's reach and takes only what stands there.
template <Side S> void check_generation(Position& pos) {
  using Us = SideTraits<S>;
  static MoveList list;
  generate_captures<S>(list, pos);
  check(list.capture_count == list.move_count, "capture count differs from move count");
  generate_quiet<S>(list, pos);
  check(list.move_count >= list.capture_count, "quiet generation shrank the list");
  for (unsigned i = 0; i < list.move_count; ++i) {
    const Move m = list.move[i];
    const u32 from = move_from(m), to = move_to(m), kind = move_kind(m), piece = move_piece(m);
    const std::string text = move_text(m);
    check(from != to, "move that stays on its square", text);
    check((m >> 27) == 0, "move word with high bits set", text);
    check(pos.piece_on<S>(static_cast<int>(from)) == piece, "move of a piece that is not there", text);
    check(!(pos.occupancy<S>() & square_bit[to]), "move onto an own piece", text);
    const int df = static_cast<int>(to % 8) - static_cast<int>(from % 8);
    const int dr = (static_cast<int>(to / 8) - static_cast<int>(from / 8)) * (S == WHITE ? 1 : -1);
    if (piece == PAWN) {
      check(dr == 1 || (dr == 2 && df == 0), "pawn move off its files or ranks", text);
      check(df >= -1 && df <= 1, "pawn move across the edge", text);
      check(is_promotion(kind) == (to / 8 == (S == WHITE ? 7u : 0u)), "promotion on the wrong rank", text);
    }
    if (kind == MOVE_SIMPLE || is_quiet_promotion(kind))
      check(pos.empty_square(static_cast<int>(to)) && move_captured(m) == 0, "quiet move onto a piece", text);
    if (is_capture(kind) || is_capture_promotion(kind))
      check(move_captured(m) == pos.piece_on<Us::them>(static_cast<int>(to)) && move_captured(m) != 0,
            "capture of the wrong victim", text);
    if (kind == MOVE_TAKING_PASSAGE)
      check(pos.has_en_passant() && pos.en_passant_square() == static_cast<int>(to), "en passant elsewhere", text);
    if (kind == MOVE_LONG_CASTLING || kind == MOVE_SHORT_CASTLING)
      check(piece == KING && from == static_cast<u32>(Us::back_rank * 8 + 4), "castling from off the home square",
            text);
  }
  // Make and unmake of every move gives back the record, and the search's
  // legality shortcut agrees with the full attack test.
  static Bitboard before;
  before = pos.record();
  const bool in_check = test_support::king_attacked<S>(pos) != 0;
  for (unsigned i = 0; i < list.move_count; ++i) {
    make_move<S>(pos, list.move[i], 1);
    check_record(pos.record());
    check(legal_after_make<S>(pos, list.move[i], in_check) == !test_support::king_attacked<S>(pos),
          "legality shortcut disagrees with the attack test", move_text(list.move[i]));
    unmake_move<S>(pos, list.move[i], 1);
    check(test_support::same_position(before, pos.record()), "unmake did not restore the record",
          move_text(list.move[i]));
  }
}

// The search's output: no diagnostic, and exactly one "bestmove" line at the
// end naming a legal move of the position, or "0000" when there is none.
void check_search_output(std::string_view out, const std::string& legal) {
  check(out.find("ERROR") == std::string_view::npos, "diagnostic line from the search", out.substr(0, 2000));
  check(out.find("white test_") == std::string_view::npos, "self-check line from the search", out.substr(0, 2000));
  check(out.find("WARNING") == std::string_view::npos, "warning from the search", out.substr(0, 2000));
  const std::size_t at = out.find("bestmove ");
  check(at != std::string_view::npos, "no bestmove line", out.substr(0, 2000));
  check(at == 0 || out[at - 1] == '\n', "bestmove not at the start of a line");
  check(out.find("bestmove ", at + 1) == std::string_view::npos, "two bestmove lines");
  check(out.find('\n', at) == out.size() - 1, "bestmove is not the last line");
  const std::string_view move = out.substr(at + 9, out.size() - at - 10);
  if (move == "0000")
    check(legal.empty(), "bestmove 0000 with legal moves", legal);
  else
    check(legal.find(std::string(move) + " ") != std::string::npos, "bestmove names no legal move", move);
}

// The "go" line as the engine reads it, turned into one that stays short:
// the same kind of limit, at most MAX_DEPTH plies or a few milliseconds.
// Empty when the line would end the process.
std::string bounded_go(const std::string& line) {
  GoParams p;
  reset_go_params(p);
  parse_go_parameters(line, p);
  const auto clamp = [](double seconds, i32 limit) {
    const double ms = seconds * 1000.0;
    return std::to_string(static_cast<i32>(ms > limit ? limit : ms < -limit ? -limit : ms));
  };
  if (p.depth != uci_params::NOT_GIVEN_COUNT) return "go depth " + std::to_string(p.depth % (MAX_DEPTH + 1));
  // An unlimited search ends only on "stop": it becomes a depth-limited one.
  if (p.infinite) return "go depth " + std::to_string(MAX_DEPTH);
  constexpr double not_given = uci_params::NOT_GIVEN_TIME;
  if (p.movetime != not_given) return "go movetime " + clamp(p.movetime, MAX_MOVETIME_MS);
  if (p.wtime == not_given && p.btime == not_given) return "";  // the illegal go
  std::string go = "go";
  if (p.wtime != not_given) go += " wtime " + clamp(p.wtime, MAX_CLOCK_MS);
  if (p.btime != not_given) go += " btime " + clamp(p.btime, MAX_CLOCK_MS);
  go += " winc " + clamp(p.winc, MAX_INCREMENT_MS) + " binc " + clamp(p.binc, MAX_INCREMENT_MS);
  return go;
}

// Whether each side's men could come from one set of 16 by promotions (at
// most one king, eight pawns, a promoted piece for every missing pawn), and
// a position without a king has few men. Beyond that the capture search
// alone grows without practical bound (thirty queens, or sixteen queens and
// no king to end a line of captures), so such a position is searched to
// depth 0 only.
bool searchable(const Position& pos) {
  for (const Side side : {WHITE, BLACK}) {
    const auto count = [&](Piece piece) {
      return with_side(side, [&](auto s) { return std::popcount(pos.pieces<s>(piece)); });
    };
    const auto beyond = [&](Piece piece, int set) { return std::max(0, count(piece) - set); };
    const int promoted = beyond(QUEEN, 1) + beyond(ROOK, 2) + beyond(BISHOP, 2) + beyond(KNIGHT, 2);
    if (count(KING) > 1 || count(PAWN) > 8 || promoted > 8 - count(PAWN)) return false;
  }
  const bool kings = pos.pieces<WHITE>(KING) && pos.pieces<BLACK>(KING);
  return kings || std::popcount(pos.occupied()) <= 12;
}

// A "setoption" whose table would be large asks for a small one instead.
std::string bounded_setoption(const std::string& line) {
  const u16 megabytes = static_cast<u16>(parse_hash_option(line));
  if (megabytes <= MAX_HASH_MB) return line;
  return "setoption name Hash value " + std::to_string(1 + megabytes % MAX_HASH_MB);
}

void after_position() {
  Position& pos = engine().position();
  check_record(pos.record());
  check(pos.key() == full_key(pos), "position key differs from the key computed from scratch");
  with_side(pos.side_to_move(), [&](auto side) { check_generation<side>(pos); });
  const std::string_view out = take_output();
  for (std::size_t at = 0; at < out.size(); at += 22)
    check(out.substr(at, 22) == "WARNING ! moves error\n", "unexpected output of position", out.substr(at, 80));
}

void run_go(const std::string& line) {
  std::string go = bounded_go(line);
  if (go.empty()) return;
  Position& pos = engine().position();
  if (!searchable(pos)) go = "go depth 0";
  static Bitboard before;
  compute_hash_key(pos);  // a "uci" since the "position" drew new keys; the search recomputes it too
  const std::string legal = test_support::legal_moves(pos);
  before = pos.record();
  engine().run_command(Command::GO, go);
  check_search_output(take_output(), legal);
  // The search sets both material sums from the board; nothing else changes.
  before.value_white_material = pos.material<WHITE>();
  before.value_black_material = pos.material<BLACK>();
  check(test_support::same_position(before, pos.record()), "the search left the record changed");
}

void run_line(const std::string& line) {
  current_line = &line;
  const Command command = classify_command(line);
  switch (command) {
    case Command::QUIT:  // ends the process
      break;
    case Command::GO: run_go(line); break;
    case Command::SETOPTION:
      engine().run_command(command, bounded_setoption(line));
      check(engine().table().allocated(), "table lost");
      check(take_output().empty(), "setoption wrote something");
      break;
    case Command::POSITION:
      engine().run_command(command, line);
      after_position();
      break;
    default:
      engine().run_command(command, line);
      take_output();
      break;
  }
  current_line = nullptr;
}

// ---- The standard mode ----

using namespace standard_checks;

// Lines sent with a "go" before it runs, for its search to find waiting,
// for the first few searches of an input. The search reads one every
// 10 ms, so these take most of the time of a run.
constexpr std::size_t LINES_DURING_SEARCH = 3;
constexpr int SEARCHES_WITH_LINES = 3;
constexpr i32 MAX_MATE_MOVES = 1;
constexpr i32 MAX_NODES = 20000;
// A set's queen and rooks weigh 4, a promoted queen 2 more.
constexpr int MAX_HEAVY_WEIGHT_PER_SIDE = 6;
// The pipe holds a whole input, so that sending never blocks.
constexpr int PIPE_BYTES = 1 << 20;

// The read end of the pipe that never has data: standard input outside
// the standard-mode sessions.
int idle_stdin = -1;

constexpr std::string_view GO_WORDS[] = {"searchmoves", "ponder", "wtime", "btime", "winc",     "binc",
                                         "movestogo",   "depth",  "nodes", "mate",  "movetime", "infinite"};

bool is_go_word(std::string_view word) {
  return std::find(std::begin(GO_WORDS), std::end(GO_WORDS), word) != std::end(GO_WORDS);
}

// A line that a search acts on at once, or that carries no command: the
// search keeps no such line for later.
bool acts_during_search(std::string_view line) {
  const std::string_view word = first_word(line);
  return word.empty() || word == "stop" || word == "isready" || word == "ponderhit";
}

// Whether moves (texts each followed by a blank) holds the move.
bool has_move(std::string_view moves, std::string_view move) {
  for (std::size_t at = 0; at < moves.size();) {
    const std::size_t end = moves.find(' ', at);
    if (moves.substr(at, end - at) == move) return true;
    at = end + 1;
  }
  return false;
}

// A "go" whose numbers would make a long search: each such number is
// replaced by one within the bounds, the rest of the line kept as it is.
// The words are read as the standard mode reads them (searchmoves takes
// the words up to the next keyword).
std::string bounded_standard_go(const std::string& line) {
  const std::vector<std::string_view> words = split_words(line);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w == "searchmoves") {
      while (i + 1 < words.size() && !is_go_word(words[i + 1])) ++i;
      continue;
    }
    const i32 bound = w == "depth"                   ? MAX_DEPTH
                      : w == "mate"                  ? MAX_MATE_MOVES
                      : w == "nodes"                 ? MAX_NODES
                      : w == "movetime"              ? MAX_MOVETIME_MS
                      : w == "wtime" || w == "btime" ? MAX_CLOCK_MS
                      : w == "winc" || w == "binc"   ? MAX_INCREMENT_MS
                                                     : 0;
    if (bound == 0 || i + 1 == words.size()) continue;
    const std::optional<i32> value = whole_number(words[i + 1]);
    if (!value || *value <= bound) continue;
    const std::string_view number = words[++i];
    const auto at = static_cast<std::size_t>(number.data() - line.data());
    out.append(line, copied, at - copied);
    out += std::to_string(*value % (bound + 1));
    copied = at + number.size();
  }
  if (copied == 0) return line;
  out.append(line, copied);
  return out;
}

std::string bounded_standard_setoption(const std::string& line) {
  const OptionSetting s = read_setoption(line, OptionValues{});
  if (!s.refusal.empty() || s.option->id != OptionId::HASH || s.value <= static_cast<i32>(MAX_HASH_MB)) return line;
  return "setoption name Hash value " + std::to_string(1 + s.value % MAX_HASH_MB);
}

// The input's lines as they are sent: "quit" left out (it ends the
// process), a long search's "go" and a large table's "setoption" bounded,
// every other line byte for byte.
std::vector<std::string> standard_script(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> script;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const std::string_view raw : lines_of(input)) {
    const std::string line = as_read(raw);
    const std::string_view word = first_word(line);
    if (word == "quit") continue;
    std::string bounded = word == "go"          ? bounded_standard_go(line)
                          : word == "setoption" ? bounded_standard_setoption(line)
                                                : line;
    script.push_back(bounded == line ? std::string(raw) : std::move(bounded));
  }
  return script;
}

// Whether the queens and rooks on the board weigh more than two sets with
// a promoted queen each (a queen weighs two rooks): with several lines per
// iteration (MultiPV) the capture search of each line then takes seconds
// even at depth 1.
bool many_long_range_men(const Position& pos) {
  const auto heavy = [&](auto side) {
    return 2 * std::popcount(pos.pieces<side>(QUEEN)) + std::popcount(pos.pieces<side>(ROOK));
  };
  return with_side(WHITE, heavy) + with_side(BLACK, heavy) > 2 * MAX_HEAVY_WEIGHT_PER_SIDE;
}

// One standard-mode engine fed through a pipe on standard input. The lines
// are sent one at a time when the engine would otherwise wait, and before
// each "go" runs, the next few with it: its search finds them waiting and
// keeps them (or acts on "stop", "isready" and "ponderhit" at once). A
// search that only a "stop" ends gets one after them. Every line the engine
// runs must be the next sent one that it did not act on during a search.
class StandardSession {
 public:
  explicit StandardSession(std::vector<std::string> script) : script_(std::move(script)) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    fcntl(fds[1], F_SETPIPE_SZ, PIPE_BYTES);
    const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
    if (capacity <= 0 || dup2(fds[0], STDIN_FILENO) < 0) std::abort();
    close(fds[0]);
    write_fd_ = fds[1];
    // Lines beyond what the pipe holds are left out, a stop for each "go" counted.
    std::size_t bytes = 0, kept = 0;
    while (kept < script_.size() && (bytes += script_[kept].size() + 1 + 5) < static_cast<std::size_t>(capacity))
      ++kept;
    script_.resize(kept);
  }
  ~StandardSession() {
    if (write_fd_ >= 0) close(write_fd_);
    if (dup2(idle_stdin, STDIN_FILENO) < 0) std::abort();
  }
  StandardSession(const StandardSession&) = delete;
  StandardSession& operator=(const StandardSession&) = delete;

  void run() {
    for (;;) {
      if (!engine_.has_kept_lines() && !StdinInput::input_waiting()) {
        if (next_ < script_.size()) {
          send(script_[next_++]);
        } else if (write_fd_ >= 0) {
          close(write_fd_);  // the end of input
          write_fd_ = -1;
        }
      }
      std::string line;
      if (!engine_.next_standard_line(line)) break;
      current_line = &line;
      match(line);
      if (first_word(line) == "go")
        run_go(line);
      else
        run_other(line);
      current_line = nullptr;
    }
    for (const std::string& line : sent_not_run_) check(acts_during_search(line), "a line was never run", line);
    check(readyok_seen_ == isready_sent_, "not one readyok for every isready");
    check(take_output().empty(), "output after the end of input");
  }

 private:
  void send(const std::string& raw) {
    const std::string bytes = raw + "\n";
    if (write(write_fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    const std::string line = as_read(raw);
    if (first_word(line) == "isready") ++isready_sent_;
    sent_not_run_.push_back(line);
  }

  // The line the engine runs is the next sent one; those before it must
  // have been acted on during a search.
  void match(const std::string& line) {
    while (!sent_not_run_.empty()) {
      const std::string sent = std::move(sent_not_run_.front());
      sent_not_run_.pop_front();
      if (sent == line) return;
      check(acts_during_search(sent), "a line sent during a search was lost", sent);
    }
    fail("the engine ran a line that was not sent");
  }

  void run_other(const std::string& line) {
    const std::string_view word = first_word(line);
    engine_.run_line(line);
    const std::string out(take_output());
    const std::string fault = reply_fault(word, out);
    check(fault.empty(), fault.c_str(), out);
    if (word == "isready") ++readyok_seen_;
    if (word == "position") {
      position_known_ = true;
      refused_ = starts_with(out, "info string position refused: ");
      if (!refused_) check_accepted_position();
    }
  }

  void check_accepted_position() {
    Position& pos = engine_.position();
    check_record(pos.record());
    check(pos.key() == full_key(pos), "position key differs from the key computed from scratch");
    check(playable_fault(pos).empty(), "accepted position that cannot be played", playable_fault(pos));
    with_side(pos.side_to_move(), [&](auto side) { check_generation<side>(pos); });
  }

  void run_go(const std::string& line) {
    Position& pos = engine_.position();
    const bool known = position_known_ && !refused_;
    const StandardGo go = read_standard_go(line);
    // What comes while it runs: the next lines of the input, then a "stop"
    // when nothing else would end it (or its capture search could grow
    // without bound or take long).
    if (searches_with_lines_ < SEARCHES_WITH_LINES) {
      ++searches_with_lines_;
      for (std::size_t k = 0; k < LINES_DURING_SEARCH && next_ < script_.size(); ++k) send(script_[next_++]);
    }
    std::string note;
    const SearchLimits limits = standard_limits(go, known ? pos.side_to_move() : WHITE, 0, 0, note);
    if (limits.ponder || limits.stop_at_end_of_input || (known && (!searchable(pos) || many_long_range_men(pos))))
      send("stop");
    static Bitboard before;
    std::string legal;
    if (known) {
      compute_hash_key(pos);  // a "uci" since the "position" drew new keys; the search recomputes it too
      legal = test_support::legal_moves(pos);
      before = pos.record();
    }
    engine_.run_line(line);
    const std::string out(take_output());
    check(!out.empty() && out.back() == '\n', "go output not ended by a line end", out);
    const std::vector<std::string_view> lines = lines_of(out);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string_view l = lines[i];
      check(!starts_with(l, "bestmove"), "two bestmoves for one go", out);
      if (l == "readyok") {
        ++readyok_seen_;
      } else if (starts_with(l, "info string ")) {
        const bool note_of_go =
            i == 0 && (starts_with(l, "info string go: ") || starts_with(l, "info string searchmoves: "));
        check(note_of_go || l == "info string ponderhit: the running search is no ponder search",
              "unexpected info string in a search", out);
      } else {
        check(!refused_ && starts_with(l, "info "), "unexpected line in a search", out);
      }
    }
    const std::string_view best = lines.back();
    if (refused_) {
      check(lines.size() == 2 && starts_with(lines[0], "info string ") &&
                lines[0].find("there is no position") != std::string_view::npos && best == "bestmove 0000",
            "go in a refused position: not one info string and bestmove 0000", out);
      return;
    }
    if (!known) {  // the start position, set by the "go"
      legal = test_support::legal_moves(pos);
      position_known_ = true;
    } else {
      before.value_white_material = pos.material<WHITE>();
      before.value_black_material = pos.material<BLACK>();
      check(test_support::same_position(before, pos.record()), "the search left the record changed");
    }
    check_best_move(best, legal, go, pos, out);
  }

  // "bestmove M" or "bestmove M ponder R": M among the moves the "go" let
  // the search play (0000 when there is none), R legal after M.
  static void check_best_move(std::string_view best, const std::string& legal, const StandardGo& go,
                              const Position& pos, std::string_view out) {
    const std::vector<std::string_view> words = split_words(best);
    check((words.size() == 2 || (words.size() == 4 && words[2] == "ponder")) && words[0] == "bestmove",
          "no bestmove line at the end of a search", out);
    std::string allowed = legal;
    if (go.searchmoves) {
      allowed.clear();
      for (std::string word : go.root_moves) {
        if (word.size() == 5) word[4] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[4])));
        if (has_move(legal, word) && !has_move(allowed, word)) allowed += word + " ";
      }
    }
    if (words[1] == "0000") {
      check(allowed.empty(), "bestmove 0000 with a move to play", out);
      check(words.size() == 2, "a ponder move after bestmove 0000", out);
      return;
    }
    check(has_move(allowed, words[1]), "bestmove names no move the search may play", out);
    if (words.size() == 2) return;
    // On a copy: the replies are made at the ply the move would be unmade from.
    static Position after;
    after = pos;
    const Move m = test_support::find_move(after, std::string(words[1]));
    with_side(after.side_to_move(), [&](auto side) { make_move<side>(after, m, 1); });
    check(has_move(test_support::legal_moves(after), words[3]), "the ponder move is no legal reply", out);
  }

  Engine engine_{true};
  std::vector<std::string> script_;  // the lines to send, in order
  std::size_t next_ = 0;             // the next one to send
  int write_fd_ = -1;
  std::deque<std::string> sent_not_run_;  // sent lines as the engine reads them
  bool position_known_ = false;           // a "position" ran (or a "go" set the start position)
  bool refused_ = false;                  // the last "position" was refused
  int searches_with_lines_ = 0;
  int isready_sent_ = 0;
  int readyok_seen_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Standard input becomes a pipe that never has data, so the search's poll
  // finds nothing waiting; standard output is captured in memory.
  int fds[2];
  if (pipe(fds) != 0 || dup2(fds[0], STDIN_FILENO) < 0) std::abort();
  idle_stdin = fds[0];
  FILE* capture = open_memstream(&output_data, &output_size);
  if (!capture) std::abort();
  stdout = capture;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every input starts from the same state: the keys of a fresh process's
  // first "uci", a 1 MB table, the start position and no report memory.
  restart_key_sequence();
  engine().run_command(Command::UCI, "uci");
  engine().run_command(Command::POSITION, "position startpos");
  engine().reporter().last_report_score = 0;
  engine().reporter().last_report_depth = 0;
  take_output();

  MemoryByteSource source{data, size};
  LineReader reader;
  while (reader.read_line(source, buffer)) run_line(std::string(buffer));
  take_output();

  std::srand(1);  // the keys of a fresh process
  StandardSession session(standard_script(data, size));
  session.run();
  return 0;
}
