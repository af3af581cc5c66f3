#include "tests/support/devices/LoopbackTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Gives whole milliseconds left, never negative, for poll: 250.9 ms left gives 250, and 0.9 ms or
// a passed deadline gives 0, which ends the loops that call it.
int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

LoopbackTcp::LoopbackTcp(std::uint16_t port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) {
        // Failed with m_fd still negative: sendAll and the receive calls do nothing, and the
        // destructor closes nothing.
        m_connectError = errno;
        m_end = End::Failed;
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        m_connectError = errno;
        m_end = End::Failed;
    }
}

LoopbackTcp::~LoopbackTcp()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LoopbackTcp::sendAll(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && m_end == End::Open) {
        // No SIGPIPE when devsim has already dropped the connection.
        const ssize_t sent = ::send(m_fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return size == 0;
}

std::string LoopbackTcp::receiveSome(int timeoutMs)
{
    if (m_end != End::Open)
        return {};
    pollfd readable{m_fd, POLLIN, 0};
    // A timeout (0) and an error (-1) both return empty and leave the connection Open.
    if (::poll(&readable, 1, timeoutMs) != 1)
        return {};
    char buffer[4096];
    const ssize_t received = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (received > 0)
        return std::string(buffer, static_cast<std::size_t>(received));
    // recv gives 0 on an orderly close; ECONNRESET marks a reset, and any other error marks
    // Failed.
    if (received == 0)
        m_end = End::Closed;
    else
        m_end = errno == ECONNRESET ? End::Reset : End::Failed;
    return {};
}

std::string LoopbackTcp::receive(std::size_t count, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string bytes;
    while (bytes.size() < count && m_end == End::Open) {
        const int left = MillisecondsUntil(deadline);
        if (left == 0)
            break;
        bytes += receiveSome(left);
    }
    return bytes;
}

std::string LoopbackTcp::receiveToEnd(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string bytes;
    while (m_end == End::Open) {
        const int left = MillisecondsUntil(deadline);
        if (left == 0)
            break;
        bytes += receiveSome(left);
    }
    return bytes;
}
