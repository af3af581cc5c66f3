// update for several devices against devsim's devices on 127.0.0.x: the version rules (skip,
// refuse a downgrade, an image without a version), the confirmation by a search afterwards,
// mixed outcomes, the change record and a stop.

#include "cli/ExitCode.h"
#include "platform/process/StopSignal.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/DevsimNetwork.h"
#include "tests/support/ImageFolder.h"
#include "tests/devsim/DevsimProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

using Args = std::vector<std::string>;

// Each device's result and versions in a JSON report, by address.
struct Outcome {
    // The report's fields as JSON, because before, after and reason can be strings or null, as for
    // a skipped device that has no after.
    std::string result;
    nlohmann::json before;
    nlohmann::json after;
    nlohmann::json reason;
};

// Parses a report that is a JSON array into a map keyed by each device's address. Devices whose
// address is null, such as a MAC nobody answered for, are keyed by their MAC instead. A repeated
// key keeps the later entry.
std::map<std::string, Outcome> ByAddress(const std::string& report)
{
    std::map<std::string, Outcome> outcomes;
    for (const nlohmann::json& device : nlohmann::json::parse(report))
        outcomes[device["address"].is_null() ? device["mac"].get<std::string>() : device["address"].get<std::string>()] =
            {device["result"], device["before"], device["after"], device["reason"]};
    return outcomes;
}

// Devices at 127.0.0.2 and on, which all run 3.07 until a download.
class UpdateMany : public testing::Test {
protected:
    void Start(QStringList options)
    {
        options << "--first-mac" << "02:4C:56:00:00:01" << "--quiet";
        if (!options.contains("--first-ip"))
            options << "--first-ip" << "127.0.0.2";
        devsim.emplace(options);
        ASSERT_TRUE(devsim->isReady()) << devsim->errorText().toStdString();
    }
    CliRun Run(Args arguments) { return RunCliCapturing(arguments, DevsimNetwork(*devsim)); }

    // Declared before image and report because members are initialised in order and both of those
    // use the folder.
    const ImageFolder folder;
    const std::string image = folder.WriteImage("fw/Brimnet_v3.08.bin");
    const std::string report = (folder.root() / "update.report").string();
    // Left empty until Start, so each test can choose devsim's options before it launches.
    std::optional<DevsimProcess> devsim;
};

