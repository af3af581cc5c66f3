// The IP-address control: its keyboard behaviour field by field, and the address
// operations of the wrapper and of the control's messages.
#include "ToolkitTestDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

using namespace toolkit_test;

namespace {

using Fields = std::array<const char*, 4>;

// Each test starts with the address box bound to m_addressBox and its four QLineEdit fields, named
// field0 to field3, found in order; a missing one stops the test.
class IpAddressControl : public testing::Test {
protected:
    void SetUp() override
    {
        dialog.exchange = [this](CDataExchange* pDX) { DDX_Control(pDX, kAddressBox, dialog.m_addressBox); };
        ASSERT_TRUE(dialog.Open());
        control = dialog.Control("addressBox");
        for (int i = 0; i < 4; ++i) {
            fields[static_cast<std::size_t>(i)] = control->findChild<QLineEdit*>(QStringLiteral("field%1").arg(i));
            ASSERT_NE(fields[static_cast<std::size_t>(i)], nullptr);
        }
    }

    // Copies each field's text into storage and returns pointers into it, so the result is valid
    // only while storage lives unchanged.
    Fields Texts(std::array<std::string, 4>& storage) const
    {
        Fields texts{};
        for (std::size_t i = 0; i < 4; ++i) {
            storage[i] = fields[i]->text().toStdString();
            texts[i] = storage[i].c_str();
        }
        return texts;
    }

    // Index 0 to 3 of the field with focus, or -1 when focus is outside the control.
    int FocusedField() const
    {
        for (std::size_t i = 0; i < 4; ++i) {
            if (QApplication::focusWidget() == fields[i])
                return static_cast<int>(i);
        }
        return -1;
    }

