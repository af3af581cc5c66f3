// What a search shows to be wrong on a segment, judged from the devices heard alone: a table of
// small segments, each with the findings it must give, in order, and nothing else.

#include "cli/SegmentFindings.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// These are the adapter indexes the devices arrive on. DeviceOf maps them to the names "eth0" and
// "eth1", and any other index, such as 0 below, means an adapter not known and gives an empty
// name.
constexpr unsigned kEth0 = 2;
constexpr unsigned kEth1 = 3;

// A device 02:4C:56:00:00:0N at 10.0.0.X/24, gateway 10.0.0.1, version 3.07, whose reply
// came to 10.0.0.1 on eth0.
struct Heard {
    // This is the last MAC digit, so it must be 0 to 9: n = 10 would give a thirteen-digit mac12.
    int n = 1;
    const char* ip = "10.0.0.5";
    const char* gateway = "10.0.0.1";
    const char* mask = "255.255.255.0";
    bool dhcp = false;
    std::uint16_t port = 9100;
    // This is the arrival interface index; 0 means not known.
    unsigned adapter = kEth0;
    const char* destination = "10.0.0.1";
    // Lists further adapters that heard the same answer, which ties their segments together.
    std::vector<unsigned> alsoHeardOn = {};
};

std::uint32_t Address(const char* dotted)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(dotted, "%u.%u.%u.%u", &a, &b, &c, &d);
    return a << 24 | b << 16 | c << 8 | d;
}

FoundDevice DeviceOf(const Heard& heard)
{
    FoundDevice device;
    device.record.mac12 = "024C5600000" + std::to_string(heard.n);
    device.record.macText = "02:4C:56:00:00:0" + std::to_string(heard.n);
    device.record.ip = Address(heard.ip);
    device.record.mask = Address(heard.mask);
    device.record.gateway = Address(heard.gateway);
    device.record.port = heard.port;
    device.record.dhcp = heard.dhcp;
    // The leading space is the devices' own form of the version. The version count below expects
    // it gone.
    device.record.version = " 3.07";
    device.from = device.record.ip;
    device.interface = heard.adapter == kEth0 ? "eth0" : heard.adapter == kEth1 ? "eth1" : "";
    device.arrival.interfaceIndex = heard.adapter;
    device.alsoHeardOn = heard.alsoHeardOn;
    // in_addr holds network byte order, hence htonl on the host-order value.
    device.arrival.destination.s_addr = htonl(Address(heard.destination));
    return device;
}

struct Expected {
    FindingKind kind;
    const char* detail;  // part of the finding's detail
};

struct Segment {
    const char* name;
    std::vector<Heard> devices;
    std::vector<OwnAddress> own;
    std::vector<Expected> findings;
};

class SegmentCase : public testing::TestWithParam<Segment> {};

TEST_P(SegmentCase, GivesItsFindingsAndNoOther)
{
    FoundDevices devices;
    for (const Heard& heard : GetParam().devices)
        devices.push_back(DeviceOf(heard));
    // `own` holds the PC's own addresses by adapter. Several cases pass none, so findings then
    // rest on the reply's destination alone.
    const SegmentFindings found = FindOnSegment(devices, GetParam().own);
    std::string all;
    for (const Finding& finding : found.findings)
        all += std::string(FindingName(finding.kind)) + ": " + finding.detail + "\n";
    // The count is checked first so that the loop indexes both vectors only within range. For
    // example, KindsInTheirOrder expects exactly four findings, one of each kind, in the order
    // AddressConflict, ClonedMac, GatewayOutsideSubnet, Dhcp.
    ASSERT_EQ(found.findings.size(), GetParam().findings.size()) << all;
    for (std::size_t i = 0; i < found.findings.size(); ++i) {
        EXPECT_EQ(found.findings[i].kind, GetParam().findings[i].kind) << all;
        // The kind must match exactly, while the detail only has to contain the expected piece, so
        // one case can pin a whole message while others pin just a MAC.
        EXPECT_NE(found.findings[i].detail.find(GetParam().findings[i].detail), std::string::npos) << all;
    }
}

