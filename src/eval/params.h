// The evaluation's numbers, in centipawns unless said otherwise.
#pragma once

namespace eval_params {

// Opponent material at or below this puts a side's king and pawns on the endgame tables.
inline constexpr int ENDGAME_MATERIAL = 1800;
// A rook on the king's wing corner squares beside a castled-looking king.
inline constexpr int TRAPPED_ROOK = 50;
// Each of the three shelter squares in front of a middlegame king without an own pawn.
inline constexpr int MISSING_SHELTER_PAWN = 20;
// A pawn with no opposing pawn ahead on its file, and again for each such neighbouring file.
inline constexpr int FREE_FILE = 10;
// A file holding two or more pawns of one side.
inline constexpr int DOUBLED_PAWNS = 10;
// Free neighbouring files (an edge counts as one) that make a free pawn passed.
inline constexpr int PASSED_FREE_FILES = 2;
// The pawn cache holds 2^this entries of pawn terms.
inline constexpr int PAWN_CACHE_INDEX_BITS = 12;

}  // namespace eval_params
