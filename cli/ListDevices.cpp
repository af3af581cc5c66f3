/*
 * Runs the list command. It opens a device link on the chosen adapters, searches in rounds until a
 * stop test holds or the timeout ends, then prints what answered in the chosen format. JSON Lines
 * is written device by device as each one is heard, while table, JSON and CSV are written once the
 * search is over. Conflicts among the found devices are warned on stderr, and an empty result adds
 * a hint about where the replies went.
 */
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitCode.h"
#include "cli/SearchRounds.h"
#include "cli/SegmentFindings.h"

// Where the replies most likely went. On Windows the firewall drops the devices' replies
// unless a rule lets them in, and a standard user is not even asked, so it comes first.
#ifdef _WIN32
constexpr const char* kNoAnswerHint =
    "  Most likely Windows Firewall drops their replies to UDP port 27700: an administrator lets\n"
    "  them in with\n"
    "    netsh advfirewall firewall add rule name=\"Lanvista (UDP 27700)\" dir=in action=allow protocol=UDP "
    "localport=27700 profile=any\n"
    "  (the installer adds such a rule). Otherwise no adapter of this PC is on the devices' segment;\n"
    "  -v shows every datagram that came in.\n";
#else
constexpr const char* kNoAnswerHint =
    "  Most likely no adapter of this PC is on the devices' segment, or a firewall drops their\n"
    "  replies to UDP port 27700; -v shows every datagram that came in, and TROUBLESHOOTING in\n"
    "  'man lanvista-cli' says what to try.\n";
#endif

int RunList(const ListCommand& command, const std::vector<int>& interfaces, const CliNetwork& network,
            std::ostream& out, std::ostream& err)
{
    // With -v the link gets err for its messages, otherwise null, so stdout carries only the list.
    DeviceLink link(network, interfaces, command.verbose ? &err : nullptr);
    // Open yields an exit code only when it fails; an empty optional means the link is ready.
    if (const auto failure = link.Open(err, command.waitPortSeconds))
        return *failure;

    FoundDevices devices;
    // Ends the search early once count devices were heard (a count of 3 stops at the third reply),
    // or at the first reply when one MAC was asked for.
    const SearchRounds::Stop stop = [&](const FoundDevices& heard) {
        return (command.count && heard.size() >= *command.count) || (command.mac12 && !heard.empty());
    };
    // For JSON Lines each device is written and flushed as soon as it is heard, so a reader of the
    // pipe sees it at once; the other formats wait for the whole list.
    const SearchRounds::Heard heard = [&](const FoundDevice& device) {
        if (command.format == ListFormat::JsonLines) {
            WriteJsonLine(out, device);
            out.flush();
        }
    };
    // A failed search gives the network exit code and prints nothing to stdout.
    if (!SearchRounds(link, command.mac12, command.timeoutSeconds).Run(devices, stop, heard, err))
        return kExitNetwork;
    switch (command.format) {
    case ListFormat::Table: WriteTable(out, devices); break;
    case ListFormat::Json: WriteJson(out, devices); break;
    // Already written device by device in the Heard callback.
    case ListFormat::JsonLines: break;
    case ListFormat::Csv: WriteCsv(out, devices); break;
    }
    // What a plan or a download would trip over; stdout stays the list as it came.
    for (const Finding& finding : FindConflicts(devices))
        err << "lanvista-cli: warning: " << FindingName(finding.kind) << ": " << finding.detail << '\n';
    // Hearing no device still exits with success; only stderr tells, naming the adapters used or
    // else the default route.
    if (devices.empty())
        err << "lanvista-cli: no device answered within " << command.timeoutSeconds << " s on "
            << (link.AdaptersUsed().empty() ? std::string("the default route") : link.AdaptersUsed())
            << ".\n" << kNoAnswerHint;
    return kExitSuccess;
}