// list warns of these alone: the same findings, without the others in between.
TEST_P(SegmentCase, ConflictsAloneAreTheFindingsOfTheirTwoKinds)
{
    FoundDevices devices;
    for (const Heard& heard : GetParam().devices)
        devices.push_back(DeviceOf(heard));
    // Keeps the two conflict kinds in their table order, so FindConflicts must give the same
    // sequence as FindOnSegment with every other kind removed.
    std::vector<Expected> expected;
    for (const Expected& finding : GetParam().findings)
        if (finding.kind == FindingKind::AddressConflict || finding.kind == FindingKind::ClonedMac)
            expected.push_back(finding);
    const std::vector<Finding> found = FindConflicts(devices);
    std::string all;
    for (const Finding& finding : found)
        all += std::string(FindingName(finding.kind)) + ": " + finding.detail + "\n";
    ASSERT_EQ(found.size(), expected.size()) << all;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].kind, expected[i].kind) << all;
        EXPECT_NE(found[i].detail.find(expected[i].detail), std::string::npos) << all;
    }
}

// This is an empty list of own addresses, for cases where the PC's addresses play no part.
const std::vector<OwnAddress> kNoneKnown;

INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentCase,
    testing::Values(
        Segment{"Sound", {{.n = 1}, {.n = 2, .ip = "10.0.0.6"}}, kNoneKnown, {}},
        Segment{"TwoDevicesOnOneAddress",
                {{.n = 1}, {.n = 2, .ip = "10.0.0.6"}, {.n = 3}},
                kNoneKnown,
                {{FindingKind::AddressConflict,
                  "10.0.0.5 on eth0 is reported by 02:4C:56:00:00:01 and 02:4C:56:00:00:03"}}},
        // Two benches at factory defaults: one address, two segments.
        Segment{"OneAddressOnTwoAdapters", {{.n = 1}, {.n = 2, .adapter = kEth1}}, kNoneKnown, {}},
        Segment{"AdapterUnknownMayBeAnySegment",
                {{.n = 1, .adapter = 0}, {.n = 2, .adapter = kEth1}},
                kNoneKnown,
                {{FindingKind::AddressConflict,
                  "10.0.0.5 on eth1 is reported by 02:4C:56:00:00:01 and 02:4C:56:00:00:02"}}},
        // Without a lease a DHCP device reports no address; two of them share none.
        Segment{"NoAddressIsNoConflict",
                {{.n = 1, .ip = "0.0.0.0", .gateway = "0.0.0.0", .mask = "0.0.0.0", .dhcp = true},
                 {.n = 2, .ip = "0.0.0.0", .gateway = "0.0.0.0", .mask = "0.0.0.0", .dhcp = true}},
                kNoneKnown,
                {{FindingKind::Dhcp, "02:4C:56:00:00:01 at 0.0.0.0 (from 0.0.0.0 on eth0) uses DHCP"},
                 {FindingKind::Dhcp, "02:4C:56:00:00:02"}}},
        // One MAC, another port: two units, but one MAC on its address is no address conflict.
        Segment{"ClonedMac",
                {{.n = 1}, {.n = 1, .port = 4001}},
                kNoneKnown,
                {{FindingKind::ClonedMac,
                  "02:4C:56:00:00:01 answers with 2 different settings: 10.0.0.5 mask 255.255.255.0 gateway "
                  "10.0.0.1 port 9100 DHCP off version 3.07 (from 10.0.0.5 on eth0); 10.0.0.5 mask 255.255.255.0 "
                  "gateway 10.0.0.1 port 4001"}}},
        Segment{"OneDeviceHeardOnTwoAdapters", {{.n = 1}, {.n = 1, .adapter = kEth1}}, kNoneKnown, {}},
        // Two adapters on one segment: each device first heard on another adapter, the one
        // answer of the first heard on both.
        Segment{"OneSegmentThroughTwoAdapters",
                {{.n = 1, .alsoHeardOn = {kEth1}}, {.n = 2, .adapter = kEth1}},
                kNoneKnown,
                {{FindingKind::AddressConflict,
                  "10.0.0.5 on eth1 is reported by 02:4C:56:00:00:01 and 02:4C:56:00:00:02"}}},
        Segment{"GatewayOutsideSubnet",
                {{.n = 1, .gateway = "10.0.1.1"}, {.n = 2, .ip = "10.0.0.6", .gateway = "0.0.0.0"}},
                kNoneKnown,
                {{FindingKind::GatewayOutsideSubnet, "02:4C:56:00:00:01 at 10.0.0.5 (from 10.0.0.5 on eth0): gateway "
                                                     "10.0.1.1 is outside its subnet 10.0.0.0/24"}}},
        Segment{"ReplySentToAnAddressOutsideItsSubnet",
                {{.n = 1, .ip = "192.168.0.5", .gateway = "192.168.0.1"}},
                kNoneKnown,
                {{FindingKind::AdapterOutsideSubnet,
                  "its subnet 192.168.0.0/24 does not hold 10.0.0.1, this PC's address there, so a download to it "
                  "would leave by the default route"}}},
        // A broadcast reply says nothing of the PC's address: the adapter's own does.
        Segment{"BroadcastReplyJudgedByItsAdapter",
                {{.n = 1, .ip = "192.168.0.5", .gateway = "192.168.0.1", .destination = "255.255.255.255"},
                 {.n = 2, .ip = "10.0.0.6", .adapter = kEth1, .destination = "255.255.255.255"}},
                {{Address("10.0.0.1"), "eth0"}, {Address("10.0.0.2"), "eth1"}},
                {{FindingKind::AdapterOutsideSubnet, "02:4C:56:00:00:01 at 192.168.0.5"}}},
        Segment{"NothingKnownOfTheAdapter",
                {{.n = 1, .ip = "192.168.0.5", .gateway = "192.168.0.1", .adapter = 0, .destination = "0.0.0.0"}},
                kNoneKnown,
                {}},
        // Within a kind, by the first device of each: neither by address nor by MAC.
        Segment{"EachKindInTheOrderOfFirstArrival",
                {{.n = 1, .ip = "10.0.0.9"},
                 {.n = 2},
                 {.n = 3},
                 {.n = 4, .ip = "10.0.0.9"},
                 {.n = 7, .ip = "10.0.0.7", .port = 1},
                 {.n = 6, .ip = "10.0.0.6", .port = 1},
                 {.n = 6, .ip = "10.0.0.6", .port = 2},
                 {.n = 7, .ip = "10.0.0.7", .port = 2}},
                kNoneKnown,
                {{FindingKind::AddressConflict, "10.0.0.9 on eth0 is reported by 02:4C:56:00:00:01 and 02:4C:56:00:00:04"},
                 {FindingKind::AddressConflict, "10.0.0.5 on eth0 is reported by 02:4C:56:00:00:02 and 02:4C:56:00:00:03"},
                 {FindingKind::ClonedMac, "02:4C:56:00:00:07 answers with 2 different settings: 10.0.0.7 mask "
                                          "255.255.255.0 gateway 10.0.0.1 port 1 "},
                 {FindingKind::ClonedMac, "02:4C:56:00:00:06 answers with 2 different settings: 10.0.0.6 mask "
                                          "255.255.255.0 gateway 10.0.0.1 port 1 "}}},
        Segment{"KindsInTheirOrder",
                {{.n = 1, .gateway = "10.9.9.9", .dhcp = true}, {.n = 2, .port = 1}, {.n = 2, .port = 2}},
                kNoneKnown,
                {{FindingKind::AddressConflict, "02:4C:56:00:00:01 and 02:4C:56:00:00:02"},
                 {FindingKind::ClonedMac, "02:4C:56:00:00:02 answers"},
                 {FindingKind::GatewayOutsideSubnet, "gateway 10.9.9.9"},
                 {FindingKind::Dhcp, "02:4C:56:00:00:01"}}}),
    [](const testing::TestParamInfo<Segment>& info) { return std::string(info.param.name); });

