#pragma once
// A program run as a shell runs it: spawned and exec'd, so that loading, dynamic linking and
// static start-up are in its CPU time as they are in a real run. The search benchmarks run
// both the tool and the bare receiver this way, so that a ratio of the two compares like
// with like.

#include <string>
#include <vector>

struct ProcessUsage {
    int exitCode = -1;         // -1 when it could not start or did not exit by itself
    double cpuSeconds = 0;     // user + kernel, from exec to exit
    double systemSeconds = 0;  // of cpuSeconds, in the kernel
    long pageFaults = 0;       // minor ones, as getrusage counts them
};

/// Runs arguments[0] (a path) with the rest as its arguments, its standard output on
/// outputFd, and waits for its exit.
ProcessUsage RunProcess(const std::vector<std::string>& arguments, int outputFd);
