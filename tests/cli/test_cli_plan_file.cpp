// Reading apply's plans: list's CSV and JSON read back, and every problem the plan alone
// shows named with its line.

#include "cli/PlanFile.h"

#include <gtest/gtest.h>

namespace {

TEST(PlanFile, ReadsListsCsvBackWithItsQuotingAndAdapter)
{
    // The version and from columns are accepted as known columns, but this test checks neither of
    // their values, only that they raise no problem.
    const Plan plan = ReadPlan("mac,ip,mask,gateway,port,dhcp,version,from,interface\r\n"
                               "02:4C:56:00:00:01,10.0.0.5,255.255.255.0,10.0.0.1,9100,false,3.07,10.0.0.5,eth0\r\n"
                               "\r\n"
                               "\"02:4c:56:00:00:02\",,,,4001,,'-x,10.0.0.6,\"a,b\"\r\n");
    // Streaming `problems.front()` is evaluated only when the assertion fails, which is when the
    // vector is non-empty.
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
    ASSERT_EQ(plan.devices.size(), 2u);
    const PlannedDevice& first = plan.devices[0];
    EXPECT_EQ(first.where, "line 2");
    // The MAC is kept as twelve upper-case hex digits without separators, whatever case and colons
    // the cell used.
    EXPECT_EQ(first.mac12, "024C56000001");
    EXPECT_EQ(first.ip, 0x0A000005u);
    EXPECT_EQ(first.mask, 0xFFFFFF00u);
    EXPECT_EQ(first.port, 9100);
    EXPECT_EQ(first.dhcp, false);
    EXPECT_EQ(first.interface, "eth0");
    const PlannedDevice& second = plan.devices[1];
    EXPECT_EQ(second.where, "line 4");
    EXPECT_EQ(second.mac12, "024C56000002");
    // Empty ip, mask, gateway and dhcp cells must leave each field testing false in a boolean
    // context, so an empty cell means "not planned", not an error.
    EXPECT_FALSE(second.ip || second.mask || second.gateway || second.dhcp);
    EXPECT_EQ(second.port, 4001);
    // The surrounding quotes are removed and the inner comma is kept, so quoting is what stops
    // "a,b" from being split into two cells.
    EXPECT_EQ(second.interface, "a,b");
}

// What spreadsheets make of a plan, each read as the one device written plainly.
struct SpreadsheetForm {
    // Becomes the instance's test name through the lambda at the instantiation, so it must be a
    // valid gtest name: letters, digits and underscores only.
    const char* name;
    const char* plan;
};

class SpreadsheetPlan : public testing::TestWithParam<SpreadsheetForm> {};

// Every form must give exactly the same single device, so a form that shifts the MAC, the IP or
// the port of that device fails here.
TEST_P(SpreadsheetPlan, IsReadAsTheDeviceItHolds)
{
    const Plan plan = ReadPlan(GetParam().plan);
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
    ASSERT_EQ(plan.devices.size(), 1u);
    EXPECT_EQ(plan.devices[0].mac12, "024C56000001");
    EXPECT_EQ(plan.devices[0].ip, 0x0A000005u);
    EXPECT_EQ(plan.devices[0].port, 4001);
}

// The forms are: a UTF-8 byte order mark before CSV and before JSON, semicolons with titles in
// mixed case, lines of bare separators or empty quoted cells before and after the header (skipped,
// not read as devices), and untitled columns whose cells are empty.
INSTANTIATE_TEST_SUITE_P(
    Forms, SpreadsheetPlan,
    testing::Values(
        SpreadsheetForm{"CsvWithByteOrderMark", "\xEF\xBB\xBFmac,ip,port\r\n024C56000001,10.0.0.5,4001\r\n"},
        SpreadsheetForm{"JsonWithByteOrderMark",
                        "\xEF\xBB\xBF[{\"mac\": \"024C56000001\", \"ip\": \"10.0.0.5\", \"port\": 4001}]"},
        SpreadsheetForm{"SemicolonsAndTitlesInAnyCase", "MAC;Ip;PORT\n02:4C:56:00:00:01;10.0.0.5;4001\n"},
        SpreadsheetForm{"RowsOfSeparatorsAlone", ",,\nmac,ip,port\n024C56000001,10.0.0.5,4001\n,,\n\"\",\"\"\n;;\n"},
        SpreadsheetForm{"EmptyColumnWithoutTitle", "mac,ip,,port,\n024C56000001,10.0.0.5,,4001,\n"}),
    [](const testing::TestParamInfo<SpreadsheetForm>& info) { return std::string(info.param.name); });

TEST(PlanFile, ReadsListsJsonBackWithNullsLeftAsTheyAre)
{
    // The first entry writes its MAC with dashes and sets interface to null; the second omits ip,
    // sets gateway to null and gives dhcp as the string "on".
    const Plan plan = ReadPlan(R"( [{"mac": "02-4C-56-00-00-01", "ip": "10.0.0.9", "port": 4001, "dhcp": false,
                                     "version": "3.07", "from": "10.0.0.5", "interface": null},
                                    {"mac": "024C56000002", "gateway": null, "dhcp": "on"}] )");
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
    ASSERT_EQ(plan.devices.size(), 2u);
    // JSON entries are numbered from 1 and named "entry N", while CSV rows are named "line N".
    EXPECT_EQ(plan.devices[0].where, "entry 1");
    EXPECT_EQ(plan.devices[0].ip, 0x0A000009u);
    EXPECT_EQ(plan.devices[0].port, 4001);
    // A null gateway is read as not planned, the same as a missing key.
    EXPECT_FALSE(plan.devices[1].gateway);
    // The string "on" is accepted and read as true for dhcp.
    EXPECT_EQ(plan.devices[1].dhcp, true);
}

