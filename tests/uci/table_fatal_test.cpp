// A table operation that cannot go on: the engine writes the table's
// message and a line end, and the process ends with status 1.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "hash/hash_table.h"
#include "uci/engine.h"

namespace {

// The engine writes the message and a line end, and the process ends with status 1.
TEST(HashFatal, EngineWritesTheMessageAndExits) {
  const ChildResult result = run_in_child([] {
    Engine engine;
    engine.run_line("position startpos");  // keys and the default table, silently
    engine.table().free_hash();
    engine.run_line("setoption name Hash value 16");
  });
  EXPECT_EQ(result.output, "\xee\xf1\xe2\xee\xe1\xee\xe6\xe4\xe0\xf2\xfc \xed\xe5\xf7\xe5\xe3\xee \n");
  EXPECT_EQ(result.exit_status, 1);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a failed allocation must return null, as it does
// without it, instead of aborting the test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

TEST(HashFatal, FailedAllocationSaysThereIsNoMemory) {
  // "памяти нет " in Windows-1251.
  const std::string no_memory = "\xef\xe0\xec\xff\xf2\xe8 \xed\xe5\xf2 ";
  const ChildResult result = run_in_child([] {
    Engine engine;
    engine.run_line("position startpos");  // keys and the default table, silently
    Hash table;
    table.init_hash();
    // Leave room for much less than the 768 MB of a 1024 MB table.
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (rlim_t{64} << 20);
    const rlimit address_space{limit, limit};
    setrlimit(RLIMIT_AS, &address_space);
    try {
      table.resize_hash(1024);
    } catch (const TableFatal& fatal) {
      std::printf("thrown: %s|", fatal.message);
    }
    engine.run_line("setoption name Hash value 1024");
  });
  EXPECT_EQ(result.output, "thrown: " + no_memory + "|" + no_memory + "\n");
  EXPECT_EQ(result.exit_status, 1);
}

}  // namespace
