// The adapter a download leaves through, from the replies heard at its device's address: two
// benches of one subnet on two adapters, devices that cannot be told apart, and the user's
// --interface where the search heard nothing.
#include "cli/DownloadRoute.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Arbitrary nonzero adapter indexes; the cases use 0 for a reply whose adapter is unknown.
constexpr unsigned kLvpc = 2;
constexpr unsigned kLvpc2 = 3;
constexpr unsigned kLvpcb = 4;
// Two devices that can share an address in the cases below.
const std::string kA = "024C56000001";
const std::string kB = "024C56000101";

// Builds one reply heard at the device's address: the MAC, the adapter index, and the name the
// index maps to (empty for an unknown index).
HeardAtAddress On(const std::string& mac12, unsigned adapter)
{
    const char* name = adapter == kLvpc ? "lvpc" : adapter == kLvpc2 ? "lvpc2" : adapter == kLvpcb ? "lvpcb" : "";
    return {mac12, adapter, name};
}

struct RouteCase {
    const char* what;
    RouteQuestion question;
    unsigned adapter;     // expected binding; 0: routed or refused
    const char* refusal;  // a part of the expected refusal; empty: none
};

class RouteTable : public testing::TestWithParam<RouteCase> {};

// RouteFor takes the MAC asked for (nullopt for a download by address), the replies heard at that
// address and the --interface indexes. It returns either an adapter to bind to or a refusal.
TEST_P(RouteTable, BindsToTheDevicesAdapterOrRefusesWhatItCannotTellApart)
{
    const RouteCase& c = GetParam();
    const DownloadRoute route = RouteFor(c.question);
    EXPECT_EQ(route.adapter, c.adapter) << c.what;
    // Where no refusal is expected, the refusal must be exactly empty; otherwise the expected text
    // is looked for inside it.
    if (*c.refusal == '\0')
        EXPECT_EQ(route.refusal, "") << c.what;
    else
        EXPECT_NE(route.refusal.find(c.refusal), std::string::npos) << c.what << ": " << route.refusal;
}

// Worked cases: one MAC heard through lvpc and lvpcb binds to lvpc, the adapter of the first reply
// listed. With no replies, a single --interface is used, while two leave the adapter at 0 with no
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteTable,
    testing::Values(
        RouteCase{"found on the second bench alone", {kB, {On(kB, kLvpc2)}, {}}, kLvpc2, ""},
        RouteCase{"found on the second bench, its namesake on the first",
                  {kB, {On(kA, kLvpc), On(kB, kLvpc2)}, {}}, kLvpc2, ""},
        RouteCase{"found on the first bench, its namesake on the second",
                  {kA, {On(kA, kLvpc), On(kB, kLvpc2)}, {}}, kLvpc, ""},
        RouteCase{"one device heard through two adapters of one segment",
                  {kA, {On(kA, kLvpc), On(kA, kLvpcb)}, {}}, kLvpc, ""},
        RouteCase{"two devices at one address on one segment", {kA, {On(kA, kLvpc), On(kB, kLvpc)}, {}}, 0,
                  "02:4C:56:00:00:01 on lvpc and 02:4C:56:00:01:01 on lvpc answer at this address on one segment"},
        RouteCase{"found, its adapter unknown, nobody else at its address", {kA, {On(kA, 0)}, {}}, 0, ""},
        RouteCase{"found, its adapter unknown, a namesake heard elsewhere", {kA, {On(kA, 0), On(kB, kLvpc2)}, {}}, 0,
                  "the adapter its reply came in on is unknown, and its address is heard from "
                  "02:4C:56:00:01:01 on lvpc2 too"},
        RouteCase{"an address heard on two adapters", {std::nullopt, {On(kA, kLvpc), On(kB, kLvpc2)}, {}}, 0,
                  "this address answers on several adapters (02:4C:56:00:00:01 on lvpc and 02:4C:56:00:01:01 on "
                  "lvpc2); --interface picks the one"},
        RouteCase{"an address two devices answer for, adapters unknown",
                  {std::nullopt, {On(kA, 0), On(kB, 0)}, {}}, 0, "answer at this address; a download by address"},
        RouteCase{"an address nobody answered for, one --interface", {std::nullopt, {}, {kLvpc2}}, kLvpc2, ""},
        RouteCase{"an address nobody answered for, two --interface", {std::nullopt, {}, {kLvpc, kLvpc2}}, 0, ""},
        RouteCase{"an address nobody answered for", {std::nullopt, {}, {}}, 0, ""}));

// The binding carries the adapter's name along with its index.
TEST(RouteFor, NamesTheAdapterItBindsTo)
{
    const DownloadRoute route = RouteFor({kB, {On(kA, kLvpc), On(kB, kLvpc2)}, {}});
    EXPECT_EQ(route.adapterName, "lvpc2");
}

} // namespace
