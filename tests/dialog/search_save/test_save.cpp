// Save: the request that reaches the device, and what a save reply does to the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "tests/support/devices/UdpPeer.h"
#include "ui/CUdpAsySk.h"
#include "link/Datagram.h"
#include "tests/support/DevsimSession.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Wait.h"

namespace {

constexpr DWORD kIp = 0xC0A8000A;  // 192.168.0.10
constexpr DWORD kMask = 0xFFFFFF00;
constexpr DWORD kGateway = 0xC0A80001;

// Every reply shares one set of addresses; port and DHCP default to 9100 and off, so most tests
// differ only by MAC.
std::string Reply(const std::string& mac12, std::uint16_t port = 9100, bool dhcp = false)
{
    return BuildSearchReply(mac12, kIp, kMask, kGateway, port, dhcp, "3.07", 11);
}

DWORD ShownAddress(CIPAddressCtrl& box)
{
    DWORD address = 0;
    box.GetAddress(address);
    return address;
}

std::optional<SaveRequestFields> ReadSave(const UdpPeer::Datagram& datagram)
{
    return ReadSaveRequest(datagram.data.data(), datagram.data.size());
}

// A dialog that has searched; the peer plays the devices and has answered with replies.
struct Listed {
    UdpPeer peer;
    DialogFixture f{LoopbackNetwork(peer.port())};
    MessageBoxRecorder boxes;

    // Searches, then sends the replies in order and waits until all are listed, so the tests can
    // treat row i as replies[i].
    explicit Listed(const std::vector<std::string>& replies)
    {
        f.Click(IDC_SEARCH);
        EXPECT_TRUE(peer.Receive()) << "no search request";
        for (const std::string& reply : replies)
            Answer(reply);
        EXPECT_TRUE(f.WaitForDevices(static_cast<int>(replies.size())));
    }
    void Answer(const std::string& datagram)
    {
        // Replies go to the dialog's own local UDP port, where its endpoint listens.
        peer.Send(datagram, static_cast<std::uint16_t>(f.dialog().Network().localUdpPort));
    }
    // Presses Save and reads the request the device receives: nothing when none arrives or
    // it is not a 128-byte save request.
    std::optional<SaveRequestFields> SaveAndReceive()
    {
        f.Click(IDC_SAVE);
        const auto request = peer.Receive();
        if (!request || request->data.size() != kDatagramSize)
            return std::nullopt;
        return ReadSave(*request);
    }
    // Writes the three address boxes directly; Save reads them, as the request test shows.
    void SetAddresses(DWORD ip, DWORD mask, DWORD gateway)
    {
        f.dialog().m_ctlIp.SetAddress(ip);
        f.dialog().m_ctlMask.SetAddress(mask);
        f.dialog().m_ctlGateway.SetAddress(gateway);
    }
};

}  // namespace

// Without a search there is no endpoint, so Save only asks for one and builds no edited record.
TEST(Save, BeforeAnySearchAsksForASocket)
{
    DialogFixture f;
    MessageBoxRecorder boxes;
    boxes.Expect("Please create socket first.");
    f.Click(IDC_SAVE);
    EXPECT_TRUE(f.dialog().m_strEditedRecord.empty());
}

// With one device listed and none selected, Save selects row 0 itself and sends for that device.
TEST(Save, TheOnlyDeviceListedIsSelectedAndSaved)
{
    Listed l({Reply("001A2B3C4D01")});
    ASSERT_EQ(l.f.dialog().m_ctlDeviceList.GetCurSel(), LB_ERR);

    l.f.Click(IDC_SAVE);

    EXPECT_EQ(l.f.dialog().m_ctlDeviceList.GetCurSel(), 0);
    const auto request = l.peer.Receive();
    ASSERT_TRUE(request);
    const auto fields = ReadSave(*request);
    ASSERT_TRUE(fields) << "not a valid save request";
    EXPECT_EQ(fields->mac12, "001A2B3C4D01");
}

// The first Save, with two rows and no selection, must send nothing, so the only datagram the peer
// receives has to be the second Save's, for row 1.
TEST(Save, WithSeveralListedAndNoneSelectedNothingIsSent)
{
    Listed l({Reply("001A2B3C4D01"), Reply("001A2B3C4D02")});

    l.f.Click(IDC_SAVE);
    EXPECT_TRUE(l.f.dialog().m_strEditedRecord.empty());

    l.f.ClickDeviceListRow(1);
    l.f.Click(IDC_SAVE);
    const auto request = l.peer.Receive();
    ASSERT_TRUE(request);
    const auto fields = ReadSave(*request);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->mac12, "001A2B3C4D02") << "the first Save sent something";
}

