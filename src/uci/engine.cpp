// The command loop, its dispatch table, and the search's host.
#include "uci/engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "board/keys.h"
#include "search/deepening.h"
#include "uci/clock.h"
#include "uci/go.h"
#include "uci/params.h"
#include "uci/parse.h"
#include "uci/position_command.h"

namespace {

// Only the start of the line is compared, with no look at what follows the word: "go depth 5" and
// "gone" both begin with "go".
bool begins_with(const std::string& line, std::string_view word) {
  return line.size() >= word.size() && std::string_view(line).substr(0, word.size()) == word;
}

// "ucinewgame" comes before "uci", which it begins with.
constexpr struct {
  std::string_view word;
  Command command;
} COMMAND_WORDS[] = {
    {"ucinewgame", Command::UCINEWGAME},
    {"uci", Command::UCI},
    {"setoption", Command::SETOPTION},
    {"isready", Command::ISREADY},
    {"position", Command::POSITION},
    {"go", Command::GO},
    {"quit", Command::QUIT},
};

}  // namespace

Command classify_command(const std::string& line) {
  // The first match wins, so the order of COMMAND_WORDS is part of the result. A line with a
  // leading space matches no word and is UNKNOWN.
  for (const auto& entry : COMMAND_WORDS)
    if (begins_with(line, entry.word)) return entry.command;
  return Command::UNKNOWN;
}

i32 parse_hash_option(const std::string& line) {
  constexpr std::string_view key = "Hash value";
  // In "setoption name Hash value 64" the key is found at 15 and is 10 long, so start is 26, where
  // "64" begins. The same line cut after "value" has size 25, and 26 > 25 gives 0.
  const std::size_t found = line.find(key);
  if (found == std::string::npos) return 0;
  // The number starts after the key and one separator; a line that ends
  // right after the key carries no value.
  const std::size_t start = found + key.size() + 1;
  if (start > line.size()) return 0;
  return parse_decimal(std::string_view(line).substr(start));
}

// pos_, table_, game_ and out_ are declared before search_, and members are built in declaration
// order, so they exist when the context receives them. The engine passes itself too, while its log
// and both line buffers are still unbuilt; moving the declarations changes this.
Engine::Engine(bool standard_uci)
    : out_(standard_uci),
      reporter_(out_),
      search_(std::make_unique<SearchContext>(pos_, table_, game_, *this)),
      line_buffer_(std::make_unique<char[]>(LINE_BUFFER_SIZE)),
      poll_buffer_(std::make_unique<char[]>(LINE_BUFFER_SIZE)) {}

Engine::~Engine() = default;

// Never returns, and its callers count on that: they go on without a return of their own after the
// call.
void Engine::terminate(std::string_view message) {
  out_.message(message);
  table_.free_hash();
  std::exit(1);
}

void Engine::run_line(const std::string& line) {
  // The standard mode does not pass through run_command, so it needs its own handler for the
  // table's fatal errors.
  if (out_.standard_uci()) try {
      standard_line(line);
    } catch (const TableFatal& fatal) {
      out_.message(std::string(fatal.message) + "\n");
      std::exit(1);
    }
  else
    run_command(classify_command(line), line);
}

void Engine::run_command(Command command, const std::string& line) {
  try {
    dispatch(command, line);
  } catch (const TableFatal& fatal) {
    out_.message(std::string(fatal.message) + "\n");
    std::exit(1);
  }
}

// "uci" runs this each time it comes, so a repeated "uci" empties the table again. ready_ is set
// last and is true only after all the steps have returned.
void Engine::init_keys_and_table() {
  init_zobrist_keys();
  table_.init_hash();
  table_.clear_hash();
  table_.set_age(0);
  ready_ = true;
}

void Engine::ensure_ready() {
  if (!ready_) init_keys_and_table();
}

void Engine::new_game_table() {
  // The table must be set up before it is cleared; a first "ucinewgame" without "uci" before it
  // relies on this.
  ensure_ready();
  table_.set_age(0);
  table_.clear_hash();
}

void Engine::dispatch(Command command, const std::string& line) {
  switch (command) {
    case Command::UCINEWGAME: new_game_table(); break;
    case Command::UCI:
      out_.line("id name Zelkor_j4_2_Beta_16_1_2011_JA");
      out_.line("id author Pelloran Tamisk");
      out_.line("option name Hash type spin default 1 min 1 max 1024");
      // The setup runs before "uciok" is written, so an interface that waits for that word finds
      // the keys and the table ready.
      init_keys_and_table();
      out_.line("uciok");
      break;
    case Command::SETOPTION: {
      // Only the low 16 bits count: 65536 leaves the table alone, -1 is 65535.
      const u16 megabytes = static_cast<u16>(parse_hash_option(line));
      if (megabytes != 0) {
        // Without this ready_ could still be false, and the next command's ensure_ready would run
        // init_hash on the table just resized.
        ensure_ready();
        table_.resize_hash(megabytes);
        table_.clear_hash();
      }
      break;
    }
    case Command::ISREADY:
      out_.line("readyok");
      out_.line("");
      break;
    case Command::POSITION:
      ensure_ready();
      // The result is a count, and the warning is written once for each: 3 gives three lines, 0 or
      // less gives none.
      for (int refused = position_command(pos_, game_, line); refused > 0; --refused)
        out_.message("WARNING ! moves error\n");
      break;
    case Command::GO: go_command(line); break;
    // std::exit does not return, so this case needs no break.
    case Command::QUIT: table_.free_hash(); std::exit(1);
    case Command::UNKNOWN: out_.message("WARNING ! Unknown command\n"); break;
  }
}

