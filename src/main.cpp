// Program entry: the whole life of the engine is its command loop.
#include "uci/command_loop.h"

int main() { return command_loop(); }
