// The command loop and its dispatch table.
#include "uci/command_loop.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "board/fen.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/parse.h"

namespace {

void write_text(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Only the start is compared: "go depth 5" begins with "go", while a line shorter than the word
// never matches.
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

// The table is tried from the top and the first hit wins, so a word must stand before any shorter
// word it begins with. An empty line matches no entry and is UNKNOWN.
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
  // In "setoption name Hash value 64" the key is found at 15, so start is 15 + 10 + 1 = 26, where
  // 64 begins. Equality passes because substr accepts a position equal to the size and gives an
  // empty text, read as 0; a position beyond it would throw.
  if (start > line.size()) return 0;
  return parse_decimal(std::string_view(line).substr(start));
}

void run_command(Command command, const std::string& line) {
  switch (command) {
    case Command::UCINEWGAME:
      hash_table.hash_age = 0;
      hash_table.clear_hash();
      break;
    case Command::UCI:
      write_text("id name Zelkor_j4_2_Beta_16_1_2011_JA\n");
      write_text("id author Pelloran Tamisk\n");
      write_text("option name Hash type spin default 1 min 1 max 1024\n");
      // Keys and table are set up before "uciok" goes out, so the interface is told to go on only
      // once that work is done.
      init_zobrist_keys();
      hash_table.init_hash();
      hash_table.clear_hash();
      hash_table.hash_age = 0;
      write_text("uciok \n");
      break;
    case Command::SETOPTION: {
      // Only the low 16 bits count: 65536 leaves the table alone, -1 is 65535.
      const u16 megabytes = static_cast<u16>(parse_hash_option(line));
      if (megabytes != 0) {
        // Clearing comes after the resize, so that it works on the table at its new size.
        hash_table.resize_hash(megabytes);
        hash_table.clear_hash();
      }
      break;
    }
    case Command::ISREADY:
      write_text("readyok \n");
      write_text("\n");
      break;
    case Command::POSITION:
      clear_bitboard(bitboard);
      position_command(line);
      break;
    case Command::GO:
      go_command(line);
      break;
    case Command::QUIT:
      hash_table.free_hash();
      std::exit(1);
    case Command::UNKNOWN:
      write_text("WARNING ! Unknown command\n");
      break;
  }
}

int command_loop() {
  // Without stream buffers each write goes out at once, so the replies here need no fflush.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  while (read_line(line_buffer)) {
    const std::string line(line_buffer);  // stops at the first NUL byte
    run_command(classify_command(line), line);
  }
  return 0;
}