TEST(Save, TheRequestCarriesTheBoxesAndTheDialogsPortAndDhcp)
{
    // The second reply carries port 0x1234 and DHCP on, values that differ from the defaults in
    // the first reply.
    Listed l({Reply("001A2B3C4D01"), Reply("0A0B0C0D0E0F", 0x1234, true)});
    l.f.ClickDeviceListRow(1);
    l.SetAddresses(0x0A000032, 0xFF000000, 0x0A000001);

    l.f.Click(IDC_SAVE);

    const auto request = l.peer.Receive();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->data.size(), kDatagramSize);
    const std::string raw = request->data;
    // Position 8 holds the command, 10 for a save. From position 22 come IP, mask and gateway as
    // eight hex digits each, then the port as four (1234) and the DHCP flag (1), 29 characters in
    // all.
    EXPECT_EQ(raw.substr(8, 2), "10");
    EXPECT_EQ(raw.substr(22, 29), "0A000032FF0000000A0000011234" "1");
    const auto fields = ReadSave(*request);
    ASSERT_TRUE(fields) << "checksum or command wrong";
    EXPECT_EQ(fields->mac12, "0A0B0C0D0E0F");

    // The edited record: new addresses, the device's own port and DHCP flag.
    std::string expected = l.f.RecordList()[1];
    // The edited record is the listed record with only its 24 address characters replaced, so its
    // port and flag stay as the device sent them.
    expected.replace(22, 24, "0A000032FF0000000A000001");
    EXPECT_EQ(l.f.dialog().m_strEditedRecord, expected);
    EXPECT_TRUE(l.f.dialog().m_strOutgoing.empty());
}

TEST(Save, ATypedPortIsNotSentUntilAnExchangeReadsIt)
{
    Listed l({Reply("001A2B3C4D01", 9100)});
    // Setting the text directly leaves m_nPort at 9100, since nothing reads the box before Save.
    CWnd::FromHandle(l.f.control(IDC_PORT))->SetWindowText("1234");

    l.f.Click(IDC_SAVE);

    const auto request = l.peer.Receive();
    ASSERT_TRUE(request);
    // Positions 46 to 49 hold the port: 238C is 9100 in hex, so the typed 1234 was not sent, and
    // the box is rewritten to 9100.
    EXPECT_EQ(request->data.substr(46, 4), "238C");
    EXPECT_EQ(l.f.Text(IDC_PORT), "9100");
}

TEST(Save, APortThatDoesNotFitTheFieldSendsTheDevicesOwnPort)
{
    Listed l({Reply("001A2B3C4D01", 0x1234)});
    // 70000 is 0x11170, five hex digits, too wide for the four-character port field; the box that
    // comes up names the range 1024 to 50000.
    CWnd::FromHandle(l.f.control(IDC_PORT))->SetWindowText("70000");
    // A change in a MAC box reads the port box: the number is kept although it is refused.
    l.boxes.Expect("1024와(과) 50000 사이의 정수를 입력하십시오.");
    driver::Type(l.f.control(IDC_MAC1), "0");
    // m_nPort holds the refused 70000, so the request must fall back to the port in the device's
    // record, 0x1234.
    ASSERT_EQ(l.f.dialog().m_nPort, 70000u);

    const auto fields = l.SaveAndReceive();
    ASSERT_TRUE(fields) << "no 128-byte save request";
    EXPECT_EQ(fields->port, 0x1234);
    EXPECT_EQ(fields->ip, kIp);
    EXPECT_EQ(fields->gateway, kGateway);
    EXPECT_FALSE(fields->dhcp);
}

