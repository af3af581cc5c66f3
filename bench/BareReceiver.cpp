#include "bench/BareReceiver.h"

#include "link/Datagram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBatch = 256;
constexpr std::size_t kDatagramBytes = 2048;

struct ChildReport {
    long replies = 0;
    double lastReplySeconds = 0;
};

ChildReport Receive(std::uint16_t udpPort, int expected, double seconds)
{
    ChildReport report;
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    int buffer = 64 << 20;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return report;
    std::vector<char> storage(static_cast<std::size_t>(kBatch) * kDatagramBytes);
    std::array<iovec, kBatch> parts{};
    std::array<mmsghdr, kBatch> messages{};
    for (int i = 0; i < kBatch; ++i) {
        parts[i] = {storage.data() + static_cast<std::size_t>(i) * kDatagramBytes, kDatagramBytes};
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    sockaddr_in device{};
    device.sin_family = AF_INET;
    device.sin_port = htons(udpPort);
    device.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = BuildSearchRequest({}, 1);
    const auto sent = std::chrono::steady_clock::now();
    sendto(s, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&device), sizeof device);
    pollfd wait{s, POLLIN, 0};
    while (report.replies < expected && poll(&wait, 1, static_cast<int>(seconds * 1000)) > 0) {
        const int taken = recvmmsg(s, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (taken <= 0)
            continue;
        report.replies += taken;
        report.lastReplySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    }
    close(s);
    return report;
}

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

BareRound BareReceive(std::uint16_t udpPort, int expected, double seconds)
{
    BareRound round;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return round;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const ChildReport report = Receive(udpPort, expected, seconds);
        const ssize_t written = write(pipeEnds[1], &report, sizeof report);
        _exit(written == sizeof report ? 0 : 1);
    }
    close(pipeEnds[1]);
    ChildReport report;
    const bool told = child > 0 && read(pipeEnds[0], &report, sizeof report) == sizeof report;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (child > 0)
        wait4(child, &status, 0, &usage);
    if (!told || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return round;
    round.replies = report.replies;
    round.lastReplySeconds = report.lastReplySeconds;
    round.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return round;
}
