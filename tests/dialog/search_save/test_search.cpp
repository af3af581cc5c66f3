// Search against simulated devices: every reply becomes a pair of list entries in arrival
// order, and each Search starts over on a fresh endpoint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "tests/support/devices/UdpPeer.h"
#include "ui/CUdpAsySk.h"
#include "link/Datagram.h"
#include "tests/support/DevsimSession.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Wire.h"

namespace {

// Reads the address an IP control shows, as a DWORD that can be compared with Ipv4(...).
DWORD ShownAddress(CIPAddressCtrl& box)
{
    DWORD address = 0;
    box.GetAddress(address);
    return address;
}


// One search: the strings typed into the MAC boxes, the rows expected in arrival order, and the IP
// shown afterwards, which comes from the last reply.
struct SearchCase {
    const char* name;
    std::vector<std::string> macStrings;  // typed into the MAC boxes; empty: none
    std::vector<std::string> listed;
    DWORD shownIp;
};

// Of three simulated devices, an unfiltered search lists all of them and shows the third device's
// IP, while a full MAC filter lists only device 02 and shows its IP.
const SearchCase kSearchCases[] = {
    {"all devices", {}, {"00:1A:2B:3C:4D:01", "00:1A:2B:3C:4D:02", "00:1A:2B:3C:4D:03"}, Ipv4(192, 168, 0, 103)},
    {"one device by MAC", {"00", "1A", "2B", "3C", "4D", "02"}, {"00:1A:2B:3C:4D:02"}, Ipv4(192, 168, 0, 102)},
};

class Search : public testing::TestWithParam<SearchCase> {};

}  // namespace

TEST_P(Search, ListsTheAnswersInArrivalOrderAndShowsTheLast)
{
    const SearchCase& c = GetParam();
    DevsimSession devsim({"--devices", "3"});
    ASSERT_TRUE(devsim.isReady()) << devsim.errorText();
    DialogFixture f(LoopbackNetwork(devsim.udpPort()));
    MessageBoxRecorder boxes;
    // Box i is the control IDC_MAC1 + i, so this relies on the six MAC box IDs being consecutive.
    for (std::size_t i = 0; i < c.macStrings.size(); ++i)
        driver::Type(f.control(IDC_MAC1 + static_cast<int>(i)), c.macStrings[i]);

    f.Click(IDC_SEARCH);
    ASSERT_TRUE(f.WaitForDevices(static_cast<int>(c.listed.size())));

    EXPECT_EQ(f.DeviceList(), c.listed);
    const std::vector<std::string> records = f.RecordList();
    ASSERT_EQ(records.size(), c.listed.size());
    // Every record is one whole datagram, and record i carries the MAC shown in row i.
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].size(), kDatagramSize);
        EXPECT_EQ(MacTextOf(records[i]), c.listed[i]) << "the lists are not parallel at " << i;
    }
    // A search selects no row, yet the controls show the values of the last record.
    EXPECT_EQ(f.dialog().m_ctlDeviceList.GetCurSel(), LB_ERR);
    EXPECT_EQ(f.dialog().m_strCurrentRecord, records.back());
    EXPECT_EQ(ShownAddress(f.dialog().m_ctlIp), c.shownIp);
    EXPECT_EQ(ShownAddress(f.dialog().m_ctlMask), Ipv4(255, 255, 255, 0));
    EXPECT_EQ(ShownAddress(f.dialog().m_ctlGateway), Ipv4(192, 168, 0, 1));
    EXPECT_EQ(f.Text(IDC_PORT), "9100");
    // The version text starts with a space.
    EXPECT_EQ(f.Text(IDC_VERSION), " 3.07");
}

INSTANTIATE_TEST_SUITE_P(Devsim, Search, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) {
                             // Index 0 is named AllDevices; any other index is named OneMac.
                             return info.index == 0 ? std::string("AllDevices") : std::string("OneMac");
                         });

