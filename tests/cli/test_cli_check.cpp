// check against devices of the test's own on 127.0.0.1: what it reports for a segment, in the
// table and in JSON, and the exit code a monitoring job reads; and list's warnings for the
// same segments, with its output unchanged.

#include "cli/ExitCode.h"
#include "link/Datagram.h"
#include "tests/cli/CliRun.h"
#include "tests/support/devices/FakeDevice.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// A device in loopback's own subnet, so that its replies to 127.0.0.1 are on its segment.
FakeSettings OnLoopback()
{
    FakeSettings settings;
    settings.ip = 0x7F000005;  // 127.0.0.5
    settings.mask = 0xFF000000;
    settings.gateway = 0;
    return settings;
}

// A second answer, as another unit would give it: this MAC at this address and port.
std::string Twin(const std::string& mac12, std::uint32_t ip, std::uint16_t port)
{
    const FakeSettings base = OnLoopback();
    return BuildSearchReply(mac12, ip, base.mask, base.gateway, port, false, base.version, 9);
}

// " on lo": the adapter loopback replies come in on, as list names it ("" when unknown), in
// place of "{on}" in an expected text.
std::string OnAdapter(const std::string& text, const nlohmann::json& listed)
{
    const nlohmann::json& interface = listed.at(0).at("interface");
    const std::string on = interface.is_null() ? std::string() : " on " + interface.get<std::string>();
    std::string result = text;
    for (std::size_t at; (at = result.find("{on}")) != std::string::npos;)
        result.replace(at, 4, on);
    return result;
}

struct SegmentCase {
    const char* name;
    FakeSettings settings;
    std::optional<std::string> twin;
    std::vector<std::string> kinds;  // of the problems check reports, in order
    const char* listWarning;         // on list's stderr; empty: none
};

SegmentCase Case(const char* name, FakeSettings settings, std::optional<std::string> twin,
                 std::vector<std::string> kinds, const char* listWarning = "")
{
    return {name, std::move(settings), std::move(twin), std::move(kinds), listWarning};
}

class CheckedSegment : public testing::TestWithParam<SegmentCase> {};

TEST_P(CheckedSegment, ReportsItsProblemsAndExitsOneOnlyWithThem)
{
    FakeAnswers answers;
    answers.twinReply = GetParam().twin;
    FakeDevice device(GetParam().settings, answers);

    const CliRun check = RunCliCapturing({"check", "--json", "--timeout", "0.3"}, LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(check.exitCode, GetParam().kinds.empty() ? kExitSuccess : kExitDevice) << check.err;
    const nlohmann::json report = nlohmann::json::parse(check.out);
    EXPECT_EQ(report["devices"], GetParam().twin ? 2 : 1);
    std::vector<std::string> kinds;
    for (const nlohmann::json& problem : report["problems"]) {
        kinds.push_back(problem["kind"]);
        EXPECT_TRUE(problem["macs"].is_array() && !problem["macs"].empty()) << problem.dump();
        EXPECT_TRUE(problem["detail"].is_string()) << problem.dump();
    }
    EXPECT_EQ(kinds, GetParam().kinds) << check.out;
    EXPECT_EQ(report["versions"], nlohmann::json::parse(GetParam().twin ? R"([{"version": "3.07", "devices": 2}])"
                                                                        : R"([{"version": "3.07", "devices": 1}])"));

    // list prints the devices as they came, each object with its nine keys, and warns of
    // conflicts and clones alone.
    const CliRun list = RunCliCapturing({"list", "--json", "--timeout", "0.3"}, LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(list.exitCode, kExitSuccess);
    const nlohmann::json listed = nlohmann::json::parse(list.out);
    ASSERT_EQ(listed.size(), GetParam().twin ? 2u : 1u) << list.out;
    for (const nlohmann::json& object : listed)
        EXPECT_EQ(object.size(), 9u) << object.dump();
    if (*GetParam().listWarning == '\0')
        EXPECT_EQ(list.err, "");
    else
        EXPECT_EQ(list.err, "lanvista-cli: warning: " + OnAdapter(GetParam().listWarning, listed) + "\n");
}

FakeSettings WithDhcpAndAFarGateway()
{
    FakeSettings settings = OnLoopback();
    settings.dhcp = true;
    settings.gateway = 0x0A000001;
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Segments, CheckedSegment,
    testing::Values(
        Case("Sound", OnLoopback(), std::nullopt, {}),
        Case("TwoDevicesOnOneAddress", OnLoopback(), Twin("00A0B1C20011", 0x7F000005, 9100), {"address_conflict"},
             "address conflict: 127.0.0.5{on} is reported by 00:A0:B1:C2:00:10 and 00:A0:B1:C2:00:11"),
        Case("ClonedMac", OnLoopback(), Twin("00A0B1C20010", 0x7F000006, 9100), {"cloned_mac"},
             "cloned MAC: 00:A0:B1:C2:00:10 answers with 2 different settings: 127.0.0.5 mask 255.0.0.0 gateway "
             "0.0.0.0 port 9100 DHCP off version 3.07 (from 127.0.0.1{on}); 127.0.0.6 mask 255.0.0.0 gateway "
             "0.0.0.0 port 9100 DHCP off version 3.07 (from 127.0.0.1{on})"),
        Case("DhcpWithAFarGateway", WithDhcpAndAFarGateway(), std::nullopt, {"gateway_outside_subnet", "dhcp"}),
        // 10.0.0.5/24 answers 127.0.0.1: a download to it would not leave by this adapter.
        Case("OutsideTheAdaptersSubnet", FakeSettings{}, std::nullopt, {"adapter_outside_subnet"})),
    [](const testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

TEST(Check, TableNamesEachProblemAndCountsTheVersions)
{
    FakeAnswers answers;
    answers.twinReply = Twin("00A0B1C20011", 0x7F000005, 9100);
    FakeDevice device(OnLoopback(), answers);
    const CliRun run = RunCliCapturing({"check", "--timeout", "0.3"}, LoopbackNetwork(device.udpPort()));
    const CliRun list = RunCliCapturing({"list", "--json", "--timeout", "0.3"}, LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(run.exitCode, kExitDevice) << run.err;
    EXPECT_EQ(run.out,
              OnAdapter("2 devices heard; 1 problem:\n"
                        "PROBLEM           DETAIL\n"
                        "address conflict  127.0.0.5{on} is reported by 00:A0:B1:C2:00:10 and 00:A0:B1:C2:00:11\n"
                        "\n"
                        "VERSION  DEVICES\n"
                        "3.07     2\n",
                        nlohmann::json::parse(list.out)));
    EXPECT_EQ(run.err, "");
}

TEST(Check, NoDeviceHeardIsNothingWrongWithANote)
{
    FakeAnswers silent;
    silent.search = false;
    FakeDevice device({}, silent);
    const CliRun table = RunCliCapturing({"check", "--timeout", "0.2"}, LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(table.exitCode, kExitSuccess);
    EXPECT_EQ(table.out, "0 devices heard; nothing wrong.\n");
    EXPECT_NE(table.err.find("no device answered within 0.2 s"), std::string::npos) << table.err;
    const CliRun json = RunCliCapturing({"check", "--json", "--timeout", "0.2"}, LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(nlohmann::json::parse(json.out),
              nlohmann::json::parse(R"({"devices": 0, "problems": [], "versions": []})"));
}

} // namespace
