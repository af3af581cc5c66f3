// set against the test's own devices on 127.0.0.1: success only when the device reports the
// settings, bounded retries, nothing sent for bad input or nonsense, twins refused.

#include "cli/ExitCode.h"
#include "link/Datagram.h"
#include "tests/cli/CliRun.h"
#include "tests/support/devices/FakeDevice.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Args = std::vector<std::string>;

// Every set command names the device by this MAC, and the error messages expected below quote it
// in the same colon form.
const char* const kMac = "00:A0:B1:C2:00:10";  // FakeSettings' default

TEST(SetRequest, CarriesTheFieldsGivenAndKeepsTheOthersAfterALostSave)
{
    FakeAnswers answers;
    // The device ignores the first save, so the tool has to send it again; that is why exactly two
    // saves are expected below and each one is checked field by field.
    answers.ignoredSaves = 1;
    FakeDevice device({}, answers);
    // Only the gateway and the port are given, so the ip, mask and dhcp that each save carries
    // have to equal the device's current values. The short timeout keeps the wait for the lost
    // save brief.
    const CliRun run = RunCliCapturing({"set", kMac, "--gateway", "10.0.0.254", "--port", "4001", "--timeout", "0.3"},
                                       LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(device.savesReceived(), 2);

    // Only datagrams that parse as save requests are kept; the searches the tool sent to find the
    // device are skipped.
    std::vector<SaveRequestFields> saves;
    for (const std::string& datagram : device.received())
        if (const auto save = ReadSaveRequest(datagram.data(), datagram.size()))
            saves.push_back(*save);
    ASSERT_EQ(saves.size(), 2u);
    // A default FakeSettings holds the values the device started with, because the device was also
    // built from {}.
    const FakeSettings before;
    for (const SaveRequestFields& save : saves) {
        EXPECT_EQ(save.mac12, before.mac12);
        EXPECT_EQ(save.ip, before.ip);
        EXPECT_EQ(save.mask, before.mask);
        EXPECT_EQ(save.gateway, 0x0A0000FEu);
        EXPECT_EQ(save.port, 4001);
        EXPECT_EQ(save.dhcp, before.dhcp);
    }
}

// One way for the device to stay silent or unhelpful, together with the message expected on stderr
// and the requests the device must have received.
struct Silence {
    const char* name;
    FakeAnswers answers;
    int searches;  // search requests the device must have seen at least (each search repeats them)
    // The exact number of saves: 0 when no device answers the search, 3 when no save is confirmed
    // (the count the message names), and 1 when the save is confirmed but not applied.
    int saves;
    const char* message;
};

class SetWithoutAnswer : public testing::TestWithParam<Silence> {};

TEST_P(SetWithoutAnswer, FailsAfterItsRetries)
{
    FakeDevice device({}, GetParam().answers);
    const CliRun run = RunCliCapturing({"set", kMac, "--ip", "10.0.0.9", "--timeout", "0.2"},
                                       LoopbackNetwork(device.udpPort()));
    // Every silent case ends with the device exit code and prints nothing on stdout.
    EXPECT_EQ(run.exitCode, kExitDevice);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // At least, not exactly, because how many searches fit into the timeout depends on timing.
    EXPECT_GE(device.searchesReceived(), GetParam().searches);
    EXPECT_EQ(device.savesReceived(), GetParam().saves);
}

// Switches the device's replies on or off one step at a time: answering a search, confirming a
// save, and whether a confirmed save really changes the settings.
FakeAnswers Answers(bool search, bool save, bool applySave)
{
    FakeAnswers answers;
    answers.search = search;
    answers.save = save;
    answers.applySave = applySave;
    return answers;
}

// KeepsOldSettings needs at least 8 searches because the device keeps answering searches after its
// save and still reports its old address, 10.0.0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetWithoutAnswer,
    testing::Values(
        Silence{"Absent", Answers(false, false, false), 2, 0, "no device 00:A0:B1:C2:00:10 answered within 0.2 s"},
        Silence{"NoSaveReply", Answers(true, false, false), 2, 3,
                "00:A0:B1:C2:00:10 did not confirm 3 save requests"},
        Silence{"KeepsOldSettings", Answers(true, true, false), 8, 1,
                "does not report the new settings:\n  ip: asked 10.0.0.9, the device reports 10.0.0.5"}),
    [](const testing::TestParamInfo<Silence>& info) { return info.param.name; });

