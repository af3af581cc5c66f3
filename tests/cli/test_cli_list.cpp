// list against devsim on 127.0.0.1: every device or one MAC, in the table, JSON and CSV, and
// what -v says of the datagrams it sets aside.

#include "cli/ExitCode.h"
#include "link/Datagram.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/DevsimNetwork.h"
#include "tests/devsim/DevsimProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <streambuf>
#include <thread>

namespace {

// The search timeout in seconds, as text, for every List call of the fixture.
const char* const kTimeout = "0.5";

// Splits on '\n' without the terminators. A final newline adds no empty last line, since getline
// stops at the end.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ListAgainstDevsim : public testing::Test {
protected:
    DevsimProcess devsim{{"--devices", "3", "--first-mac", "00:1A:2B:3C:4D:01", "--first-ip", "192.168.0.101",
                          "--firmware-version", "3.07", "--quiet"}};

    // An ASSERT in SetUp stops the test before its body runs if devsim did not start.
    void SetUp() override { ASSERT_TRUE(devsim.isReady()) << devsim.errorText().toStdString(); }

    // The options follow "list --timeout 0.5", and the run goes against devsim's network.
    CliRun List(std::vector<std::string> options)
    {
        std::vector<std::string> arguments{"list", "--timeout", kTimeout};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunCliCapturing(arguments, DevsimNetwork(devsim));
    }
};

// Nine keys per object: seven strings, port as an unsigned number and dhcp as a boolean.
TEST_F(ListAgainstDevsim, JsonHasEveryDeviceWithExactlyTheDocumentedKeysAndTypes)
{
    const CliRun run = List({"--json"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json list = nlohmann::json::parse(run.out);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 3u);

    std::vector<std::string> macs;
    for (const nlohmann::json& device : list) {
        ASSERT_TRUE(device.is_object());
        EXPECT_EQ(device.size(), 9u) << device.dump();
        for (const char* key : {"mac", "ip", "mask", "gateway", "version", "from", "interface"})
            EXPECT_TRUE(device.at(key).is_string()) << key << " in " << device.dump();
        EXPECT_TRUE(device.at("port").is_number_unsigned()) << device.dump();
        EXPECT_TRUE(device.at("dhcp").is_boolean()) << device.dump();
        macs.push_back(device.at("mac"));
    }
    // Sorting makes the check independent of the order the replies came in.
    std::sort(macs.begin(), macs.end());
    EXPECT_EQ(macs, (std::vector<std::string>{"00:1A:2B:3C:4D:01", "00:1A:2B:3C:4D:02", "00:1A:2B:3C:4D:03"}));

    const nlohmann::json& first = *std::find_if(list.begin(), list.end(),
                                                [](const nlohmann::json& d) { return d["mac"] == "00:1A:2B:3C:4D:01"; });
    EXPECT_EQ(first["ip"], "192.168.0.101");
    EXPECT_EQ(first["mask"], "255.255.255.0");
    EXPECT_EQ(first["gateway"], "192.168.0.1");
    EXPECT_EQ(first["port"], 9100);
    EXPECT_EQ(first["dhcp"], false);
    EXPECT_EQ(first["version"], "3.07");
    EXPECT_EQ(first["from"], "127.0.0.1");
    EXPECT_EQ(first["interface"], "lo");
}

// A segment whose later rounds bring a device that missed the first between two known ones:
// the first search is answered by A and B, every later one by A, C and B.
TEST(ListRepeatedAnswers, ADeviceFirstHeardBetweenKnownOnesIsListedToo)
{
    // The test plays the segment itself: a UDP socket on loopback bound to port 0, whose
    // kernel-chosen port is read back with getsockname and given to the tool.
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(peer, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto reply = [](const char* mac12, unsigned last) {
        return BuildSearchReply(mac12, 0xC0A80000 | last, 0xFFFFFF00, 0xC0A80001, 9100, false, "3.07", last);
    };
    const std::string a = reply("001A2B3C4D0A", 10), b = reply("001A2B3C4D0B", 11), c = reply("001A2B3C4D0C", 12);
    // Each request received is one round. The 1.5 s receive timeout makes recvfrom fail once the
    // tool stops asking, which ends the loop so join can return.
    std::thread segment([&] {
        timeval wait{1, 500000};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char request[2048];
        sockaddr_in tool{};
        socklen_t toolLength = sizeof tool;
        for (int round = 1; recvfrom(peer, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&tool),
                                     &toolLength) > 0;
             ++round)
            for (const std::string* answer : round == 1 ? std::vector{&a, &b} : std::vector{&a, &c, &b})
                sendto(peer, answer->data(), answer->size(), 0, reinterpret_cast<sockaddr*>(&tool), toolLength);
    });
    const CliRun run = RunCliCapturing({"list", "--timeout", "0.8", "--json"}, LoopbackNetwork(ntohs(address.sin_port)));
    segment.join();
    close(peer);
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    std::vector<std::string> macs;
    for (const nlohmann::json& device : nlohmann::json::parse(run.out))
        macs.push_back(device.at("mac"));
    // C is expected after B, although in later rounds it arrives between A and B.
    EXPECT_EQ(macs, (std::vector<std::string>{"00:1A:2B:3C:4D:0A", "00:1A:2B:3C:4D:0B", "00:1A:2B:3C:4D:0C"}))
        << run.out;
}

// Each form of the same MAC selects device :02 alone, at 192.168.0.102.
TEST_F(ListAgainstDevsim, OneMacInAnyFormListsThatDeviceAlone)
{
    for (const std::string mac : {"001A2B3C4D02", "00:1a:2b:3c:4d:02", "00-1A-2B-3C-4D-02"}) {
        const CliRun run = List({"--mac", mac, "--json"});
        ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
        const nlohmann::json list = nlohmann::json::parse(run.out);
        ASSERT_EQ(list.size(), 1u) << mac << ": " << run.out;
        EXPECT_EQ(list[0]["mac"], "00:1A:2B:3C:4D:02");
        EXPECT_EQ(list[0]["ip"], "192.168.0.102");
    }
}

// In CSV, dhcp is written as false rather than off.
TEST_F(ListAgainstDevsim, CsvHasTheHeaderLineThenOneLinePerDevice)
{
    const CliRun run = List({"--csv", "--mac", "00:1A:2B:3C:4D:03"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "mac,ip,mask,gateway,port,dhcp,version,from,interface",
                                  "00:1A:2B:3C:4D:03,192.168.0.103,255.255.255.0,192.168.0.1,9100,false,3.07,127.0.0.1,lo",
                              }));
}

