/*
 * Helpers turn a MAC, a deadline or a found device into what the commands need: a search request,
 * a line for a message, the arrival ways and adapters a save can go back by, and this PC's own
 * addresses. DeviceLink owns one UDP port for search and save traffic. A caller opens it first,
 * then sends a request and pulls replies with NextReply until a deadline. Send keeps the adapters
 * the last request went out by for AdaptersUsed. NextReply passes over answers the caller already
 * has, datagrams the core drops and those from adapters not asked for, noting each on the verbose
 * stream when one is given.
 */
#include "cli/DeviceLink.h"

#include "cli/ErrorText.h"
#include "cli/ExitCode.h"
#include "cli/InputText.h"
#include "cli/RequestSend.h"
#include "cli/SafeText.h"
#include "link/Datagram.h"
#include "platform/sockets/SocketCalls.h"

#include "platform/process/StopSignal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <thread>

using lanvista::process::StopRequested;

namespace {

// How often a wait for the UDP port tries it again.
constexpr auto kPortRetry = std::chrono::milliseconds(100);

} // namespace

// Converting the double to the clock's own duration keeps fractions such as 0.5 s; a negative
// value gives a moment already past.
std::chrono::steady_clock::time_point DeadlineIn(double seconds)
{
    using namespace std::chrono;
    return steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
}

// The cast keeps only the low 32 bits of the millisecond count since the steady clock's epoch, so
// the seed wraps after about 49.7 days.
std::uint32_t TickSeed()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string SearchRequestFor(const std::optional<std::string>& mac12, std::uint32_t seed)
{
    // The six MAC boxes of the dialog: all full asks one device, all empty every device.
    std::array<std::string, 6> boxes;
    // With a MAC, each box takes two characters: "024C56000001" fills "02", "4C", "56", "00",
    // "00", "01". The MAC must have the twelve characters the header asks for.
    if (mac12)
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i] = mac12->substr(2 * i, 2);
    return BuildSearchRequest(boxes, seed);
}

