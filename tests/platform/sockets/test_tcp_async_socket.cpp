/*
 * Tests the asynchronous TCP socket layer over loopback: connecting, accepting, exchanging data,
 * orderly and reset closes, out-of-band data, would-block on accept and send, and which events
 * reach their handlers. ConnectPair builds the common setup. A listening socket accepts into
 * server from its accept handler. The client's connect may complete at once or later, and the
 * fixture waits until the client's connect handler has run and server holds a socket. After that,
 * tests install receive handlers that drain with ReceiveAll, and pump the event loop to check that
 * no notification comes twice.
 */
#include "SocketTestSupport.h"

#include <memory>
#include <regex>

using namespace sockettest;

namespace {

class TcpAsyncSocket : public SocketTest {
protected:
    // A listening layer socket, a client connected to it and the accepted server side.
    void ConnectPair()
    {
        ASSERT_TRUE(listener.Create(0, SOCK_STREAM, 63, "127.0.0.1"));
        ASSERT_TRUE(listener.Listen());
        listener.onAccept = [this](int error) {
            EXPECT_EQ(error, 0);
            EXPECT_TRUE(listener.Accept(server));
        };
        ASSERT_TRUE(client.Create());
        // A connect on a non-blocking socket may finish at once or report WSAEWOULDBLOCK. Either
        // way, the code waits for the connect notification and the accepted server side.
        const BOOL immediate = client.Connect("127.0.0.1", PortOf(listener));
        if (!immediate) {
            ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        }
        ASSERT_TRUE(WaitFor([&] { return client.connects == 1 && server.m_hSocket != INVALID_SOCKET; }, 5000));
        ASSERT_EQ(client.lastConnectError, 0);
    }

    // Reads until Receive returns 0 (peer closed) or less (nothing more now, or an error), so a
    // single handler call takes everything buffered.
    static std::string ReceiveAll(CAsyncSocket& socket)
    {
        std::string all;
        char buf[4096];
        int n;
        while ((n = socket.Receive(buf, sizeof buf)) > 0)
            all.append(buf, static_cast<size_t>(n));
        return all;
    }

