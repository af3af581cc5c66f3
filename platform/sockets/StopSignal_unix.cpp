/*
 * While a StopOnSignal object lives, SIGINT and SIGTERM call RequestStop. The constructor saves
 * the earlier actions in file-level globals, and the destructor restores them.
 */
#include "platform/sockets/StopSignal.h"

#include <csignal>

namespace lanvista::sockets {

namespace {

struct sigaction g_previousInterrupt {};
struct sigaction g_previousTerminate {};

extern "C" void OnStopSignal(int)
{
    RequestStop();
}

} // namespace

StopOnSignal::StopOnSignal()
{
    // sa_flags stays 0, so no SA_RESTART is set.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &g_previousInterrupt);
    ::sigaction(SIGTERM, &action, &g_previousTerminate);
}

StopOnSignal::~StopOnSignal()
{
    ::sigaction(SIGINT, &g_previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &g_previousTerminate, nullptr);
}

}  // namespace lanvista::sockets
