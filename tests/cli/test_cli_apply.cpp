// apply against devsim's devices on 127.0.0.1: list's output edited and applied, a second run
// that writes nothing, the dry run, the JSON report, absent devices and refused plans.

#include "cli/ExitCode.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/DevsimNetwork.h"
#include "tests/devsim/DevsimProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/process/StopSignal.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Args = std::vector<std::string>;

class ApplyAgainstDevsim : public testing::Test {
protected:
    DevsimProcess devsim{{"--devices", "3", "--first-mac", "02:4C:56:00:00:01", "--first-ip", "10.0.0.11",
                          "--quiet"}};
    // The plan file is named by process id, so test processes running at once don't share one.
    const std::string planPath =
        (std::filesystem::temp_directory_path() / ("lanvista-plan-" + std::to_string(::getpid()))).string();

    // A devsim that failed to start ends the test with its error text.
    void SetUp() override { ASSERT_TRUE(devsim.isReady()) << devsim.errorText().toStdString(); }
    // Removing a plan that was never written is not an error for filesystem::remove.
    void TearDown() override { std::filesystem::remove(planPath); }

    // Every command is pointed at this devsim's network through DevsimNetwork, with its output and
    // exit code captured.
    CliRun Run(Args arguments) { return RunCliCapturing(arguments, DevsimNetwork(devsim)); }

    std::string ListCsv()
    {
        // The short 0.3 s timeout keeps discovery quick; apply and Device use the same value.
        const CliRun list = Run({"list", "--csv", "--timeout", "0.3"});
        EXPECT_EQ(list.exitCode, kExitSuccess) << list.err;
        return list.out;
    }

    void WritePlan(const std::string& text) { std::ofstream(planPath) << text; }

