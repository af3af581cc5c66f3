// The command line of lanvista-cli: what it accepts, what it refuses before anything is
// sent, and what --help and --version print.

#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/InputText.h"
#include "lanvista/Version.h"
#include "tests/cli/CliRun.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

struct Refusal {
    Args arguments;
    std::string because;  // part of the message
};

class RefusedLine : public testing::TestWithParam<Refusal> {};

// Each case is refused before any command runs: exit code 2 (kExitUsage), nothing on stdout, and
// the reason found anywhere in stderr, so a prefix or extra context around the message does not
// break the test.
TEST_P(RefusedLine, IsAUsageErrorWithItsReasonOnStderr)
{
    const CliRun run = RunCliCapturing(GetParam().arguments, CliNetwork{});
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().because), std::string::npos) << run.err;
}

// The cases cover whole-value checks ("2s" and "91OO" are refused whole), mixed MAC separators,
// prefixes that fit two options ("--js" fits --json and --jsonl), options one command does not
// take, and empty or blank MACs, which are refused and never read as "all devices".
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLine,
    testing::Values(
        Refusal{{}, "no command"},
        Refusal{{"scan"}, "unknown command \"scan\""},
        Refusal{{"list", "--bogus"}, "unknown option --bogus"},
        Refusal{{"list", "--timeout"}, "--timeout needs a value"},
        Refusal{{"list", "--timeout", "0"}, "--timeout wants a positive number"},
        Refusal{{"list", "--timeout", "-1"}, "--timeout wants a positive number"},
        Refusal{{"list", "--timeout", "2s"}, "--timeout wants a positive number"},
        Refusal{{"list", "--json", "--csv"}, "exclude each other"},
        Refusal{{"list", "--mac", "00A0B1C2001"}, "is not a MAC address"},
        Refusal{{"list", "--mac", "00:A0:B1:C2:00-10"}, "is not a MAC address"},
        Refusal{{"list", "--mac", "00A0B1C2001G"}, "is not a MAC address"},
        Refusal{{"list", "stray"}, "list takes no argument \"stray\""},
        Refusal{{"list", "--js"}, "ambiguous option --js (--json or --jsonl)"},
        Refusal{{"set", "00A0B1C20010", "--i", "10.0.0.9"}, "ambiguous option --i (--"},
        Refusal{{"set", "--ip", "10.0.0.9"}, "set wants one MAC address"},
        Refusal{{"set", "00A0B1C20010"}, "at least one of --ip"},
        Refusal{{"set", "00A0B1C2001Z", "--ip", "10.0.0.9"}, "is not a MAC address"},
        Refusal{{"set", "00A0B1C20010", "--ip", "10.0.0.256"}, "--ip wants an address"},
        Refusal{{"set", "00A0B1C20010", "--ip", "10.0.0"}, "--ip wants an address"},
        // A leading zero reads as octal to some readers: 010 is 8 there.
        Refusal{{"set", "00A0B1C20010", "--ip", "10.0.0.010"}, "--ip wants an address"},
        Refusal{{"set", "00A0B1C20010", "--mask", "255.255.255.0.0"}, "--mask wants an address"},
        Refusal{{"set", "00A0B1C20010", "--gateway", "gateway"}, "--gateway wants an address"},
        Refusal{{"set", "00A0B1C20010", "--port", "65536"}, "--port wants 1 to 65535"},
        Refusal{{"set", "00A0B1C20010", "--port", "0"}, "--port wants 1 to 65535"},
        Refusal{{"set", "00A0B1C20010", "--port", "91OO"}, "--port wants 1 to 65535"},
        Refusal{{"set", "00A0B1C20010", "--dhcp", "yes"}, "--dhcp wants on or off"},
        Refusal{{"update", "10.0.0.5"}, "update wants the devices (addresses, --mac or --all) and an image file"},
        Refusal{{"update"}, "update wants the devices (addresses, --mac or --all) and an image file"},
        Refusal{{"update", "device.local", "Brimnet_v1.bin"}, "is not an IPv4 address"},
        Refusal{{"update", "10.0.0.5", "Brimnet_v1.bin", "--csv"}, "unknown option --csv"},
        Refusal{{"update", "--all", "10.0.0.5", "Brimnet_v1.bin"}, "--all takes no addresses and no --mac"},
        Refusal{{"update", "--all", "--mac", "024C56000001", "Brimnet_v1.bin"}, "--all takes no addresses and no --mac"},
        Refusal{{"update", "--mac", "024C5600", "Brimnet_v1.bin"}, "is not a MAC address"},
        // A template that came out empty names no device: never "every device".
        Refusal{{"update", "--mac", "", "Brimnet_v1.bin"}, "\"\" is not a MAC address"},
        Refusal{{"update", "--mac", " ", "Brimnet_v1.bin"}, "\" \" is not a MAC address"},
        Refusal{{"update", "", "Brimnet_v1.bin"}, "is not an IPv4 address"},
        Refusal{{"set", "", "--port", "4001"}, "\"\" is not a MAC address"},
        Refusal{{"update", "--all", "--parallel", "0", "Brimnet_v1.bin"}, "--parallel wants 1 to 64 downloads"},
        Refusal{{"update", "--all", "--parallel", "65", "Brimnet_v1.bin"}, "--parallel wants 1 to 64 downloads"},
        Refusal{{"update", "--all", "--parallel", "two", "Brimnet_v1.bin"}, "--parallel wants 1 to 64 downloads"},
        Refusal{{"check", "stray"}, "check takes no argument \"stray\""},
        Refusal{{"check", "--csv"}, "unknown option --csv"},
        Refusal{{"check", "--wait-port", "soon"}, "--wait-port wants a positive number"},

        Refusal{{"update", "--all", "--wait-port", "0", "Brimnet_v1.bin"}, "--wait-port wants a positive number"},
        Refusal{{"update", "--all", "--report=", "Brimnet_v1.bin"}, "--report wants a file"}));