TEST_F(UpdateMany, UpdatesWhatRunsAnOlderVersionAndSkipsWhatRunsTheImages)
{
    Start({"--devices", "3", "--version-after-update", "3.08"});

    // A dry run reports and downloads nothing: the run after it still finds 3.07.
    const CliRun dry = Run({"update", "--all", image, "--dry-run", "--json", "--timeout", "5"});
    ASSERT_EQ(dry.exitCode, kExitSuccess) << dry.err;
    // The dry run's JSON lists all three devices with the version the image would bring.
    const auto planned = ByAddress(dry.out);
    ASSERT_EQ(planned.size(), 3u) << dry.out;
    for (const auto& [address, outcome] : planned) {
        EXPECT_EQ(outcome.result, "would update") << address;
        EXPECT_EQ(outcome.before, "3.07") << address;
        EXPECT_EQ(outcome.after, "3.08") << address;
    }

    // Updates only the second device by address, so the --all run below finds one device already
    // on 3.08.
    const CliRun one = Run({"update", "127.0.0.3", image, "--timeout", "5", "--report", report});
    ASSERT_EQ(one.exitCode, kExitSuccess) << one.err;
    EXPECT_EQ(one.out, "02:4C:56:00:00:02  127.0.0.3  updated  3.07 -> 3.08\n");
    // The record: the download as it ended, then the version a search confirmed.
    std::ifstream lines(report);
    std::vector<nlohmann::json> entries;
    for (std::string line; std::getline(lines, line);)
        entries.push_back(nlohmann::json::parse(line));
    // Two lines for one device: downloaded when the transfer ends, then updated once a search
    // confirms the new version.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& [entry, result] : {std::pair(entries[0], "downloaded"), std::pair(entries[1], "updated")}) {
        EXPECT_EQ(entry["command"], "update");
        EXPECT_EQ(entry["mac"], "02:4C:56:00:00:02");
        EXPECT_EQ(entry["address"], "127.0.0.3");
        // The devices live on the loopback interface, which the record names as adapter lo.
        EXPECT_EQ(entry["adapter"], "lo");
        EXPECT_EQ(entry["before"], "3.07");
        EXPECT_EQ(entry["after"], "3.08");
        EXPECT_EQ(entry["result"], result);
    }

    // Two downloads at once; the device already on 3.08 takes no part.
    const CliRun all = Run({"update", "--all", image, "--parallel", "2", "--json", "--timeout", "5"});
    ASSERT_EQ(all.exitCode, kExitSuccess) << all.err;
    const auto outcomes = ByAddress(all.out);
    ASSERT_EQ(outcomes.size(), 3u) << all.out;
    for (const char* address : {"127.0.0.2", "127.0.0.4"}) {
        EXPECT_EQ(outcomes.at(address).result, "updated") << address;
        EXPECT_EQ(outcomes.at(address).before, "3.07") << address;
        EXPECT_EQ(outcomes.at(address).after, "3.08") << address;
    }
    EXPECT_EQ(outcomes.at("127.0.0.3").result, "skipped");
    EXPECT_EQ(outcomes.at("127.0.0.3").before, "3.08");
    EXPECT_EQ(outcomes.at("127.0.0.3").after, nullptr);

    // Once every device runs the image's version a run downloads nothing, unless forced.
    const CliRun again = Run({"update", "--all", image, "--json", "--timeout", "5"});
    ASSERT_EQ(again.exitCode, kExitSuccess) << again.err;
    for (const auto& [address, outcome] : ByAddress(again.out))
        EXPECT_EQ(outcome.result, "skipped") << address;

    // --force downloads even though the version is the same, and the line shows 3.08 -> 3.08.
    const CliRun forced = Run({"update", "--mac", "02:4C:56:00:00:01", image, "--force", "--timeout", "5"});
    ASSERT_EQ(forced.exitCode, kExitSuccess) << forced.err;
    EXPECT_EQ(forced.out, "02:4C:56:00:00:01  127.0.0.2  updated  3.08 -> 3.08\n");
}

TEST_F(UpdateMany, RefusesADowngradeUnlessAllowed)
{
    // The device runs 3.09, newer than the image's 3.08.
    Start({"--devices", "1", "--firmware-version", "3.09", "--version-after-update", "3.08"});

    // The MAC is given without colons; the output prints it in colon form.
    const CliRun refused = Run({"update", "--mac", "024C56000001", image, "--timeout", "5"});
    EXPECT_EQ(refused.exitCode, kExitDevice) << refused.err;
    EXPECT_EQ(refused.out, "02:4C:56:00:00:01  127.0.0.2  refused  3.09  (runs 3.09, newer than the image's 3.08 "
                           "(--allow-downgrade downloads it))\n");

    // Had the refused run downloaded, the device would run 3.08 by now.
    const CliRun allowed = Run({"update", "--mac", "024C56000001", image, "--allow-downgrade", "--timeout", "5"});
    EXPECT_EQ(allowed.exitCode, kExitSuccess) << allowed.err;
    EXPECT_EQ(allowed.out, "02:4C:56:00:00:01  127.0.0.2  updated  3.09 -> 3.08\n");
}

TEST_F(UpdateMany, ADeviceThatReportsSuccessButKeepsItsVersionHasFailed)
{
    // With "same" a device keeps reporting 3.07 after the download, so the check by search fails
    // although the download succeeded.
    Start({"--devices", "2", "--version-after-update", "same"});

    const CliRun run = Run({"update", "--all", image, "--json", "--timeout", "1"});
    EXPECT_EQ(run.exitCode, kExitDevice) << run.err;
    for (const auto& [address, outcome] : ByAddress(run.out)) {
        EXPECT_EQ(outcome.result, "failed") << address;
        EXPECT_EQ(outcome.reason, "reported success but still runs 3.07") << address;
    }
    // The device's own success report still reaches stderr, prefixed with its address.
    EXPECT_NE(run.err.find("lanvista-cli: 127.0.0.2: the device reported success"), std::string::npos) << run.err;
}