    TestDialog dialog;
    QWidget* control = nullptr;
    std::array<QLineEdit*, 4> fields{};
};

struct KeyCase {
    const char* name;
    Fields start;
    int startField;
    const char* keys;  // typed characters; '<' stands for Backspace
    Fields expected;
    int focusedAfter;
};

class IpAddressKeys : public IpAddressControl, public testing::WithParamInterface<KeyCase> {};

TEST_P(IpAddressKeys, TypingMovesBetweenFields)
{
    const KeyCase& c = GetParam();
    for (std::size_t i = 0; i < 4; ++i)
        fields[i]->setText(QString::fromLatin1(c.start[i]));
    QLineEdit* start = fields[static_cast<std::size_t>(c.startField)];
    start->setFocus();
    // Focus and cursor go to the end of the start field, so typed digits append; each key goes to
    // whatever has focus at that moment, as the control moves focus between fields.
    start->end(false);
    for (const char* k = c.keys; *k != '\0'; ++k) {
        QWidget* target = QApplication::focusWidget();
        if (*k == '<')
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClick(target, *k);
    }
    std::array<std::string, 4> storage;
    const Fields texts = Texts(storage);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(texts[i], c.expected[i]) << "field " << i;
    EXPECT_EQ(FocusedField(), c.focusedAfter);
}

// Worked cases: "300" is clamped to 255 on the third digit and focus moves on; "<<<" from field 1
// deletes "3", goes back to field 0 from the empty field, then deletes the "2" of "12".
INSTANTIATE_TEST_SUITE_P(
    Cases, IpAddressKeys,
    testing::Values(
        KeyCase{"full_address_with_dots", {"", "", "", ""}, 0, "192.168.1.20", {"192", "168", "1", "20"}, 3},
        KeyCase{"short_fields", {"", "", "", ""}, 0, "1.2.3.4", {"1", "2", "3", "4"}, 3},
        KeyCase{"space_moves_on_too", {"", "", "", ""}, 0, "10 20", {"10", "20", "", ""}, 1},
        KeyCase{"dot_in_empty_field_stays", {"", "", "", ""}, 0, "..7", {"7", "", "", ""}, 0},
        KeyCase{"over_255_becomes_255", {"", "", "", ""}, 0, "300", {"255", "", "", ""}, 1},
        KeyCase{"letters_refused", {"", "", "", ""}, 0, "a1b-2", {"12", "", "", ""}, 0},
        KeyCase{"third_digit_in_last_field_stays", {"1", "2", "3", ""}, 3, "254", {"1", "2", "3", "254"}, 3},
        KeyCase{"backspace_in_empty_field_goes_back", {"12", "", "", ""}, 1, "<", {"12", "", "", ""}, 0},
        KeyCase{"backspace_deletes_then_goes_back", {"12", "3", "", ""}, 1, "<<<", {"1", "", "", ""}, 0},
        KeyCase{"backspace_in_first_field_stays", {"", "", "", ""}, 0, "<", {"", "", "", ""}, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(IpAddressControl, IsOneTabStop)
{
    fields[1]->setFocus();
    // Tab from a middle field leaves the whole control for the next one, and Backtab for the
    // control before it, so the four fields are one stop.
    QTest::keyClick(fields[1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Control("otherAddress")->findChild<QLineEdit*>("field0"));
    fields[2]->setFocus();
    QTest::keyClick(fields[2], Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == dialog.Control("choiceBox") || dialog.Control("choiceBox")->isAncestorOf(focus))
        << "focus on " << focus->metaObject()->className() << " " << focus->objectName().toStdString()
        << " parent " << focus->parentWidget()->objectName().toStdString();
}

TEST_F(IpAddressControl, AddressOperationsOfTheWrapper)
{
    CIPAddressCtrl& address = dialog.m_addressBox;
    DWORD value = 0xDEADBEEF;
    EXPECT_TRUE(address.IsBlank());
    // A blank control gives a count of 0 and writes 0 over the 0xDEADBEEF placed there.
    EXPECT_EQ(address.GetAddress(value), 0);
    EXPECT_EQ(value, 0u);

    fields[0]->setText("10");
    fields[2]->setText("7");
    EXPECT_FALSE(address.IsBlank());
    EXPECT_EQ(address.GetAddress(value), 2) << "blank fields read 0";
    // The first field is the high byte: 10, blank, 7, blank gives 0x0A, 0x00, 0x07, 0x00.
    EXPECT_EQ(value, 0x0A000700u);

    // 0xC0A80114 splits into the bytes 192, 168, 1 and 20, field 0 taking the highest.
    address.SetAddress(0xC0A80114);
    std::array<std::string, 4> storage;
    const Fields texts = Texts(storage);
    EXPECT_STREQ(texts[0], "192");
    EXPECT_STREQ(texts[3], "20");
    BYTE b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    EXPECT_EQ(address.GetAddress(b0, b1, b2, b3), 4);
    EXPECT_EQ((std::array<BYTE, 4>{b0, b1, b2, b3}), (std::array<BYTE, 4>{192, 168, 1, 20}));
    std::string text;
    address.GetWindowText(text);
    EXPECT_EQ(text, "192.168.1.20");

    address.SetAddress(255, 0, 10, 1);
    EXPECT_EQ(address.GetAddress(value), 4);
    EXPECT_EQ(value, 0xFF000A01u);

    address.ClearAddress();
    EXPECT_TRUE(address.IsBlank());
}

TEST_F(IpAddressControl, SetAddressRewritesOnlyTheFieldsThatChange)
{
    CIPAddressCtrl& address = dialog.m_addressBox;
    // 0x00096364 is 0, 9, 99 and 100.
    address.SetAddress(0x00096364);
    std::array<std::string, 4> storage;
    Texts(storage);
    EXPECT_EQ(storage, (std::array<std::string, 4>{"0", "9", "99", "100"}));

    // A user's selection in a field the new address leaves as it is stays.
    fields[1]->setSelection(0, 1);
    // Only fields 2 and 3 differ, so field 1 is not rewritten and its selection of "9" survives.
    address.SetAddress(0x0009FF0A);
    Texts(storage);
    EXPECT_EQ(storage, (std::array<std::string, 4>{"0", "9", "255", "10"}));
    EXPECT_EQ(fields[1]->selectedText(), QStringLiteral("9"));
}

// The second address box has no bound member, so only the IPM_ messages reach it: the address goes
// in lParam, IPM_GETADDRESS takes a pointer to the DWORD to fill, and the count of non-blank
// fields is returned.
TEST_F(IpAddressControl, MessagesReachAControlWithoutMember)
{
    CWnd* other = dialog.GetDlgItem(kOtherAddress);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->SendMessage(IPM_ISBLANK), 0);
    other->SendMessage(IPM_SETADDRESS, 0, 0x01020304);
    DWORD value = 0;
    EXPECT_EQ(other->SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)), 4);
    EXPECT_EQ(value, 0x01020304u);
    other->SendMessage(IPM_CLEARADDRESS);
    EXPECT_NE(other->SendMessage(IPM_ISBLANK), 0);
}

TEST_F(IpAddressControl, DisablingTheControlDisablesEveryField)
{
    // EnableWindow returns whether the control was disabled before the call: FALSE when disabling
    // an enabled one, TRUE when enabling a disabled one.
    EXPECT_EQ(dialog.m_addressBox.EnableWindow(FALSE), FALSE);
    for (QLineEdit* field : fields)
        EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(dialog.m_addressBox.IsWindowEnabled(), FALSE);
    EXPECT_EQ(dialog.m_addressBox.EnableWindow(TRUE), TRUE);
    for (QLineEdit* field : fields)
        EXPECT_TRUE(field->isEnabled());
}

} // namespace