    CliRun Apply(Args options = {})
    {
        Args arguments{"apply", planPath, "--timeout", "0.3"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return Run(arguments);
    }

    // Reads one device back by MAC through list --json. A device that does not answer gives an
    // empty array, so the result is a null json and any field comparison on it fails.
    nlohmann::json Device(const std::string& mac)
    {
        const CliRun list = Run({"list", "--json", "--timeout", "0.3", "--mac", mac});
        const nlohmann::json devices = nlohmann::json::parse(list.out);
        return devices.empty() ? nlohmann::json() : devices[0];
    }
};

// list --csv's output with one device's port edited.
std::string WithPort(std::string csv, const std::string& mac, const std::string& port)
{
    // Finds the device's row by MAC, then the first ",9100," after it, which assumes the port is
    // still the default. The six characters replaced are exactly ",9100,", so ",9100," becomes
    // ",4001,".
    const std::size_t line = csv.find(mac);
    const std::size_t old = csv.find(",9100,", line);
    return csv.replace(old, 6, "," + port + ",");
}

TEST_F(ApplyAgainstDevsim, ListsCsvEditedIsAppliedAndASecondRunWritesNothing)
{
    WritePlan(WithPort(ListCsv(), "02:4C:56:00:00:02", "4001"));

    // Only device 2 differs from what list reported, so the other two report unchanged.
    const CliRun first = Apply();
    ASSERT_EQ(first.exitCode, kExitSuccess) << first.err << first.out;
    EXPECT_NE(first.out.find("02:4C:56:00:00:01  unchanged\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("02:4C:56:00:00:02  changed  port 9100 -> 4001\n"), std::string::npos) << first.out;
    EXPECT_EQ(Device("02:4C:56:00:00:02")["port"], 4001);

    // The plan now matches the devices, so all three entries are unchanged with empty changes.
    const CliRun second = Apply({"--json"});
    ASSERT_EQ(second.exitCode, kExitSuccess) << second.err;
    const nlohmann::json report = nlohmann::json::parse(second.out);
    ASSERT_EQ(report.size(), 3u);
    for (const nlohmann::json& device : report) {
        EXPECT_EQ(device["result"], "unchanged") << device.dump();
        EXPECT_TRUE(device["changes"].empty()) << device.dump();
    }
}

TEST_F(ApplyAgainstDevsim, DryRunSaysWhatWouldChangeAndWritesNothing)
{
    // The plan names only device 3, which gives a one-entry report. Before and after values are
    // reported as strings.
    WritePlan("mac,ip,port\n02:4C:56:00:00:03,10.0.0.99,4003\n");
    const CliRun run = Apply({"--dry-run", "--json"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["result"], "would change");
    EXPECT_EQ(report[0]["changes"]["ip"], nlohmann::json({{"before", "10.0.0.13"}, {"after", "10.0.0.99"}}));
    EXPECT_EQ(report[0]["changes"]["port"], nlohmann::json({{"before", "9100"}, {"after", "4003"}}));
    // The dry run leaves the device at its old address.
    EXPECT_EQ(Device("02:4C:56:00:00:03")["ip"], "10.0.0.13");
}

TEST_F(ApplyAgainstDevsim, AnAbsentDeviceIsReportedAndFailsTheRunButTheOthersAreWritten)
{
    // A JSON plan. :09 is not among devsim's three devices, so it times out as absent and the run
    // exits with kExitDevice, while :01 is still written.
    WritePlan("[{\"mac\": \"02:4C:56:00:00:09\", \"port\": 4009}, {\"mac\": \"02:4C:56:00:00:01\", \"port\": 4001}]");
    const CliRun run = Apply();
    EXPECT_EQ(run.exitCode, kExitDevice) << run.err;
    EXPECT_NE(run.out.find("02:4C:56:00:00:09  absent  (did not answer within 0.3 s)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("02:4C:56:00:00:01  changed  port 9100 -> 4001"), std::string::npos) << run.out;
}

TEST_F(ApplyAgainstDevsim, RefusesBeforeAnySaveAnAddressADeviceOutsideThePlanReports)
{
    // Device 1 asks for .13, which device 3 holds and the plan does not move. The whole plan is
    // refused before any save, so even the port stays 9100.
    WritePlan("mac,ip,port\n02:4C:56:00:00:01,10.0.0.13,4001\n");
    const CliRun run = Apply();
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_NE(run.err.find("line 2: 02:4C:56:00:00:01: address 10.0.0.13 is already reported"), std::string::npos)
        << run.err;
    EXPECT_EQ(Device("02:4C:56:00:00:01")["port"], 9100);

    // Moved out of the way in the same plan, the address is free to take.
    WritePlan("mac,ip\n02:4C:56:00:00:01,10.0.0.13\n02:4C:56:00:00:03,10.0.0.23\n");
    const CliRun swap = Apply();
    EXPECT_EQ(swap.exitCode, kExitSuccess) << swap.err << swap.out;
    // Device 3 leaves .13 for .23 in the same plan, so device 1 may take .13.
    EXPECT_EQ(Device("02:4C:56:00:00:01")["ip"], "10.0.0.13");
}

TEST_F(ApplyAgainstDevsim, JudgesByTheRulesOnlyWhatWouldChangeAndForceWritesIt)
{
    // The device's own gateway kept as it is is no change, and so no rule's business.
    WritePlan("mac,mask,gateway\n02:4C:56:00:00:02,255.0.255.0,0.0.0.0\n02:4C:56:00:00:01,255.255.255.0,10.0.0.1\n");
    const CliRun refused = Apply();
    EXPECT_EQ(refused.exitCode, kExitUsage);
    EXPECT_NE(refused.err.find("line 2: 02:4C:56:00:00:02: mask 255.0.255.0"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("line 3"), std::string::npos) << refused.err;
    EXPECT_EQ(Device("02:4C:56:00:00:02")["mask"], "255.255.255.0");

    // --force writes the mask the rules refused.
    const CliRun forced = Apply({"--force"});
    EXPECT_EQ(forced.exitCode, kExitSuccess) << forced.err;
    EXPECT_EQ(Device("02:4C:56:00:00:02")["mask"], "255.0.255.0");
}

TEST_F(ApplyAgainstDevsim, APlannedDeviceThatKeepsItsAddressIsNotRobbedOfIt)
{
    WritePlan("mac,ip,port\n02:4C:56:00:00:01,10.0.0.11,4001\n02:4C:56:00:00:02,10.0.0.11,\n");
    const CliRun run = Apply();
    EXPECT_EQ(run.exitCode, kExitUsage) << run.out;
    EXPECT_NE(run.err.find("line 3: 02:4C:56:00:00:02: address 10.0.0.11 is already reported by another device on "
                           "the segment: 02:4C:56:00:00:01 (line 2) keeps it"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Device("02:4C:56:00:00:01")["port"], 9100);
    EXPECT_EQ(Device("02:4C:56:00:00:02")["ip"], "10.0.0.12");
}

TEST_F(ApplyAgainstDevsim, ASwapIsRefusedAndPassesThroughViaInThreeSaves)
{
    WritePlan("mac,ip\n02:4C:56:00:00:01,10.0.0.12\n02:4C:56:00:00:02,10.0.0.11\n");
    const CliRun refused = Apply();
    EXPECT_EQ(refused.exitCode, kExitUsage);
    EXPECT_NE(refused.err.find("take each other's addresses"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--via"), std::string::npos) << refused.err;
    EXPECT_EQ(Device("02:4C:56:00:00:01")["ip"], "10.0.0.11");

    // Saves are numbered across all devices. Device 1 goes to via, then device 2 to .11, then
    // device 1 to .12, and each entry lists only its own saves.
    const CliRun run = Apply({"--via", "10.0.0.250", "--json"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err << run.out;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report[0]["saves"], nlohmann::json::parse(R"([{"order": 1, "ip": "10.0.0.250"},
                                                            {"order": 3, "ip": "10.0.0.12"}])"));
    EXPECT_EQ(report[1]["saves"], nlohmann::json::parse(R"([{"order": 2, "ip": "10.0.0.11"}])"));
    EXPECT_EQ(Device("02:4C:56:00:00:01")["ip"], "10.0.0.12");
    EXPECT_EQ(Device("02:4C:56:00:00:02")["ip"], "10.0.0.11");
}

TEST_F(ApplyAgainstDevsim, AnAddressForADeviceThatKeepsDhcpIsRefusedUnlessForced)
{
    // Device 3 is switched to DHCP first, so the planned address conflicts with it.
    ASSERT_EQ(Run({"set", "02:4C:56:00:00:03", "--dhcp", "on", "--timeout", "0.3"}).exitCode, kExitSuccess);
    WritePlan("mac,ip\n02:4C:56:00:00:03,10.0.0.50\n");
    const CliRun refused = Apply();
    EXPECT_EQ(refused.exitCode, kExitUsage) << refused.out;
    EXPECT_NE(refused.err.find("line 2: 02:4C:56:00:00:03: uses DHCP; plan dhcp false with its address"),
              std::string::npos)
        << refused.err;

    const CliRun forced = Apply({"--force"});
    EXPECT_EQ(forced.exitCode, kExitSuccess) << forced.err << forced.out;
    EXPECT_NE(forced.out.find("changed  ip 10.0.0.13 -> 10.0.0.50"), std::string::npos) << forced.out;
}

TEST_F(ApplyAgainstDevsim, TheReportFileKeepsALinePerDeviceAndPerSave)
{
    // Device 2 already uses 9100, so it is unchanged, and :09 is absent, so the run exits with
    // kExitDevice.
    WritePlan("mac,port\n02:4C:56:00:00:01,4001\n02:4C:56:00:00:02,9100\n02:4C:56:00:00:09,4009\n");
    const std::string reportPath = planPath + ".report";
    // An existing line is written first to show that the report is appended to, not replaced.
    std::ofstream(reportPath) << "{\"earlier\": true}\n";
    const CliRun run = Apply({"--report", reportPath});
    EXPECT_EQ(run.exitCode, kExitDevice) << run.err;

    std::ifstream file(reportPath);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(nlohmann::json::parse(line));
    std::filesystem::remove(reportPath);
    ASSERT_EQ(lines.size(), 5u);  // the earlier line kept, one save, three results
    EXPECT_EQ(lines[0]["earlier"], true);
    // The save line comes before the per-device results. It records the device's address at the
    // time of the save and a UTC time ending in Z.
    EXPECT_EQ(lines[1]["result"], "written");
    EXPECT_EQ(lines[1]["mac"], "02:4C:56:00:00:01");
    EXPECT_EQ(lines[1]["address"], "10.0.0.11");
    EXPECT_EQ(lines[1]["command"], "apply");
    EXPECT_EQ(lines[1]["before"]["port"], 9100);
    EXPECT_EQ(lines[1]["after"]["port"], 4001);
    EXPECT_TRUE(std::string(lines[1]["time"]).ends_with("Z")) << lines[1].dump();
    EXPECT_EQ(lines[2]["result"], "changed");
    EXPECT_EQ(lines[3]["result"], "unchanged");
    // An unchanged device has no after state, and an absent device has no address.
    EXPECT_TRUE(lines[3]["after"].is_null());
    EXPECT_EQ(lines[4]["result"], "absent");
    EXPECT_TRUE(lines[4]["address"].is_null());
}

// A row's interface binds it to that adapter; a name that is no adapter refuses the plan.
TEST_F(ApplyAgainstDevsim, AnInterfaceColumnBindsItsRowToThatAdapter)
{
    // lo is the adapter that reaches devsim on 127.0.0.1. nosuch0 matches no adapter, so the plan
    // is refused and device 1's row is not written either.
    WritePlan("mac,port,interface\n02:4C:56:00:00:01,4001,lo\n02:4C:56:00:00:02,4002,nosuch0\n");
    const CliRun refused = Apply();
    EXPECT_EQ(refused.exitCode, kExitUsage) << refused.err;
    EXPECT_NE(refused.err.find("line 3: interface \"nosuch0\" is no adapter of this PC"), std::string::npos)
        << refused.err;
    EXPECT_EQ(Device("02:4C:56:00:00:01")["port"], 9100);

    WritePlan("mac,port,interface\n02:4C:56:00:00:01,4001,lo\n");
    const CliRun bound = Apply();
    EXPECT_EQ(bound.exitCode, kExitSuccess) << bound.err;
    EXPECT_EQ(Device("02:4C:56:00:00:01")["port"], 4001);
}

TEST_F(ApplyAgainstDevsim, AnUnreadablePlanIsAUsageErrorNamingItsLines)
{
    WritePlan("mac,port\n02:4C:56:00:00:01,70000\n02:4C:56:00:00:01,4001\n");
    const CliRun run = Apply();
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_NE(run.err.find("line 2: port \"70000\" is not a port"), std::string::npos) << run.err;
    // A plan file that cannot be read is a usage error as well.
    const CliRun missing = Run({"apply", planPath + ".nosuch"});
    EXPECT_EQ(missing.exitCode, kExitUsage);
    EXPECT_NE(missing.err.find("cannot read the plan"), std::string::npos) << missing.err;
}

// Excel's "CSV UTF-8" in a locale that separates by ';': read as written, and a typo in its
// header refuses the plan before anything is sent.
TEST_F(ApplyAgainstDevsim, ASpreadsheetsCsvIsAppliedAndATypoInItsHeaderWritesNothing)
{
    // Semicolon-separated, with mixed-case headers, CRLF line ends and a trailing row of empty
    // fields. The misspelt header refuses the plan and suggests the nearest column name.
    WritePlan("\xEF\xBB\xBFMAC;Port;Gatway\r\n02:4C:56:00:00:01;4001;10.0.0.1\r\n;;\r\n");
    const CliRun typo = Apply();
    EXPECT_EQ(typo.exitCode, kExitUsage);
    EXPECT_NE(typo.err.find("line 1: unknown column \"Gatway\" (did you mean \"gateway\"?)"), std::string::npos)
        << typo.err;
    EXPECT_EQ(Device("02:4C:56:00:00:01")["port"], 9100);

    // The same layout without the typo is applied, so the case of the headers, the separator, the
    // line ends and the empty trailing row are all accepted.
    WritePlan("\xEF\xBB\xBFMAC;Port\r\n02:4C:56:00:00:01;4001\r\n;;\r\n");
    const CliRun applied = Apply();
    EXPECT_EQ(applied.exitCode, kExitSuccess) << applied.err;
    EXPECT_EQ(Device("02:4C:56:00:00:01")["port"], 4001);
}

// Ctrl+C once the first device is written: the save in flight is abandoned, the rest are not
// sent, and the report says which is which.
TEST(ApplyStopped, ReportsWrittenUnknownAndNotWrittenAndExits130)
{
    // Each answer comes 200 ms late, so the stop lands while the second save waits for its.
    DevsimProcess devsim{{"--devices", "3", "--first-mac", "02:4C:56:00:00:01", "--first-ip", "10.0.0.11",
                          "--quiet", "--delay", "200"}};
    ASSERT_TRUE(devsim.isReady()) << devsim.errorText().toStdString();
    // The plan and the report share one base name per process.
    const std::string base =
        (std::filesystem::temp_directory_path() / ("lanvista-stop-" + std::to_string(::getpid()))).string();
    std::ofstream(base + ".csv") << "mac,port\n02:4C:56:00:00:01,4001\n02:4C:56:00:00:02,4002\n"
                                    "02:4C:56:00:00:03,4003\n";
    std::atomic<bool> done{false};
    // Polls the report every 5 ms and requests a stop as soon as a "written" line appears, which
    // happens after the first device's save. done ends the loop if the run finishes first.
    std::thread stopper([&] {
        while (!done) {
            std::ifstream report(base + ".report");
            const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
            if (text.find("\"written\"") != std::string::npos) {
                lanvista::process::RequestStop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const CliRun run = RunCliCapturing(
        {"apply", base + ".csv", "--timeout", "1", "--report", base + ".report"}, DevsimNetwork(devsim));
    // Set after the run returns, so the poller ends even if it never saw a write.
    done = true;
    stopper.join();

    EXPECT_EQ(run.exitCode, kExitStopped) << run.err;
    EXPECT_NE(run.out.find("02:4C:56:00:00:01  written  port 9100 -> 4001\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("02:4C:56:00:00:02  unknown  port 9100 -> 4002  (stopped before the device answered"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("02:4C:56:00:00:03  not written  port 9100 -> 4003  (stopped before its save)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("stopped"), std::string::npos) << run.err;
    std::ifstream report(base + ".report");
    std::vector<std::string> results;
    for (std::string line; std::getline(report, line);)
        results.push_back(nlohmann::json::parse(line)["result"]);
    // Both the save lines and the device results go to the report, so this fixes their combined
    // order.
    EXPECT_EQ(results, (std::vector<std::string>{"written", "unknown", "written", "not written"}));
    std::filesystem::remove(base + ".csv");
    std::filesystem::remove(base + ".report");
    // Device 3's save was never sent, so its port is still 9100 after the stop.
    const CliRun list = RunCliCapturing({"list", "--json", "--timeout", "1", "--mac", "02:4C:56:00:00:03"},
                                        DevsimNetwork(devsim));
    EXPECT_EQ(nlohmann::json::parse(list.out)[0]["port"], 9100) << list.out;
}

} // namespace
