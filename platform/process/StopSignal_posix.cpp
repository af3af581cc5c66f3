#include "platform/process/StopSignal.h"

#include <csignal>

namespace lanvista::process {

namespace {

struct sigaction g_previousInterrupt {};
struct sigaction g_previousTerminate {};

extern "C" void OnStopSignal(int)
{
    RequestStop();
}

// A signal the caller ignores stays ignored: a job a script started in the background (or
// under nohup) is not meant to stop on the terminal's Ctrl+C.
void CatchUnlessIgnored(int signal, struct sigaction& previous)
{
    ::sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

} // namespace

StopOnSignal::StopOnSignal()
{
    CatchUnlessIgnored(SIGINT, g_previousInterrupt);
    CatchUnlessIgnored(SIGTERM, g_previousTerminate);
}

StopOnSignal::~StopOnSignal()
{
    ::sigaction(SIGINT, &g_previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &g_previousTerminate, nullptr);
}

}  // namespace lanvista::process