// A header and three rows make four lines.
TEST_F(ListAgainstDevsim, TableAlignsItsColumnsUnderTheTitles)
{
    const CliRun run = List({});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0].rfind("MAC", 0), 0u) << lines[0];
    for (const char* title : {"IP", "MASK", "GATEWAY", "PORT", "DHCP", "VERSION", "FROM", "INTERFACE"}) {
        // For each title, the column starts two past the "  " before it. In every row, the
        // character before that column must be a space and the one at it must not be, so each
        // value starts under its title.
        const std::size_t column = lines[0].find(std::string("  ") + title) + 2;
        // If find returns npos, npos + 2 wraps to the same value as column, so a missing title
        // fails here.
        ASSERT_NE(column, std::string::npos + 2) << title;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            ASSERT_GT(lines[i].size(), column) << lines[i];
            EXPECT_EQ(lines[i][column - 1], ' ') << title << " in " << lines[i];
            EXPECT_NE(lines[i][column], ' ') << title << " in " << lines[i];
        }
    }
    // In the table, dhcp shows as "off", padded to the column's width.
    EXPECT_NE(run.out.find("00:1A:2B:3C:4D:01  192.168.0.101  255.255.255.0  192.168.0.1  9100  off   3.07"),
              std::string::npos)
        << run.out;
}