TEST_F(UpdateMany, OneDevicesFailureLeavesTheOthersToFinish)
{
    // devsim listens on 127.0.0.1 alone, so the device at 127.0.0.2 refuses every connection;
    // a MAC nobody answers for is absent.
    Start({"--devices", "2", "--first-ip", "127.0.0.1", "--bind", "127.0.0.1", "--version-after-update", "3.08"});

    const CliRun run = Run({"update", "127.0.0.2", "--mac", "02:4C:56:00:00:01", "--mac", "02:4C:56:00:00:99", image,
                            "--json", "--timeout", "2"});
    // The run exits with the connection code even though one device was updated.
    EXPECT_EQ(run.exitCode, kExitConnection) << run.err;
    const auto outcomes = ByAddress(run.out);
    // Three entries; the absent one is keyed by its MAC, since its address is null.
    ASSERT_EQ(outcomes.size(), 3u) << run.out;
    EXPECT_EQ(outcomes.at("127.0.0.1").result, "updated");
    EXPECT_EQ(outcomes.at("127.0.0.1").after, "3.08");
    EXPECT_EQ(outcomes.at("127.0.0.2").result, "failed");
    EXPECT_NE(outcomes.at("127.0.0.2").reason.get<std::string>().find("refused the connection"), std::string::npos)
        << run.out;
    EXPECT_EQ(outcomes.at("02:4C:56:00:00:99").result, "absent");
}

