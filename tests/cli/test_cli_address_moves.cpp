// The addresses a plan moves, judged on the state it leaves and put in an order that never
// gives a device an address another still holds: a table of segments, each with the one
// problem it must be refused for, or the saves in the order they must go out.
#include "cli/AddressMoves.h"
#include "cli/InputText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds 10.0.0.d as a host-order value, so Ip(11) is 0x0A00000B.
constexpr std::uint32_t Ip(unsigned d)
{
    return (10u << 24) | d;  // 10.0.0.d
}

// A device named by one letter: MAC 02:00:00:00:00:0A for "A", planned at "line A" when saved.
SegmentDevice Device(char name, unsigned now, std::optional<unsigned> then, bool saved, std::vector<unsigned> adapters = {1})
{
    SegmentDevice device;
    device.mac12 = std::string("02000000000") + name;
    // Only saved devices get a plan line. An unsaved one has an empty where and shows up in
    // problems as not in the plan.
    device.where = saved ? std::string("line ") + name : std::string();
    device.now = Ip(now);
    // A then left empty is how the DhcpGivesItsAddressUp row plans a device that gives up its
    // address.
    device.then = then ? std::optional(Ip(*then)) : std::nullopt;
    device.adapters = std::move(adapters);
    device.saved = saved;
    return device;
}

// A device planned at the address it already has. It is unsaved by default, so it stands for a
// device outside the plan.
SegmentDevice Keeps(char name, unsigned now, bool saved = false, std::vector<unsigned> adapters = {1})
{
    return Device(name, now, now, saved, std::move(adapters));
}

// "B A>250 C": each save by its device's letter, with the address of a pass through --via.
std::string SavesText(const std::vector<SegmentDevice>& devices, const std::vector<OrderedSave>& saves)
{
    std::string text;
    for (const OrderedSave& save : saves) {
        // Each save is named by the last character of its device's MAC, which is the letter Device
        // put there.
        text += (text.empty() ? "" : " ") + std::string(1, devices[save.device].mac12.back());
        if (save.through)
            text += ">" + DottedAddress(*save.address).substr(DottedAddress(*save.address).rfind('.') + 1);
    }
    return text;
}

// One table row: the segment's devices, an optional via given as a last octet, the force flag, and
// either a problem fragment or the expected save order.
struct MovesCase {
    const char* name;
    std::vector<SegmentDevice> devices;
    std::optional<unsigned> via;
    bool force;
    const char* problem;  // a piece of the one problem; empty: none
    const char* saves;    // the order when there is no problem
};

class AddressMovesTable : public testing::TestWithParam<MovesCase> {};

TEST_P(AddressMovesTable, JudgesTheStateLeftAndOrdersTheSaves)
{
    const MovesCase& c = GetParam();
    const std::vector<OwnAddress> own{{Ip(1), "eth0"}};
    const AddressVerdict verdict =
        JudgeAddressMoves(c.devices, own, c.via ? std::optional(Ip(*c.via)) : std::nullopt, c.force);
    // A row that names a problem expects exactly one problem containing that fragment and no saves
    // at all, since a refused plan must save nothing.
    if (*c.problem != '\0') {
        // When the count is wrong, the save order that did come out is printed to show what was
        // judged instead.
        ASSERT_EQ(verdict.problems.size(), 1u) << SavesText(c.devices, verdict.saves);
        EXPECT_NE(verdict.problems.front().find(c.problem), std::string::npos) << verdict.problems.front();
        EXPECT_TRUE(verdict.saves.empty());
        return;
    }
    EXPECT_TRUE(verdict.problems.empty()) << verdict.problems.front();
    EXPECT_EQ(SavesText(c.devices, verdict.saves), c.saves);
}

