/*
 * Runs two loopback servers, each on its own thread. ServeUdp stores every datagram in m_received
 * under m_mutex and passes it to Answer, which replies as FakeAnswers dictates and may rewrite
 * m_settings. ServeDownload accepts TCP connections, keeps only the newest one, and appends what
 * it reads to m_downloadReceived under m_downloadMutex. The test thread reads both sides through
 * the locked getters and writes to the connection through Send, SendStatus and CloseConnection.
 * The constructor binds both sockets before starting the threads, and the destructor joins both
 * threads before closing any socket, so neither thread uses a closed socket.
 */
#include "tests/support/devices/FakeDevice.h"

#include "link/Datagram.h"
#include "platform/sockets/SocketCalls.h"
#include "tests/support/PlainSocket.h"
#include "update/StatusFraming.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace lanvista::sockets;

namespace {

// The poll timeout bounds how long ServeUdp takes to notice m_stop.
constexpr int kPollMs = 20;
constexpr auto kDownloadPoll = std::chrono::milliseconds(2);
constexpr std::uint32_t kSeed = 7;

// A send to a peer that has gone fails instead of raising SIGPIPE.
#ifdef _WIN32
constexpr int kSendFlags = 0;
#else
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

void SendTo(SOCKET s, const std::string& reply, const sockaddr_in& to)
{
    SendBytesTo(s, reply.data(), static_cast<int>(reply.size()), 0,
                reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

} // namespace

FakeDevice::FakeDevice(FakeSettings settings, FakeAnswers answers)
    : m_answers(std::move(answers)), m_settings(std::move(settings))
{
    m_udpSocket = OpenSocket(SOCK_DGRAM);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in the zero-filled address lets the system pick a free port; SocketName then reads
    // the chosen port back into address.
    BindSocket(m_udpSocket, address);
    SocketName(m_udpSocket, address);
    m_udpPort = ntohs(address.sin_port);

    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(m_listener, INVALID_SOCKET);
    // Cleared so that the listener gets a free port of its own, while the loopback address is
    // reused.
    address.sin_port = 0;
    EXPECT_EQ(bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(m_listener, 8), 0);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_downloadPort = ntohs(address.sin_port);
    // Because the listener is non-blocking, accept returns at once when no connection is pending,
    // and ServeDownload keeps checking m_stop.
    plain_socket::MakeNonBlocking(m_listener);

    m_udpThread = std::thread([this] { ServeUdp(); });
    m_downloadThread = std::thread([this] { ServeDownload(); });
}

FakeDevice::~FakeDevice()
{
    m_stop = true;
    m_udpThread.join();
    m_downloadThread.join();
    CloseSocket(m_udpSocket);
    CloseCurrent();
    plain_socket::Close(m_listener);
}

std::vector<std::string> FakeDevice::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

int FakeDevice::searchesReceived() const
{
    int count = 0;
    for (const std::string& datagram : received())
        count += ReadSearchRequest(datagram.data(), datagram.size()) ? 1 : 0;
    return count;
}

int FakeDevice::savesReceived() const
{
    int count = 0;
    for (const std::string& datagram : received())
        count += ReadSaveRequest(datagram.data(), datagram.size()) ? 1 : 0;
    return count;
}

FakeSettings FakeDevice::settings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void FakeDevice::ServeUdp()
{
    std::string buffer(65536, '\0');
    while (!m_stop) {
        // A timeout and an error both loop back to recheck m_stop.
        if (WaitReadyFor(m_udpSocket, POLLIN, kPollMs) <= 0)
            continue;
        sockaddr_in from{};
        const int n = ReceiveBytes(m_udpSocket, buffer.data(), static_cast<int>(buffer.size()), 0, true, &from);
        if (n < 0)
            continue;
        // The datagram is stored before it is answered, so a test that has seen the reply also
        // finds the request in received().
        const std::string datagram = buffer.substr(0, static_cast<std::size_t>(n));
        {
            std::lock_guard lock(m_mutex);
            m_received.push_back(datagram);
        }
        Answer(datagram, from);
    }
}

void FakeDevice::Answer(const std::string& datagram, const sockaddr_in& from)
{
    std::string reply;
    if (const auto search = ReadSearchRequest(datagram.data(), datagram.size())) {
        // A locked copy gives one consistent snapshot while a test may be calling settings() from
        // its own thread.
        const FakeSettings now = settings();
        // A search aimed at another MAC gets no reply; a search for all devices gets one whenever
        // search is on.
        if (!m_answers.search || (!search->all && search->mac12 != now.mac12))
            return;
        const std::uint32_t ip = now.dhcp ? m_answers.leaseIp.value_or(now.ip) : now.ip;
        reply = m_answers.searchReply.value_or(
            BuildSearchReply(now.mac12, ip, now.mask, now.gateway, now.port, now.dhcp, now.version, kSeed));
        // The normal reply is sent here first; the twin then replaces it and goes out through the
        // final SendTo, so each search gets two datagrams.
        if (m_answers.twinReply) {
            SendTo(m_udpSocket, reply, from);
            reply = *m_answers.twinReply;
        }
    } else if (const auto save = ReadSaveRequest(datagram.data(), datagram.size())) {
        if (!m_answers.save || save->mac12 != settings().mac12)
            return;
        // Counts down: with 2, the first two matching saves get neither a reply nor a settings
        // change, and the third is handled normally.
        if (m_answers.ignoredSaves > 0) {
            --m_answers.ignoredSaves;
            return;
        }
        // With applySave off, the save is still acknowledged but the settings stay as they were;
        // mac12 and version are never rewritten.
        if (m_answers.applySave) {
            std::lock_guard lock(m_mutex);
            m_settings.ip = save->ip;
            m_settings.mask = save->mask;
            m_settings.gateway = save->gateway;
            m_settings.port = save->port;
            m_settings.dhcp = save->dhcp;
        }
        reply = BuildSaveReply(kSeed);
    } else {
        // Datagrams of any other kind stay in received() but get no reply.
        return;
    }
    SendTo(m_udpSocket, reply, from);
}

void FakeDevice::CloseCurrent()
{
    if (m_connection != INVALID_SOCKET)
        plain_socket::Close(m_connection);
    m_connection = INVALID_SOCKET;
}

void FakeDevice::ServeDownload()
{
    char buffer[65536];
    while (!m_stop) {
        const SOCKET accepted = accept(m_listener, nullptr, nullptr);
        std::unique_lock lock(m_downloadMutex);
        if (accepted != INVALID_SOCKET) {
            plain_socket::MakeNonBlocking(accepted);
            // A new connection replaces the old one and resets the received bytes and peerClosed,
            // so the getters describe only the newest connection.
            CloseCurrent();
            m_connection = accepted;
            m_downloadReceived.clear();
            m_peerClosed = false;
            ++m_connections;
        }
        // idle stays true only when nothing was accepted and no bytes arrived; only then does the
        // thread sleep.
        bool idle = accepted == INVALID_SOCKET;
        // Reads until the socket would block, draining everything already queued before the lock
        // is released.
        while (m_connection != INVALID_SOCKET) {
            const auto got = recv(m_connection, buffer, sizeof buffer, 0);
            if (got > 0) {
                m_downloadReceived.append(buffer, static_cast<std::size_t>(got));
                idle = false;
                continue;
            }
            if (got < 0 && plain_socket::WouldBlock())
                break;
            // An orderly close or a reset by the peer.
            m_peerClosed = true;
            CloseCurrent();
        }
        // Unlocked before the sleep, so Send and the getters are not held up by the pause.
        lock.unlock();
        if (idle)
            std::this_thread::sleep_for(kDownloadPoll);
    }
}

int FakeDevice::connectionCount() const
{
    std::lock_guard lock(m_downloadMutex);
    return m_connections;
}

std::string FakeDevice::downloadReceived() const
{
    std::lock_guard lock(m_downloadMutex);
    return m_downloadReceived;
}

bool FakeDevice::peerClosed() const
{
    std::lock_guard lock(m_downloadMutex);
    return m_peerClosed;
}

// Holding the lock for the whole loop stops the download thread from replacing or closing the
// connection part way through. A would-block retries at once, any other failure gives up silently,
// and without a connection nothing is sent.
void FakeDevice::Send(const std::string& bytes)
{
    std::lock_guard lock(m_downloadMutex);
    std::size_t sent = 0;
    while (m_connection != INVALID_SOCKET && sent < bytes.size()) {
        const auto n = send(m_connection, bytes.data() + sent, static_cast<int>(bytes.size() - sent), kSendFlags);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (!(n < 0 && plain_socket::WouldBlock()))
            break;
    }
}

void FakeDevice::SendStatus(unsigned char code)
{
    Send(StatusMessage(code));
}

void FakeDevice::CloseConnection()
{
    std::lock_guard lock(m_downloadMutex);
    // Closed here: the end the thread would see is no close by the peer.
    CloseCurrent();
}

std::string StatusMessage(unsigned char code)
{
    const auto message = BuildStatusMessage(code, 7);
    // Copies the built message's bytes into a std::string, byte for byte.
    return std::string(reinterpret_cast<const char*>(message.data()), message.size());
}