TEST(SetBadInput, SendsNothing)
{
    // One device serves every refused line, so anything any of them sent would collect in its
    // received list.
    FakeDevice device;
    // Each line breaks one rule: an 11-digit MAC, an octet above 255, a port above 65535, no field
    // to change, and a dhcp value that is neither on nor off.
    for (const Args& arguments :
         {Args{"set", "00A0B1C2001", "--ip", "10.0.0.9"}, Args{"set", kMac, "--ip", "10.0.0.300"},
          Args{"set", kMac, "--port", "65536"}, Args{"set", kMac}, Args{"set", kMac, "--dhcp", "maybe"}}) {
        const CliRun run = RunCliCapturing(arguments, LoopbackNetwork(device.udpPort()));
        EXPECT_EQ(run.exitCode, kExitUsage) << run.err;
    }
    // A search afterwards: once it has arrived, anything the refused lines sent would have too.
    RunCliCapturing({"list", "--timeout", "0.1"}, LoopbackNetwork(device.udpPort()));
    // The five-second bound makes the test fail instead of hanging if the list's search never
    // arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device.received().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const std::vector<std::string> received = device.received();
    // Exactly one datagram, the list's search; a second one would mean that a refused line reached
    // the network.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(ReadSearchRequest(received[0].data(), received[0].size()));
    // The address is unchanged, so no save was applied either.
    EXPECT_EQ(device.settings().ip, FakeSettings().ip);
}

