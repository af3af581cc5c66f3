/*
 * Helpers for the update tests: loopback settings with a chosen download port, a Browse answered
 * through the file dialog recorder, reading back the loaded image, seeded pseudo-random firmware
 * bytes, and waits that poll a fake device while the dialog runs.
 */
#include "UpdateFixture.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <random>

NetworkSettings DownloadNetwork(std::uint16_t downloadPort, std::uint16_t udpPort)
{
    // A udpPort of 0 means a free port is picked.
    NetworkSettings network = LoopbackNetwork(udpPort != 0 ? udpPort : FreeUdpPort());
    network.downloadPort = downloadPort;
    return network;
}

void SetLoopbackUpdateAddress(CConfigDlg& dlg)
{
    dlg.m_ctlUpdateIp.SetAddress(127, 0, 0, 1);
}

void Browse(DialogFixture& f, FileDialogRecorder& files, const std::string& path)
{
    // The answer is queued before the click, because the file dialog opens inside the click
    // handler.
    files.ExpectPath(path);
    f.Click(IDC_BROWSE);
}

std::string LoadedImage(const CConfigDlg& dlg)
{
    EXPECT_EQ(dlg.m_nImageLength, dlg.m_firmwareImage.size()) << "image length and buffer disagree";
    return std::string(reinterpret_cast<const char*>(dlg.m_firmwareImage.data()), dlg.m_firmwareImage.size());
}

std::string FirmwareBytes(std::size_t size, std::uint32_t seed)
{
    // A fixed seed always gives the same bytes, so a test can rebuild an image to compare against.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(random));
    return bytes;
}

bool WaitForConnection(const FakeDevice& device, int number, int timeoutMs)
{
    return WaitUntil([&] { return device.connectionCount() >= number; }, timeoutMs);
}

bool WaitForBytes(const FakeDevice& device, std::size_t count, int timeoutMs)
{
    return WaitUntil([&] { return device.downloadReceived().size() >= count; }, timeoutMs);
}

bool WaitForPeerClose(const FakeDevice& device, int timeoutMs)
{
    return WaitUntil([&] { return device.peerClosed(); }, timeoutMs);
}
