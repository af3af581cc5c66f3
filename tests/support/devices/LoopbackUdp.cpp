/*
 * Wraps one UDP socket bound to an ephemeral port of 127.0.0.1. sendTo addresses any loopback
 * port. receive waits with poll for one datagram and reports the sender's port, and receiveMany
 * collects datagrams under one shared deadline. When the socket or its bind fails, m_fd stays -1
 * and isOpen() is false.
 */
#include "tests/support/devices/LoopbackUdp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// The buffer is larger than the largest UDP payload over IPv4, so recvfrom never cuts a datagram
// short.
constexpr std::size_t kReceiveBufferSize = 70000;
// Room for a burst of replies; the kernel caps it at its own limit.
constexpr int kSocketReceiveBuffer = 4 * 1024 * 1024;

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

LoopbackUdp::LoopbackUdp()
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_fd < 0)
        return;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &kSocketReceiveBuffer, sizeof kSocketReceiveBuffer);
    // Port 0 lets the kernel pick a free port.
    const sockaddr_in address = Loopback(0);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

LoopbackUdp::~LoopbackUdp()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LoopbackUdp::sendTo(std::uint16_t port, const std::string& datagram)
{
    const sockaddr_in to = Loopback(port);
    const ssize_t sent =
        ::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A datagram is sent whole or not at all, so any result short of its size, -1 included, counts
    // as failure.
    return sent == static_cast<ssize_t>(datagram.size());
}

std::optional<LoopbackUdp::Datagram> LoopbackUdp::receive(int timeoutMs)
{
    pollfd readable{m_fd, POLLIN, 0};
    if (::poll(&readable, 1, timeoutMs) != 1)
        return std::nullopt;
    std::string buffer(kReceiveBufferSize, '\0');
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t received =
        ::recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received < 0)
        return std::nullopt;
    buffer.resize(static_cast<std::size_t>(received));
    return Datagram{std::move(buffer), ntohs(from.sin_port)};
}

std::vector<LoopbackUdp::Datagram> LoopbackUdp::receiveMany(std::size_t count, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<Datagram> datagrams;
    while (datagrams.size() < count) {
        // The time left shrinks with each datagram: with count 3 and 1000 ms, two replies at 100
        // ms and no third return two datagrams after about 1000 ms. A receive that times out or
        // fails also ends the loop.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        auto datagram = receive(static_cast<int>(left));
        if (!datagram)
            break;
        datagrams.push_back(std::move(*datagram));
    }
    return datagrams;
}
