// The socket calls a command-line tool makes without an event loop, on either system:
// batched receives with each datagram's arrival, waits with a deadline, adapters by name,
// the bytes a peer has not taken, the receive buffer, terminal detection.
#include "SocketCallsTestSupport.h"

#include "platform/process/Terminal.h"
#include "platform/sockets/AdapterNames.h"
#include "platform/sockets/DatagramBatch.h"
#include "platform/sockets/ReadyBefore.h"
#include "platform/sockets/ReceiveBuffer.h"
#include "platform/sockets/UnacknowledgedBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace socketcallstest;
using lanvista::process::StandardErrorIsTerminal;
using Clock = std::chrono::steady_clock;

// Each receive slot holds eight bytes, so the sixteen-byte datagram "0123456789abcdef" comes back
// cut to "01234567", which is what the test's substr(0, kRoom) expects.
constexpr int kRoom = 8;

// Receives batches until `count` datagrams have come or five seconds have passed.
std::vector<std::pair<std::string, BatchDatagram>> ReceiveAll(SOCKET s, std::size_t count)
{
    std::array<std::array<char, kRoom>, 4> rooms{};
    std::array<BatchDatagram, 4> batch{};
    std::vector<std::pair<std::string, BatchDatagram>> received;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // One deadline covers every pass, so the whole wait stays within five seconds. The loop ends
    // once enough datagrams are collected or once ReadyBefore returns 0, meaning nothing became
    // readable before the deadline.
    while (received.size() < count && ReadyBefore(s, POLLIN, deadline) != 0) {
        // Every pass clears each entry and points it back at its own room, so no size, sender or
        // arrival from an earlier pass lingers in an entry the next call leaves unfilled.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            batch[i] = {};
            batch[i].data = rooms[i].data();
            batch[i].room = kRoom;
        }
        // n is the number of entries filled, and only those are copied. A SOCKET_ERROR result (-1)
        // makes the inner loop do nothing, and the outer loop waits again.
        const int n = ReceiveDatagrams(s, batch.data(), static_cast<int>(batch.size()));
        // The bytes are copied into a string at once because the next pass refills the same rooms.
        for (int i = 0; i < n; ++i)
            received.emplace_back(std::string(batch[i].data, static_cast<std::size_t>(batch[i].size)), batch[i]);
    }
    return received;
}

