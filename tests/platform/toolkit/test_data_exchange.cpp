// Dialog data exchange: the unsigned-number parse, the length and range checks, the check
// state, what a failure does, and the lockout of control notifications meanwhile.
#include "ToolkitTestDialog.h"

#include "platform/toolkit/CWinApp.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace toolkit_test;

namespace {

// Texts expected in the failure boxes: a non-number, a value outside 1024 to 50000, and text
// longer than two characters; the bounds inside them must match those passed to DDV_MinMaxUInt and
// DDV_MaxChars below.
const std::string kNotANumber = "양의 정수를 입력하십시오.";
const std::string kOutOfRange = "1024와(과) 50000 사이의 정수를 입력하십시오.";
const std::string kTooLong = "2 이하의 문자를 입력하십시오.";

// Start value of the port member that no row parses to, so a row can show that a parse failure
// left the member untouched.
constexpr UINT kUnchanged = 7777;

// portAfter is the member after reading: kUnchanged when the text does not parse, the parsed value
// when only the range check fails.
struct PortCase {
    const char* name;
    QString text;
    std::string message;  // empty: the exchange succeeds
    UINT portAfter;
};

std::ostream& operator<<(std::ostream& out, const PortCase& c)
{
    return out << c.name;
}

class PortExchange : public testing::TestWithParam<PortCase> {
protected:
    void SetUp() override
    {
        // The range check follows DDX_Text because it tests the value DDX_Text has just stored in
        // port.
        dialog.exchange = [this](CDataExchange* pDX) {
            DDX_Text(pDX, kPortEdit, port);
            DDV_MinMaxUInt(pDX, port, 1024, 50000);
        };
        // exchange is set before Open so any exchange made while the dialog opens already uses
        // these bindings.
        ASSERT_TRUE(dialog.Open());
    }

    TestDialog dialog;
    UINT port = kUnchanged;
};

TEST_P(PortExchange, ReadsValidatesAndReports)
{
    const PortCase& c = GetParam();
    auto* edit = qobject_cast<QLineEdit*>(dialog.Control("portEdit"));
    edit->setText(c.text);
    // Focus goes elsewhere first, so a failure can be seen moving it back to the port edit.
    dialog.Control("nameEdit")->setFocus();
    MessageBoxRecorder boxes;
    if (!c.message.empty())
        boxes.Expect(c.message);

    const BOOL ok = dialog.UpdateData(TRUE);

    EXPECT_EQ(ok, c.message.empty() ? TRUE : FALSE);
    EXPECT_EQ(port, c.portAfter);
    if (c.message.empty())
        return;
    // A failure shows exactly one box, captioned with the application name, then focuses the
    // failing edit with all its text selected.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, AfxGetAppName());
    EXPECT_EQ(boxes.Boxes()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), edit->text());
}

