// Program entry: the whole life of the engine is its command loop.
#include <cstring>

#include "uci/engine.h"

int main(int argc, char** argv) {
  // One argument, --standard-uci, switches to the protocol document's UCI.
  const bool standard_uci = argc == 2 && std::strcmp(argv[1], "--standard-uci") == 0;
  static Engine engine(standard_uci);
  return engine.command_loop();
}