TEST(ReceiveDatagrams, TakesEveryWaitingDatagramWithItsSenderAndArrivalCuttingTheLongOnes)
{
    UdpPair pair;
    // The empty third datagram still counts as one datagram, received with size 0.
    const std::vector<std::string> sent{"one", "0123456789abcdef", "", "three"};
    for (const std::string& datagram : sent)
        ASSERT_EQ(SendBytesTo(pair.sender, datagram.data(), static_cast<int>(datagram.size()), 0,
                              reinterpret_cast<const sockaddr*>(&pair.to), sizeof pair.to),
                  static_cast<int>(datagram.size()));

    // received[i] is compared with sent[i], so the datagrams must arrive in send order over
    // loopback.
    const auto received = ReceiveAll(pair.receiver, sent.size());
    ASSERT_EQ(received.size(), sent.size());
    sockaddr_in sender{};
    SocketName(pair.sender, sender);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("datagram " + std::to_string(i));
        // For "0123456789abcdef", substr(0, 8) gives "01234567"; shorter texts and "" compare
        // whole.
        EXPECT_EQ(received[i].first, sent[i].substr(0, kRoom));
        const BatchDatagram& datagram = received[i].second;
        EXPECT_EQ(datagram.from.sin_port, sender.sin_port);
        // The s_addr fields are in network order, so they go through ntohl before being compared
        // with INADDR_LOOPBACK.
        EXPECT_EQ(ntohl(datagram.from.sin_addr.s_addr), INADDR_LOOPBACK);
        EXPECT_EQ(ntohl(datagram.arrival.destination.s_addr), INADDR_LOOPBACK);
        EXPECT_EQ(datagram.arrival.interfaceIndex, LoopbackIndex());
    }

    // Nothing is left, not even the cut datagram's rest.
    std::array<char, kRoom> room{};
    BatchDatagram none;
    none.data = room.data();
    none.room = kRoom;
    // With nothing waiting, the call fails with WSAEWOULDBLOCK instead of blocking. This also
    // shows that the tail of the cut datagram was dropped and not delivered as another datagram.
    EXPECT_EQ(ReceiveDatagrams(pair.receiver, &none, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST(ReadyBefore, SaysWhatIsReadyOrNothingOnceTheDeadlineHasPassed)
{
    UdpPair pair;
    // Nothing has been sent yet, so the 50 ms deadline passes and 0 comes back; otherwise the
    // result is the ready event that was asked for.
    EXPECT_EQ(ReadyBefore(pair.receiver, POLLIN, Clock::now() + std::chrono::milliseconds(50)), 0);
    ASSERT_EQ(SendBytesTo(pair.sender, "x", 1, 0, reinterpret_cast<const sockaddr*>(&pair.to), sizeof pair.to), 1);
    EXPECT_EQ(ReadyBefore(pair.receiver, POLLIN, Clock::now() + std::chrono::seconds(5)), POLLIN);
    EXPECT_EQ(ReadyBefore(pair.sender, POLLOUT, Clock::now() + std::chrono::seconds(5)), POLLOUT);
}

TEST(AdapterNames, LeadFromIndexToNameAndBack)
{
    // The loopback index is checked along with the adapters that BroadcastAdapters lists.
    std::vector<unsigned> indexes{LoopbackIndex()};
    for (const NetworkAdapter& adapter : BroadcastAdapters()) {
        indexes.push_back(adapter.index);
        EXPECT_EQ(AdapterName(adapter.index), adapter.name) << "as the adapter list names it";
    }
    for (const unsigned index : indexes) {
        const std::string name = AdapterName(index);
        ASSERT_FALSE(name.empty()) << index;
        // Each index must survive the round trip to a name and back to the same index.
        EXPECT_EQ(AdapterIndex(name), index) << name;
    }
}

TEST(AdapterNames, NoneForWhatNoAdapterIsCalled)
{
    EXPECT_EQ(AdapterName(0), "");
    // A colon and more is no name of its own unless an address carries it as a label.
    for (const std::string& name : std::vector<std::string>{"", "lvnone1", AdapterName(LoopbackIndex()) + ":lvnone"})
        EXPECT_EQ(AdapterIndex(name), 0u) << name;
}

// A connected pair on 127.0.0.1, made with the calls under test.
struct TcpPair {
    // The listener binds port 0 so the system picks a free port, which SocketName then reads for
    // the connect. If no connection shows up within five seconds, receiver stays INVALID_SOCKET
    // and the test's ASSERT_NE stops it.
    TcpPair()
    {
        const SOCKET listener = OpenSocket(SOCK_STREAM);
        BindSocket(listener, Loopback(0));
        ListenOn(listener, 1);
        sockaddr_in address{};
        SocketName(listener, address);
        sender = OpenSocket(SOCK_STREAM);
        ConnectSocket(sender, address);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        if (ReadyBefore(listener, POLLIN, deadline) != 0)
            receiver = AcceptConnection(listener);
        // The sender is non-blocking (its sends end in WSAEWOULDBLOCK), so waiting for POLLOUT
        // lets the connect finish before the pair is used.
        ReadyBefore(sender, POLLOUT, deadline);
        CloseSocket(listener);
    }
    ~TcpPair()
    {
        CloseSocket(sender);
        if (receiver != INVALID_SOCKET)
            CloseSocket(receiver);
    }
    // Copying is removed so that two objects never close the same sockets.
    TcpPair(const TcpPair&) = delete;
    TcpPair& operator=(const TcpPair&) = delete;

    SOCKET sender = INVALID_SOCKET;
    SOCKET receiver = INVALID_SOCKET;
};

TEST(UnacknowledgedBytes, CountWhatAPeerThatReadsNothingHasNotTaken)
{
    TcpPair pair;
    ASSERT_NE(pair.receiver, INVALID_SOCKET);
    EXPECT_EQ(UnacknowledgedBytes(pair.sender), 0u);
    // Until the peer's window is shut and the sender's own buffer full, nothing blocks.
    const std::vector<char> piece(64 * 1024, 'x');
    std::size_t handedOver = 0;
    // n starts at 0, so the first step adds nothing. Each positive result adds the bytes actually
    // taken, including partial sends, and the loop stops at the first SOCKET_ERROR.
    for (int n = 0; n != SOCKET_ERROR; handedOver += n > 0 ? static_cast<std::size_t>(n) : 0)
        n = SendBytes(pair.sender, piece.data(), static_cast<int>(piece.size()), 0);
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    const std::size_t unacknowledged = UnacknowledgedBytes(pair.sender);
    EXPECT_GT(unacknowledged, 0u);
    // Bytes can only be unacknowledged once they have been handed over, so the count lies between
    // 1 and handedOver.
    EXPECT_LE(unacknowledged, handedOver);
}

TEST(GrowReceiveBuffer, NeverShrinksIt)
{
    UdpPair pair;
    int before = 0;
    int length = sizeof before;
    ASSERT_TRUE(GetSocketOption(pair.receiver, SOL_SOCKET, SO_RCVBUF, &before, length));
    // The result is compared with the size before the call, so the test holds whether the request
    // for four times the size is granted fully, partly or not at all.
    EXPECT_GE(GrowReceiveBuffer(pair.receiver, 4 * before), before);
}

TEST(StandardErrorIsTerminal, NotWhenItIsCaptured)
{
    // CTest reads every test's standard error through a pipe.
    EXPECT_FALSE(StandardErrorIsTerminal());
}

}  // namespace