struct AddressText {
    const char* text;
    std::optional<std::uint32_t> address;
};

class Ipv4Text : public testing::TestWithParam<AddressText> {};

// Four decimal fields of 0 to 255 and nothing else, read the same on every system.
TEST_P(Ipv4Text, IsReadWholeOrRefused)
{
    // Optionals compare equal when both are empty, so a refusal matches a nullopt case.
    EXPECT_EQ(ParseIpv4(GetParam().text), GetParam().address) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ipv4Text,
    testing::Values(AddressText{"0.0.0.0", 0u}, AddressText{"255.255.255.255", 0xFFFFFFFFu},
                    AddressText{"10.0.0.1", 0x0A000001u}, AddressText{"192.168.100.200", 0xC0A864C8u},
                    AddressText{"", std::nullopt}, AddressText{"1.2.3", std::nullopt},
                    AddressText{"1.2.3.4.", std::nullopt}, AddressText{".1.2.3", std::nullopt},
                    AddressText{"1..2.3", std::nullopt}, AddressText{"256.0.0.1", std::nullopt},
                    AddressText{"01.2.3.4", std::nullopt}, AddressText{"1.2.3.00", std::nullopt},
                    AddressText{"1.2.3.4 ", std::nullopt}, AddressText{" 1.2.3.4", std::nullopt},
                    AddressText{"1.2.3.-4", std::nullopt}, AddressText{"1.2.3.4a", std::nullopt},
                    AddressText{"1234.1.1.1", std::nullopt}, AddressText{"0x1.2.3.4", std::nullopt},
                    AddressText{"1.2.3.+4", std::nullopt}));

// Plain, colon and dash forms in either case all end up as twelve uppercase hex digits without
// separators in mac12.
TEST(CommandLine, TakesEachMacFormInEitherCase)
{
    for (const std::string mac : {"00a0b1c2f010", "00:a0:b1:c2:f0:10", "00-A0-B1-C2-F0-10"}) {
        const ParsedCommandLine parsed = ParseCommandLine({"list", "--mac", mac});
        ASSERT_TRUE(parsed.command) << mac << ": " << parsed.error;
        // std::get throws if the parse gave another command, which fails the test.
        EXPECT_EQ(std::get<ListCommand>(*parsed.command).mac12, "00A0B1C2F010") << mac;
    }
}