TEST(SearchDevsim, ADeviceAnsweringTwiceIsListedTwice)
{
    // One device that answers each search twice: both answers become separate rows and separate
    // records.
    DevsimSession devsim({"--devices", "1", "--duplicate", "2"});
    ASSERT_TRUE(devsim.isReady()) << devsim.errorText();
    DialogFixture f(LoopbackNetwork(devsim.udpPort()));
    MessageBoxRecorder boxes;

    f.Click(IDC_SEARCH);
    ASSERT_TRUE(f.WaitForDevices(2));

    const std::vector<std::string> twice{"00:1A:2B:3C:4D:01", "00:1A:2B:3C:4D:01"};
    EXPECT_EQ(f.DeviceList(), twice);
    EXPECT_EQ(f.RecordList().size(), 2u);
}

TEST(SearchDevsim, SearchingAgainEmptiesTheListsAndRebindsThePort)
{
    DevsimSession devsim({"--devices", "3", "--dhcp"});
    ASSERT_TRUE(devsim.isReady()) << devsim.errorText();
    const NetworkSettings network = LoopbackNetwork(devsim.udpPort());
    DialogFixture f(network);
    MessageBoxRecorder boxes;

    f.Click(IDC_SEARCH);
    ASSERT_TRUE(f.WaitForDevices(3));
    f.ClickDeviceListRow(1);
    ASSERT_EQ(f.dialog().m_ctlDeviceList.GetCurSel(), 1);
    // With --dhcp, the clicked device's record checks the DHCP box.
    ASSERT_EQ(driver::CheckState(f.control(IDC_USE_DHCP)), BST_CHECKED);

    // The checks below run before any reply to this second search is handled, so they see only
    // what the click itself did.
    f.Click(IDC_SEARCH);

    // Nothing of the new search has been handled yet: the lists are empty, the previous
    // device's values stay, and the DHCP box is unchecked.
    EXPECT_TRUE(f.DeviceList().empty());
    EXPECT_TRUE(f.RecordList().empty());
    EXPECT_TRUE(f.dialog().m_strCurrentRecord.empty());
    EXPECT_EQ(ShownAddress(f.dialog().m_ctlIp), Ipv4(192, 168, 0, 102));
    EXPECT_EQ(f.Text(IDC_VERSION), " 3.07");
    EXPECT_NE(driver::CheckState(f.control(IDC_USE_DHCP)), BST_CHECKED);
    ASSERT_NE(f.dialog().m_pUdpEndpoint, nullptr);
    std::string boundAddress;
    UINT boundPort = 0;
    ASSERT_TRUE(f.dialog().m_pUdpEndpoint->GetSockName(boundAddress, boundPort));
    // The new endpoint is bound to the same configured local port as the old one.
    EXPECT_EQ(boundPort, network.localUdpPort);

    // The replies to the second search fill the list up to three rows again.
    ASSERT_TRUE(f.WaitForDevices(3));
    EXPECT_EQ(f.DeviceList().size(), 3u);
}

TEST(SearchDevsim, APortHeldByAnotherSocketLeavesNoEndpoint)
{
    // The holder's socket already owns the port that the dialog is then told to bind.
    const UdpPeer holder(true);
    ASSERT_NE(holder.port(), 0);
    // The remote port is free, so only the local port clashes.
    NetworkSettings network = LoopbackNetwork(FreeUdpPort());
    network.localUdpPort = holder.port();
    DialogFixture f(network);
    MessageBoxRecorder boxes;

    // 10048 is the Winsock error for an address already in use.
    boxes.Expect("Fail to create UDP socket: 10048! Close and restart app.");
    f.Click(IDC_SEARCH);
    EXPECT_EQ(f.dialog().m_pUdpEndpoint, nullptr);

    // With no endpoint, Save only reports the missing socket and sends nothing.
    boxes.Expect("Please create socket first.");
    f.Click(IDC_SAVE);
}