// Devices on different adapters, such as {1} and {2}, are separate segments, so those rows pass. A
// device heard on both adapters shares a segment with each. A swap through via first parks one
// device at via, then saves the other, then saves the first again: "A>250 B A". Several swaps
// reuse one via in turn.
INSTANTIATE_TEST_SUITE_P(
    Segments, AddressMovesTable,
    testing::Values(
        MovesCase{"PlannedDeviceKeepsWhatAnotherTakes",
                  {Keeps('A', 11, true), Device('B', 12, 11, true)}, {}, false,
                  "line B: 02:00:00:00:00:0B: address 10.0.0.11 is already reported by another device on the "
                  "segment: 02:00:00:00:00:0A (line A) keeps it", ""},
        MovesCase{"UnplannedDeviceKeepsIt",
                  {Device('B', 12, 11, true), Keeps('A', 11)}, {}, false, "02:00:00:00:00:0A (not in the plan) keeps it", ""},
        MovesCase{"TwoPlannedOntoOneAddress",
                  {Device('A', 11, 20, true), Device('B', 12, 20, true)}, {}, false,
                  "line B: 02:00:00:00:00:0B: address 10.0.0.20 is planned for 02:00:00:00:00:0A (line A) too", ""},
        MovesCase{"ThisPcsOwnAddress", {Device('A', 11, 1, true)}, {}, false, "10.0.0.1 is this PC's own (eth0)", ""},
        MovesCase{"AnotherBenchHoldsIt",
                  {Device('B', 12, 11, true, {2}), Keeps('A', 11, false, {1})}, {}, false, "", "B"},
        MovesCase{"BothBenchesMayEndOnOneAddress",
                  {Device('A', 11, 20, true, {1}), Device('B', 12, 20, true, {2})}, {}, false, "", "A B"},
        MovesCase{"HeardOnBothAdaptersIsOneSegment",
                  {Device('B', 12, 11, true, {2}), Keeps('A', 11, false, {1, 2})}, {}, false, "keeps it", ""},
        MovesCase{"MovesToAFreeAddress", {Device('A', 11, 20, true), Keeps('B', 12)}, {}, false, "", "A"},
        MovesCase{"SavedDeviceKeepsAnAddressAlreadyShared", {Keeps('A', 11, true), Keeps('B', 11)}, {}, false, "", "A"},
        MovesCase{"AnEarlierConflictTheyDoNotTouch",
                  {Keeps('A', 11), Keeps('B', 11), Device('C', 13, 14, true)}, {}, false, "", "C"},
        MovesCase{"ChainMovesTheHolderFirst",
                  {Device('B', 12, 11, true), Device('A', 11, 20, true), Keeps('C', 13, true)}, {}, false, "", "C A B"},
        MovesCase{"LongChainUnwindsFromItsFreeEnd",
                  {Device('A', 11, 12, true), Device('B', 12, 13, true), Device('C', 13, 30, true)}, {}, false, "",
                  "C B A"},
        MovesCase{"DhcpGivesItsAddressUp",
                  {Device('B', 12, 11, true), Device('A', 11, std::nullopt, true)}, {}, false, "", "A B"},
        MovesCase{"SwapIsRefusedWithoutVia",
                  {Device('A', 11, 12, true), Device('B', 12, 11, true)}, {}, false,
                  "02:00:00:00:00:0A (line A, 10.0.0.11 -> 10.0.0.12) and 02:00:00:00:00:0B (line B, 10.0.0.12 -> "
                  "10.0.0.11) take each other's addresses", ""},
        MovesCase{"SwapIsRefusedEvenForced",
                  {Device('A', 11, 12, true), Device('B', 12, 11, true)}, {}, true, "--via", ""},
        MovesCase{"SwapPassesThroughVia",
                  {Device('A', 11, 12, true), Device('B', 12, 11, true)}, 250u, false, "", "A>250 B A"},
        MovesCase{"ThreeWayRotationThroughVia",
                  {Device('A', 11, 12, true), Device('B', 12, 13, true), Device('C', 13, 11, true)}, 250u, false, "",
                  "A>250 C B A"},
        MovesCase{"TwoSwapsOneViaInTurn",
                  {Device('A', 11, 12, true), Device('B', 12, 11, true), Device('C', 21, 22, true),
                   Device('D', 22, 21, true)}, 250u, false, "", "A>250 B A C>250 D C"},
        MovesCase{"ViaHeldByADevice",
                  {Device('A', 11, 12, true), Device('B', 12, 11, true), Keeps('C', 250)}, 250u, false,
                  "--via 10.0.0.250 is not free: 02:00:00:00:00:0C holds it", ""},
        MovesCase{"ViaIsThisPcsOwn",
                  {Device('A', 11, 12, true), Device('B', 12, 11, true)}, 1u, false, "--via 10.0.0.1 is this PC's own", ""},
        MovesCase{"ForceWritesAConflictInOrder",
                  {Keeps('A', 11, true), Device('B', 12, 11, true)}, {}, true, "", "A B"}),
    [](const testing::TestParamInfo<MovesCase>& info) { return std::string(info.param.name); });

} // namespace