// Two save replies answer one Save and each raises the box; the lists end as after a single move,
// with device 01 last.
TEST(Save, ASaveReplyMovesTheEditedDeviceToTheEndSelected)
{
    Listed l({Reply("001A2B3C4D01"), Reply("001A2B3C4D02"), Reply("001A2B3C4D03")});
    l.f.ClickDeviceListRow(0);
    l.SetAddresses(0x0A000032, 0xFF000000, 0x0A000001);
    l.f.Click(IDC_SAVE);
    ASSERT_TRUE(l.peer.Receive());
    const std::string edited = l.f.dialog().m_strEditedRecord;

    l.boxes.Expect("Save Complete!");
    l.boxes.Expect("Save Complete!");
    l.Answer(BuildSaveReply(1));
    l.Answer(BuildSaveReply(2));
    ASSERT_TRUE(WaitUntil([&] { return l.boxes.Pending() == 0; }, 10000));

    const std::vector<std::string> devices{"00:1A:2B:3C:4D:02", "00:1A:2B:3C:4D:03", "00:1A:2B:3C:4D:01"};
    EXPECT_EQ(l.f.DeviceList(), devices);
    const std::vector<std::string> records = l.f.RecordList();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2], edited);
    EXPECT_EQ(MacTextOf(records[0]), devices[0]);
    EXPECT_EQ(MacTextOf(records[1]), devices[1]);
    // The moved device is selected and shown: the IP box holds the edited address and the port box
    // the dialog's 9100.
    EXPECT_EQ(l.f.dialog().m_ctlDeviceList.GetCurSel(), 2);
    EXPECT_EQ(ShownAddress(l.f.dialog().m_ctlIp), 0x0A000032u);
    EXPECT_EQ(l.f.Text(IDC_PORT), "9100");
}

namespace {

struct OtherSelectionCase {
    const char* name;
    int repliesBeforeTheClick;  // save replies handled while the saved device is selected
    int repliesAfterTheClick;   // then the user selects another device and these arrive
};

const OtherSelectionCase kOtherSelectionCases[] = {
    {"AReplyWhileAnotherDeviceIsSelected", 0, 1},
    {"ALateReplyAfterTheUserSelectedAnotherDevice", 1, 1},
};

class SaveReplyWithOtherSelection : public testing::TestWithParam<OtherSelectionCase> {};

}  // namespace

