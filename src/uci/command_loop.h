// The command loop: reads UCI commands one line at a time and dispatches
// them on the line's first characters.
#pragma once

#include <string>

#include "board/types.h"

enum class Command { UCINEWGAME, UCI, SETOPTION, ISREADY, POSITION, GO, QUIT, UNKNOWN };

// The first command word, in dispatch order, that the line begins with.
Command classify_command(const std::string& line);

// Carries out one command; "quit" and the table's fatal errors end the process.
void run_command(Command command, const std::string& line);

// The hash size of a "setoption" line: the number after "Hash value" and one
// separator, or 0 when the line carries none.
i32 parse_hash_option(const std::string& line);

// Runs until end of input (result 0) or "quit" (exits with status 1).
int command_loop();
