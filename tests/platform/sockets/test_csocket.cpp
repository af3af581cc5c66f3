/*
 * Tests of CSocket's blocking calls over loopback, each against a raw peer outside the layer. A
 * fixture listener accepts the CSocket's connection, and the accepted descriptor becomes the far
 * end: often a SlowReader draining it on a timer, so a large Send must wait many times. RunLater,
 * MessageStream and reader callbacks act from inside that wait. The tests check each call's result
 * and error, that timers keep running while notifications and OnMessagePending are confined to the
 * right moments, and that closing or deleting the socket mid-wait ends the call.
 */
#include "SocketTestSupport.h"

#include "platform/sockets/CSocket.h"
#include "platform/sockets/SocketFaults.h"
#include "platform/sockets/SocketNotificationHold.h"

#include <memory>

using namespace sockettest;

namespace {

using RecordingCSocket = Recording<CSocket>;

// Each test gets a fresh listener on an ephemeral loopback port, which ConnectToPeer accepts
// through.
class CSocketTest : public SocketTest {
protected:
    // Connects `socket` to the raw listener and returns the accepted descriptor.
    RawSocket ConnectToPeer(CSocket& socket)
    {
        EXPECT_TRUE(socket.Create());
        EXPECT_TRUE(socket.Connect("127.0.0.1", listener.port));
        RawSocket fd = INVALID_SOCKET;
        // Accept does not block, so it is retried until the connection is queued. EXPECT rather
        // than ASSERT is used because gtest's ASSERT cannot return a value; on timeout the caller
        // gets INVALID_SOCKET.
        EXPECT_TRUE(WaitFor([&] { return (fd = listener.Accept()) != INVALID_SOCKET; }, 5000));
        return fd;
    }
    static void ShrinkSendBuffer(CSocket& socket)
    {
        // A 16 KiB send buffer fills quickly, so a send of several mebibytes has to wait again and
        // again instead of finishing in one system call.
        int small = 16 * 1024;
        socket.SetSockOpt(SO_SNDBUF, &small, sizeof small);
    }

