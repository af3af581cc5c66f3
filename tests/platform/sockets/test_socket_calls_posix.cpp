// The socket calls on POSIX: the adapter list from getifaddrs and the retry of an
// interrupted wait.
#include "SocketCallsTestSupport.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <deque>
#include <string>
#include <thread>
#include <vector>

using namespace socketcallstest;

namespace {

// ---------------------------------------------------------------------------------------
// Adapter list

struct Interface {
    // One entry of the faked getifaddrs list.
    const char* name;
    int family;  // AF_INET, AF_INET6, or 0 for an entry without an address
    const char* address;
    unsigned flags;
};

// The flags an adapter needs to be listed: up, running and broadcast. The cases below drop one
// flag at a time.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING | IFF_BROADCAST;

// An interface list as getifaddrs gives it.
class InterfaceList {
public:
    // Each node holds its ifaddrs entry and its own sockaddr storage, and ifa_addr points into
    // that same node. For family 0, ifa_addr stays null from value-initialisation. A deque keeps
    // the nodes at fixed addresses as it grows, which keeps those pointers and the ifa_next links
    // valid.
    explicit InterfaceList(const std::vector<Interface>& interfaces)
    {
        for (const Interface& i : interfaces) {
            Node& node = m_nodes.emplace_back();
            node.entry.ifa_name = const_cast<char*>(i.name);
            node.entry.ifa_flags = i.flags;
            if (i.family == AF_INET) {
                node.v4.sin_family = AF_INET;
                inet_pton(AF_INET, i.address, &node.v4.sin_addr);
                node.entry.ifa_addr = reinterpret_cast<sockaddr*>(&node.v4);
            } else if (i.family == AF_INET6) {
                node.v6.sin6_family = AF_INET6;
                inet_pton(AF_INET6, i.address, &node.v6.sin6_addr);
                node.entry.ifa_addr = reinterpret_cast<sockaddr*>(&node.v6);
            }
        }
        // Nodes are linked only after all of them are placed. The last node's ifa_next stays null,
        // which ends the list.
        for (std::size_t n = 0; n + 1 < m_nodes.size(); ++n)
            m_nodes[n].entry.ifa_next = &m_nodes[n + 1].entry;
    }
    // An empty list gives null, as getifaddrs can.
    const ifaddrs* First() const { return m_nodes.empty() ? nullptr : &m_nodes.front().entry; }

private:
    struct Node {
        ifaddrs entry{};
        sockaddr_in v4{};
        sockaddr_in6 v6{};
    };
    std::deque<Node> m_nodes;  // stable addresses for the links
};

// Index by name: "eth0" 2, "wlan0" 3, "eth1" 4, "lo" 1; anything else has none.
unsigned IndexOf(const char* name)
{
    // The index lookup passed to BroadcastAdaptersIn. A result of 0, as for "usb0", makes an
    // interface count as gone.
    const std::string n = name;
    return n == "lo" ? 1 : n == "eth0" ? 2 : n == "wlan0" ? 3 : n == "eth1" ? 4 : 0;
}

struct AdapterCase {
    const char* name;
    std::vector<Interface> interfaces;
    std::vector<std::string> expected;
};

// In these rows, eth0 lacks IFF_UP and wlan0 lacks IFF_RUNNING. The IPv6 entry and the entry with
// no address are passed over. Only the first IPv4 address of an interface is kept.
const AdapterCase kAdapterCases[] = {
    {"WiredAndWireless",
     {{"eth0", AF_INET, "192.168.1.5", kUp}, {"wlan0", AF_INET, "10.0.0.7", kUp}},
     {"eth0#2=192.168.1.5", "wlan0#3=10.0.0.7"}},
    {"LoopbackIsNoAdapter", {{"lo", AF_INET, "127.0.0.1", kUp | IFF_LOOPBACK}}, {}},
    {"DownOrWithoutLinkIsSkipped",
     {{"eth0", AF_INET, "192.168.1.5", IFF_BROADCAST | IFF_RUNNING},
      {"wlan0", AF_INET, "10.0.0.7", IFF_UP | IFF_BROADCAST},
      {"eth1", AF_INET, "172.16.0.1", kUp}},
     {"eth1#4=172.16.0.1"}},
    {"PointToPointIsSkipped", {{"eth0", AF_INET, "10.8.0.2", IFF_UP | IFF_RUNNING | IFF_POINTOPOINT}}, {}},
    {"OnlyIPv4Counts",
     {{"eth0", AF_INET6, "fe80::1", kUp}, {"eth0", 0, nullptr, kUp}, {"eth0", AF_INET, "192.168.1.5", kUp}},
     {"eth0#2=192.168.1.5"}},
    {"OneDatagramPerInterface",
     {{"eth0", AF_INET, "192.168.1.5", kUp}, {"eth0", AF_INET, "192.168.2.5", kUp}},
     {"eth0#2=192.168.1.5"}},
    {"AnInterfaceGoneMeanwhileIsSkipped", {{"usb0", AF_INET, "192.168.42.1", kUp}}, {}},
};

class BroadcastAdapterList : public testing::TestWithParam<AdapterCase> {};

// Set by the signal handler and read by the peer thread, so it must be atomic.
std::atomic<bool> g_interrupted{false};

void NoteInterrupt(int)
{
    g_interrupted = true;
}

}  // namespace

