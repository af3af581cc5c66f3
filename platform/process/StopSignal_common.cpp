#include "platform/process/StopSignal.h"

#include <atomic>

namespace lanvista::process {

namespace {

// Lock-free, so a signal handler may set it.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

bool StopRequested()
{
    return g_stopRequested.load();
}

void RequestStop()
{
    g_stopRequested.store(true);
}

void ClearStopRequest()
{
    g_stopRequested.store(false);
}

}  // namespace lanvista::process