    RawListener listener;
};

TEST_F(CSocketTest, ConnectToARefusedPortFailsWithConnectionRefused)
{
    RecordingCSocket socket;
    ASSERT_TRUE(socket.Create());
    // RefusedPort bound the port and released it, so nothing listens there and the blocking
    // Connect returns FALSE.
    EXPECT_FALSE(socket.Connect("127.0.0.1", RefusedPort()));
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    // The pump gives any stray notification time to arrive; none is expected.
    Pump(50);
    EXPECT_EQ(socket.connects, 0) << "a blocking connect ends by its result alone";
    EXPECT_EQ(socket.closes, 0);
}

TEST_F(CSocketTest, ConnectReturnsConnectedAndOnSendFollows)
{
    RecordingCSocket socket;
    const RawSocket fd = ConnectToPeer(socket);
    ASSERT_NE(fd, INVALID_SOCKET);
    EXPECT_FALSE(socket.IsBlocking());
    // The room announced after the connect still reaches OnSend, but no OnConnect follows, since
    // the blocking connect reported its result directly.
    ASSERT_TRUE(WaitFor([&] { return socket.sends == 1; }, 5000));
    EXPECT_EQ(socket.connects, 0);
    RawClose(fd);
}

TEST_F(CSocketTest, SendWaitsUntilEveryByteOfSeveralMebibytesIsSent)
{
    CSocket socket;
    // SlowReader takes the accepted descriptor and closes it in its destructor.
    SlowReader reader(ConnectToPeer(socket));
    ShrinkSendBuffer(socket);
    // The odd extra 123 bytes keep the length off round chunk sizes, so a transfer that stops at a
    // chunk boundary fails the comparison.
    const std::string data = Pattern(4 * 1024 * 1024 + 123);
    reader.Start();
    EXPECT_EQ(socket.Send(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    // Nothing pumps the loop between Start and Send, so every tick counted here ran inside the
    // send's wait.
    EXPECT_GT(reader.ticks, 10) << "timers stop while the send waits";
    // Send returning means every byte was handed to the system, not that it was read; the reader
    // needs more ticks to drain the rest.
    ASSERT_TRUE(WaitFor([&] { return reader.received.size() == data.size(); }, 60000));
    EXPECT_TRUE(reader.received == data);
}

TEST_F(CSocketTest, AWaitWhoseNotificationNeverComesEndsThoughOtherMessagesKeepComing)
{
    // A send refused as "would block" although the socket has room: the system announces room
    // only after a send it refused itself, so no notification follows, while another thread
    // keeps the queue from running dry. The wait must still see the room.
    CSocket socket;
    const RawSocket fd = ConnectToPeer(socket);
    Pump(50);  // the room announced after the connect is taken in
    constexpr int kGiveUp = 2000;
    MessageStream busy(5, kGiveUp);
    // The injected fault makes the send be refused as would-block while the buffer has room. The
    // faults are cleared only after Send returns, so they cover the whole call.
    lanvista::sockets::InjectSocketFaultForTesting({lanvista::sockets::SocketCall::Send, EWOULDBLOCK});
    EXPECT_EQ(socket.Send("abc", 3), 3);
    const int postedAtReturn = busy.posted();
    busy.Stop();
    lanvista::sockets::ClearSocketFaultsForTesting();
    EXPECT_LT(postedAtReturn, kGiveUp) << "the send ended only once the other thread had stopped";
    char buf[8];
    // The three bytes reach the peer, so the send that followed the wait did go through.
    ASSERT_TRUE(WaitFor([&] { return RawReceiveNow(fd, buf, sizeof buf) == 3; }, 5000));
    RawClose(fd);
}

TEST_F(CSocketTest, NotificationsArrivingDuringAWaitAreDeliveredAfterIt)
{
    RecordingCSocket socket;
    const RawSocket fd = ConnectToPeer(socket);
    // The first OnSend, announcing room after the connect, is taken in before the wait, so it
    // cannot count as arriving during it.
    ASSERT_TRUE(WaitFor([&] { return socket.sends == 1; }, 5000));
    SlowReader reader(fd, 8 * 1024);
    ShrinkSendBuffer(socket);

    RawUdp peer;
    RecordingSocket udp;
    ASSERT_TRUE(udp.Create(0, SOCK_DGRAM, 63, "127.0.0.1"));
    // Settling the UDP socket's first OnSend lets the final check show that no second one was
    // delivered.
    ASSERT_TRUE(WaitFor([&] { return udp.sends == 1; }, 5000));

    bool sending = false;
    bool udpDuringWait = false, ownDuringWait = false;
    int ticksAfterDatagram = -1;
    udp.onReceive = [&](int) { udpDuringWait = udpDuringWait || sending; };
    socket.onReceive = [&](int) { ownDuringWait = ownDuringWait || sending; };
    // The first tick, inside the send's wait, makes data arrive for both the UDP socket and the
    // waiting socket itself. Later ticks count how long the wait went on afterwards.
    reader.onTick = [&] {
        if (ticksAfterDatagram < 0) {
            peer.SendTo(PortOf(udp), "during the wait");
            RawSend(fd, "from the peer");  // for the waiting socket itself
            ticksAfterDatagram = 0;
        } else {
            ++ticksAfterDatagram;
        }
    };
    const std::string data = Pattern(2 * 1024 * 1024);
    reader.Start();
    sending = true;
    EXPECT_EQ(socket.Send(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    sending = false;

    EXPECT_GT(ticksAfterDatagram, 5) << "the wait ended too soon to show anything";
    EXPECT_FALSE(SocketNotificationHold::IsActive());
    // Right after Send returns, neither notification has been delivered yet; they come only once
    // the loop runs in WaitFor.
    EXPECT_EQ(udp.receives, 0);
    EXPECT_EQ(socket.receives, 0);
    ASSERT_TRUE(WaitFor([&] { return udp.receives == 1 && socket.receives == 1; }, 5000));
    EXPECT_FALSE(udpDuringWait);
    EXPECT_FALSE(ownDuringWait);
    EXPECT_EQ(udp.sends, 1);
}

TEST_F(CSocketTest, APeerResetDuringTheWaitEndsTheSendWithoutOnClose)
{
    RecordingCSocket socket;
    const RawSocket fd = ConnectToPeer(socket);
    ShrinkSendBuffer(socket);
    // Shrinking the peer's receive buffer as well keeps the system from absorbing the 4 MiB, so
    // the send is still waiting when the reset comes.
    RawReceiveBuffer(fd, 16 * 1024);
    RunLater(20, [fd] { ResetClose(fd); });
    const std::string data = Pattern(4 * 1024 * 1024);
    EXPECT_EQ(socket.Send(data.data(), static_cast<int>(data.size())), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    Pump(50);
    // The reset was reported through the failed call alone, not through OnClose.
    EXPECT_EQ(socket.closes, 0);
}

TEST_F(CSocketTest, ReceiveWaitsForDataAndReturnsZeroAfterAnOrderlyClose)
{
    RecordingCSocket socket;
    const RawSocket fd = ConnectToPeer(socket);
    RunLater(20, [fd] { RawSend(fd, "abc"); });
    char buf[16];
    // Receive returns the 3 bytes that arrived, though the buffer holds 16.
    ASSERT_EQ(socket.Receive(buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");

    // Half-closing the peer's sending side is the orderly close that makes the waiting Receive
    // return 0.
    RunLater(20, [fd] { RawShutDownSend(fd); });
    EXPECT_EQ(socket.Receive(buf, sizeof buf), 0);
    Pump(50);
    EXPECT_EQ(socket.closes, 0) << "the close ended the wait: no OnClose";
    // No OnReceive either, since the data was consumed by the blocking Receive.
    EXPECT_EQ(socket.receives, 0);
    RawClose(fd);
}

// Counts OnMessagePending calls and then defers to the base, so the wait behaves as an undecorated
// CSocket's would.
class PendingCounter : public CSocket {
public:
    int pending = 0;
    BOOL OnMessagePending() override
    {
        ++pending;
        return CSocket::OnMessagePending();
    }
};

TEST_F(CSocketTest, OnMessagePendingIsCalledOnlyWhileAWaitRuns)
{
    PendingCounter socket;
    SlowReader reader(ConnectToPeer(socket), 8 * 1024);
    ShrinkSendBuffer(socket);
    // The baseline is taken after the connect, since its wait may already have called
    // OnMessagePending.
    const int afterConnect = socket.pending;  // the connect may have waited too
    Pump(20);
    EXPECT_EQ(socket.pending, afterConnect);
    reader.Start();
    const std::string data = Pattern(512 * 1024);
    EXPECT_EQ(socket.Send(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    const int duringWait = socket.pending;
    EXPECT_GT(duringWait, afterConnect);
    Pump(20);
    EXPECT_EQ(socket.pending, duringWait);
}

TEST_F(CSocketTest, ABlockingCallDuringAWaitOfTheSameSocketFailsInProgress)
{
    CSocket socket;
    SlowReader reader(ConnectToPeer(socket), 4 * 1024);
    ShrinkSendBuffer(socket);
    int nested = 0, nestedError = 0;
    reader.onTick = [&] {
        // IsBlocking is true only inside the outer send's wait. Once nested holds a result it is
        // no longer 0, so at most one nested send is tried.
        if (nested == 0 && socket.IsBlocking()) {
            nested = socket.Send("x", 1);
            nestedError = WSAGetLastError();
        }
    };
    reader.Start();
    const std::string data = Pattern(512 * 1024);
    // The outer send still completes in full despite the rejected nested attempt.
    EXPECT_EQ(socket.Send(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    EXPECT_EQ(nested, SOCKET_ERROR);
    EXPECT_EQ(nestedError, WSAEINPROGRESS);
}

TEST_F(CSocketTest, DeletingTheSocketDuringItsWaitEndsTheCall)
{
    // The socket is on the heap because it is deleted from inside its own wait.
    auto* socket = new CSocket;
    const RawSocket fd = ConnectToPeer(*socket);
    ShrinkSendBuffer(*socket);
    RunLater(20, [socket] { delete socket; });
    const std::string data = Pattern(4 * 1024 * 1024);
    // The deletion runs from the timer inside this Send, which then ends with an interrupted
    // error.
    EXPECT_EQ(socket->Send(data.data(), static_cast<int>(data.size())), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    // No notification hold is left active after its socket is gone.
    EXPECT_FALSE(SocketNotificationHold::IsActive());
    RawClose(fd);
}

TEST_F(CSocketTest, ClosingTheSocketDuringItsWaitEndsTheCall)
{
    CSocket socket;
    const RawSocket fd = ConnectToPeer(socket);
    RunLater(20, [&socket] { socket.Close(); });
    char buf[4];
    EXPECT_EQ(socket.Receive(buf, sizeof buf), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    // Close from inside the wait left the handle invalid, and the pending Receive reported
    // WSAEINTR.
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    RawClose(fd);
}

}  // namespace
