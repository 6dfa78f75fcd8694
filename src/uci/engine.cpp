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
#include "uci/parse.h"
#include "uci/position_command.h"

namespace {

void write_text(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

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
  for (const auto& entry : COMMAND_WORDS)
    if (begins_with(line, entry.word)) return entry.command;
  return Command::UNKNOWN;
}

i32 parse_hash_option(const std::string& line) {
  constexpr std::string_view key = "Hash value";
  const std::size_t found = line.find(key);
  if (found == std::string::npos) return 0;
  // The number starts after the key and one separator; a line that ends
  // right after the key carries no value.
  const std::size_t start = found + key.size() + 1;
  if (start > line.size()) return 0;
  return parse_decimal(std::string_view(line).substr(start));
}

Engine::Engine()
    : search_(std::make_unique<SearchContext>(pos_, table_, game_, *this)),
      line_buffer_(std::make_unique<char[]>(LINE_BUFFER_SIZE)),
      poll_buffer_(std::make_unique<char[]>(LINE_BUFFER_SIZE)) {}

Engine::~Engine() = default;

void Engine::terminate(std::string_view message) {
  write_text(message);
  table_.free_hash();
  std::exit(1);
}

void Engine::run_command(Command command, const std::string& line) {
  try {
    dispatch(command, line);
  } catch (const TableFatal& fatal) {
    write_text(fatal.message);
    write_text("\n");
    std::exit(1);
  }
}

void Engine::dispatch(Command command, const std::string& line) {
  switch (command) {
    case Command::UCINEWGAME:
      table_.set_age(0);
      table_.clear_hash();
      break;
    case Command::UCI:
      write_text("id name Zelkor_j4_2_Beta_16_1_2011_JA\n");
      write_text("id author Pelloran Tamisk\n");
      write_text("option name Hash type spin default 1 min 1 max 1024\n");
      init_zobrist_keys();
      table_.init_hash();
      table_.clear_hash();
      table_.set_age(0);
      write_text("uciok \n");
      break;
    case Command::SETOPTION: {
      // Only the low 16 bits count: 65536 leaves the table alone, -1 is 65535.
      const u16 megabytes = static_cast<u16>(parse_hash_option(line));
      if (megabytes != 0) {
        table_.resize_hash(megabytes);
        table_.clear_hash();
      }
      break;
    }
    case Command::ISREADY:
      write_text("readyok \n");
      write_text("\n");
      break;
    case Command::POSITION:
      clear_bitboard(pos_.record());
      position_command(pos_, game_, line);
      break;
    case Command::GO: go_command(line); break;
    case Command::QUIT: table_.free_hash(); std::exit(1);
    case Command::UNKNOWN: write_text("WARNING ! Unknown command\n"); break;
  }
}

void Engine::go_command(const std::string& line) {
  const i64 arrived = wall_time_us();
  GoParams params;
  reset_go_params(params);
  parse_go_parameters(line, params);
  if (!names_a_limit(params)) terminate("Zelkor: illegal go command. I am terminated.\n");
  const SearchLimits limits = compute_time_budget(params, pos_.side_to_move(), game_.moves_played(), arrived);
  table_.next_hash_age();
  iterative_deepening(*search_, limits);
}

int Engine::command_loop() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  while (input_.read_line(line_buffer_.get())) {
    const std::string line(line_buffer_.get());  // stops at the first NUL byte
    run_line(line);
  }
  return 0;
}

i64 Engine::processor_time_us() { return ::processor_time_us(); }
i64 Engine::wall_time_us() { return ::wall_time_us(); }

InputEvent Engine::poll_input() {
  if (!StdinInput::input_waiting()) return InputEvent::NOTHING;
  if (!input_.read_line(poll_buffer_.get())) return InputEvent::END_OF_INPUT;
  if (std::strcmp(poll_buffer_.get(), "quit") == 0) terminate("Zelkor: quit command. I am terminated.\n");
  if (std::strcmp(poll_buffer_.get(), "stop") == 0) return InputEvent::STOP;
  return InputEvent::NOTHING;
}

void Engine::search_started() { deepening_log_.open("_TEST_DEEPENING.txt", std::ios::app); }
void Engine::search_finished() { deepening_log_.close(); }

void Engine::diagnostic(std::string_view text) { write_text(text); }
