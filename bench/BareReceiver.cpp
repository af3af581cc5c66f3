/*
 * Runs the bare receiver program through RunProcess with its standard output on a pipe, then reads
 * back the one line it printed and puts its two numbers and the child's CPU time into a BareRound.
 */
#include "bench/BareReceiver.h"

#include "bench/WholeProcess.h"

#include <unistd.h>

#include <cstdio>
#include <string>

BareRound BareReceive(std::uint16_t udpPort, int expected, double seconds)
{
    BareRound round;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return round;
    const ProcessUsage usage = RunProcess(
        {LANVISTA_BARE_RECEIVER, std::to_string(udpPort), std::to_string(expected), std::to_string(seconds)},
        pipeEnds[1]);
    // The child has already exited, so once this end is closed the read below returns 0 on an
    // empty pipe instead of blocking.
    close(pipeEnds[1]);
    // One short line, far below a pipe's capacity: it waits there until the exit.
    char line[128] = {};
    const ssize_t got = read(pipeEnds[0], line, sizeof line - 1);
    close(pipeEnds[0]);
    long replies = 0;
    double lastReplySeconds = 0;
    // On any failure every field stays 0.
    if (usage.exitCode != 0 || got <= 0 || std::sscanf(line, "%ld %lf", &replies, &lastReplySeconds) != 2)
        return round;
    round.replies = replies;
    round.lastReplySeconds = lastReplySeconds;
    round.cpuSeconds = usage.cpuSeconds;
    return round;
}
