// libFuzzer target for the command line handling, in both modes. The
// default mode: the input is split into lines as standard input would be,
// and each line is classified, parsed for its Hash value and dispatched when
// its command stays inside the process. The standard mode: the same input
// read as that mode reads it (an over-long line skipped, not the end), its
// numbers, option values and "go" limits checked against the rules, and
// every line that starts no search dispatched and its answer checked.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hash/hash_table.h"
#include "standard_checks.h"
#include "uci/engine.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/parse.h"
#include "uci/tokens.h"

namespace {

// Tables larger than this are not allocated, to keep each run small and fast.
constexpr i32 MAX_HASH_MB = 64;

char buffer[LINE_BUFFER_SIZE];
char* output_data = nullptr;
std::size_t output_size = 0;

// The C library's 64-bit conversion clipped to 32 bits, as an oracle.
i32 reference_decimal(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<i32>(value);
}

// The same oracle for the standard mode's whole numbers: an optional sign
// and at least one digit, nothing else.
std::optional<i32> reference_whole_number(std::string_view word) {
  const std::size_t sign = !word.empty() && (word[0] == '+' || word[0] == '-');
  if (word.size() == sign) return std::nullopt;
  for (std::size_t i = sign; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
  return reference_decimal(std::string(word).c_str());
}

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "line fuzzer: %s", what);
  if (!detail.empty()) std::fprintf(stderr, " [%.300s]", std::string(detail).c_str());
  std::fprintf(stderr, "\n");
  std::abort();
}

void check(bool condition, const char* what, std::string_view detail = {}) {
  if (!condition) fail(what, detail);
}

// What the engine wrote since the last call; the capture starts again empty.
std::string take_output() {
  std::fflush(stdout);
  std::string text(output_data, output_size);
  std::fseek(stdout, 0, SEEK_SET);
  return text;
}

Engine& engine() {
  static Engine instance;
  return instance;
}

Engine& standard_engine() {
  static Engine instance(true);
  return instance;
}

void default_mode(const std::uint8_t* data, std::size_t size) {
  MemoryByteSource source{data, size};
  LineReader reader;
  while (reader.read_line(source, buffer)) {
    const std::string line(buffer);
    check(line.size() <= LINE_LIMIT - 1, "line longer than the limit");
    check(parse_decimal(line.c_str()) == reference_decimal(line.c_str()), "decimal conversion");

    const Command command = classify_command(line);
    switch (command) {
      case Command::POSITION:  // parsers of their own
      case Command::GO:
      case Command::QUIT:  // ends the process
        continue;
      case Command::SETOPTION: {
        const std::size_t found = line.find("Hash value");
        if (found != std::string::npos && found + 11 <= line.size())
          check(parse_hash_option(line) == reference_decimal(line.c_str() + found + 11), "Hash value conversion");
        const u16 megabytes = static_cast<u16>(parse_hash_option(line));
        const u64 records = hash_record_count(megabytes);
        check((records & (records - 1)) == 0 && records >= 32768 && records <= 33554432, "record count");
        if (megabytes > MAX_HASH_MB) continue;
        break;
      }
      default: break;
    }
    engine().run_command(command, line);
    check(engine().table().allocated(), "table lost");
    take_output();  // the protocol tests compare the replies
  }
}

// The standard mode's reading, by hand: lines end at '\n' (a last one
// without it still counts), and one longer than LINE_LIMIT - 1 characters
// is skipped whole and said to be too long.
struct Piece {
  bool too_long;
  std::string_view text;
};
std::vector<Piece> standard_pieces(std::string_view input) {
  std::vector<Piece> pieces;
  for (const std::string_view line : standard_checks::lines_of(input))
    pieces.push_back({line.size() > static_cast<std::size_t>(LINE_LIMIT - 1), line});
  return pieces;
}