TEST_F(UpdateMany, ANameWithoutAVersionIsRefusedForManyUnlessForcedAndNotedForOne)
{
    Start({"--devices", "2", "--version-after-update", "3.08"});
    // The file name image.bin carries no version; the folder's name does not count.
    const std::string unversioned = folder.WriteImage("Brimnet_v/image.bin");
    // Not in the devices' form: it would have passed for 3.08.
    const std::string shortVersion = folder.WriteImage("fw/Brimnet_v3.8.bin");

    // Three ways to name several devices: --all, two addresses, and two MACs.
    for (const Args& many : {Args{"update", "--all", unversioned}, Args{"update", "127.0.0.2", "127.0.0.3", shortVersion},
                             Args{"update", "--mac", "02:4C:56:00:00:01", "--mac", "02:4C:56:00:00:02", unversioned}}) {
        Args arguments = many;
        arguments.insert(arguments.end(), {"--timeout", "5"});
        const CliRun refused = Run(arguments);
        // many[1] tells which of the three forms failed.
        EXPECT_EQ(refused.exitCode, kExitUsage) << many[1] << ": " << refused.err;
        EXPECT_NE(refused.err.find("holds no version"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("for more than one device that is refused (--force downloads it unchecked)"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.out, "");
    }
    // A search afterwards shows that every device still runs 3.07.
    const CliRun list = Run({"list", "--json", "--timeout", "0.5"});
    for (const nlohmann::json& device : nlohmann::json::parse(list.out))
        EXPECT_EQ(device["version"], "3.07") << "a refused run downloaded into " << device["ip"];

    // One device keeps the note and is downloaded unchecked.
    const CliRun one = Run({"update", "--mac", "02:4C:56:00:00:01", shortVersion, "--timeout", "5"});
    EXPECT_EQ(one.exitCode, kExitSuccess) << one.err;
    EXPECT_NE(one.err.find("note: the image's file name holds no version"), std::string::npos) << one.err;
    // The line shows only the old version, because without a version in the file name there is
    // nothing to confirm.
    EXPECT_EQ(one.out, "02:4C:56:00:00:01  127.0.0.2  updated  3.07  (not confirmed: the image's file name holds no "
                       "version)\n");

    // --force lets an image without a version go to many devices; each result carries the same
    // note.
    const CliRun forced = Run({"update", "--all", unversioned, "--force", "--json", "--timeout", "5"});
    EXPECT_EQ(forced.exitCode, kExitSuccess) << forced.err;
    const auto outcomes = ByAddress(forced.out);
    ASSERT_EQ(outcomes.size(), 2u) << forced.out;
    for (const auto& [address, outcome] : outcomes) {
        EXPECT_EQ(outcome.result, "updated") << address;
        EXPECT_EQ(outcome.reason, "not confirmed: the image's file name holds no version") << address;
    }
}

// Whether a TCP connection to this port of this host is established (the kernel's table).
bool Connected(std::uint16_t port)
{
    // Room for a colon, four hex digits and the terminator. The port is written in uppercase hex
    // as the kernel table writes it; for example, 9100 becomes ":238C".
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // Skips the table's header line.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        // The first four columns are the slot, the local address, the remote address and the
        // state.
        fields >> slot >> local >> remote >> state;
        // Matching the remote end selects the client's side of the connection, whose remote port
        // is devsim's listening port; state 01 is an established connection.
        if (remote.ends_with(wanted) && state == "01")
            return true;
    }
    return false;
}

TEST(UpdateStopped, StartsNoFurtherDownloadAbandonsTheOneInFlightAndReports)
{
    // A device that reads slowly: a 16 MiB image is still on its way when the stop comes, more
    // than any socket buffer holds, so the rest of it is never sent.
    DevsimProcess devsim{{"--devices", "2", "--first-mac", "02:4C:56:00:00:01", "--first-ip", "127.0.0.2", "--quiet",
                          "--slow-reader", "--version-after-update", "3.08"}};
    ASSERT_TRUE(devsim.isReady()) << devsim.errorText().toStdString();
    const ImageFolder folder;
    // 16 MiB is the 16777216 bytes the stop message quotes.
    const std::string image = folder.WriteImage("fw/Brimnet_v3.08.bin", 16 * 1024 * 1024);
    const std::string report = (folder.root() / "update.report").string();
    // Lets the stopper stop polling if the run ends before any connection is seen.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        // Once the first download's connection stands, its image is on the way moments later.
        while (!done && !Connected(devsim.tcpPort()))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The half second leaves the transfer under way when the stop comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        lanvista::process::RequestStop();
    });
    const auto start = std::chrono::steady_clock::now();
    // With --parallel 1 the second device waits for the first, so the stop finds it not yet
    // started.
    const CliRun run = RunCliCapturing({"update", "--mac", "02:4C:56:00:00:01", "--mac", "02:4C:56:00:00:02", image,
                                        "--parallel", "1", "--timeout", "30", "--report", report},
                                       DevsimNetwork(devsim));
    const auto took = std::chrono::steady_clock::now() - start;
    // Set before the join so the stopper's loop ends even if no connection was ever seen.
    done = true;
    stopper.join();

    EXPECT_EQ(run.exitCode, kExitStopped) << run.err;
    // The search lasts 2 s; the rest of the image would take minutes.
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_NE(run.out.find("02:4C:56:00:00:01  127.0.0.2  not updated  3.07  (stopped while the image was sent: the "
                           "download to 127.0.0.2 port "),
              std::string::npos)
        << run.out;
    // The first device's line ends with how much of the 16777216 bytes was sent; the second never
    // started its download.
    EXPECT_NE(run.out.find(" of 16777216 bytes)\n02:4C:56:00:00:02  127.0.0.3  not updated  3.07  (stopped before "
                           "its download)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("stopped; the report above says which devices were updated"), std::string::npos) << run.err;

    std::ifstream lines(report);
    std::vector<nlohmann::json> entries;
    for (std::string line; std::getline(lines, line);)
        entries.push_back(nlohmann::json::parse(line));
    // One entry per device, both not updated and both without an after version.
    ASSERT_EQ(entries.size(), 2u);
    for (const nlohmann::json& entry : entries) {
        EXPECT_EQ(entry["command"], "update");
        EXPECT_EQ(entry["result"], "not updated") << entry;
        EXPECT_EQ(entry["before"], "3.07") << entry;
        EXPECT_EQ(entry["after"], nullptr) << entry;
    }
    // The entries keep the order in which the MACs were given.
    EXPECT_EQ(entries[0]["mac"], "02:4C:56:00:00:01");
    EXPECT_EQ(entries[1]["mac"], "02:4C:56:00:00:02");

    // Neither device took the image.
    const CliRun list = RunCliCapturing({"list", "--json", "--timeout", "0.5"}, DevsimNetwork(devsim));
    for (const nlohmann::json& device : nlohmann::json::parse(list.out))
        EXPECT_EQ(device["version"], "3.07") << device["ip"];
}

} // namespace
