#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

#include "DialogFixture.h"
#include "link/NetworkSettings.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/ImageFolder.h"
#include "tests/support/devices/FakeDevice.h"

/// Loopback settings whose download port is downloadPort; udpPort is where a search goes.
NetworkSettings DownloadNetwork(std::uint16_t downloadPort, std::uint16_t udpPort = 0);

/// Puts 127.0.0.1 into the update IP box.
void SetLoopbackUpdateAddress(CConfigDlg& dlg);

/// Presses Browse and answers the file dialog with path.
void Browse(DialogFixture& f, FileDialogRecorder& files, const std::string& path);

/// The dialog's firmware image; checks that the image length agrees with it.
std::string LoadedImage(const CConfigDlg& dlg);

/// size bytes that look like a firmware image: any value, zero bytes included.
std::string FirmwareBytes(std::size_t size, std::uint32_t seed);

/// Waits, while the dialog runs, for the device's download connection with this 1-based
/// number to be accepted.
bool WaitForConnection(const FakeDevice& device, int number, int timeoutMs = 10000);
/// Waits, while the dialog runs, until the current connection has delivered at least count
/// bytes to the device.
bool WaitForBytes(const FakeDevice& device, std::size_t count, int timeoutMs = 10000);
/// Waits, while the dialog runs, until the dialog has closed or reset the device's current
/// connection.
bool WaitForPeerClose(const FakeDevice& device, int timeoutMs = 10000);
