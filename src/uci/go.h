// The "go" command: search parameters, time budget and the search itself.
#pragma once

#include <string>

void go_command(const std::string& line);
