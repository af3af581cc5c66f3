/*
 * Carries one download over a TCP socket. Connect binds the socket to an adapter if asked,
 * connects, and waits until the deadline if the connect is still in progress. SendAll pushes the
 * data in 64 KiB pieces and stops as soon as the device sends anything. Receive reads with the
 * same kind of deadline wait. When a stop was asked for, a wait that ends reports WSAEINTR instead
 * of WSAETIMEDOUT. The socket is closed only by the destructor.
 */
#include "cli/TcpConnection.h"

#include "platform/process/StopSignal.h"
#include "platform/sockets/ReadyBefore.h"
#include "platform/sockets/SocketCalls.h"
#include "platform/sockets/UnacknowledgedBytes.h"

#include <algorithm>

using namespace lanvista::sockets;
using lanvista::process::StopRequested;

namespace {

// Pieces small enough for a progress bar to move smoothly.
constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

TcpConnection::~TcpConnection()
{
    if (m_socket != INVALID_SOCKET)
        CloseSocket(m_socket);
}

int TcpConnection::Connect(std::uint32_t address, unsigned port, Deadline deadline, unsigned adapter)
{
    m_socket = OpenSocket(SOCK_STREAM);
    if (m_socket == INVALID_SOCKET)
        return WSAGetLastError();
    // A failed binding leaves the socket open for the destructor to close.
    if (adapter != 0 && !BindToAdapter(m_socket, adapter)) {
        m_bindingFailed = true;
        return WSAGetLastError();
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(address);
    if (ConnectSocket(m_socket, to))
        return 0;
    if (WSAGetLastError() != WSAEINPROGRESS)
        return WSAGetLastError();
    // The socket becoming writable only means the connect ended; PendingError tells whether it
    // succeeded.
    if (ReadyBefore(m_socket, POLLOUT, deadline) == 0)
        return StopRequested() ? WSAEINTR : WSAETIMEDOUT;
    return PendingError(m_socket);
}

int TcpConnection::SendAll(const unsigned char* data, std::size_t size, std::size_t& sent, double stepSeconds,
                           const std::function<void()>& progress)
{
    using namespace std::chrono;
    // Because sent is read and updated in place, a caller can resume the send from where it
    // stopped.
    while (sent < size) {
        if (StopRequested())
            return WSAEINTR;
        // A failed or ended connection counts too: the receive then tells what happened.
        if (WaitReadyFor(m_socket, POLLIN, 0) > 0)
            return kIncoming;
        const std::size_t piece = std::min(kPieceSize, size - sent);
        const int n = SendBytes(m_socket, data + sent, static_cast<int>(piece), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            progress();
            continue;
        }
        if (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK)
            return WSAGetLastError();
        // Each wait for room has its own stepSeconds window, so a transfer can take much longer
        // overall as long as every piece finds room in time.
        const auto stepEnd = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(stepSeconds));
        // Waking on POLLIN too lets the next pass return kIncoming.
        if (ReadyBefore(m_socket, POLLOUT | POLLIN, stepEnd) == 0)
            return StopRequested() ? WSAEINTR : WSAETIMEDOUT;
    }
    return 0;
}

std::size_t TcpConnection::Unacknowledged() const
{
    return UnacknowledgedBytes(m_socket);
}

int TcpConnection::Receive(char* buffer, std::size_t size, Deadline deadline)
{
    for (;;) {
        const int n = ReceiveBytes(m_socket, buffer, static_cast<int>(size), 0, false);
        // A result of 0 (the device closed its side) and any error other than WSAEWOULDBLOCK are
        // returned at once.
        if (n >= 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            return n;
        if (ReadyBefore(m_socket, POLLIN, deadline) == 0) {
            WSASetLastError(StopRequested() ? WSAEINTR : WSAETIMEDOUT);
            return SOCKET_ERROR;
        }
    }
}