bool IsDevice(const DeviceRecord& record, const std::string& mac12)
{
    // The four-iterator std::equal also compares lengths, so a record MAC of another length never
    // matches; letters compare after toupper, so "024c56000001" matches "024C56000001".
    return std::equal(record.mac12.begin(), record.mac12.end(), mac12.begin(), mac12.end(), [](char a, char b) {
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

std::string MacOf(const DeviceRecord& record)
{
    std::string mac = record.mac12;
    for (char& c : mac)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mac;
}

std::string DeviceLine(const FoundDevice& device)
{
    // The MAC text and the adapter name pass through PrintableText before they reach a message;
    // the addresses are numbers and are formatted directly.
    std::string line = PrintableText(device.record.macText) + " at " + DottedAddress(device.record.ip) +
                       " (from " + DottedAddress(device.from);
    if (!device.interface.empty())
        line += " on " + PrintableText(device.interface);
    return line + ")";
}

std::vector<DatagramArrival> WaysOf(const FoundDevices& replies)
{
    std::vector<DatagramArrival> ways;
    // One way per reply, in the deque's arrival order; duplicates are kept.
    for (const FoundDevice& reply : replies)
        ways.push_back(reply.arrival);
    return ways;
}

std::vector<unsigned> AdaptersOf(const FoundDevice& device)
{
    std::vector<unsigned> adapters;
    // Index 0 is not kept, so a device with no known adapter and nothing in alsoHeardOn gives an
    // empty list.
    if (device.arrival.interfaceIndex != 0)
        adapters.push_back(device.arrival.interfaceIndex);
    adapters.insert(adapters.end(), device.alsoHeardOn.begin(), device.alsoHeardOn.end());
    return adapters;
}

std::vector<OwnAddress> OwnAddresses()
{
    std::vector<OwnAddress> own;
    // Each address is turned from network to host byte order, the order the other addresses here
    // are given to DottedAddress in.
    for (const NetworkAdapter& adapter : lanvista::sockets::BroadcastAdapters())
        own.push_back({ntohl(adapter.address.s_addr), adapter.name});
    return own;
}

DeviceLink::DeviceLink(const CliNetwork& network, std::vector<int> interfaces, std::ostream* verbose)
    : m_network(network), m_interfaces(std::move(interfaces)), m_verbose(verbose)
{
}

// The port is tried once, then every 100 ms while it is in use, until waitSeconds pass or a stop
// is requested. With waitSeconds 0 the deadline is already reached, so the loop never runs and
// waited stays false.
std::optional<int> DeviceLink::Open(std::ostream& err, double waitSeconds)
{
    // Two runs on one machine (two hosts of one play) take the port in turn.
    const auto start = std::chrono::steady_clock::now();
    const auto waitEnd = DeadlineIn(waitSeconds);
    int error = m_udp.Open(m_network.localUdpPort);
    // The verbose note is written only when a wait will follow.
    if (error == WSAEADDRINUSE && waitSeconds > 0 && m_verbose)
        *m_verbose << "lanvista-cli: UDP port " << m_network.localUdpPort << " is in use; waiting up to "
                   << waitSeconds << " s for it\n";
    bool waited = false;
    while (error == WSAEADDRINUSE && std::chrono::steady_clock::now() < waitEnd && !StopRequested()) {
        std::this_thread::sleep_for(kPortRetry);
        waited = true;
        error = m_udp.Open(m_network.localUdpPort);
    }
    if (error == 0) {
        if (waited && m_verbose)
            *m_verbose << "lanvista-cli: UDP port " << m_network.localUdpPort << " was free after "
                       << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
        return std::nullopt;
    }
    // waited picks the message: a wait that ran out, a port in use with no wait (also when a stop
    // came before the first retry), or any other socket error.
    if (error == WSAEADDRINUSE && waited)
        err << "lanvista-cli: UDP port " << m_network.localUdpPort << " was still in use after " << waitSeconds
            << " s of waiting, most likely by an open Lanvista window or another run\n";
    else if (error == WSAEADDRINUSE)
        err << "lanvista-cli: UDP port " << m_network.localUdpPort
            << " is already in use, most likely by an open Lanvista window; close it and try again\n";
    else
        err << "lanvista-cli: cannot open UDP port " << m_network.localUdpPort << ": " << SocketErrorText(error) << '\n';
    return kExitNetwork;
}

bool DeviceLink::Send(const std::string& request, std::ostream& err, std::span<const DatagramArrival> heard)
{
    const RequestSent sent = SendRequest(m_udp.Socket(), request, m_network, m_interfaces, heard);
    // Each call replaces the previous list, so AdaptersUsed describes only the last request.
    m_adaptersUsed.clear();
    for (const NetworkAdapter& adapter : sent.adapters) {
        if (!m_adaptersUsed.empty())
            m_adaptersUsed += ", ";
        m_adaptersUsed += PrintableText(adapter.name) + " (" + DottedAddress(ntohl(adapter.address.s_addr)) + ")";
    }
    // The verbose line shows the two characters at kCommandOffset of the request; an empty adapter
    // list is reported as routed as usual.
    if (m_verbose && sent.error.empty()) {
        *m_verbose << "lanvista-cli: sent request " << request.substr(kCommandOffset, 2) << " to "
                   << m_network.udpDestination << ':' << m_network.remoteUdpPort;
        *m_verbose << (m_adaptersUsed.empty() ? std::string(", routed as usual") : " through " + m_adaptersUsed)
                   << '\n';
    }
    // A non-empty error text alone marks a failed send.
    if (sent.error.empty())
        return true;
    err << "lanvista-cli: the request could not be sent: " << sent.error << '\n';
    return false;
}

bool DeviceLink::InterfaceWanted(int index) const
{
    // An empty list accepts every adapter; otherwise the indexes asked for are searched one by
    // one.
    return m_interfaces.empty() || std::find(m_interfaces.begin(), m_interfaces.end(), index) != m_interfaces.end();
}

void DeviceLink::NoteDropped(const LinkDatagram& datagram, const char* reason)
{
    // Without a verbose stream nothing is formatted.
    if (!m_verbose)
        return;
    *m_verbose << "lanvista-cli: dropped a " << datagram.size << "-byte datagram from " << DottedAddress(datagram.from)
               << ':' << datagram.fromPort;
    const std::string& interface = m_udp.InterfaceName(datagram.interfaceIndex);
    if (!interface.empty())
        *m_verbose << " on " << PrintableText(interface);
    *m_verbose << ": " << reason << '\n';
}

void DeviceLink::NoteDropped(const FoundDevice& device, const char* reason)
{
    if (m_verbose)
        *m_verbose << "lanvista-cli: set aside the reply of " << DeviceLine(device) << ": " << reason << '\n';
}

std::optional<DeviceReply> DeviceLink::NextReply(std::chrono::steady_clock::time_point deadline, const Known& known)
{
    // Loops until a datagram passes every filter, or Receive yields nothing once the deadline has
    // passed.
    while (const auto datagram = m_udp.Receive(deadline)) {
        // Accepted replies have no zero byte in their first 128, so the raw positions are the
        // record's; whatever else such a datagram holds, its device is listed already.
        const bool keyed = datagram->size >= kMinRecordLength;
        const AnswerKey answer = keyed ? AnswerKeyOf(std::string_view(datagram->data, datagram->size), datagram->from,
                                                     datagram->fromPort)
                                       : AnswerKey{};
        // The known check runs before the parse, only without verbose and only for wanted
        // adapters, so a repeated answer costs no parse. With verbose every datagram is parsed,
        // and a repeat is returned to the caller like a new reply.
        if (known && !m_verbose && keyed && InterfaceWanted(datagram->interfaceIndex) &&
            known(answer, static_cast<unsigned>(datagram->interfaceIndex)))
            continue;
        AcceptedReply accepted = AcceptReplyFields(datagram->data, datagram->size);
        if (accepted.kind == ReplyKind::Dropped) {
            // The tool's own requests come back on every adapter of their segment.
            if (m_verbose) {
                // Only under verbose is a dropped datagram classified, as a request or by the
                // core's drop reason.
                const bool request = ReadSearchRequest(datagram->data, datagram->size) ||
                                     ReadSaveRequest(datagram->data, datagram->size);
                NoteDropped(*datagram, request ? "a request, not a reply"
                                               : DropReasonText(WhyDropped(datagram->data, datagram->size)));
            }
            continue;
        }
        // The adapter check follows the parse, so datagrams the core drops are reported with the
        // core's reason rather than this one.
        if (!InterfaceWanted(datagram->interfaceIndex)) {
            NoteDropped(*datagram, "came in on an adapter not asked for");
            continue;
        }
        DeviceReply reply;
        reply.kind = accepted.kind;
        reply.answer = answer;
        // Without a record, as for a save reply, device stays empty and only kind and answer are
        // set.
        if (accepted.record) {
            DatagramArrival arrival;
            // The destination is stored back in network byte order, while from stays in host
            // order; alsoHeardOn starts empty.
            arrival.destination.s_addr = htonl(datagram->destination);
            arrival.interfaceIndex = static_cast<unsigned>(datagram->interfaceIndex);
            reply.device = FoundDevice{std::move(*accepted.record), datagram->from, datagram->fromPort,
                                       m_udp.InterfaceName(datagram->interfaceIndex), arrival, {}};
        }
        return reply;
    }
    return std::nullopt;
}
