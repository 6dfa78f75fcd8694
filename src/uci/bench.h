// The bench (`zelkor bench`): "go depth N" through the engine's own command
// path on a fixed set of positions, each from an empty table. It prints
// depth, nodes and time per position, then the total time, the searches'
// processor time, the total node count (a signature every build and machine
// must reproduce) and the speed.
#pragma once

// Runs the bench in the default mode, writing the report to standard output.
// Exit status: 0, 1 when the engine wrote a diagnostic, 2 when the bench
// could not set up its scratch directory or files.
int run_bench();
