/*
 * Implements the socket layer over POSIX sockets and reports failures the Winsock way: the errno
 * is mapped by WsaErrorFromErrno, stored with WSASetLastError, and SOCKET_ERROR or false is
 * returned. Most calls first ask the test seam (Injected) whether to fail with an armed errno,
 * before the kernel is touched. Interruptible calls go through Repeated, which retries on EINTR.
 * Datagram sockets get IP_PKTINFO when opened. SendBytesThrough then uses it to choose an adapter
 * for each datagram, and ReceiveBytes uses it through ReceiveMessage to report where a datagram
 * arrived.
 */
#include "platform/sockets/SocketCalls.h"

#include "platform/sockets/DatagramArrival_posix.h"
#include "platform/sockets/InjectedFault.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lanvista::sockets {

namespace {

// ---------------------------------------------------------------------------------------
// The one retry of an interrupted call and the one way a failure is reported

template <class Call>
auto Repeated(Call call)
{
    // The call is repeated only while it fails with EINTR. Any other result comes back at once
    // with errno as that call left it, and Succeeded or Count then read that errno.
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

// Callers that return bool discard SOCKET_ERROR with the comma operator, as in "Failed(error),
// false".
int Failed(int err)
{
    WSASetLastError(WsaErrorFromErrno(err));
    return SOCKET_ERROR;
}

// This is for calls that return 0 on success; any other result records errno.
bool Succeeded(int result)
{
    if (result == 0)
        return true;
    Failed(errno);
    return false;
}

// A count of 0 or more passes through unchanged, and a negative one records errno.
int Count(ssize_t result)
{
    return result < 0 ? Failed(errno) : static_cast<int>(result);
}

// A send that the test seam answers: failure, or 0 bytes sent for error 0.
int InjectedSend(int error)
{
    return error == 0 ? 0 : Failed(error);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sockets

SOCKET OpenSocket(int type)
{
    int error = 0;
    // A fault armed for Open fails here with its errno, before any descriptor exists.
    if (Injected(SocketCall::Open, error))
        return Failed(error);
    // The nonblocking and close-on-exec flags are set as the descriptor is created, not in a later
    // step.
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Failed(errno);
    // Noted from the start: the kernel attaches it to a datagram as it is queued.
    const int on = 1;
    // The setsockopt result is not checked, and stream sockets never get the option.
    if (type == SOCK_DGRAM)
        ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    return fd;
}

void CloseSocket(SOCKET s)
{
    ::close(s);
}

bool BindSocket(SOCKET s, const sockaddr_in& address)
{
    return Succeeded(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

bool SetSocketOption(SOCKET s, int level, int name, const void* value, int length)
{
    int error = 0;
    if (Injected(SocketCall::SetOption, error))
        return Failed(error), false;
    return Succeeded(::setsockopt(s, level, name, value, static_cast<socklen_t>(length)));
}

bool GetSocketOption(SOCKET s, int level, int name, void* value, int& length)
{
    int error = 0;
    if (Injected(SocketCall::GetOption, error))
        return Failed(error), false;
    // getsockopt may shrink size to the option's real length, and that is written back to length
    // only on success.
    socklen_t size = static_cast<socklen_t>(length);
    if (!Succeeded(::getsockopt(s, level, name, value, &size)))
        return false;
    length = static_cast<int>(size);
    return true;
}

int PendingError(SOCKET s)
{
    // Reading SO_ERROR also clears the socket's pending error. If getsockopt itself fails, its
    // errno is reported instead, and 0 stays 0 without mapping.
    int err = 0;
    socklen_t length = sizeof err;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &length) != 0)
        err = errno;
    return err == 0 ? 0 : WsaErrorFromErrno(err);
}

bool BindToAdapter(SOCKET s, unsigned adapterIndex)
{
    int error = 0;
    if (Injected(SocketCall::BindToAdapter, error))
        return Failed(error), false;
    char name[IF_NAMESIZE] = {};
    // An index with no interface fails here, before any option is set.
    if (::if_indextoname(adapterIndex, name) == nullptr)
        return Failed(errno), false;
    // The device name is passed without its terminating zero.
    return Succeeded(::setsockopt(s, SOL_SOCKET, SO_BINDTODEVICE, name, static_cast<socklen_t>(std::strlen(name))));
}

bool ConnectSocket(SOCKET s, const sockaddr_in& address)
{
    int error = 0;
    if (Injected(SocketCall::Connect, error))
        return Failed(error), false;
    // On a nonblocking socket, connect usually fails with EINPROGRESS, and that is reported as a
    // failure. The outcome can be read later through PendingError once the socket is writable.
    return Succeeded(
        Repeated([&] { return ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address); }));
}

bool ListenOn(SOCKET s, int backlog)
{
    return Succeeded(::listen(s, backlog));
}

SOCKET AcceptConnection(SOCKET s)
{
    // The accepted socket gets the same nonblocking and close-on-exec flags as OpenSocket; the
    // peer address is not asked for.
    const int fd = Repeated([&] { return ::accept4(s, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); });
    return fd < 0 ? Failed(errno) : fd;
}

bool ShutDownSocket(SOCKET s, int how)
{
    // SD_RECEIVE, SD_SEND and SD_BOTH map to SHUT_RD, SHUT_WR and SHUT_RDWR. Any other value fails
    // with EINVAL and shutdown is never called.
    const int direction = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : how == SD_BOTH ? SHUT_RDWR : -1;
    if (direction < 0)
        return Failed(EINVAL), false;
    return Succeeded(::shutdown(s, direction));
}

bool SocketName(SOCKET s, sockaddr_in& address)
{
    // The address is cleared first, so a failure leaves it zeroed.
    address = {};
    socklen_t length = sizeof address;
    return Succeeded(::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length));
}

// ---------------------------------------------------------------------------------------
// Sending and receiving

int SendBytes(SOCKET s, const void* data, int length, int flags)
{
    int error = 0;
    if (Injected(SocketCall::Send, error))
        return InjectedSend(error);
    // MSG_NOSIGNAL makes a send to a peer that has closed fail with EPIPE instead of raising
    // SIGPIPE, which ends the process by default.
    return Count(Repeated([&] { return ::send(s, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL); }));
}

int SendBytesTo(SOCKET s, const void* data, int length, int flags, const sockaddr* to, int toLength)
{
    int error = 0;
    if (Injected(SocketCall::SendTo, error))
        return InjectedSend(error);
    return Count(Repeated([&] {
        return ::sendto(s, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL, to, static_cast<socklen_t>(toLength));
    }));
}

int SendBytesThrough(SOCKET s, const void* data, int length, int flags, const sockaddr_in& to,
                     const NetworkAdapter& adapter)
{
    int error = 0;
    if (Injected(SocketCall::SendTo, error))
        return InjectedSend(error);

    // IP_PKTINFO picks the way out and the source per datagram, which needs no privilege
    // (binding to a device would), so the one socket on its port serves every adapter.
    sockaddr_in destination = to;
    // sendmsg only reads the bytes, but iovec holds a non-const pointer.
    iovec bytes{const_cast<void*>(data), static_cast<size_t>(length)};
    // The buffer is zeroed and sized and aligned for exactly one in_pktinfo message.
    // msg_controllen is therefore large enough for CMSG_FIRSTHDR to return a header.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &destination;
    message.msg_namelen = sizeof destination;
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(adapter.index);
    info.ipi_spec_dst = adapter.address;
    // The data is copied in with memcpy because CMSG_DATA need not be aligned for in_pktinfo.
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return Count(Repeated([&] { return ::sendmsg(s, &message, flags | MSG_NOSIGNAL); }));
}

namespace {

// recvmsg with the sender and IP_PKTINFO's account of the arrival.
ssize_t ReceiveMessage(SOCKET s, void* buffer, size_t size, int flags, sockaddr_in* from, DatagramArrival& arrival)
{
    sockaddr_in sender{};
    iovec bytes{buffer, size};
    // The buffer is left unzeroed because the kernel writes the control messages and sets
    // msg_controllen.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // The arrival is cleared first, so a failed receive leaves it empty.
    arrival = {};
    const ssize_t n = Repeated([&] { return ::recvmsg(s, &message, flags); });
    if (n < 0)
        return n;
    if (from)
        *from = message.msg_namelen >= sizeof sender ? sender : sockaddr_in{};
    arrival = ArrivalOf(message);
    return n;
}

}  // namespace

int ReceiveBytes(SOCKET s, void* buffer, int length, int flags, bool datagram, sockaddr_in* from,
                 DatagramArrival* arrival)
{
    int error = 0;
    // The arrival is cleared even when an injected fault ends the call.
    if (arrival)
        *arrival = {};
    if (Injected(SocketCall::Receive, error))
        return Failed(error);
    // MSG_TRUNC reports a datagram's whole length, so one cut short can be told.
    const int allFlags = flags | (datagram ? MSG_TRUNC : 0);
    const auto size = static_cast<size_t>(length);
    ssize_t n;
    // A caller that wants the arrival gets recvmsg, one that wants only the sender gets recvfrom,
    // and otherwise plain recv is used.
    if (arrival) {
        n = ReceiveMessage(s, buffer, size, allFlags, from, *arrival);
    } else if (from) {
        *from = {};
        socklen_t fromLength = sizeof *from;
        n = Repeated([&] { return ::recvfrom(s, buffer, size, allFlags, reinterpret_cast<sockaddr*>(from), &fromLength); });
    } else {
        n = Repeated([&] { return ::recv(s, buffer, size, allFlags); });
    }
    if (n < 0)
        return Failed(errno);
    // For example, a 1500-byte datagram read into a 1024-byte buffer returns n = 1500. The buffer
    // holds the first 1024 bytes and the sender is filled in, but the call fails with WSAEMSGSIZE.
    if (datagram && n > length) {
        WSASetLastError(WSAEMSGSIZE);
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

short ReadyNow(SOCKET s, short events)
{
    pollfd probe{s, events, 0};
    // With a timeout of 0, poll returns at once. Masking with the asked events means POLLERR or
    // POLLHUP alone gives 0, and a poll failure also gives 0.
    return ::poll(&probe, 1, 0) > 0 ? static_cast<short>(probe.revents & events) : 0;
}

void WaitReady(SOCKET s, short events)
{
    pollfd probe{s, events, 0};
    // The wait has no time limit, and its result is ignored: a poll failure returns just as
    // readiness would.
    Repeated([&] { return ::poll(&probe, 1, -1); });
}

int WaitReadyFor(SOCKET s, short events, int milliseconds)
{
    pollfd probe{s, events, 0};
    // A timeout gives 0, a poll failure gives SOCKET_ERROR, and otherwise the ready events are
    // returned.
    const int n = Repeated([&] { return ::poll(&probe, 1, milliseconds); });
    if (n <= 0)
        return n < 0 ? Failed(errno) : 0;
    // An error, hang-up or invalid descriptor counts as every asked event being ready, so the
    // caller's next call returns the failure instead of waiting. For example, asking for POLLOUT
    // after a refused connect returns POLLOUT, and PendingError then reports the refusal.
    return (probe.revents & (POLLERR | POLLHUP | POLLNVAL)) ? events : probe.revents & events;
}

// ---------------------------------------------------------------------------------------
// Adapters

std::vector<NetworkAdapter> BroadcastAdaptersIn(const ifaddrs* list, unsigned (*indexOf)(const char*))
{
    // An interface must be up, running and able to broadcast, and loopback interfaces are left
    // out.
    constexpr unsigned kWanted = IFF_UP | IFF_RUNNING | IFF_BROADCAST;
    std::vector<NetworkAdapter> adapters;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name)
            continue;
        if ((entry->ifa_flags & kWanted) != kWanted || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        // The index lookup comes in as a parameter; an index of 0 means no usable index.
        const unsigned index = indexOf(entry->ifa_name);
        if (index == 0)
            continue;
        // One datagram per wire: further addresses of an interface add nothing.
        bool known = false;
        // The first IPv4 address listed for an interface index is the one kept.
        for (const NetworkAdapter& adapter : adapters)
            known = known || adapter.index == index;
        if (known)
            continue;
        NetworkAdapter adapter;
        adapter.name = entry->ifa_name;
        adapter.index = index;
        // The cast is sound because the family was checked to be AF_INET above.
        adapter.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

std::vector<NetworkAdapter> BroadcastAdapters()
{
    ifaddrs* list = nullptr;
    // If getifaddrs fails, the list is empty and no error is recorded.
    if (::getifaddrs(&list) != 0)
        return {};
    // The list is freed only after BroadcastAdaptersIn has built its result from it.
    std::vector<NetworkAdapter> adapters = BroadcastAdaptersIn(list, &::if_nametoindex);
    ::freeifaddrs(list);
    return adapters;
}

}  // namespace lanvista::sockets
