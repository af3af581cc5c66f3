#pragma once
// Search and save traffic of the tool: requests built by the core, sent on every adapter (or
// the ones asked for), and the replies the core accepts, with their sender and adapter.

#include "cli/AddressMoves.h"
#include "cli/Cli.h"
#include "cli/UdpLink.h"
#include "link/DeviceRecord.h"
#include "link/SameAnswer.h"
#include "platform/sockets/NetworkAdapter.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <span>
#include <functional>
#include <string>
#include <vector>

/// A device as one search reply showed it.
struct FoundDevice {
    DeviceRecord record;           // its fields; the tool prints these alone, so keeps no text
    std::uint32_t from = 0;        // the reply's sender
    std::uint16_t fromPort = 0;
    std::string interface;         // the adapter it came in on, as the system names it; empty when unknown
    DatagramArrival arrival;       // the address it was sent to and the adapter's index
    std::vector<unsigned> alsoHeardOn;  // other adapters the same answer came in on (one segment)
};

/// Every adapter the device was heard on, the first one first; empty when none is known.
std::vector<unsigned> AdaptersOf(const FoundDevice& device);

/// Devices in arrival order. A deque: thousands of replies grow it without moving what
/// came before.
using FoundDevices = std::deque<FoundDevice>;

/// An accepted reply: a search reply carries its device and the key of its answer
/// (SameAnswer.h), a save reply nothing.
struct DeviceReply {
    ReplyKind kind = ReplyKind::Dropped;
    std::optional<FoundDevice> device;
    AnswerKey answer{};
};

/// The moment seconds from now.
std::chrono::steady_clock::time_point DeadlineIn(double seconds);

/// The seed of a request's filler: the millisecond tick, as the dialog seeds it.
std::uint32_t TickSeed();

/// The search request for every device, or for the one with this MAC (twelve characters).
std::string SearchRequestFor(const std::optional<std::string>& mac12, std::uint32_t seed);

/// True when the record is the device with this MAC (letter case aside).
bool IsDevice(const DeviceRecord& record, const std::string& mac12);

/// The record's MAC field in upper case, as the command line and plans name devices.
std::string MacOf(const DeviceRecord& record);

/// "02:4C:56:00:00:01 at 10.0.0.5 (from 10.0.0.5 on eth0)": one device for a message.
std::string DeviceLine(const FoundDevice& device);

/// The ways a device's replies came in, for a save to go back by.
std::vector<DatagramArrival> WaysOf(const FoundDevices& replies);

/// The addresses of this PC's adapters, which no device may be given.
std::vector<OwnAddress> OwnAddresses();

class DeviceLink {
public:
    /// interfaces: the indexes of the adapters to use, every one when empty. verbose: where
    /// each send and each dropped datagram is described; nullptr for silence.
    DeviceLink(const CliNetwork& network, std::vector<int> interfaces, std::ostream* verbose);

    /// Opens the tool's UDP port, waiting up to waitSeconds while another process holds it.
    /// On failure the message is written to err and the exit code returned; std::nullopt
    /// when the port is open.
    std::optional<int> Open(std::ostream& err, double waitSeconds = 0);
    /// Sends a request (back only the ways `heard` came in, when given); false, with the
    /// message written to err, when it went out nowhere.
    bool Send(const std::string& request, std::ostream& err, std::span<const DatagramArrival> heard = {});
    /// The next accepted reply that comes in before deadline on an adapter asked for;
    /// std::nullopt once the deadline has passed. A datagram whose answer `known` says was
    /// taken in already is passed over unread (unless verbose, which explains every
    /// datagram): a repeated search brings thousands of these. `known` is told the adapter
    /// the datagram came in on too.
    using Known = std::function<bool(const AnswerKey&, unsigned adapter)>;
    std::optional<DeviceReply> NextReply(std::chrono::steady_clock::time_point deadline, const Known& known = {});
    /// Forgets replies that have come in but were not read.
    void Drain() { m_udp.Drain(); }
    /// Tells the verbose stream that a reply was set aside, and why.
    void NoteDropped(const FoundDevice& device, const char* reason);
    /// The adapters the last request went out by ("eth0 (10.0.0.1)"), for a note to the user.
    const std::string& AdaptersUsed() const { return m_adaptersUsed; }

private:
    bool InterfaceWanted(int index) const;
    void NoteDropped(const LinkDatagram& datagram, const char* reason);

    CliNetwork m_network;
    std::vector<int> m_interfaces;
    std::ostream* m_verbose;
    std::string m_adaptersUsed;
    UdpLink m_udp;
};
