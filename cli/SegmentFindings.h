#pragma once
// What one search shows to be wrong among the devices it heard: two devices on one address of
// a segment, one MAC answering with different settings, a gateway the device cannot reach, a
// device whose subnet does not hold the PC's address on its adapter, a device on DHCP; and the
// firmware versions present. No I/O: list warns with it, check reports it.

#include "cli/AddressMoves.h"
#include "cli/DeviceLink.h"

#include <cstddef>
#include <string>
#include <vector>

enum class FindingKind {
    AddressConflict,       // two MACs report one address on one segment (adapter)
    ClonedMac,             // one MAC answers with different settings
    GatewayOutsideSubnet,  // the gateway is not in the device's own subnet
    AdapterOutsideSubnet,  // the PC's address on the device's adapter is not in its subnet
    Dhcp,                  // the device takes its address from DHCP
};

struct Finding {
    FindingKind kind = FindingKind::Dhcp;
    std::vector<std::string> macs;  // the devices concerned, printable
    std::string detail;             // printable, e.g. "10.0.0.5 on eth0 is reported by 02:...:01 and 02:...:02"
};

/// A firmware version and how many of the answers carry it; "unknown" for a reply with none.
struct VersionCount {
    std::string version;
    std::size_t devices = 0;
};

struct SegmentFindings {
    std::vector<Finding> findings;      // by kind, in the order above, then by first arrival
    std::vector<VersionCount> versions; // oldest first, unknown last
};

/// The findings that leave a device ambiguous to name: address conflicts, then cloned MACs,
/// as FindOnSegment gives them. What list warns of, without judging every device besides.
std::vector<Finding> FindConflicts(const FoundDevices& devices);

/// Judges the devices one search heard. own: this PC's adapter addresses by adapter name; a
/// device is also judged against the address its reply was sent to.
SegmentFindings FindOnSegment(const FoundDevices& devices, const std::vector<OwnAddress>& own);

/// "address conflict", "cloned MAC", ...: the kind as a table shows it.
const char* FindingName(FindingKind kind);
/// "address_conflict", "cloned_mac", ...: the kind as JSON carries it.
const char* FindingKey(FindingKind kind);