TEST(CommandLine, ReadsEveryFieldOfSetWhereverTheMacStands)
{
    const ParsedCommandLine parsed = ParseCommandLine({"set", "--ip", "10.1.2.3", "00:a0:b1:c2:00:10", "--mask",
                                                       "255.255.0.0", "--gateway", "10.1.0.1", "--port", "65535",
                                                       "--dhcp", "off", "--timeout", "0.25", "--interface", "eth1"});
    ASSERT_TRUE(parsed.command) << parsed.error;
    const auto& set = std::get<SetCommand>(*parsed.command);
    EXPECT_EQ(set.mac12, "00A0B1C20010");
    EXPECT_EQ(set.ip, 0x0A010203u);
    EXPECT_EQ(set.mask, 0xFFFF0000u);
    EXPECT_EQ(set.gateway, 0x0A010001u);
    EXPECT_EQ(set.port, 65535);
    EXPECT_EQ(set.dhcp, false);
    EXPECT_DOUBLE_EQ(set.timeoutSeconds, 0.25);
    // --interface values are collected into a vector, even when only one is given.
    EXPECT_EQ(set.interfaces, std::vector<std::string>{"eth1"});
}

// Only --dhcp is given, so it alone is set.
TEST(CommandLine, LeavesFieldsNotGivenUnset)
{
    const ParsedCommandLine parsed = ParseCommandLine({"set", "00A0B1C20010", "--dhcp", "on"});
    ASSERT_TRUE(parsed.command) << parsed.error;
    const auto& set = std::get<SetCommand>(*parsed.command);
    EXPECT_EQ(set.dhcp, true);
    // Each of these converts to false when the option was not given.
    EXPECT_FALSE(set.ip || set.mask || set.gateway || set.port);
}

// A first parse with --json and two interfaces, then a second parse that must start clean.
TEST(CommandLine, ParsesAgainAfterAnEarlierParse)
{
    // getopt keeps its place between calls unless the parser resets it.
    ASSERT_TRUE(ParseCommandLine({"list", "--json", "--interface", "a", "--interface", "b"}).command);
    const ParsedCommandLine parsed = ParseCommandLine({"list", "--csv"});
    ASSERT_TRUE(parsed.command) << parsed.error;
    const auto& list = std::get<ListCommand>(*parsed.command);
    EXPECT_EQ(list.format, ListFormat::Csv);
    // The interfaces of the first call must not carry over into the second.
    EXPECT_TRUE(list.interfaces.empty());
}

TEST(CommandLine, UpdateTakesAddressImageAndTimeout)
{
    const ParsedCommandLine parsed = ParseCommandLine({"update", "192.168.0.101", "fw/Brimnet_v1.2.bin"});
    ASSERT_TRUE(parsed.command) << parsed.error;
    const auto& update = std::get<UpdateCommand>(*parsed.command);
    EXPECT_EQ(update.addresses, std::vector<std::uint32_t>{0xC0A80065u});
    EXPECT_EQ(update.imagePath, "fw/Brimnet_v1.2.bin");
    // The defaults are a 60 s timeout and four parallel downloads, with every flag off.
    EXPECT_DOUBLE_EQ(update.timeoutSeconds, 60);
    EXPECT_EQ(update.parallel, 4u);
    EXPECT_FALSE(update.force || update.allowDowngrade || update.all || update.json);
}