    RecordingSocket listener, client, server;
};

TEST_F(TcpAsyncSocket, ConnectAcceptAndExchangeData)
{
    ConnectPair();
    EXPECT_EQ(listener.accepts, 1);
    // One FD_WRITE after the connect, on both ends, and no more on an idle socket.
    ASSERT_TRUE(WaitFor([&] { return client.sends == 1 && server.sends == 1; }, 5000));
    // The extra pump checks that an idle socket gets no second FD_WRITE.
    Pump(50);
    EXPECT_EQ(client.sends, 1);
    EXPECT_EQ(server.sends, 1);

    std::string atServer;
    server.onReceive = [&](int) { atServer += ReceiveAll(server); };
    EXPECT_EQ(client.Send("ping", 4), 4);
    ASSERT_TRUE(WaitFor([&] { return atServer == "ping"; }, 5000));

    std::string address;
    UINT port = 0;
    ASSERT_TRUE(client.GetSockName(address, port));
    EXPECT_EQ(address, "127.0.0.1");
}

TEST_F(TcpAsyncSocket, AcceptWithNothingPendingWouldBlock)
{
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, 63, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    // A socket that was never created serves as the target; the Accept must fail before it is
    // used.
    CAsyncSocket nobody;
    EXPECT_FALSE(listener.Accept(nobody));
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(TcpAsyncSocket, DataThenOrderlyCloseGivesOnReceiveThenOnCloseOnce)
{
    ConnectPair();
    std::string atClient;
    client.onReceive = [&](int) { atClient += ReceiveAll(client); };
    ASSERT_EQ(server.Send("bye", 3), 3);
    // The close comes straight after the send, so the data must reach the receive handler before
    // the close is counted.
    server.Close();
    ASSERT_TRUE(WaitFor([&] { return client.closes == 1; }, 5000));
    EXPECT_EQ(atClient, "bye");
    EXPECT_EQ(client.lastCloseError, 0);
    Pump(50);
    EXPECT_EQ(client.closes, 1);
}

TEST_F(TcpAsyncSocket, EachOnReceiveIsFollowedByOneOnReceivesDelivered)
{
    ConnectPair();
    std::string atClient;
    client.onReceive = [&](int) { atClient += ReceiveAll(client); };
    std::string sent;
    // Each part is sent only after the previous part has been read, so every send raises its own
    // receive notification.
    for (const std::string part : {"one", "two"}) {
        ASSERT_EQ(server.Send(part.data(), 3), 3);
        sent += part;
        ASSERT_TRUE(WaitFor([&] { return atClient == sent; }, 5000));
    }
    Pump(50);
    // The turn log must be one or more "RD" pairs: each receive notification is followed by
    // exactly one delivered mark, and nothing else comes between.
    EXPECT_TRUE(std::regex_match(client.receiveTurns, std::regex("(RD)+"))) << client.receiveTurns;
}

TEST_F(TcpAsyncSocket, ResetGivesOnCloseWithConnectionReset)
{
    ConnectPair();
    // Linger on with a timeout of 0 makes the close reset the connection instead of closing it in
    // an orderly way.
    linger l{1, 0};
    ASSERT_TRUE(server.SetSockOpt(SO_LINGER, &l, sizeof l));
    server.Close();
    ASSERT_TRUE(WaitFor([&] { return client.closes == 1; }, 5000));
    EXPECT_EQ(client.lastCloseError, WSAECONNRESET);
    Pump(50);
    EXPECT_EQ(client.closes, 1);
}

TEST_F(TcpAsyncSocket, OnCloseMayDeleteTheSocket)
{
    ConnectPair();
    auto* doomed = new RecordingSocket;
    int closes = 0;
    ASSERT_TRUE(doomed->Create());
    // The handler deletes the socket it belongs to. The count checks that no second close
    // notification reaches the freed object.
    doomed->onClose = [&, doomed](int) {
        ++closes;
        delete doomed;
    };
    RawListener peer;
    // The raw listener's end is closed once accepted, which raises the close notification on
    // doomed.
    doomed->Connect("127.0.0.1", peer.port);
    RawSocket fd = INVALID_SOCKET;
    ASSERT_TRUE(WaitFor([&] { return (fd = peer.Accept()) != INVALID_SOCKET; }, 5000));
    RawClose(fd);
    ASSERT_TRUE(WaitFor([&] { return closes == 1; }, 5000));
    Pump(50);
    EXPECT_EQ(closes, 1);
}

TEST_F(TcpAsyncSocket, ConnectToARefusedPortReportsConnectionRefused)
{
    RecordingSocket socket;
    ASSERT_TRUE(socket.Create());
    // A refused connect can show up three ways: immediate success, which fails the test;
    // would-block followed by a connect notification carrying the error; or an immediate error.
    if (socket.Connect("127.0.0.1", RefusedPort())) {
        FAIL() << "connected to a port where nobody listens";
    } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
        ASSERT_TRUE(WaitFor([&] { return socket.connects == 1; }, 5000));
        EXPECT_EQ(socket.lastConnectError, WSAECONNREFUSED);
    } else {
        EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    }
    Pump(50);
    // After a refused connect, neither a send nor a close notification may follow.
    EXPECT_EQ(socket.sends, 0);
    EXPECT_EQ(socket.closes, 0);
}

TEST_F(TcpAsyncSocket, OnSendComesAgainAfterASendWouldBlock)
{
    ConnectPair();
    ASSERT_TRUE(WaitFor([&] { return client.sends == 1; }, 5000));
    const std::string chunk(65536, 'x');
    int sent = 0;
    int n;
    // Sends until the socket buffers are full. The first would-block must not raise another send
    // notification on its own.
    while ((n = client.Send(chunk.data(), static_cast<int>(chunk.size()))) > 0)
        sent += n;
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(client.sends, 1);

    int drained = 0;
    char buf[65536];
    // The server side is drained inside the predicate, so buffer space frees up and a second send
    // notification can come.
    ASSERT_TRUE(WaitFor(
        [&] {
            int r;
            while ((r = server.Receive(buf, sizeof buf)) > 0)
                drained += r;
            return client.sends == 2;
        },
        10000));
    Pump(50);
    EXPECT_EQ(client.sends, 2);
    EXPECT_GT(sent, 0);
}

TEST_F(TcpAsyncSocket, SendingToAResetPeerFailsWithoutSigpipe)
{
    ConnectPair();
    linger l{1, 0};
    server.SetSockOpt(SO_LINGER, &l, sizeof l);
    server.Close();
    ASSERT_TRUE(WaitFor([&] { return client.closes == 1; }, 5000));
    int n = 0;
    // Up to three sends are tried, since an early one may still be buffered before the reset is
    // seen. A SIGPIPE with its default action would end the process, so reaching the checks shows
    // the failing send raised none.
    for (int i = 0; i < 3 && n != SOCKET_ERROR; ++i)
        n = client.Send("x", 1);
    EXPECT_EQ(n, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(TcpAsyncSocket, ShutDownSendGivesThePeerAnOrderlyClose)
{
    ConnectPair();
    // Only the sending direction is shut, so the peer sees an orderly close while data can still
    // flow to the client.
    ASSERT_TRUE(client.ShutDown(SD_SEND));
    ASSERT_TRUE(WaitFor([&] { return server.closes == 1; }, 5000));
    EXPECT_EQ(server.lastCloseError, 0);
    // The other direction still works.
    std::string atClient;
    client.onReceive = [&](int) { atClient += ReceiveAll(client); };
    ASSERT_EQ(server.Send("still", 5), 5);
    ASSERT_TRUE(WaitFor([&] { return atClient == "still"; }, 5000));
}

TEST_F(TcpAsyncSocket, UrgentDataGivesOnOutOfBandDataOnce)
{
    ConnectPair();
    ASSERT_EQ(server.Send("!", 1, MSG_OOB), 1);
    ASSERT_TRUE(WaitFor([&] { return client.outOfBands == 1; }, 5000));
    Pump(50);
    EXPECT_EQ(client.outOfBands, 1);
    // The urgent byte raises only the out-of-band notification, not a receive notification; it is
    // then read with MSG_OOB.
    EXPECT_EQ(client.receives, 0);
    char c = 0;
    EXPECT_EQ(client.Receive(&c, 1, MSG_OOB), 1);
    EXPECT_EQ(c, '!');

    // Ordinary data after it still arrives as such.
    std::string atClient;
    client.onReceive = [&](int) { atClient += ReceiveAll(client); };
    ASSERT_EQ(server.Send("data", 4), 4);
    ASSERT_TRUE(WaitFor([&] { return atClient == "data"; }, 5000));
    EXPECT_EQ(client.outOfBands, 1);
}

// A notification goes to its handler only when the socket selected that event; the peer's
// data or close still reaches the socket, as a receive then shows.
struct SelectionCase {
    const char* name;
    long selected;
    // When peerCloses is false, the peer sends one byte instead.
    bool peerCloses;  // else the peer sends one byte
    int receives;
    int closes;
};

class TcpAsyncSocketSelection : public TcpAsyncSocket, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(TcpAsyncSocketSelection, OnlySelectedEventsReachTheirHandlers)
{
    const SelectionCase& c = GetParam();
    ConnectPair();
    ASSERT_TRUE(client.AsyncSelect(c.selected));
    if (c.peerCloses) {
        server.Close();
    } else {
        ASSERT_EQ(server.Send("x", 1), 1);
    }
    // Rows that expect no handler call have nothing to wait for; the pump afterwards confirms that
    // none came.
    if (c.receives + c.closes > 0)
        ASSERT_TRUE(WaitFor([&] { return client.receives == c.receives && client.closes == c.closes; }, 5000));
    Pump(100);
    EXPECT_EQ(client.receives, c.receives);
    EXPECT_EQ(client.closes, c.closes);
    char byte = 0;
    // The peer's byte is still there to read even when FD_READ was not selected, and an orderly
    // close reads as 0.
    EXPECT_EQ(client.Receive(&byte, 1), c.peerCloses ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TcpAsyncSocketSelection,
    ::testing::Values(SelectionCase{"DataWithReadSelected", FD_READ, false, 1, 0},
                      SelectionCase{"DataWithOnlyCloseSelected", FD_CLOSE, false, 0, 0},
                      SelectionCase{"CloseWithCloseSelected", FD_CLOSE, true, 0, 1},
                      SelectionCase{"CloseWithOnlyReadSelected", FD_READ, true, 0, 0}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(TcpAsyncSocket, ShutDownOnAnUnconnectedSocketFailsWithNotConnected)
{
    // A socket that was created but never connected.
    CAsyncSocket socket;
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.ShutDown());
    EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
}

}  // namespace