// A "go" read by the standard mode's rules, for either side to move: the
// depth is the one given, brought into 1 to the cap; a depth or a mate
// distance is the limit; otherwise "infinite", the move time, the clock of
// the side to move (the whole move within it, none when it is zero or
// less), the node count, the other side's clock (answer at once) and at
// last "until stop", said of a line that gives only movestogo or increments.
void check_standard_go(const std::string& line) {
  const StandardGo go = read_standard_go(line);
  for (const Side side : {WHITE, BLACK}) {
    std::string note;
    const SearchLimits limits = standard_limits(go, side, 40, 0, note);
    const std::optional<i32> own = side == WHITE ? go.wtime : go.btime, other = side == WHITE ? go.btime : go.wtime;
    const auto seconds = [](i32 ms) { return std::max(ms, 0) / 1000.0; };
    check(limits.depth >= 1 && limits.depth <= NO_DEPTH_LIMIT, "go: depth outside 1 to the cap", line);
    check(limits.ponder == go.ponder, "go: ponder not as given", line);
    check(!limits.deadline || *limits.deadline >= 0, "go: negative deadline", line);
    if (go.nodes) check(limits.node_limit >= 1, "go: nodes given but no node limit", line);
    if (go.depth) {
      const u8 depth = static_cast<u8>(std::clamp<i32>(*go.depth, 1, NO_DEPTH_LIMIT));
      check(go.mate ? limits.depth <= depth : limits.depth == depth, "go: depth not the one given", line);
    }
    if (go.depth || go.mate) continue;
    if (go.infinite) {
      check(limits.stop_at_end_of_input, "go infinite: not until stop", line);
    } else if (go.movetime) {
      check(limits.deadline && *limits.deadline <= seconds(*go.movetime), "go movetime: beyond the time", line);
    } else if (own) {
      check(limits.deadline && *limits.deadline <= seconds(*own), "go: the move may outlast the clock", line);
    } else if (go.nodes) {
      check(!limits.stop_at_end_of_input && !limits.deadline, "go nodes: another limit", line);
    } else if (other) {
      check(limits.deadline && *limits.deadline == 0 && !note.empty(), "go: no clock of its own, not at once", line);
    } else {
      check(limits.stop_at_end_of_input, "go without a limit: not until stop", line);
      check(!(go.movestogo || go.winc || go.binc) || !note.empty(), "go: a limit that is none, not said", line);
    }
  }
}

// A "setoption" the standard mode accepts for a spin option takes the whole
// number given, clamped into the option's range, and says so when clamped.
// Whether the line may be carried out (its table is small).
bool check_standard_setoption(const std::string& line) {
  const OptionSetting s = read_setoption(line, OptionValues{});
  if (!s.refusal.empty()) {
    check(s.note.empty(), "setoption: refused and mended", line);
    return true;
  }
  check(s.option != nullptr, "setoption: accepted without an option", line);
  if (s.option->type != OptionType::SPIN) return true;
  const std::vector<std::string_view> words = split_words(line);
  const std::optional<i32> given = reference_whole_number(words.back());
  check(given.has_value(), "setoption: a spin value that is no whole number", line);
  check(s.value == std::clamp(*given, s.option->min, s.option->max), "setoption: not the value given, clamped", line);
  check(s.note.empty() == (s.value == *given), "setoption: clamping not said, or said without cause", line);
  return s.option->id != OptionId::HASH || s.value <= MAX_HASH_MB;
}

void standard_mode(const std::uint8_t* data, std::size_t size) {
  using namespace standard_checks;
  Engine& standard = standard_engine();
  standard.run_line("uci");  // the table and options as at the start
  take_output();
  MemoryByteSource source{data, size};
  LineReader reader;
  for (const Piece& piece : standard_pieces(std::string_view(reinterpret_cast<const char*>(data), size))) {
    const LineStatus status = reader.read(source, buffer, true);
    if (piece.too_long) {
      check(status == LineStatus::TOO_LONG, "over-long line not skipped as too long");
      continue;
    }
    check(status == LineStatus::LINE, "line not read as one", piece.text.substr(0, 80));
    check(std::memcmp(buffer, piece.text.data(), piece.text.size()) == 0 && buffer[piece.text.size()] == '\0',
          "line read with other bytes", piece.text.substr(0, 80));
    const std::string line = as_read(piece.text);
    for (const std::string_view word : split_words(line))
      check(whole_number(word) == reference_whole_number(word), "whole number conversion", word);

    const std::string_view word = first_word(line);
    if (word == "quit") continue;  // ends the process
    if (word == "go") {            // would search
      check_standard_go(line);
      continue;
    }
    if (word == "setoption" && !check_standard_setoption(line)) continue;
    standard.run_line(line);
    check(standard.table().allocated(), "table lost");
    const std::string out = take_output();
    const std::string fault = reply_fault(word, out);
    check(fault.empty(), fault.c_str(), out);
    if (word == "position" && !starts_with(out, "info string position refused: ")) {
      const std::string unplayable = playable_fault(standard.position());
      check(unplayable.empty(), "accepted position that cannot be played", unplayable);
    }
  }
  check(reader.read(source, buffer, true) == LineStatus::END, "input read past its end");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The replies are captured in memory.
  FILE* capture = open_memstream(&output_data, &output_size);
  if (!capture) std::abort();
  stdout = capture;
  engine().table().init_hash();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  default_mode(data, size);
  standard_mode(data, size);
  return 0;
}