TEST_P(BroadcastAdapterList, HoldsTheUpBroadcastIPv4AdaptersOncePerInterface)
{
    const AdapterCase& c = GetParam();
    const InterfaceList list(c.interfaces);
    // Described turns each adapter into "name#index=address" to compare with the row.
    EXPECT_EQ(Described(BroadcastAdaptersIn(list.First(), &IndexOf)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BroadcastAdapterList, testing::ValuesIn(kAdapterCases),
                         [](const testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

TEST(BroadcastAdapters, OfThisHostAreItsOwnAndNeverLoopback)
{
    // Checks the adapters of the real host: each index must match if_nametoindex, and no address
    // may have 127 as its first octet.
    for (const NetworkAdapter& adapter : BroadcastAdapters()) {
        SCOPED_TRACE(adapter.name);
        EXPECT_EQ(adapter.index, if_nametoindex(adapter.name.c_str()));
        EXPECT_NE(ntohl(adapter.address.s_addr) >> 24, 127u);
    }
}

// The wait is interrupted by a signal before the datagram comes; it must go on waiting.
TEST(SocketCalls, AnInterruptedWaitGoesOnUntilTheSocketIsReady)
{
    UdpPair pair;
    struct sigaction action {};
    action.sa_handler = &NoteInterrupt;  // no SA_RESTART: the wait sees EINTR
    struct sigaction previous {};
    // The previous action is kept so that it can be restored after the peer thread has stopped
    // signalling.
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    g_interrupted = false;
    // The signal is aimed at this thread, so it interrupts the wait and not some other thread.
    const pthread_t waiter = pthread_self();
    std::thread peer([&] {
        // Signals go on for a while after the first is handled, so some reach the wait.
        for (int sent = 0; sent < 50 || !g_interrupted; ++sent) {
            pthread_kill(waiter, SIGUSR1);
            usleep(1000);
        }
        const sockaddr_in to = pair.to;
        SendBytesTo(pair.sender, "late", 4, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    });
    // WaitReady must retry after EINTR. ReadyNow then polls without waiting, so it shows POLLIN
    // only if the datagram had arrived when the wait ended.
    WaitReady(pair.receiver, POLLIN);
    const short ready = ReadyNow(pair.receiver, POLLIN);
    // The thread is joined before the old action comes back. SIGUSR1's default action ends the
    // process, so a signal still in flight must not meet it.
    peer.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(g_interrupted);
    EXPECT_EQ(ready, POLLIN) << "the wait ended before the datagram came";
}
