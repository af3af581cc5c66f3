/*
 * Creates the main configuration dialog for tests and gives them a way to reach its controls. The
 * constructor makes sure an application object and the resources exist, creates the dialog
 * modeless from IDD_CONFIG_DIALOG, then shows and activates it. The destructor destroys the window
 * only if one was made. Lookups by id report a missing control as a test failure but still return
 * nullptr, an empty string or FALSE, so the test can go on. On non-Windows builds the window
 * handle is used as the Qt widget and searched by object name.
 */
#include "DialogFixture.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <QWidget>
#endif

#include "tests/support/devices/UdpPeer.h"
#include "platform/toolkit/CWinApp.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Wait.h"
#include "ui/Resource.h"
#include "ui/Resources.h"

namespace {

// The static object is built once, the first time no application exists; resources are registered
// on every call.
void EnsureApplication()
{
    // The program's own application object is not linked into tests; dialogs still need one.
    if (!AfxGetApp())
        static CWinApp testApp;
    RegisterResources();
}

std::vector<std::string> Entries(const CListBox& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, text);
        entries.push_back(text);
    }
    return entries;
}

}  // namespace

DialogFixture::DialogFixture(const NetworkSettings& network)
{
    EnsureApplication();
    m_dialog = std::make_unique<CConfigDlg>(nullptr, network);
    EXPECT_TRUE(m_dialog->Create(IDD_CONFIG_DIALOG, nullptr));
    // When creation failed, the failure is already recorded, and the dialog is neither shown nor
    // activated.
    if (!m_dialog->GetSafeHwnd())
        return;
    m_dialog->ShowWindow(SW_SHOW);
    EXPECT_TRUE(driver::Activate(*m_dialog)) << "the dialog did not become the active window";
}

DialogFixture::~DialogFixture()
{
    // Only a window that was actually created is destroyed; m_dialog itself is always set by the
    // constructor.
    if (m_dialog->GetSafeHwnd())
        m_dialog->DestroyWindow();
}

HWND DialogFixture::control(int id) const
{
    const HWND found = driver::Control(*m_dialog, id);
    EXPECT_NE(found, nullptr) << "no control " << id;
    return found;
}

std::string DialogFixture::Text(int id) const
{
    const HWND found = control(id);
    return found ? driver::Text(found) : std::string();
}

BOOL DialogFixture::IsEnabled(int id) const
{
    const CWnd* found = m_dialog->GetDlgItem(id);
    EXPECT_NE(found, nullptr) << "no control " << id;
    return found ? found->IsWindowEnabled() : FALSE;
}

void DialogFixture::Click(int id)
{
    if (const HWND target = control(id))
        driver::Click(target);
}

void DialogFixture::ClickDeviceListRow(int row)
{
    const HWND list = control(IDC_DEVICE_LIST);
    ASSERT_NE(list, nullptr);
    // These ASSERTs end only this function, not the calling test; a row at or past the list's
    // count is reported instead of clicked.
    ASSERT_LT(row, m_dialog->m_ctlDeviceList.GetCount()) << "no row " << row;
    driver::ClickListEntry(list, row);
}

bool DialogFixture::WaitForDevices(int count, int timeoutMs)
{
    // Polled through WaitUntil; having more than count entries also satisfies it.
    return WaitUntil([&] { return m_dialog->m_ctlDeviceList.GetCount() >= count; }, timeoutMs);
}

std::vector<std::string> DialogFixture::DeviceList() const
{
    return Entries(m_dialog->m_ctlDeviceList);
}

std::vector<std::string> DialogFixture::RecordList() const
{
    return Entries(m_dialog->m_ctlRecordList);
}

#ifndef _WIN32
QWidget* DialogFixture::window() const
{
    QWidget* top = reinterpret_cast<QWidget*>(m_dialog->GetSafeHwnd());
    EXPECT_NE(top, nullptr) << "the dialog has no window";
    return top;
}

QWidget* DialogFixture::widget(const char* objectName) const
{
    QWidget* top = window();
    QWidget* found = top ? top->findChild<QWidget*>(QString::fromLatin1(objectName)) : nullptr;
    EXPECT_NE(found, nullptr) << "no control named " << objectName;
    return found;
}
#endif

NetworkSettings LoopbackNetwork(std::uint16_t remotePort)
{
    NetworkSettings network;
    network.localUdpPort = FreeUdpPort();
    network.udpDestination = "127.0.0.1";
    network.remoteUdpPort = remotePort;
    return network;
}

std::uint16_t FreeUdpPort()
{
    // The port is read from a peer bound just for this, which is gone once the function returns.
    const UdpPeer probe(true);
    return probe.port();
}