// Traced rows: +0 fails the parse while 0 parses and fails only the range; 4294967296 does not fit
// a UINT and is stored as 4294967295 before the range check rejects it; 28 blanks plus 1025 make
// 32 characters, and the first 31 end in 102, which is below 1024.
INSTANTIATE_TEST_SUITE_P(
    Texts, PortExchange,
    testing::Values(PortCase{"plain", "9100", "", 9100},
                    PortCase{"blanks_and_tabs_around", " \t 9100\t  ", "", 9100},
                    PortCase{"plus_sign", "+9100", "", 9100},
                    PortCase{"leading_zero", "01024", "", 1024},
                    PortCase{"upper_bound", "50000", "", 50000},
                    PortCase{"trailing_letter", "9100x", kNotANumber, kUnchanged},
                    PortCase{"minus_sign", "-9100", kNotANumber, kUnchanged},
                    PortCase{"minus_after_blanks", "  -1", kNotANumber, kUnchanged},
                    PortCase{"empty", "", kNotANumber, kUnchanged},
                    PortCase{"blanks_only", "   ", kNotANumber, kUnchanged},
                    PortCase{"plus_zero", "+0", kNotANumber, kUnchanged},
                    PortCase{"hex", "0x400", kNotANumber, kUnchanged},
                    PortCase{"inner_blank", "91 00", kNotANumber, kUnchanged},
                    PortCase{"zero", "0", kOutOfRange, 0},
                    PortCase{"below_range", "80", kOutOfRange, 80},
                    PortCase{"above_range", "50001", kOutOfRange, 50001},
                    PortCase{"just_past_32_bits", "4294967296", kOutOfRange, 4294967295u},
                    PortCase{"far_past_32_bits", "123456789012345678901234567890", kOutOfRange, 4294967295u},
                    // Only the first 31 characters are read: here "...102".
                    PortCase{"thirty_one_characters", QString(28, QLatin1Char(' ')) + "1025", kOutOfRange, 102}),
    [](const testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

// Writing to the controls skips the range check: 23 lies below 1024, yet UpdateData(FALSE)
// succeeds and no box appears.
TEST(PortExchangeToControls, WritesDecimalAndNeverFails)
{
    TestDialog dialog;
    UINT port = 23;
    dialog.exchange = [&port](CDataExchange* pDX) {
        DDX_Text(pDX, kPortEdit, port);
        DDV_MinMaxUInt(pDX, port, 1024, 50000);
    };
    ASSERT_TRUE(dialog.Open());
    MessageBoxRecorder boxes;
    EXPECT_EQ(dialog.UpdateData(FALSE), TRUE);
    EXPECT_EQ(Text(dialog.Control("portEdit")), QStringLiteral("23"));
    // The largest UINT is written in full, with no sign.
    port = 4294967295u;
    EXPECT_EQ(dialog.UpdateData(FALSE), TRUE);
    EXPECT_EQ(Text(dialog.Control("portEdit")), QStringLiteral("4294967295"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Six bindings in a fixed order, so a test can tell which were read before a failure stops the
// exchange.
class ExchangeOrder : public testing::Test {
protected:
    void SetUp() override
    {
        dialog.exchange = [this](CDataExchange* pDX) {
            DDX_Text(pDX, kNameEdit, name);
            DDV_MaxChars(pDX, name, 2);
            DDX_Text(pDX, kPortEdit, port);
            DDV_MinMaxUInt(pDX, port, 1024, 50000);
            DDX_Check(pDX, kFlagBox, flag);
            DDX_Text(pDX, kLaterEdit, later);
        };
        ASSERT_TRUE(dialog.Open());
    }

    TestDialog dialog;
    // Start values differ from the texts the tests put into the controls, so each member shows
    // whether its binding ran.
    std::string name = "x";
    UINT port = 5000;
    int flag = 0;
    std::string later = "old";
};

TEST_F(ExchangeOrder, FailureStopsAtTheFailingBindingAndKeepsEarlierValues)
{
    // AB fits the two-character limit, so the name binding passes; the port text abc then fails
    // the parse.
    qobject_cast<QLineEdit*>(dialog.Control("nameEdit"))->setText("AB");
    auto* portEdit = qobject_cast<QLineEdit*>(dialog.Control("portEdit"));
    portEdit->setText("abc");
    qobject_cast<QCheckBox*>(dialog.Control("flagBox"))->setChecked(true);
    qobject_cast<QLineEdit*>(dialog.Control("laterEdit"))->setText("new");
    // Focus starts on the last edit so the move to the failing port edit is visible.
    dialog.Control("laterEdit")->setFocus();
    MessageBoxRecorder boxes;
    boxes.Expect(kNotANumber);

    EXPECT_EQ(dialog.UpdateData(TRUE), FALSE);

    // name was read before the failure and keeps AB; flag and later come after it and keep their
    // start values.
    EXPECT_EQ(name, "AB");
    EXPECT_EQ(port, 5000u);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(later, "old");
    EXPECT_EQ(QApplication::focusWidget(), portEdit);
    EXPECT_EQ(portEdit->selectedText(), QStringLiteral("abc"));
}

TEST_F(ExchangeOrder, SuccessReadsEveryBinding)
{
    qobject_cast<QLineEdit*>(dialog.Control("nameEdit"))->setText("AB");
    qobject_cast<QLineEdit*>(dialog.Control("portEdit"))->setText("2048");
    qobject_cast<QCheckBox*>(dialog.Control("flagBox"))->setChecked(true);
    qobject_cast<QLineEdit*>(dialog.Control("laterEdit"))->setText("new");
    MessageBoxRecorder boxes;

    EXPECT_EQ(dialog.UpdateData(TRUE), TRUE);

    EXPECT_EQ(name, "AB");
    EXPECT_EQ(port, 2048u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(later, "new");
}

TEST_F(ExchangeOrder, OverlongTextFailsTheLengthCheckOnlyFromTheControls)
{
    name = "ABCD";
    MessageBoxRecorder boxes;
    // Towards the controls the text is written whole and the limit is set; nothing fails.
    ASSERT_EQ(dialog.UpdateData(FALSE), TRUE);
    auto* nameEdit = qobject_cast<QLineEdit*>(dialog.Control("nameEdit"));
    EXPECT_EQ(nameEdit->text(), QStringLiteral("ABCD"));
    EXPECT_EQ(dialog.m_nameEdit.m_hWnd, nullptr) << "DDX_Text attaches nothing";

    // Reading back the four characters exceeds the limit of 2, and the member keeps ABCD.
    boxes.Expect(kTooLong);
    EXPECT_EQ(dialog.UpdateData(TRUE), FALSE);
    EXPECT_EQ(name, "ABCD");
    EXPECT_EQ(QApplication::focusWidget(), nameEdit);
    EXPECT_EQ(nameEdit->selectedText(), QStringLiteral("ABCD"));
}

// The text limit set by DDV_MaxChars when writing also holds for typing: of xyz only xy fits.
TEST_F(ExchangeOrder, LengthCheckLimitsTypingFromTheFirstExchange)
{
    name = "";
    ASSERT_EQ(dialog.UpdateData(FALSE), TRUE);
    auto* nameEdit = qobject_cast<QLineEdit*>(dialog.Control("nameEdit"));
    nameEdit->setFocus();
    QTest::keyClicks(nameEdit, "xyz");
    EXPECT_EQ(nameEdit->text(), QStringLiteral("xy"));
}

// memberAfterLoad is the member after writing to the box and again after reading it back.
struct CheckCase {
    int member;
    Qt::CheckState shown;
    int memberAfterLoad;
};

TEST(CheckExchange, ValueOutsideZeroToTwoIsFirstSetToZero)
{
    // Rows 3 and -1 lie outside 0 to 2: writing sets the member to 0 and shows an unchecked box; 2
    // shows the partial state.
    const CheckCase cases[] = {
        {0, Qt::Unchecked, 0}, {1, Qt::Checked, 1}, {2, Qt::PartiallyChecked, 2},
        {3, Qt::Unchecked, 0}, {-1, Qt::Unchecked, 0},
    };
    TestDialog dialog;
    int flag = 0;
    dialog.exchange = [&flag](CDataExchange* pDX) { DDX_Check(pDX, kFlagBox, flag); };
    ASSERT_TRUE(dialog.Open());
    auto* box = qobject_cast<QCheckBox*>(dialog.Control("flagBox"));
    for (const CheckCase& c : cases) {
        flag = c.member;
        ASSERT_EQ(dialog.UpdateData(FALSE), TRUE);
        EXPECT_EQ(flag, c.memberAfterLoad) << "member " << c.member;
        EXPECT_EQ(box->checkState(), c.shown) << "member " << c.member;
        // 99 is overwritten only if reading takes the state from the box.
        flag = 99;
        ASSERT_EQ(dialog.UpdateData(TRUE), TRUE);
        EXPECT_EQ(flag, c.memberAfterLoad) << "member " << c.member;
    }
}

TEST(ExchangeLockout, RewrittenTextsNotifyNothingButTypingDoes)
{
    TestDialog dialog;
    std::string name = "first";
    dialog.exchange = [&name](CDataExchange* pDX) { DDX_Text(pDX, kNameEdit, name); };
    ASSERT_TRUE(dialog.Open());
    // Drops whatever opening the dialog recorded, so only the steps below count.
    dialog.notifications.clear();

    name = "second";
    ASSERT_EQ(dialog.UpdateData(FALSE), TRUE);
    EXPECT_EQ(Text(dialog.Control("nameEdit")), QStringLiteral("second"));
    EXPECT_TRUE(dialog.notifications.empty());

    QWidget* edit = dialog.Control("nameEdit");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_X);
    // A real keystroke notifies EN_UPDATE and then EN_CHANGE, in that order.
    EXPECT_EQ(dialog.notifications, (std::vector<Notification>{{kNameEdit, EN_UPDATE}, {kNameEdit, EN_CHANGE}}));
}

TEST(ExchangeLockout, NothingIsDispatchedWhileTheFailureBoxIsOpen)
{
    TestDialog dialog;
    UINT port = 5000;
    dialog.exchange = [&port](CDataExchange* pDX) {
        DDX_Text(pDX, kPortEdit, port);
        DDV_MinMaxUInt(pDX, port, 1024, 50000);
    };
    ASSERT_TRUE(dialog.Open());
    // 1 parses but is below 1024, so reading fails with the range box.
    qobject_cast<QLineEdit*>(dialog.Control("portEdit"))->setText("1");
    dialog.notifications.clear();
    MessageBoxRecorder boxes;
    // The step passed with the message clicks and types while that box is up; none of it may reach
    // the handlers.
    boxes.Expect(kOutOfRange, [&dialog] {
        QTest::mouseClick(dialog.Control("goButton"), Qt::LeftButton);
        QWidget* edit = dialog.Control("nameEdit");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Y);
    });

    EXPECT_EQ(dialog.UpdateData(TRUE), FALSE);
    EXPECT_TRUE(dialog.notifications.empty());

    // Once the box has closed, the same click is dispatched again.
    QTest::mouseClick(dialog.Control("goButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.notifications, (std::vector<Notification>{{kGoButton, BN_CLICKED}}));
}

TEST(ExchangeLockout, ANotificationHandlerMayExchangeAgain)
{
    TestDialog dialog;
    std::string name;
    std::string code;
    dialog.exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, kNameEdit, name);
        DDX_Text(pDX, kCodeEdit, code);
    };
    // On each update of the name edit the handler reads both edits, copies name into code and
    // writes both back, nesting two exchanges inside a notification.
    dialog.onNotification = [&](const Notification& n) {
        if (n.id == kNameEdit && n.code == EN_UPDATE) {
            dialog.UpdateData(TRUE);
            code = name;
            dialog.UpdateData(FALSE);
        }
    };
    ASSERT_TRUE(dialog.Open());
    QWidget* edit = dialog.Control("nameEdit");
    edit->setFocus();
    // Each typed letter runs the handler, so the code edit ends up holding the name edit's text.
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(Text(dialog.Control("codeEdit")), QStringLiteral("AB"));
    // The code box was rewritten inside exchanges only: it never notified.
    for (const Notification& n : dialog.notifications)
        EXPECT_NE(n.id, kCodeEdit);
}

} // namespace
