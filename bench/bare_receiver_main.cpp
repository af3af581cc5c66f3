// The bare receiver as a program of its own (BareReceiver.h): started and loaded as the tool
// is, it binds a UDP port on 127.0.0.1, sends one search request to the simulator, takes the
// burst in with recvmmsg into an array allocated up front, counts the replies and exits.
// Usage: bench_bare_receiver <simulator's UDP port> <replies expected> <seconds of quiet>
// Prints "<replies> <seconds from the search sent to the last reply>" on standard output.
#include "link/Datagram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBatch = 256;
constexpr std::size_t kDatagramBytes = 2048;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_bare_receiver <udp port> <expected> <seconds>\n");
        return 2;
    }
    const auto udpPort = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const long expected = std::atol(argv[2]);
    const double seconds = std::atof(argv[3]);

    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    int buffer = 64 << 20;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        std::perror("bench_bare_receiver: bind");
        return 1;
    }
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
    long replies = 0;
    double lastReplySeconds = 0;
    const auto sent = std::chrono::steady_clock::now();
    sendto(s, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&device), sizeof device);
    pollfd wait{s, POLLIN, 0};
    while (replies < expected && poll(&wait, 1, static_cast<int>(seconds * 1000)) > 0) {
        const int taken = recvmmsg(s, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (taken <= 0)
            continue;
        replies += taken;
        lastReplySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    }
    close(s);
    std::printf("%ld %.9f\n", replies, lastReplySeconds);
    return 0;
}
