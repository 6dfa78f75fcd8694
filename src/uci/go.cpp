// The "go" command handler.
#include "uci/go.h"

void go_command(const std::string&) {}
