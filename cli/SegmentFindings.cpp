/*
 * Turns the devices one search heard into findings and a count of firmware versions, without
 * printing anything. FindConflicts runs AddressConflicts and then ClonedMacs. Both group device
 * indices by a key through SharedKeys, so devices alone with their key cost only a sort.
 * FindOnSegment then appends DeviceFindings, which judges each device on its own, and counts
 * versions. All of them work on indices into devices, which is in arrival order, and every
 * reported string goes through PrintableText before it reaches a finding.
 */
#include "cli/SegmentFindings.h"

#include "cli/FirmwareVersion.h"
#include "cli/InputText.h"
#include "cli/SafeText.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFF;

std::string MacShown(const FoundDevice& device)
{
    return PrintableText(device.record.macText);
}

// "10.0.0.0/24" of an address and a mask of ones from the top; "/255.0.255.0" for another mask.
std::string Subnet(std::uint32_t ip, std::uint32_t mask)
{
    const std::uint32_t rest = ~mask;
    if ((rest & (rest + 1)) != 0)
        return DottedAddress(ip & mask) + "/" + DottedAddress(mask);
    int ones = 0;
    for (std::uint32_t bit = 0x80000000; bit != 0 && (mask & bit) != 0; bit >>= 1)
        ++ones;
    return DottedAddress(ip & mask) + "/" + std::to_string(ones);
}

bool InSubnet(std::uint32_t address, const DeviceRecord& record)
{
    // With mask 0 every address is inside.
    return (address & record.mask) == (record.ip & record.mask);
}

// Everything a reply is read for, besides who sent it.
bool SameSettings(const DeviceRecord& a, const DeviceRecord& b)
{
    // Who sent it (from, interface) is left out, so two answers of one MAC that differ only in
    // sender are the same settings.
    return a.ip == b.ip && a.mask == b.mask && a.gateway == b.gateway && a.port == b.port && a.dhcp == b.dhcp &&
           a.version == b.version;
}

std::string VersionOf(const DeviceRecord& record)
{
    // A version that is absent, or empty once trimmed and made printable, counts as "unknown" in
    // both findings and the version count.
    const std::string version = record.version ? PrintableText(TrimmedVersion(*record.version)) : std::string();
    return version.empty() ? std::string("unknown") : version;
}

// "10.0.0.5 mask 255.255.255.0 gateway 10.0.0.1 port 9100 DHCP off version 3.07 (from
// 10.0.0.5 on eth0)": one answer of a MAC, all that tells it from another.
std::string SettingsText(const FoundDevice& device)
{
    const DeviceRecord& record = device.record;
    return DottedAddress(record.ip) + " mask " + DottedAddress(record.mask) + " gateway " +
           DottedAddress(record.gateway) + " port " + std::to_string(record.port) + " DHCP " +
           (record.dhcp ? "on" : "off") + " version " + VersionOf(record) + " (from " + DottedAddress(device.from) +
           (device.interface.empty() ? "" : " on " + PrintableText(device.interface)) + ")";
}

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// The devices that share their key with another, each group in arrival order and the groups
// in the order of their first device. A device alone with its key is in none: both findings
// need two, and a burst of thousands is mostly such devices, so they cost a sort and no more.
template <typename Key>
std::vector<std::vector<std::size_t>> SharedKeys(std::vector<std::pair<Key, std::size_t>> keyed)
{
    // Pairs sort by key and then by index, so each run of equal keys lists its devices in arrival
    // order.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t first = 0; first < keyed.size();) {
        std::size_t end = first + 1;
        while (end < keyed.size() && keyed[end].first == keyed[first].first)
            ++end;
        // For keys (b,0), (a,1), (b,2), the sorted runs are (a,1) and (b,0),(b,2), and only the
        // second becomes a group: {0, 2}.
        if (end - first > 1) {
            std::vector<std::size_t>& group = groups.emplace_back();
            for (std::size_t i = first; i < end; ++i)
                group.push_back(keyed[i].second);
        }
        first = end;
    }
    // Groups leave the key order for the order of their earliest device.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return groups;
}

