#pragma once

// Ctrl+C as a request to stop, for a command-line tool that must not leave a half-told
// story: while a StopOnSignal lives, an interrupt or a termination request does not end the
// process, it only sets StopRequested(), and every wait through ReadyBefore ends within
// moments, so the command can finish or abandon the step in flight and report.

namespace lanvista::process {

/// Catches SIGINT and SIGTERM (on Windows Ctrl+C, Ctrl+Break and the console's close) from
/// its construction to its destruction; outside that span they act as the system's defaults.
class StopOnSignal {
public:
    StopOnSignal();
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;
};

/// True once a stop was asked for since the process started (or since ClearStopRequest).
bool StopRequested();
/// Asks for a stop as a signal would.
void RequestStop();
/// Forgets a stop asked for: a process that runs several commands (a test) starts each afresh.
void ClearStopRequest();

}  // namespace lanvista::process