// Addresses and --mac values may be interleaved with options. The last positional word is the
// image even when options follow it, and --mac values are normalised and kept in the order given.
TEST(CommandLine, UpdateTakesSeveralDevicesTheLastArgumentBeingTheImage)
{
    const ParsedCommandLine parsed =
        ParseCommandLine({"update", "10.0.0.5", "--mac", "02:4c:56:00:00:01", "10.0.0.6", "--parallel", "2",
                          "Brimnet_v3.08.bin", "--mac", "024C56000002", "--force", "--allow-downgrade", "--json",
                          "--report", "changes.jsonl", "--wait-port", "1.5"});
    ASSERT_TRUE(parsed.command) << parsed.error;
    const auto& update = std::get<UpdateCommand>(*parsed.command);
    EXPECT_EQ(update.addresses, (std::vector<std::uint32_t>{0x0A000005u, 0x0A000006u}));
    EXPECT_EQ(update.macs, (std::vector<std::string>{"024C56000001", "024C56000002"}));
    EXPECT_EQ(update.imagePath, "Brimnet_v3.08.bin");
    EXPECT_EQ(update.parallel, 2u);
    EXPECT_TRUE(update.force && update.allowDowngrade && update.json);
    EXPECT_FALSE(update.all);
    EXPECT_EQ(update.reportPath, "changes.jsonl");
    EXPECT_DOUBLE_EQ(update.waitPortSeconds, 1.5);
}

// The --timeout before "--" is still read as an option; every word after "--" is positional, so
// "--Brimnet_v1.bin" becomes the image path.
TEST(CommandLine, TakesWhatFollowsADoubleDashAsArgumentsEvenWhenItLooksLikeAnOption)
{
    const ParsedCommandLine parsed = ParseCommandLine({"update", "--timeout", "5", "--", "10.0.0.5", "--Brimnet_v1.bin"});
    ASSERT_TRUE(parsed.command) << parsed.error;
    const auto& update = std::get<UpdateCommand>(*parsed.command);
    EXPECT_EQ(update.addresses, std::vector<std::uint32_t>{0x0A000005u});
    EXPECT_EQ(update.imagePath, "--Brimnet_v1.bin");
    EXPECT_DOUBLE_EQ(update.timeoutSeconds, 5);
}

// A repeated --interface accumulates in the order given, and -v sets verbose.
TEST(CommandLine, ReadsEveryOptionOfCheck)
{
    const ParsedCommandLine parsed = ParseCommandLine(
        {"check", "--timeout", "0.5", "--interface", "eth1", "--json", "--wait-port", "3", "-v", "--interface", "eth2"});
    ASSERT_TRUE(parsed.command) << parsed.error;
    const auto& check = std::get<CheckCommand>(*parsed.command);
    EXPECT_DOUBLE_EQ(check.timeoutSeconds, 0.5);
    EXPECT_EQ(check.interfaces, (std::vector<std::string>{"eth1", "eth2"}));
    EXPECT_TRUE(check.json);
    EXPECT_DOUBLE_EQ(check.waitPortSeconds, 3);
    EXPECT_TRUE(check.verbose);
}

// --help, -h and a command followed by --help all print the same help on stdout and exit 0.
TEST(CommandLine, HelpListsEveryCommandAndExitCodeOnStdout)
{
    for (const Args& arguments : {Args{"--help"}, Args{"-h"}, Args{"set", "--help"}}) {
        const CliRun run = RunCliCapturing(arguments, CliNetwork{});
        EXPECT_EQ(run.exitCode, kExitSuccess);
        EXPECT_EQ(run.err, "");
        // For codes 1, 4 and 5 only the number column is checked, not the wording.
        for (const char* text : {"lanvista-cli list", "lanvista-cli set", "lanvista-cli update", "lanvista-cli check",
                                 "Exit codes:",
                                 "  0  success", "  1  ", "  2  usage error", "  3  UDP port 27700 is in use",
                                 "  4  ", "  5  "})
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

// LANVISTA_VERSION is pasted as a string literal, so the first line must be exactly the tool name,
// the version and a newline.
TEST(CommandLine, VersionIsTheProjectsOnStdoutWithTheLicence)
{
    const CliRun run = RunCliCapturing({"--version"}, CliNetwork{});
    EXPECT_EQ(run.exitCode, kExitSuccess);
    EXPECT_TRUE(run.out.starts_with("lanvista-cli " LANVISTA_VERSION "\n")) << run.out;
    EXPECT_NE(run.out.find("License GPL-3.0-or-later"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

} // namespace