// Devices reporting one address, per adapter: a device heard on no known adapter is counted
// on every one, as it may be on any.
void AddressConflicts(const FoundDevices& devices, std::vector<Finding>& findings)
{
    std::vector<std::pair<std::uint32_t, std::size_t>> byAddress;
    byAddress.reserve(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // 0.0.0.0 is no address: a device without one (a DHCP lease not yet given) holds none.
        if (devices[i].record.ip != 0)
            byAddress.emplace_back(devices[i].record.ip, i);
    }
    // Each group holds devices reporting one nonzero address, and may include two answers of one
    // MAC.
    for (const std::vector<std::size_t>& holders : SharedKeys(std::move(byAddress))) {
        const std::uint32_t ip = devices[holders.front()].record.ip;
        std::vector<unsigned> adapters;
        for (const std::size_t i : holders)
            for (const unsigned adapter : AdaptersOf(devices[i]))
                if (std::find(adapters.begin(), adapters.end(), adapter) == adapters.end())
                    adapters.push_back(adapter);
        // When no holder names an adapter, one pass with adapter 0 lets every holder count.
        if (adapters.empty())
            adapters.push_back(0);
        for (const unsigned adapter : adapters) {
            std::vector<std::string> macs;
            std::set<std::string> seen;
            std::string adapterName;
            for (const std::size_t i : holders) {
                const FoundDevice& device = devices[i];
                const std::vector<unsigned> heardOn = AdaptersOf(device);
                if (!heardOn.empty() && std::find(heardOn.begin(), heardOn.end(), adapter) == heardOn.end())
                    continue;
                // The name comes only from a device whose reply arrived on this adapter, not one
                // that was also heard on it, so a finding may carry no adapter name.
                if (device.arrival.interfaceIndex == adapter && adapterName.empty())
                    adapterName = PrintableText(device.interface);
                // One MAC answering twice with this address counts once: a conflict needs two
                // different MACs.
                if (seen.insert(MacOf(device.record)).second)
                    macs.push_back(MacShown(device));
            }
            if (macs.size() < 2)
                continue;
            findings.push_back({FindingKind::AddressConflict, macs,
                                DottedAddress(ip) + (adapterName.empty() ? "" : " on " + adapterName) +
                                    " is reported by " + Joined(macs, " and ")});
        }
    }
}

// A MAC that answers with different settings is two devices, or one that changed under the
// search: either way a plan for it cannot say which one it means.
void ClonedMacs(const FoundDevices& devices, std::vector<Finding>& findings)
{
    std::vector<std::pair<std::string, std::size_t>> byMac;
    byMac.reserve(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i)
        byMac.emplace_back(MacOf(devices[i].record), i);
    // Every answer of a MAC is keyed here, and groups hold the MACs that answered more than once.
    for (const std::vector<std::size_t>& answers : SharedKeys(std::move(byMac))) {
        std::vector<std::size_t> distinct;
        // Keeps the first answer, in arrival order, of each distinct set of settings.
        for (const std::size_t i : answers)
            if (std::none_of(distinct.begin(), distinct.end(),
                             [&](std::size_t j) { return SameSettings(devices[i].record, devices[j].record); }))
                distinct.push_back(i);
        // Answers of one MAC that differ only in sender make no finding.
        if (distinct.size() < 2)
            continue;
        std::vector<std::string> texts;
        for (const std::size_t i : distinct)
            texts.push_back(SettingsText(devices[i]));
        const std::string shown = MacShown(devices[distinct.front()]);
        findings.push_back({FindingKind::ClonedMac, {shown},
                            shown + " answers with " + std::to_string(distinct.size()) +
                                " different settings: " + Joined(texts, "; ")});
    }
}

// The PC's addresses the device was heard by: the one its reply was sent to, and the
// adapter's own. A broadcast reply tells nothing.
std::vector<std::uint32_t> HeardBy(const FoundDevice& device, const std::vector<OwnAddress>& own)
{
    std::vector<std::uint32_t> addresses;
    // The destination is stored in network byte order and compared in host order.
    const std::uint32_t destination = ntohl(device.arrival.destination.s_addr);
    if (destination != 0 && destination != kLimitedBroadcast)
        addresses.push_back(destination);
    // Adds the adapter's own addresses found by name. A device with no interface name matches
    // none.
    for (const OwnAddress& pc : own)
        if (!device.interface.empty() && pc.adapter == device.interface)
            addresses.push_back(pc.address);
    return addresses;
}