struct Problem {
    const char* name;
    const char* plan;
    const char* problem;  // found among the problems
};

class PlanProblem : public testing::TestWithParam<Problem> {};

TEST_P(PlanProblem, IsNamedWithItsLine)
{
    const Plan plan = ReadPlan(GetParam().plan);
    // All messages are joined and searched for the expected piece, so a case passes whatever other
    // problems come with it and in whatever order; only that one message is pinned.
    std::string all;
    for (const std::string& problem : plan.problems)
        all += problem + "\n";
    EXPECT_NE(all.find(GetParam().problem), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanProblem,
    testing::Values(
        Problem{"Empty", " \n", "the plan is empty"},
        Problem{"HeaderOnly", "mac,port\n", "the plan names no device"},
        Problem{"JsonNoDevice", "[]", "the plan names no device"},
        Problem{"NoMacColumn", "ip,port\n10.0.0.5,1\n", "line 1: the header has no mac column"},
        Problem{"NoMac", "mac,port\n,4001\n", "line 2: no mac"},
        Problem{"BadMac", "mac\n02:4C:56:00:00\n", "line 2: mac \"02:4C:56:00:00\" is not a MAC address"},
        Problem{"BadAddress", "mac,ip\n024C56000001,10.0.0.300\n", "line 2: ip \"10.0.0.300\" is not an address"},
        Problem{"BadPort", "mac,port\n024C56000001,0\n", "line 2: port \"0\" is not a port"},
        Problem{"BadDhcp", "mac,dhcp\n024C56000001,maybe\n", "line 2: dhcp \"maybe\" is not true or false"},
        Problem{"MacTwice", "mac,port\n024C56000001,1\n02:4c:56:00:00:01,2\n",
                "line 3: 02:4C:56:00:00:01 is planned already at line 2"},
        Problem{"UnknownColumn", "mac,gatway\n024C56000001,10.0.0.1\n",
                "line 1: unknown column \"gatway\" (did you mean \"gateway\"?)"},
        Problem{"UnknownColumnSwappedLetters", "\nmac,Prot\n024C56000001,4001\n",
                "line 2: unknown column \"Prot\" (did you mean \"port\"?)"},
        Problem{"UnknownColumnNothingNear", "mac,location\n024C56000001,hall 2\n",
                "line 1: unknown column \"location\" (known: mac, ip, mask, gateway, port, dhcp, interface, version, "
                "from)"},
        Problem{"ColumnTwice", "mac,ip,IP\n024C56000001,10.0.0.5,10.0.0.6\n",
                "line 1: column \"ip\" is given twice (columns 2 and 3)"},
        Problem{"ValueWithoutTitle", "mac,,port\n024C56000001,,1\n024C56000002,x,2\n",
                "line 3: column 2 holds \"x\" but has no title in line 1"},
        Problem{"ValueBeyondTheHeader", "mac;port\n024C56000001;1;10.0.0.5\n",
                "line 2: column 3 holds \"10.0.0.5\" but has no title in line 1"},
        Problem{"JsonCutShort", "[1, 2", "the plan is not valid JSON: line 1, column 6: "},
        Problem{"JsonSyntaxErrorOnItsLine", "[\n  {\"mac\": \"024C56000001\"\n   \"ip\": \"10.0.0.5\"}\n]",
                "the plan is not valid JSON: line 3, column 7: syntax error while parsing object"},
        Problem{"JsonNumberBeyondEveryType", R"([{"mac": "024C56000001", "port": 1e999}])",
                "the plan is not valid JSON: number overflow parsing '1e999'"},
        Problem{"JsonUnknownKey", R"([{"mac": "024C56000001"}, {"mac": "024C56000002", "gatway": "10.0.0.1"}])",
                "entry 2: unknown key \"gatway\" (did you mean \"gateway\"?)"},
        Problem{"JsonKeyTwice", R"([1, {"mac": "024C56000001", "ip": "10.0.0.5", "ip": "10.0.0.6"}])",
                "entry 2: key \"ip\" is given twice"},
        Problem{"JsonInterfaceNotAName", R"([{"mac": "024C56000001", "interface": 2}])",
                "entry 1: interface 2 is not an adapter's name"},
        Problem{"JsonNotObjects", "[1]", "entry 1: not an object"},
        Problem{"JsonBadValue", R"([{"mac": "024C56000001", "port": "many"}])",
                "entry 1: port \"many\" is not a port"}),
    [](const testing::TestParamInfo<Problem>& info) { return std::string(info.param.name); });

} // namespace
