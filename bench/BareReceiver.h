#pragma once
// The baseline the search benchmarks are held against: a minimal process that does the same
// job as the tool or the dialog and nothing else: bench_bare_receiver, a program of its own,
// started as the tool is (WholeProcess.h). It binds a UDP port, sends one search request to
// the simulator, takes the burst in with recvmmsg into an array allocated up front, counts
// the replies and exits. Its figures come out of the same measures as theirs, in the same
// run, so that a ratio to it cancels the machine's own speed.

#include <cstdint>

struct BareRound {
    long replies = 0;            // datagrams taken in
    double cpuSeconds = 0;       // the process's CPU time, exec to exit (user + kernel)
    double lastReplySeconds = 0; // from the search sent to the last reply taken in
};

/// One round against a simulator on 127.0.0.1:udpPort, ended by `expected` replies or by
/// `seconds` with no more; replies 0 when the process could not run.
BareRound BareReceive(std::uint16_t udpPort, int expected, double seconds);