// Versions in the devices' form compare as numbers (10.00 after 3.10); one in another form
// (3.9) comes after them, then the devices that report none.
TEST(SegmentVersions, AreCountedOldestFirstAsNumbersWithTheUnknownLast)
{
    // Six devices with identical default settings, differing only in the version they report.
    FoundDevices devices;
    for (const char* version :
         std::initializer_list<const char*>{" 3.10", " 10.00", " 3.07", nullptr, " 3.9", " 3.10"}) {
        // emplace_back returns the new element, so its version can be replaced in place.
        FoundDevice& device = devices.emplace_back(DeviceOf({}));
        // A null entry stands for a device that reports no version at all.
        device.record.version = version ? std::optional<std::string>(version) : std::nullopt;
    }
    std::vector<std::pair<std::string, std::size_t>> counted;
    for (const VersionCount& count : FindOnSegment(devices, {}).versions)
        counted.emplace_back(count.version, count.devices);
    // The leading spaces are gone. Both " 3.10" devices are counted together as 2, and 10.00
    // follows 3.10 by number. "3.9", not in the two-digit form of the others, comes after them,
    // and the device with no version is counted last as "unknown".
    EXPECT_EQ(counted, (std::vector<std::pair<std::string, std::size_t>>{
                           {"3.07", 1}, {"3.10", 2}, {"10.00", 1}, {"3.9", 1}, {"unknown", 1}}));
}

} // namespace
