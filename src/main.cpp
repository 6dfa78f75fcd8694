// Program entry: the whole life of the engine is its command loop.
#include "uci/engine.h"

int main() {
  static Engine engine;
  return engine.command_loop();
}