// A save reply names no device: it replaces the saved device's pair, never the selected one.
TEST_P(SaveReplyWithOtherSelection, ReplacesOnlyTheSavedDevice)
{
    const OtherSelectionCase& c = GetParam();
    Listed l({Reply("001A2B3C4D01"), Reply("001A2B3C4D02"), Reply("001A2B3C4D03")});
    const std::vector<std::string> searched = l.f.RecordList();
    l.f.ClickDeviceListRow(0);
    l.SetAddresses(0x0A000032, 0xFF000000, 0x0A000001);
    l.f.Click(IDC_SAVE);
    ASSERT_TRUE(l.peer.Receive());
    const std::string edited = l.f.dialog().m_strEditedRecord;
    const auto answer = [&l](int count) {
        for (int i = 0; i < count; ++i) {
            l.boxes.Expect("Save Complete!");
            l.Answer(BuildSaveReply(static_cast<std::uint32_t>(i + 1)));
            ASSERT_TRUE(WaitUntil([&] { return l.boxes.Pending() == 0; }, 10000));
        }
    };

    answer(c.repliesBeforeTheClick);
    // Before any reply the list is 01, 02, 03, so device 02 is row 1; after one reply 01 has moved
    // to the end, giving 02, 03, 01, so 02 is row 0.
    const int other = c.repliesBeforeTheClick == 0 ? 1 : 0;  // device 02 either way
    l.f.ClickDeviceListRow(other);
    ASSERT_EQ(l.f.DeviceList()[static_cast<std::size_t>(other)], "00:1A:2B:3C:4D:02");
    answer(c.repliesAfterTheClick);

    // Whatever row is selected, the replies move only the saved device's pair to the end, and the
    // selection and current record follow it there.
    EXPECT_EQ(l.f.DeviceList(), (std::vector<std::string>{"00:1A:2B:3C:4D:02", "00:1A:2B:3C:4D:03",
                                                           "00:1A:2B:3C:4D:01"}));
    EXPECT_EQ(l.f.RecordList(), (std::vector<std::string>{searched[1], searched[2], edited}));
    EXPECT_EQ(l.f.dialog().m_ctlDeviceList.GetCurSel(), 2);
    EXPECT_EQ(l.f.dialog().m_strCurrentRecord, edited);
    EXPECT_EQ(ShownAddress(l.f.dialog().m_ctlIp), 0x0A000032u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveReplyWithOtherSelection, testing::ValuesIn(kOtherSelectionCases),
                         [](const testing::TestParamInfo<OtherSelectionCase>& info) { return info.param.name; });

// The MAC field goes back byte for byte as the device sent it, bytes beyond ASCII included:
// the device list keeps the record's bytes, not a text decoded from them.
TEST(Save, TheMacFieldGoesBackAsTheDeviceSentIt)
{
    // The MAC holds bytes above 0x7F; the save request must carry the same twelve bytes.
    const std::string mac12 = "00\xE9\xC3\xA9?\x80\xFF" "4D01";
    Listed l({Reply(mac12)});

    const auto fields = l.SaveAndReceive();
    ASSERT_TRUE(fields) << "no 128-byte save request";
    EXPECT_EQ(fields->mac12, mac12);
    EXPECT_EQ(fields->ip, kIp);
}

// The new search empties both lists before the save reply arrives; the reply then adds the edited
// pair as the only entry and selects it.
TEST(Save, AReplyAfterANewSearchMakesTheEditedDeviceTheOnlyEntry)
{
    Listed l({Reply("001A2B3C4D01"), Reply("001A2B3C4D02")});
    l.f.ClickDeviceListRow(1);
    l.f.Click(IDC_SAVE);
    ASSERT_TRUE(l.peer.Receive());
    const std::string edited = l.f.dialog().m_strEditedRecord;
    l.f.Click(IDC_SEARCH);
    ASSERT_TRUE(l.peer.Receive());
    ASSERT_TRUE(l.f.DeviceList().empty());

    l.boxes.Expect("Save Complete!");
    l.Answer(BuildSaveReply(1));
    ASSERT_TRUE(WaitUntil([&] { return l.boxes.Pending() == 0; }, 10000));

    EXPECT_EQ(l.f.DeviceList(), std::vector<std::string>{"00:1A:2B:3C:4D:02"});
    EXPECT_EQ(l.f.RecordList(), std::vector<std::string>{edited});
    EXPECT_EQ(l.f.dialog().m_ctlDeviceList.GetCurSel(), 0);
}

TEST(SaveDevsim, TheDevicesNewSettingsShowInAFreshSearch)
{
    DevsimSession devsim({"--devices", "3"});
    ASSERT_TRUE(devsim.isReady()) << devsim.errorText();
    DialogFixture f(LoopbackNetwork(devsim.udpPort()));
    MessageBoxRecorder boxes;
    f.Click(IDC_SEARCH);
    ASSERT_TRUE(f.WaitForDevices(3));
    // Row 1 is device 00:1A:2B:3C:4D:02; once the box has been answered it sits at the end, row 2,
    // and is selected.
    f.ClickDeviceListRow(1);
    f.dialog().m_ctlIp.SetAddress(0x0A000032);
    f.dialog().m_ctlMask.SetAddress(0xFF000000);
    f.dialog().m_ctlGateway.SetAddress(0x0A000001);

    boxes.Expect("Save Complete!");
    f.Click(IDC_SAVE);
    ASSERT_TRUE(WaitUntil([&] { return boxes.Pending() == 0; }, 10000));
    EXPECT_EQ(f.DeviceList().back(), "00:1A:2B:3C:4D:02");
    EXPECT_EQ(f.dialog().m_ctlDeviceList.GetCurSel(), 2);

    // A fresh search may list the devices in another order, so the saved one is found by its MAC
    // text before its row is clicked; the addresses it now reports must be the saved ones.
    f.Click(IDC_SEARCH);
    ASSERT_TRUE(f.WaitForDevices(3));
    const std::vector<std::string> devices = f.DeviceList();
    const auto saved = std::find(devices.begin(), devices.end(), "00:1A:2B:3C:4D:02");
    ASSERT_NE(saved, devices.end());
    f.ClickDeviceListRow(static_cast<int>(saved - devices.begin()));
    EXPECT_EQ(ShownAddress(f.dialog().m_ctlIp), 0x0A000032u);
    EXPECT_EQ(ShownAddress(f.dialog().m_ctlMask), 0xFF000000u);
    EXPECT_EQ(ShownAddress(f.dialog().m_ctlGateway), 0x0A000001u);
    EXPECT_EQ(f.Text(IDC_PORT), "9100");
}
