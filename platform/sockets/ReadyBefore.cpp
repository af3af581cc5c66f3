#include "platform/sockets/ReadyBefore.h"

#include "platform/process/StopSignal.h"
#include "platform/sockets/SocketCalls.h"

#include <algorithm>

namespace lanvista::sockets {

namespace {

// How soon a wait notices a stop asked for: a console's Ctrl+C interrupts no wait on
// Windows, so the waits look in slices.
constexpr long long kStopSliceMs = 100;

} // namespace

short ReadyBefore(SOCKET s, short events, std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    // The time left is taken afresh before each wait: a wait the system ends early (a
    // signal, a coarse clock) goes on for what remains, unless a stop was asked for.
    for (;;) {
        const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || process::StopRequested())
            return 0;
        const int ready = WaitReadyFor(s, events, static_cast<int>(std::min<long long>(left, kStopSliceMs)));
        if (ready == SOCKET_ERROR)
            return 0;
        if (ready != 0)
            return static_cast<short>(ready);
    }
}

}  // namespace lanvista::sockets
