// update against the test's own devices on 127.0.0.1: a device that never answers, one that
// trickles bytes, a refusal mid-transfer, and the image name and file rules.

#include "cli/ExitCode.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ImageFolder.h"
#include "tests/support/devices/TcpDevices.h"
#include "update/FirmwareDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

CliRun Update(const std::string& image, const CliNetwork& network, const std::string& timeout = "10",
              bool terminal = false)
{
    return RunCliCapturing({"update", "127.0.0.1", image, "--timeout", timeout}, network, terminal);
}

TEST(UpdateConnection, ADeviceThatNeverAnswersEndsAtTheTimeout)
{
    // The tool is expected to reach this listener and then give up after the 0.3 s timeout with a
    // device error.
    SilentListener device;
    const ImageFolder folder;
    const CliRun run = Update(folder.WriteImage("Brimnet_v1.bin"), LoopbackNetwork(0, device.port()), "0.3");
    EXPECT_EQ(run.exitCode, kExitDevice);
    EXPECT_NE(run.err.find("no status message it could act on for 0.3 s"), std::string::npos) << run.err;
}

TEST(UpdateConnection, BytesTricklingInDoNotStretchTheTimeout)
{
    // A byte now and then that never makes a status: each one used to restart the wait.
    ScriptedDevice device([](SOCKET connection) {
        // 200 bytes sent 50 ms apart keep trickling for about 10 s, far past the 0.5 s timeout. A
        // failed send means the tool has hung up, so the script stops early.
        for (int i = 0; i < 200; ++i) {
            if (!SendToTool(connection, "x", 1))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const ImageFolder folder;
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = Update(folder.WriteImage("Brimnet_v1.bin"), LoopbackNetwork(0, device.port()), "0.5");
    // The 5 s bound is well under the roughly 10 s the trickle lasts, so the check fails if each
    // stray byte restarted the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.exitCode, kExitDevice);
    EXPECT_NE(run.err.find("no status message it could act on for 0.5 s"), std::string::npos) << run.err;
}

TEST(UpdateConnection, ARefusalWhileTheImageIsSentIsTheDevicesVerdict)
{
    // The device takes a little of the image, says NAK and hangs up on the rest.
    ScriptedDevice device([](SOCKET connection) {
        // The device takes 64 KiB of a 32 MiB image, so the failure status arrives while the tool
        // is still sending. The expected text names the refusal and the failure rather than the
        // broken send.
        Take(connection, 1);
        SendStatus(connection, kStatusImageRequest);
        Take(connection, 64 * 1024);
        SendStatus(connection, kStatusFailure);
    });
    const ImageFolder folder;
    const CliRun run = Update(folder.WriteImage("Brimnet_v1.bin", 32 * 1024 * 1024), LoopbackNetwork(0, device.port()));
    EXPECT_EQ(run.exitCode, kExitDevice) << run.err;
    EXPECT_NE(run.err.find("the device refused the image after taking"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("it reported failure"), std::string::npos) << run.err;
}

// One image path, relative to the test's folder, and whether the tool should get past the name
// rule and reach the device.
struct Name {
    const char* path;  // under the test's folder
    bool accepted;
};

class UpdateImageName : public testing::TestWithParam<Name> {};

TEST_P(UpdateImageName, FollowsTheBrowseRuleOnTheFullPath)
{
    SilentListener device;
    const ImageFolder folder;
    const CliRun run = Update(folder.WriteImage(GetParam().path), LoopbackNetwork(0, device.port()), "0.2");
    if (GetParam().accepted) {
        // Past the rule: connected, header sent, then no status from this device.
        EXPECT_EQ(run.exitCode, kExitDevice) << run.err;
        // Taken as proof that the tool connected before timing out.
        EXPECT_TRUE(device.connectionWaiting());
    } else {
        EXPECT_EQ(run.exitCode, kExitImage);
        EXPECT_NE(run.err.find("its full path must contain \"Brimnet_v\" and \"bin\""), std::string::npos) << run.err;
        // A refused name must stop the tool before it connects.
        EXPECT_FALSE(device.connectionWaiting());
    }
}

// The rule is case-sensitive and applies to the whole path. "bin/Brimnet_v1.2.BIN" passes through
// its folder name, and "cabinet/...img" passes because "cabinet" contains "bin".
// "fw/Brimnet_v1.2.BIN" and the lowercase "brimnet_v" fail.
INSTANTIATE_TEST_SUITE_P(Paths, UpdateImageName,
                         testing::Values(Name{"fw/Brimnet_v1.2.bin", true}, Name{"bin/Brimnet_v1.2.BIN", true},
                                         Name{"cabinet/Brimnet_v1.2.img", true},
                                         // A folder named in Korean: beyond Windows' ANSI code page.
                                         Name{"펌웨어/Brimnet_v1.2.bin", true},
                                         Name{"fw/brimnet_v1.2.bin", false}, Name{"fw/Brimnet_v1.2.BIN", false},
                                         Name{"fw/firmware.bin", false}));

TEST(UpdateImageName, JudgesARelativeNameByItsFullPath)
{
    const ImageFolder folder;
    // The same file name is written into two folders, and only one of the two folder names
    // contains "bin".
    folder.WriteImage("bin/Brimnet_v1.2.img");
    folder.WriteImage("fw/Brimnet_v1.2.img");
    SilentListener device;
    const fs::path before = fs::current_path();

    // The relative name is resolved against the working directory, so only the run from "bin" has
    // "bin" in its full path and passes the rule.
    fs::current_path(folder.root() / "bin");
    const CliRun inBin = Update("Brimnet_v1.2.img", LoopbackNetwork(0, device.port()), "0.2");
    fs::current_path(folder.root() / "fw");
    const CliRun inFw = Update("Brimnet_v1.2.img", LoopbackNetwork(0, device.port()), "0.2");
    // The working directory is shared by the whole test process, so it is put back before any
    // check can report.
    fs::current_path(before);

    EXPECT_EQ(inBin.exitCode, kExitDevice) << inBin.err;
    EXPECT_EQ(inFw.exitCode, kExitImage) << inFw.err;
}

TEST(UpdateImageFile, MissingEmptyOrTooLargeIsRefusedBeforeConnecting)
{
    SilentListener device;
    const ImageFolder folder;
    // This file is never written.
    const CliRun missing = Update((folder.root() / "Brimnet_v9.bin").string(), LoopbackNetwork(0, device.port()));
    EXPECT_EQ(missing.exitCode, kExitImage);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;

    const CliRun empty = Update(folder.WriteImage("Brimnet_v0.bin", 0), LoopbackNetwork(0, device.port()));
    EXPECT_EQ(empty.exitCode, kExitImage);
    EXPECT_NE(empty.err.find("is empty"), std::string::npos) << empty.err;

    // Sparse: one byte past what a header's length field and one send can carry.
    const std::string huge = folder.WriteImage("Brimnet_v8.bin", 0);
    // The file is sparse, so reaching kMaxImageSize + 1 bytes writes no data.
    fs::resize_file(huge, kMaxImageSize + 1);
    const CliRun tooLarge = Update(huge, LoopbackNetwork(0, device.port()));
    EXPECT_EQ(tooLarge.exitCode, kExitImage);
    EXPECT_NE(tooLarge.err.find("too large"), std::string::npos) << tooLarge.err;
    // None of the three refusals connects to the device, which shows the file checks come first.
    EXPECT_FALSE(device.connectionWaiting());
}

} // namespace
