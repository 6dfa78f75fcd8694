// libFuzzer target for the command line handling: the input is split into
// lines as standard input would be, and each line is classified, parsed for
// its Hash value and dispatched when its command stays inside the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hash/hash_table.h"
#include "uci/engine.h"
#include "uci/input.h"
#include "uci/parse.h"

namespace {

// The C library's 64-bit conversion clipped to 32 bits, as an oracle.
i32 reference_decimal(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<i32>(value);
}

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "line fuzzer: %s\n", what);
  std::abort();
}

char buffer[LINE_BUFFER_SIZE];

Engine& engine() {
  static Engine instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The replies are not examined here; the protocol tests compare them.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  engine().table().init_hash();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
        if (megabytes > 64) continue;  // keep each run small and fast
        break;
      }
      default: break;
    }
    engine().run_command(command, line);
    check(engine().table().allocated(), "table lost");
  }
  return 0;
}