void Engine::go_command(const std::string& line) {
  // The clock is read before anything else, so that a first setup of the table and the parsing
  // count as time since the line arrived.
  const i64 arrived = wall_time_us();
  ensure_ready();
  GoParams params;
  reset_go_params(params);
  parse_go_parameters(line, params);
  // A plain "go" names no limit and ends the process here, before any search state is touched.
  if (!names_a_limit(params)) terminate("Zelkor: illegal go command. I am terminated.\n");
  // The side to move picks the clock and the moves played set the horizon, so both must already be
  // those of the last "position".
  const SearchLimits limits = compute_time_budget(params, pos_.side_to_move(), game_.moves_played(), arrived);
  table_.next_hash_age();
  reporter_.start_go(arrived);
  // An earlier search may have left this set; it has to be cleared before the new one starts to
  // poll.
  stop_seen_ = false;
  // Runs on this thread until the search is over. Input that comes meanwhile is seen only through
  // poll_input.
  iterative_deepening(*search_, limits);
}

void Engine::best_move(const Move* move, const Move* reply) {
  // The default mode reports the move alone; reply is used only in the standard mode's line, which
  // is stored instead of written while holding_best_ is set.
  if (!out_.standard_uci()) {
    reporter_.best_move(move);
    return;
  }
  const std::string line = Reporter::best_move_line(move, reply);
  if (holding_best_)
    held_best_move_ = line;
  else
    out_.line(line);
}

void Engine::current_move(Move move, u8 number, u8 depth) { reporter_.current_move(move, number, depth); }

void Engine::root_move(Side root_side, const PvLine& line, u64 root_nodes, u64, u64 go_nodes, u8 depth, i32 score,
                       u8 multipv) {
  // The two modes count differently: the default one reports root_nodes, the standard one
  // go_nodes. The unnamed parameter, the host interface's search_nodes, is used by neither.
  if (!out_.standard_uci()) {
    reporter_.root_move(root_side, line, root_nodes, depth, score);
    return;
  }
  // With several lines only the iteration's lines are written, in rank order.
  if (multipv == 0) reporter_.root_move(root_side, line, go_nodes, depth, score);
}

void Engine::iteration(const IterationReport& report) {
  // The table is sampled only in the standard mode; the default mode passes 0.
  reporter_.iteration(report, out_.standard_uci() ? table_.fill_permille(uci_params::HASHFULL_SAMPLE) : 0);
}

LineStatus Engine::read_command(char* buffer) {
  const LineStatus status = input_.read(buffer, out_.standard_uci());
  if (status == LineStatus::LINE && out_.standard_uci()) {
    const std::size_t n = std::strlen(buffer);
    // An interface that ends lines with "\r\n" leaves the '\r' in the buffer, since only '\n' ends
    // a line: "isready\r" becomes "isready". The test of n keeps an empty line from indexing
    // before the buffer.
    if (n > 0 && buffer[n - 1] == '\r') buffer[n - 1] = '\0';
  }
  return status;
}

int Engine::command_loop() {
  // setvbuf has to come before any other operation on a stream. Unbuffered output reaches an
  // interface at the other end of a pipe without a flush.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!out_.standard_uci()) {
    // In this mode an over-long line is answered with END, so it finishes the loop just as the end
    // of input does.
    while (read_command(line_buffer_.get()) == LineStatus::LINE) {
      const std::string line(line_buffer_.get());  // stops at the first NUL byte
      run_line(line);
    }
    return 0;
  }
  out_.line(ENGINE_NAME_LINE);
  std::string line;
  while (next_standard_line(line)) run_line(line);
  return 0;
}

bool Engine::next_standard_line(std::string& line) {
  // The lines kept during a search run first, as if they had come now.
  if (!pending_.empty()) {
    line = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }
  for (;;) {
    const LineStatus status = read_command(line_buffer_.get());
    if (status == LineStatus::END) return false;
    if (status == LineStatus::LINE) {
      line = line_buffer_.get();
      return true;
    }
    out_.message(TOO_LONG_MESSAGE);
  }
}

// The leading :: picks the platform's function; without it the member would call itself without
// end.
i64 Engine::processor_time_us() { return ::processor_time_us(); }
i64 Engine::wall_time_us() { return ::wall_time_us(); }

InputEvent Engine::poll_input() {
  // A read blocks when nothing has been sent, which would halt the search, so readiness is tested
  // first.
  if (!StdinInput::input_waiting()) return InputEvent::NOTHING;
  const LineStatus status = read_command(poll_buffer_.get());
  if (status == LineStatus::END) {
    stop_seen_ = true;
    return InputEvent::END_OF_INPUT;
  }
  if (out_.standard_uci()) {
    if (status == LineStatus::TOO_LONG) {
      out_.message(TOO_LONG_MESSAGE);
      return InputEvent::NOTHING;
    }
    return standard_line_during_search(poll_buffer_.get());
  }
  const std::string_view line(poll_buffer_.get());
  // Here the whole line must match, unlike in classify_command. Other lines read during a
  // default-mode search, "isready" among them, are consumed and dropped.
  if (line == "quit") terminate("Zelkor: quit command. I am terminated.\n");
  if (line == "stop") {
    stop_seen_ = true;
    return InputEvent::STOP;
  }
  return InputEvent::NOTHING;
}

// The default mode's deepening log; the standard mode leaves nothing in the
// folder it is started in (often the home directory of a desktop GUI).
void Engine::search_started() {
  // Append mode keeps the log of earlier searches and adds to its end.
  if (!out_.standard_uci()) deepening_log_.open("_TEST_DEEPENING.txt", std::ios::app);
}
// Called in both modes; with no file open, close only sets the stream's fail bit.
void Engine::search_finished() { deepening_log_.close(); }
