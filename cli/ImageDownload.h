#pragma once
// A firmware image as the tool loads it, and one download into one device.

#include "update/FirmwareDownload.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

struct DownloadOptions {
    double timeoutSeconds = 60;  // the longest wait for the device at any step
    bool verbose = false;
    bool showProgress = false;  // a progress bar on err while the image is sent
    unsigned adapter = 0;       // the adapter the connection leaves through; 0: as routed
    std::string adapterName;    // its name, for the messages
};

/// How a download ended.
struct DownloadEnd {
    int exitCode = 0;        // kExitSuccess once the device reported success; kExitStopped on a stop
    bool imageSent = false;  // the whole image was handed to the system for the device
};

/// The image under the dialog's Browse rule, or std::nullopt with the reason written to err.
std::optional<FirmwareImage> LoadImage(const std::string& path, std::ostream& err);

/// Downloads image into the device at address: its status messages drive the download, and
/// the timeout bounds every step however many bytes trickle in meanwhile. A stop asked for
/// (Ctrl+C) abandons it at once: the rest of the image is not sent. Messages to err.
DownloadEnd DownloadImage(FirmwareImage image, std::uint32_t address, unsigned port, const DownloadOptions& options,
                          std::ostream& err);
