// The main dialog's exchange: bindings in order, stopping at the first failed check.
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "platform/toolkit/CWinApp.h"

namespace {

// Shown when the port text is not an unsigned number at all: letters, a sign, or only blanks.
const char kNotANumber[] = "양의 정수를 입력하십시오.";
// Shown when the port text parses but falls outside 1024 to 50000, both ends included.
const char kOutOfRange[] = "1024와(과) 50000 사이의 정수를 입력하십시오.";

TEST(ExchangeOrder, FailedPortCheckLeavesLaterMembersAndUpdatesEarlierOnes)
{
    DialogFixture fixture;
    CConfigDlg& dialog = fixture.dialog();
    // mac3 is bound before the port and the later members are bound after it, which lets one
    // failed exchange show both sides of the stop.
    fixture.widget<QLineEdit>("mac3")->setText(QStringLiteral("AB"));
    fixture.widget<QLineEdit>("portBox")->setText(QStringLiteral("abc"));

    // Members that no exchange has written into their controls yet.
    dialog.m_strMac3 = "stale";
    dialog.m_nUseDhcp = 1;
    dialog.m_strUpdateFile = "file";
    dialog.m_strTrace = "trace";
    dialog.m_strVersion = "version";

    MessageBoxRecorder boxes;
    boxes.Expect(kNotANumber);
    // The exchange stops at the port: mac3 has already taken "AB" from its box, while every member
    // bound later keeps the value set above.
    EXPECT_FALSE(dialog.UpdateData(TRUE));

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, AfxGetAppName());
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(dialog.m_strMac3, "AB");
    // A failed parse leaves m_nPort at its earlier 9100.
    EXPECT_EQ(dialog.m_nPort, 9100u);
    EXPECT_EQ(dialog.m_nUseDhcp, 1);
    EXPECT_EQ(dialog.m_strUpdateFile, "file");
    EXPECT_EQ(dialog.m_strTrace, "trace");
    EXPECT_EQ(dialog.m_strVersion, "version");

    auto* port = fixture.widget<QLineEdit>("portBox");
    EXPECT_EQ(QApplication::focusWidget(), port);
    // The failing control gets the focus with its whole text selected.
    EXPECT_EQ(port->selectedText(), QStringLiteral("abc"));
}

struct PortCase {
    const char* text;
    const char* message;  // nullptr: the exchange succeeds
    // For parse failures this stays 9100. For range failures it holds the parsed number, because
    // the range check runs after the value is stored.
    unsigned portAfter;
};

class PortBox : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortBox, ParsesAndChecksTheRange)
{
    const PortCase& c = GetParam();
    DialogFixture fixture;
    CConfigDlg& dialog = fixture.dialog();
    fixture.widget<QLineEdit>("portBox")->setText(QString::fromUtf8(c.text));

    MessageBoxRecorder boxes;
    if (c.message)
        boxes.Expect(c.message);
    EXPECT_EQ(dialog.UpdateData(TRUE), c.message ? FALSE : TRUE);
    EXPECT_EQ(dialog.m_nPort, c.portAfter);
}

// Surrounding blanks and tabs and leading zeros are accepted. A minus sign is a parse failure, not
// a range failure. A number past the unsigned range is stored as 4294967295 and then fails the
// range check.
INSTANTIATE_TEST_SUITE_P(Texts, PortBox,
                         ::testing::Values(PortCase{" \t9100 \t", nullptr, 9100},
                                           PortCase{"01024", nullptr, 1024},
                                           PortCase{"50000", nullptr, 50000},
                                           PortCase{"9100x", kNotANumber, 9100},
                                           PortCase{"-9100", kNotANumber, 9100},
                                           PortCase{"", kNotANumber, 9100},
                                           PortCase{"   ", kNotANumber, 9100},
                                           PortCase{"0", kOutOfRange, 0},
                                           PortCase{"80", kOutOfRange, 80},
                                           PortCase{"50001", kOutOfRange, 50001},
                                           PortCase{"99999999999", kOutOfRange, 4294967295u}));

}  // namespace
