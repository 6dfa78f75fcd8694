// The search's checks of its own bookkeeping, and the deepening log file.
#pragma once

#include "board/types.h"

// Writes a line per field of saved that differs from the live position.
void compare_bitboard(const Bitboard& saved, const Bitboard& live);
// After each iteration: material and key back at their values of the "go".
void check_iteration(i32 material_difference, u64 root_key);
// After "bestmove": the key, and the played move against the root's best squares.
void Test_Deepening(u64 root_key);

void open_deepening_log();
void close_deepening_log();
