#pragma once
// What the in-process benchmarks share: the thread's CPU clock, the ToolHelp walk they
// are measured against, and their start with --population=N.

#include <cstddef>
#include <memory>

class Population;

// This thread's CPU time in nanoseconds.
double threadCpuNs();

// The monotonic wall clock in nanoseconds.
double wallNs();

// Takes an option of the form <prefix>N out of the arguments; 0 when it is not there.
std::size_t takeSizeOption(int &argc, char **argv, const char *prefix);

// The ToolHelp module's full walk, through the program's binder; the processes listed.
std::size_t walkSnapshot();

// Takes --population=N out of the arguments, initialises Google Benchmark with the
// rest and starts the N idle children (none without the argument), saying so in the
// benchmark's context and on standard error when fewer fit. Call it before anything
// starts a thread. nullptr when an argument is not understood.
std::unique_ptr<Population> startBenchmarks(int &argc, char **argv);