void DeviceFindings(const FoundDevices& devices, const std::vector<OwnAddress>& own, std::vector<Finding>& findings)
{
    std::vector<Finding> gateways;
    std::vector<Finding> adapters;
    std::vector<Finding> dhcp;
    for (const FoundDevice& device : devices) {
        const DeviceRecord& record = device.record;
        const std::string who = DeviceLine(device);
        if (record.gateway != 0 && !InSubnet(record.gateway, record))
            gateways.push_back({FindingKind::GatewayOutsideSubnet, {MacShown(device)},
                                who + ": gateway " + DottedAddress(record.gateway) + " is outside its subnet " +
                                    Subnet(record.ip, record.mask)});
        const std::vector<std::uint32_t> pc = HeardBy(device, own);
        // A finding is made only when the device was heard by some PC address and none of them
        // lies in its subnet. The destination comes first in pc, so the message names it when
        // there is one.
        if (!pc.empty() && std::none_of(pc.begin(), pc.end(), [&](std::uint32_t a) { return InSubnet(a, record); }))
            adapters.push_back({FindingKind::AdapterOutsideSubnet, {MacShown(device)},
                                who + ": its subnet " + Subnet(record.ip, record.mask) + " does not hold " +
                                    DottedAddress(pc.front()) +
                                    ", this PC's address there, so a download to it would leave by the default "
                                    "route"});
        if (record.dhcp)
            dhcp.push_back({FindingKind::Dhcp, {MacShown(device)}, who + " uses DHCP"});
    }
    // Appends all gateway findings, then adapter, then DHCP, so each kind stays in arrival order
    // as the header promises.
    for (std::vector<Finding>* kind : {&gateways, &adapters, &dhcp})
        findings.insert(findings.end(), kind->begin(), kind->end());
}

std::vector<VersionCount> Versions(const FoundDevices& devices)
{
    std::vector<VersionCount> versions;
    for (const FoundDevice& device : devices) {
        const std::string version = VersionOf(device.record);
        // A linear search per device. A version shared by several answers is counted once per
        // answer.
        const auto known = std::find_if(versions.begin(), versions.end(),
                                        [&](const VersionCount& count) { return count.version == version; });
        if (known != versions.end())
            ++known->devices;
        else
            versions.push_back({version, 1});
    }
    // Numbers part by part (3.10 after 3.9), then other texts, then the replies without one.
    const auto rank = [](const std::string& version) {
        // A version that CompareVersions can compare with itself ranks 0, "unknown" ranks 2, and
        // any other text ranks 1.
        return version == "unknown" ? 2 : CompareVersions(version, version) ? 0 : 1;
    };
    std::sort(versions.begin(), versions.end(), [&](const VersionCount& a, const VersionCount& b) {
        if (rank(a.version) != rank(b.version))
            return rank(a.version) < rank(b.version);
        // Both are ranked 0 here, so they are ordered by CompareVersions and not as text.
        if (rank(a.version) == 0)
            return *CompareVersions(a.version, b.version) < 0;
        // Other texts order as strings. Two "unknown" counts cannot both exist, because the
        // counting merges them.
        return a.version < b.version;
    });
    return versions;
}

} // namespace

std::vector<Finding> FindConflicts(const FoundDevices& devices)
{
    std::vector<Finding> findings;
    // Address conflicts are appended before cloned MACs, the order FindOnSegment keeps.
    AddressConflicts(devices, findings);
    ClonedMacs(devices, findings);
    return findings;
}

SegmentFindings FindOnSegment(const FoundDevices& devices, const std::vector<OwnAddress>& own)
{
    SegmentFindings result;
    // Conflicts come first, and DeviceFindings appends after them.
    result.findings = FindConflicts(devices);
    DeviceFindings(devices, own, result.findings);
    result.versions = Versions(devices);
    return result;
}

const char* FindingName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::AddressConflict: return "address conflict";
    case FindingKind::ClonedMac: return "cloned MAC";
    case FindingKind::GatewayOutsideSubnet: return "gateway outside subnet";
    case FindingKind::AdapterOutsideSubnet: return "adapter outside subnet";
    case FindingKind::Dhcp: return "DHCP";
    }
    // A value outside the enum gets the empty name.
    return "";
}

const char* FindingKey(FindingKind kind)
{
    switch (kind) {
    case FindingKind::AddressConflict: return "address_conflict";
    case FindingKind::ClonedMac: return "cloned_mac";
    case FindingKind::GatewayOutsideSubnet: return "gateway_outside_subnet";
    case FindingKind::AdapterOutsideSubnet: return "adapter_outside_subnet";
    case FindingKind::Dhcp: return "dhcp";
    }
    // A value outside the enum gets the empty key.
    return "";
}