TEST(SetTwins, TwoDevicesAnsweringForOneMacAreNamedAndNeitherIsWritten)
{
    // A cloned unit: a second record for the same MAC, at another address.
    const FakeSettings settings;
    FakeAnswers answers;
    answers.twinReply = BuildSearchReply(settings.mac12, 0x0A000006, settings.mask, settings.gateway, settings.port,
                                         false, settings.version, 7);
    FakeDevice device(settings, answers);
    const CliRun run = RunCliCapturing({"set", kMac, "--gateway", "10.0.0.254", "--timeout", "0.3"},
                                       LoopbackNetwork(device.udpPort()));
    // Faced with two answers for one MAC, the tool must stop with a device error and name both
    // addresses instead of picking one.
    EXPECT_EQ(run.exitCode, kExitDevice) << run.err;
    EXPECT_NE(run.err.find("2 devices answer for 00:A0:B1:C2:00:10"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("at 10.0.0.5"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("at 10.0.0.6"), std::string::npos) << run.err;
    EXPECT_EQ(device.savesReceived(), 0);
}

TEST(SetDhcp, SucceedsWhenTheDeviceReportsItsLeaseInPlaceOfTheOldAddress)
{
    FakeAnswers answers;
    // After DHCP is switched on, the device reports this lease as its address, so the check after
    // the save sees an address other than the one before.
    answers.leaseIp = 0x0A000063;  // 10.0.0.99
    FakeDevice device({}, answers);
    const CliRun run = RunCliCapturing({"set", kMac, "--dhcp", "on", "--timeout", "0.3"},
                                       LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_TRUE(device.settings().dhcp);
    // The stored static ip is left untouched; only the dhcp flag changed.
    EXPECT_EQ(device.settings().ip, FakeSettings().ip);
}

// The options that break one rule, and the text the refusal must contain.
struct Guard {
    const char* name;
    Args options;
    const char* rule;
};

class SetGuard : public testing::TestWithParam<Guard> {};

// Each nonsense setting is refused before anything is sent; --force writes it all the same.
TEST_P(SetGuard, RefusesBeforeSendingAndForceWritesIt)
{
    // The device, and with each of its answers a neighbour's at 10.0.0.7, an address in use.
    FakeSettings other;
    other.mac12 = "00A0B1C20011";
    other.ip = 0x0A000007;
    FakeAnswers answers;
    answers.twinReply = BuildSearchReply(other.mac12, other.ip, other.mask, other.gateway, other.port, false,
                                         other.version, 7);
    // The single fake device sends both records, so every search by the tool sees the neighbour
    // next to the target.
    FakeDevice both({}, answers);

    Args refused{"set", kMac, "--timeout", "0.3"};
    // The options go after the timeout, so each case only adds the setting it tests.
    refused.insert(refused.end(), GetParam().options.begin(), GetParam().options.end());
    const CliRun run = RunCliCapturing(refused, LoopbackNetwork(both.udpPort()));
    EXPECT_EQ(run.exitCode, kExitUsage) << run.err;
    EXPECT_NE(run.err.find(GetParam().rule), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--force"), std::string::npos) << run.err;
    // The refusal happened before any save reached the device.
    EXPECT_EQ(both.savesReceived(), 0);

    Args forced = refused;
    forced.push_back("--force");
    const CliRun written = RunCliCapturing(forced, LoopbackNetwork(both.udpPort()));
    // Greater than zero rather than an exact count, and the forced run's exit code is not checked;
    // only that a save went out.
    EXPECT_GT(both.savesReceived(), 0) << written.err;
}

// The cases are a mask with a zero octet between nonzero ones, a gateway outside 10.0.0.x, the
// broadcast address, the neighbour's address, and a static field given together with DHCP.
INSTANTIATE_TEST_SUITE_P(
    Rules, SetGuard,
    testing::Values(Guard{"HoledMask", {"--mask", "255.0.255.0"}, "mask"},
                    Guard{"GatewayElsewhere", {"--gateway", "192.168.1.1"}, "gateway"},
                    Guard{"BroadcastAddress", {"--ip", "10.0.0.255"}, "broadcast"},
                    Guard{"AddressInUse", {"--ip", "10.0.0.7"}, "10.0.0.7"},
                    Guard{"StaticFieldUnderDhcp", {"--gateway", "10.0.0.254", "--dhcp", "on"}, "uses DHCP"}),
    [](const testing::TestParamInfo<Guard>& info) { return info.param.name; });

// A dry run judges as the run would and sends no save; the record keeps a line per device.
TEST(SetDryRunAndRecord, DryRunSendsNothingAndTheReportKeepsTheResult)
{
    // A device with default settings, whose port 9100 appears later as the report's before value.
    FakeDevice device;
    const CliRun dry = RunCliCapturing({"set", kMac, "--port", "4001", "--dry-run", "--timeout", "0.3"},
                                       LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(dry.exitCode, kExitSuccess) << dry.err;
    EXPECT_NE(dry.err.find("would be saved with"), std::string::npos) << dry.err;
    // A dry run still applies the guards: the holed mask fails with a usage error although no save
    // would be sent.
    const CliRun dryRefused = RunCliCapturing({"set", kMac, "--mask", "255.0.255.0", "--dry-run", "--timeout", "0.3"},
                                              LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(dryRefused.exitCode, kExitUsage) << dryRefused.err;
    // Neither dry run sent a save.
    EXPECT_EQ(device.savesReceived(), 0);

    // The process id in the name keeps test processes that run at the same time from sharing one
    // report file.
    const std::string report =
        (std::filesystem::temp_directory_path() / ("lanvista-set-" + std::to_string(::getpid()) + ".report")).string();
    const CliRun run = RunCliCapturing({"set", kMac, "--port", "4001", "--timeout", "0.3", "--report", report},
                                       LoopbackNetwork(device.udpPort()));
    EXPECT_EQ(run.exitCode, kExitSuccess) << run.err;
    // The report holds one JSON object per line.
    std::vector<nlohmann::json> lines;
    {
        std::ifstream file(report);  // closed before the removal, which Windows refuses while it is open
        for (std::string line; std::getline(file, line);)
            lines.push_back(nlohmann::json::parse(line));
    }
    std::filesystem::remove(report);
    // Only the last line is checked, and it must describe this run's change.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["command"], "set");
    EXPECT_EQ(lines.back()["mac"], kMac);
    EXPECT_EQ(lines.back()["result"], "changed");
    // 9100 is the device's port before the change, read from its search reply.
    EXPECT_EQ(lines.back()["before"]["port"], 9100);
    EXPECT_EQ(lines.back()["after"]["port"], 4001);
}

} // namespace