// devsim answers on loopback, so --interface lo keeps all three devices.
TEST_F(ListAgainstDevsim, InterfaceKeepsOnlyTheRepliesThatCameInOnIt)
{
    const CliRun onLoopback = List({"--json", "--interface", "lo"});
    ASSERT_EQ(onLoopback.exitCode, kExitSuccess) << onLoopback.err;
    EXPECT_EQ(nlohmann::json::parse(onLoopback.out).size(), 3u);

    // An adapter this host does not have is a usage error: nothing is sent.
    const CliRun elsewhere = List({"--json", "--interface", "lo", "--interface", "lvnone1"});
    EXPECT_EQ(elsewhere.exitCode, kExitUsage);
    EXPECT_EQ(elsewhere.out, "");
    EXPECT_NE(elsewhere.err.find("no network adapter \"lvnone1\""), std::string::npos) << elsewhere.err;
}

// --count and --mac end the search once they are met; the timeout is only the bound.
TEST_F(ListAgainstDevsim, EndsOnceTheDevicesAskedForHaveAnswered)
{
    using Clock = std::chrono::steady_clock;
    // With a 60 s timeout, a run under 30 s shows the search ended once two devices, or the one
    // MAC, had answered.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--count", "2", "--json"}, {"--mac", "00:1A:2B:3C:4D:02", "--json"}}) {
        std::vector<std::string> arguments{"list", "--timeout", "60"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const Clock::time_point start = Clock::now();
        const CliRun run = RunCliCapturing(arguments, DevsimNetwork(devsim));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << options[0];
        ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out).size(), options[0] == "--count" ? 2u : 1u) << run.out;
    }
}

// JSON lines: one object per line, so three devices give three lines.
TEST_F(ListAgainstDevsim, JsonLinesIsOneObjectPerLinePerDevice)
{
    const CliRun run = List({"--jsonl"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (const std::string& line : lines)
        EXPECT_TRUE(nlohmann::json::parse(line).is_object()) << line;
}

// A stream every write to which fails, as stdout on a full disk.
class FullDisk : public std::streambuf {
protected:
    // With no buffer, every character written reaches overflow; returning eof makes each write
    // fail and sets the stream's bad state.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(ListAgainstDevsim, AResultThatCannotBeWrittenIsAFailure)
{
    // RunCli is called directly with its own streams, so stdout can be the failing one and stderr
    // can be read after.
    FullDisk disk;
    std::ostream out(&disk);
    std::ostringstream err;
    const int code = RunCli({"list", "--timeout", kTimeout, "--json"}, DevsimNetwork(devsim), out, err);
    EXPECT_EQ(code, kExitOutput);
    EXPECT_NE(err.str().find("could not be written to standard output"), std::string::npos) << err.str();
}

// One devsim flag that makes its replies faulty, and the text -v must give as the reason the
// datagram was set aside.
struct Misbehaviour {
    const char* devsimOption;
    const char* reason;
};

class ListVerbose : public testing::TestWithParam<Misbehaviour> {};

// -v says of every datagram set aside who sent it and why, where silence says only that
// nobody answered.
TEST_P(ListVerbose, NamesTheSenderAndTheReasonOfEveryDatagramSetAside)
{
    // Each case starts its own devsim with that one fault.
    DevsimProcess devsim({"--quiet", GetParam().devsimOption});
    ASSERT_TRUE(devsim.isReady()) << devsim.errorText().toStdString();
    const CliRun run = RunCliCapturing({"list", "--timeout", "0.3", "-v"}, DevsimNetwork(devsim));
    EXPECT_EQ(run.exitCode, kExitSuccess) << run.err;
    // -v logs the request it sent and, for each datagram set aside, the sender's address and port.
    EXPECT_NE(run.err.find("lanvista-cli: sent request 00"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("from 127.0.0.1:") + std::to_string(devsim.udpPort())), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Faults, ListVerbose,
                         testing::Values(Misbehaviour{"--bad-checksum", ": wrong checksum"},
                                         Misbehaviour{"--short-reply", ": shorter than 128 bytes"},
                                         Misbehaviour{"--unknown-command", ": unknown command"}),
                         [](const testing::TestParamInfo<Misbehaviour>& info) {
                             // gtest test names take only letters, digits and underscores, so
                             // "--bad-checksum" becomes "badchecksum".
                             std::string name;
                             for (const char c : std::string(info.param.devsimOption))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
