/*
 * Runs the check command. It opens the link, searches the segment once and hands every device
 * heard, with this PC's own addresses, to FindOnSegment. The findings are printed as an aligned
 * table or as JSON. The exit status depends only on the findings: success when there are none, the
 * device code otherwise, and the network code when the search itself fails. An empty segment is
 * not a failure: it still prints a report with zero devices.
 */
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/ExitCode.h"
#include "cli/SearchRounds.h"
#include "cli/SegmentFindings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Prints "N device(s) heard;" and then either "nothing wrong." or a problem count with a
// two-column table. The versions table follows whenever any version was seen, whatever the
// findings.
void WriteFindingsTable(std::ostream& out, std::size_t heard, const SegmentFindings& found)
{
    out << heard << (heard == 1 ? " device" : " devices") << " heard; ";
    if (found.findings.empty()) {
        out << "nothing wrong.\n";
    } else {
        out << found.findings.size() << (found.findings.size() == 1 ? " problem" : " problems") << ":\n";
        // Each column is as wide as its longest entry or its header, whichever is longer, plus two
        // spaces; 7 is the length of both "PROBLEM" and "VERSION". If the longest name has 12
        // characters, the header gets 7 spaces after PROBLEM and every detail starts 14 characters
        // in.
        std::size_t width = std::string_view("PROBLEM").size();
        for (const Finding& finding : found.findings)
            width = std::max(width, std::string_view(FindingName(finding.kind)).size());
        out << "PROBLEM" << std::string(width - 7 + 2, ' ') << "DETAIL\n";
        for (const Finding& finding : found.findings) {
            const std::string name = FindingName(finding.kind);
            out << name << std::string(width - name.size() + 2, ' ') << finding.detail << '\n';
        }
    }
    if (found.versions.empty())
        return;
    std::size_t width = std::string_view("VERSION").size();
    for (const VersionCount& version : found.versions)
        width = std::max(width, version.version.size());
    out << "\nVERSION" << std::string(width - 7 + 2, ' ') << "DEVICES\n";
    for (const VersionCount& version : found.versions)
        out << version.version << std::string(width - version.version.size() + 2, ' ') << version.devices << '\n';
}

// Holds the same data as the table, as an object. The problems and versions arrays are present
// even when empty, so a reader can index them without checking, and devices is the count heard.
void WriteFindingsJson(std::ostream& out, std::size_t heard, const SegmentFindings& found)
{
    nlohmann::json report{{"devices", heard}, {"problems", nlohmann::json::array()},
                          {"versions", nlohmann::json::array()}};
    for (const Finding& finding : found.findings)
        report["problems"].push_back(
            {{"kind", FindingKey(finding.kind)}, {"macs", finding.macs}, {"detail", finding.detail}});
    for (const VersionCount& version : found.versions)
        report["versions"].push_back({{"version", version.version}, {"devices", version.devices}});
    out << report.dump(2) << '\n';
}

} // namespace

int RunCheck(const CheckCommand& command, const std::vector<int>& interfaces, const CliNetwork& network,
             std::ostream& out, std::ostream& err)
{
    // Search traffic is written to err only with --verbose. A failed Open returns its own exit
    // code before any search starts.
    DeviceLink link(network, interfaces, command.verbose ? &err : nullptr);
    if (const auto failure = link.Open(err, command.waitPortSeconds))
        return *failure;
    FoundDevices devices;
    // Neither callback steers the search: the first always returns false and the second ignores
    // each device, so the results are collected only in devices. A failed search returns the
    // network exit code and prints no report.
    if (!SearchRounds(link, std::nullopt, command.timeoutSeconds)
             .Run(devices, [](const FoundDevices&) { return false; }, [](const FoundDevice&) {}, err))
        return kExitNetwork;

    // The findings weigh the devices against OwnAddresses, this PC's own addresses.
    const SegmentFindings found = FindOnSegment(devices, OwnAddresses());
    if (command.json)
        WriteFindingsJson(out, devices.size(), found);
    else
        WriteFindingsTable(out, devices.size(), found);
    // The report is still printed for an empty segment ("0 devices heard"). The note names the
    // adapters used, or the default route when none is listed.
    if (devices.empty())
        err << "lanvista-cli: no device answered within " << command.timeoutSeconds << " s on "
            << (link.AdaptersUsed().empty() ? std::string("the default route") : link.AdaptersUsed())
            << "; there was nothing to check\n";
    return found.findings.empty() ? kExitSuccess : kExitDevice;
}
