#pragma once
// A device server of the test's own on 127.0.0.1, each side on a thread of its own. Its UDP
// side answers searches and saves the way a test needs a device to misbehave, and keeps
// every datagram it received; made with the socket layer's calls, so that it serves on
// either system. Its download port records what it is sent and sends whatever status bytes
// the test asks for; plain system sockets, so that a fault a test arms in the socket layer
// never reaches it. No Qt: the CLI's tests use it as the dialog's do, and each waits in its
// own way (the dialog's while its event loop runs).

#include "platform/sockets/WinSock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct FakeSettings {
    std::string mac12 = "00A0B1C20010";
    std::uint32_t ip = 0x0A000005;       // 10.0.0.5
    std::uint32_t mask = 0xFFFFFF00;
    std::uint32_t gateway = 0x0A000001;
    std::uint16_t port = 9100;
    bool dhcp = false;
    std::string version = "3.07";
};

struct FakeAnswers {
    bool search = true;     // answers searches for all devices and for its MAC
    bool save = true;       // answers save requests for its MAC
    bool applySave = true;  // takes the saved settings
    int ignoredSaves = 0;   // the first save requests it drops, as if lost on the way
    // Sent in place of the search reply built from the settings.
    std::optional<std::string> searchReply;
    // Sent after each search reply, as a second unit with the same MAC would answer.
    std::optional<std::string> twinReply;
    // The address it reports while DHCP is in use, in place of the static one.
    std::optional<std::uint32_t> leaseIp;
};

class FakeDevice {
public:
    explicit FakeDevice(FakeSettings settings = {}, FakeAnswers answers = {});
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    // The UDP side: where searches and saves go.
    std::uint16_t udpPort() const { return m_udpPort; }
    std::vector<std::string> received() const;
    int searchesReceived() const;
    int savesReceived() const;
    FakeSettings settings() const;

    // The download port.
    std::uint16_t downloadPort() const { return m_downloadPort; }
    int connectionCount() const;
    /// Everything received on the current connection.
    std::string downloadReceived() const;
    /// Whether the peer has closed or reset the current connection (a close by
    /// CloseConnection() does not count).
    bool peerClosed() const;
    void Send(const std::string& bytes);
    /// A 32-byte status message carrying code at offset 11.
    void SendStatus(unsigned char code);
    /// Closes the current connection from the device's side.
    void CloseConnection();

private:
    void ServeUdp();
    void Answer(const std::string& datagram, const sockaddr_in& from);
    void ServeDownload();
    void CloseCurrent();

    SOCKET m_udpSocket = INVALID_SOCKET;
    std::uint16_t m_udpPort = 0;
    FakeAnswers m_answers;
    mutable std::mutex m_mutex;
    FakeSettings m_settings;
    std::vector<std::string> m_received;

    SOCKET m_listener = INVALID_SOCKET;
    std::uint16_t m_downloadPort = 0;
    mutable std::mutex m_downloadMutex;
    SOCKET m_connection = INVALID_SOCKET;  // the current connection; earlier ones report nothing
    std::string m_downloadReceived;
    int m_connections = 0;
    bool m_peerClosed = false;

    std::atomic<bool> m_stop{false};
    std::thread m_udpThread;
    std::thread m_downloadThread;
};

/// A 32-byte status message as a device sends it: 0x02, filler, code at 11.
std::string StatusMessage(unsigned char code);
