// The device list and its hidden record list, and the display of one device record.
#include "ui/CConfigDlg.h"

#include "link/DeviceRecord.h"

// Decoded values are only taken here; the controls change once per burst, when OnRepliesDelivered
// calls ShowTakenDevice, so a burst of replies repaints just the last device.
void CConfigDlg::OnSearchReply(const DeviceRecord& record)
{
    m_strCurrentRecord = record.text;
    m_ctlRecordList.AddString(record.text.c_str());
    const auto device = DecodeDeviceRecord(m_strCurrentRecord);
    if (!device) {
        // An undecodable reply still shows a device taken earlier that is not yet shown.
        ShowTakenDevice();
        UpdateData(FALSE);
        return;
    }
    m_ctlDeviceList.AddString(device->macText.c_str());
    TakeDevice(*device);
}

void CConfigDlg::OnRepliesDelivered()
{
    ShowTakenDevice();
}

bool CConfigDlg::ShowDeviceRecord(bool addToList)
{
    if (!addToList) {
        const int selected = m_ctlDeviceList.GetCurSel();
        if (selected == LB_ERR)
            return false;
        // The record list is read at the device list's selected index, so both lists must gain
        // entries in the same order.
        m_ctlRecordList.GetText(selected, m_strCurrentRecord);
    }

    const auto device = DecodeDeviceRecord(m_strCurrentRecord);
    if (!device)
        return false;

    if (addToList)
        m_ctlDeviceList.AddString(device->macText.c_str());
    TakeDevice(*device);
    ShowTakenDevice();
    return true;
}

void CConfigDlg::TakeDevice(const DeviceRecord& device)
{
    m_nPort = device.port;
    m_nUseDhcp = device.dhcp ? 1 : 0;
    if (device.version)
        m_strVersion = *device.version;
    m_takenDevice = TakenDevice{device.ip, device.mask, device.gateway, device.dhcp};
}

void CConfigDlg::ShowTakenDevice()
{
    if (!m_takenDevice)
        return;
    const TakenDevice device = *m_takenDevice;
    // Cleared before showing, so a second call shows nothing until TakeDevice runs again.
    m_takenDevice.reset();

    m_ctlIp.SetAddress(device.ip);
    m_ctlMask.SetAddress(device.mask);
    m_ctlGateway.SetAddress(device.gateway);
    m_ctlUseDhcp.SetCheck(device.dhcp ? 1 : 0);
    ApplyAddressLock(device.dhcp);
    UpdateData(FALSE);
}

void CConfigDlg::OnSelchangeDeviceList()
{
    // Saves the user's edits into the members before ShowDeviceRecord overwrites port, DHCP and
    // version.
    UpdateData(TRUE);
    ShowDeviceRecord(false);
    UpdateData(FALSE);
}
