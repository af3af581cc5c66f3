#include "cli/ChangeRecord.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/DownloadRoute.h"
#include "cli/ExitCode.h"
#include "cli/FirmwareVersion.h"
#include "cli/ImageDownload.h"
#include "cli/InputText.h"
#include "cli/SafeText.h"
#include "cli/SearchRounds.h"
#include "cli/TeeStream.h"
#include "platform/sockets/AdapterNames.h"
#include "platform/process/StopSignal.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using lanvista::process::StopRequested;

namespace {

// The search for the devices' versions lasts no longer than list's does by default.
constexpr double kLongestSearchSeconds = 2;
// While updated devices restart, the search that confirms them goes out this often.
constexpr auto kConfirmRound = std::chrono::milliseconds(500);
// How every message of the tool begins.
constexpr std::string_view kProgram = "lanvista-cli: ";

enum class Result { Pending, Downloaded, Updated, WouldUpdate, Skipped, Refused, Failed, Absent, NotUpdated, Unknown };

const char* ResultText(Result result)
{
    switch (result) {
    case Result::Pending: return "pending";
    case Result::Downloaded: return "downloaded";
    case Result::Updated: return "updated";
    case Result::WouldUpdate: return "would update";
    case Result::Skipped: return "skipped";
    case Result::Refused: return "refused";
    case Result::Failed: return "failed";
    case Result::Absent: return "absent";
    case Result::NotUpdated: return "not updated";
    case Result::Unknown: return "unknown";
    }
    return "";
}

// One device to update, and how it went.
struct Target {
    std::optional<std::uint32_t> address;
    std::optional<std::string> mac12;
    bool found = false;                   // the search found it, so its version is known
    std::optional<std::string> before;    // the version the search found
    std::optional<std::string> after;     // the version it reported after the download
    Result result = Result::Pending;
    int exitCode = kExitSuccess;
    std::string reason;
    unsigned adapter = 0;                 // the adapter its download leaves through; 0: as routed
    std::string adapterName;
    bool recorded = false;                // its last line is in the change record already
};

std::optional<std::string> VersionOf(const DeviceRecord& record)
{
    if (!record.version)
        return std::nullopt;
    return TrimmedVersion(*record.version);
}

void Fail(Target& target, Result result, std::string reason)
{
    target.result = result;
    target.exitCode = kExitDevice;
    target.reason = std::move(reason);
}

// The devices among those heard that match: one is the target and none leaves it unfound.
// Several answering for one MAC are refused; several at one address are left to the route,
// which names them and the adapters they answer on.
void Resolve(Target& target, const std::vector<const FoundDevice*>& matches, const char* what)
{
    std::set<std::pair<std::string, std::uint32_t>> devices;
    for (const FoundDevice* device : matches)
        devices.emplace(MacOf(device->record), device->record.ip);
    if (devices.size() > 1 && std::string_view(what) == "address")
        return;
    if (devices.size() > 1) {
        Fail(target, Result::Failed, std::to_string(devices.size()) + " devices answer for this " + what +
                                         "; none was updated");
        return;
    }
    if (devices.empty())
        return;
    const DeviceRecord& record = matches.front()->record;
    target.found = true;
    target.address = record.ip;
    target.mac12 = MacOf(record);
    target.before = VersionOf(record);
}

std::vector<Target> TargetsOf(const UpdateCommand& command, const FoundDevices& heard, double searchSeconds)
{
    std::vector<Target> targets;
    const auto matching = [&](const auto& matches) {
        std::vector<const FoundDevice*> found;
        for (const FoundDevice& device : heard)
            if (matches(device.record))
                found.push_back(&device);
        return found;
    };
    if (command.all) {
        std::vector<std::string> macs;
        for (const FoundDevice& device : heard)
            if (std::find(macs.begin(), macs.end(), MacOf(device.record)) == macs.end())
                macs.push_back(MacOf(device.record));
        for (const std::string& mac : macs) {
            Target& target = targets.emplace_back();
            target.mac12 = mac;
            Resolve(target, matching([&](const DeviceRecord& r) { return MacOf(r) == mac; }), "MAC");
        }
        return targets;
    }
    for (const std::uint32_t address : command.addresses) {
        Target& target = targets.emplace_back();
        target.address = address;
        Resolve(target, matching([&](const DeviceRecord& r) { return r.ip == address; }), "address");
    }
    for (const std::string& mac : command.macs) {
        Target& target = targets.emplace_back();
        target.mac12 = mac;
        Resolve(target, matching([&](const DeviceRecord& r) { return MacOf(r) == mac; }), "MAC");
        if (!target.found && target.result == Result::Pending) {
            std::ostringstream reason;
            reason << "did not answer within " << searchSeconds << " s";
            Fail(target, Result::Absent, reason.str());
        }
    }
    // A device named twice, by address and by MAC, is updated once.
    std::vector<Target> once;
    for (Target& target : targets) {
        const bool named = std::any_of(once.begin(), once.end(), [&](const Target& earlier) {
            return target.address && earlier.address == target.address && earlier.result == Result::Pending;
        });
        if (!named)
            once.push_back(std::move(target));
    }
    return once;
}

// The version rules: a device that runs the image's version already is skipped, one that
// runs a newer one refused, unless asked otherwise.
void CheckVersion(Target& target, const std::string& imageVersion, const UpdateCommand& command)
{
    if (!target.before)
        return;
    const std::optional<int> order = CompareVersions(*target.before, imageVersion);
    if (!order)
        return;
    if (*order == 0 && !command.force) {
        target.result = Result::Skipped;
        target.reason = "already runs " + imageVersion + " (--force downloads it again)";
    } else if (*order > 0 && !command.allowDowngrade) {
        Fail(target, Result::Refused,
             "runs " + *target.before + ", newer than the image's " + imageVersion + " (--allow-downgrade downloads it)");
    }
}

// The adapter the target's download leaves through, from the replies heard at its address;
// a target whose device cannot be told apart from another at that address is refused.
void Route(Target& target, const FoundDevices& heard, const std::vector<int>& interfaces)
{
    RouteQuestion question;
    if (target.found)
        question.mac12 = target.mac12;
    for (const FoundDevice& device : heard)
        if (device.record.ip == *target.address)
            question.heard.push_back({MacOf(device.record), device.arrival.interfaceIndex, device.interface});
    for (const int index : interfaces)
        question.chosen.push_back(static_cast<unsigned>(index));
    const DownloadRoute route = RouteFor(question);
    if (!route.refusal.empty()) {
        Fail(target, Result::Refused, route.refusal);
        return;
    }
    target.adapter = route.adapter;
    target.adapterName = route.adapterName.empty() && route.adapter != 0
                             ? lanvista::sockets::AdapterName(route.adapter)
                             : route.adapterName;
}

// The last line of a download's messages, without the program's name: its reason.
std::string LastMessage(const std::string& messages)
{
    std::string_view text(messages);
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    text = text.substr(text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1);
    if (text.substr(0, kProgram.size()) == kProgram)
        text.remove_prefix(kProgram.size());
    return std::string(text);
}

// Each line of a download's messages names its device, since several downloads share stderr.
std::string NamedLines(const std::string& messages, const std::string& device)
{
    std::istringstream lines(messages);
    std::string named;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, kProgram.size(), kProgram) == 0)
            line.insert(kProgram.size(), device + ": ");
        named += line + '\n';
    }
    return named;
}

nlohmann::ordered_json VersionJson(const std::optional<std::string>& version)
{
    return version ? nlohmann::ordered_json(*version) : nlohmann::ordered_json();
}

// The target's line in the change record; sent: the version of the image it took, not yet
// confirmed.
void Record(ChangeRecord& record, const Target& target, const std::optional<std::string>& sent = std::nullopt)
{
    ChangeEntry entry;
    entry.command = "update";
    entry.mac12 = target.mac12;
    entry.address = target.address;
    entry.adapter = target.adapterName;
    entry.before = VersionJson(target.before);
    entry.after = VersionJson(sent ? sent : target.after);
    entry.result = ResultText(target.result);
    entry.reason = target.reason;
    record.Write(entry);
}

// One download's end: a device that reported success waits for its confirmation, the others
// have their result, and the record gets its line either way.
void Downloaded(Target& target, const DownloadEnd& end, const std::string& messages,
                const std::optional<std::string>& imageVersion, ChangeRecord& record)
{
    target.exitCode = end.exitCode == kExitStopped ? kExitSuccess : end.exitCode;
    if (end.exitCode == kExitSuccess) {
        target.result = Result::Downloaded;
        Record(record, target, imageVersion);
        return;
    }
    // A stop abandons the download: a device that had the whole image may have taken it.
    if (end.exitCode == kExitStopped)
        target.result = end.imageSent ? Result::Unknown : Result::NotUpdated;
    else
        target.result = Result::Failed;
    target.reason = LastMessage(messages);
    Record(record, target);
    target.recorded = true;
}

DownloadOptions OptionsFor(const Target& target, const UpdateCommand& command, bool showProgress)
{
    return {command.timeoutSeconds, command.verbose, showProgress, target.adapter, target.adapterName};
}

// The downloads, up to command.parallel at once; one that fails leaves the others running, and
// none starts once a stop was asked for.
void DownloadAll(const std::vector<Target*>& pending, const FirmwareImage& image, const CliNetwork& network,
                 const UpdateCommand& command, const std::optional<std::string>& imageVersion, ChangeRecord& record,
                 std::ostream& err)
{
    std::atomic<std::size_t> next{0};
    std::mutex errLock;
    const auto work = [&] {
        for (std::size_t i = next++; i < pending.size() && !StopRequested(); i = next++) {
            Target& target = *pending[i];
            std::ostringstream messages;
            const DownloadEnd end = DownloadImage(image, *target.address, network.downloadPort,
                                                  OptionsFor(target, command, false), messages);
            const std::lock_guard lock(errLock);
            Downloaded(target, end, messages.str(), imageVersion, record);
            err << NamedLines(messages.str(), DottedAddress(*target.address)) << std::flush;
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < std::min(command.parallel, pending.size()); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
}

// Searches until every device that reported success answers with the image's version, or
// the timeout has passed; a device may answer with its old version before it restarts.
void Confirm(DeviceLink& link, const std::vector<Target*>& updated, const std::string& imageVersion,
             double timeoutSeconds, std::ostream& err)
{
    const auto confirmed = [&](const Target& target) {
        return target.after && CompareVersions(*target.after, imageVersion) == 0;
    };
    const auto done = [&] { return std::all_of(updated.begin(), updated.end(), [&](Target* t) { return confirmed(*t); }); };
    std::optional<std::string> mac12;
    if (updated.size() == 1)
        mac12 = updated.front()->mac12;
    link.Drain();
    const auto end = DeadlineIn(timeoutSeconds);
    bool sentOnce = false;
    std::ostringstream lastFailure;
    while (!done() && std::chrono::steady_clock::now() < end && !StopRequested()) {
        lastFailure.str({});
        sentOnce = link.Send(SearchRequestFor(mac12, TickSeed()), lastFailure) || sentOnce;
        const auto roundEnd = std::min(end, std::chrono::steady_clock::now() + kConfirmRound);
        while (!done()) {
            const auto reply = link.NextReply(roundEnd);
            if (!reply)
                break;
            if (!reply->device)
                continue;
            const std::string mac = MacOf(reply->device->record);
            for (Target* target : updated)
                if (target->mac12 == mac && !confirmed(*target))
                    target->after = VersionOf(reply->device->record);
        }
    }
    for (Target* target : updated)
        if (confirmed(*target))
            target->result = Result::Updated;
    if (StopRequested()) {
        for (Target* target : updated)
            if (!confirmed(*target))
                target->reason = "reported success; stopped before a search confirmed it runs " + imageVersion;
        return;
    }
    if (!sentOnce)
        err << lastFailure.str();
    std::ostringstream waited;
    waited << timeoutSeconds << " s";
    for (Target* target : updated) {
        if (confirmed(*target))
            continue;
        target->exitCode = kExitDevice;
        target->result = Result::Failed;
        if (!sentOnce)
            target->reason = "reported success, but no search to confirm it could be sent";
        else if (!target->after)
            target->reason = "reported success but did not answer a search within " + waited.str();
        else if (target->before && *target->after == *target->before)
            target->reason = "reported success but still runs " + *target->after;
        else
            target->reason = "reported success but runs " + *target->after + ", not the image's " + imageVersion;
    }
}

std::string Versions(const Target& target)
{
    if ((target.result == Result::Updated || target.result == Result::WouldUpdate) && target.before && target.after)
        return *target.before + " -> " + *target.after;
    if (target.before)
        return *target.before;
    return {};
}

void WriteReport(std::ostream& out, const std::vector<Target>& targets, bool json)
{
    const auto jsonOr = [](const std::optional<std::string>& text) { return text ? JsonString(*text) : "null"; };
    if (json) {
        out << "[";
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const Target& t = targets[i];
            const auto mac = t.mac12 ? std::optional(MacWithColons(*t.mac12)) : std::nullopt;
            const auto address = t.address ? std::optional(DottedAddress(*t.address)) : std::nullopt;
            const auto after = t.result == Result::Updated || t.result == Result::WouldUpdate ? t.after : std::nullopt;
            out << (i == 0 ? "\n" : ",\n") << "  {\"mac\": " << jsonOr(mac) << ", \"address\": " << jsonOr(address)
                << ", \"result\": " << JsonString(ResultText(t.result)) << ", \"before\": " << jsonOr(t.before)
                << ", \"after\": " << jsonOr(after)
                << ", \"reason\": " << (t.reason.empty() ? "null" : JsonString(t.reason)) << "}";
        }
        out << (targets.empty() ? "]\n" : "\n]\n");
        return;
    }
    for (const Target& t : targets) {
        out << (t.mac12 ? MacWithColons(*t.mac12) : "-") << "  " << (t.address ? DottedAddress(*t.address) : "-")
            << "  " << ResultText(t.result);
        if (const std::string versions = Versions(t); !versions.empty())
            out << "  " << PrintableText(versions);
        if (!t.reason.empty())
            out << "  (" << PrintableText(t.reason) << ')';
        out << '\n';
    }
}

// An image whose file name holds no version: allowed, with a note, into one device or when
// forced; false, with the refusal written, into more.
bool MayGoUnversioned(const UpdateCommand& command, std::ostream& err)
{
    // Unchecked into a whole fleet is one slip of a file name away from a plant of wrong
    // firmware: only a user who says so gets it.
    const bool many = command.all || command.addresses.size() + command.macs.size() > 1;
    if (many && !command.force) {
        err << "lanvista-cli: the image's file name holds no version (as in Brimnet_v3.08.bin), so the devices' "
               "versions could be neither checked nor confirmed; for more than one device that is refused "
               "(--force downloads it unchecked); nothing was sent\n";
        return false;
    }
    err << "lanvista-cli: note: the image's file name holds no version (as in Brimnet_v3.08.bin), so the "
           "devices' versions are neither checked nor confirmed\n";
    return true;
}

// What the first search heard.
struct FirstSearch {
    FoundDevices heard;
    bool failed = false;          // no search could be made
    std::optional<int> exitCode;  // the command ends here with it
};

// The whole search of every device, not just until the ones named have answered: only the
// others at a device's address show whether a download by address can reach it alone.
FirstSearch SearchEveryDevice(DeviceLink& link, const UpdateCommand& command, double searchSeconds,
                              std::ostream& err)
{
    FirstSearch search;
    std::ostringstream searchFailure;
    std::optional<int> failure = link.Open(searchFailure, command.waitPortSeconds);
    if (!failure && !SearchRounds(link, std::nullopt, searchSeconds)
                         .Run(search.heard, [](const FoundDevices&) { return false; }, [](const FoundDevice&) {},
                              searchFailure))
        failure = kExitNetwork;
    search.failed = failure.has_value();
    if (failure && StopRequested()) {
        err << "lanvista-cli: stopped before anything was sent\n";
        search.exitCode = kExitStopped;
    } else if (failure) {
        // Devices given by address can be updated without the search (its port may be held by
        // an open Lanvista window); the others are known by a search alone.
        err << searchFailure.str();
        if (command.all || !command.macs.empty())
            search.exitCode = *failure;
        else
            err << "lanvista-cli: note: with no search the devices' versions are neither checked nor confirmed\n";
    }
    return search;
}

// The targets that go on to their download: past the version rules and routed, each with the
// reason its line carries when its version goes unchecked.
std::vector<Target*> ReadyToDownload(std::vector<Target>& targets, const FirstSearch& search,
                                     const std::optional<std::string>& imageVersion, const UpdateCommand& command,
                                     const std::vector<int>& interfaces, std::ostream& err)
{
    std::vector<Target*> pending;
    for (Target& target : targets) {
        if (imageVersion && target.result == Result::Pending)
            CheckVersion(target, *imageVersion, command);
        if (target.result == Result::Pending)
            Route(target, search.heard, interfaces);
        if (target.result != Result::Pending)
            continue;
        pending.push_back(&target);
        if (command.verbose && target.adapter != 0)
            err << "lanvista-cli: " << DottedAddress(*target.address) << ": the download leaves through "
                << PrintableText(target.adapterName) << '\n';
        if (!target.found)
            target.reason = search.failed ? "no search could be made: its version was neither checked nor confirmed"
                                          : "did not answer the search: its version was neither checked nor confirmed";
        else if (!imageVersion)
            target.reason = "not confirmed: the image's file name holds no version";
    }
    return pending;
}

void MarkWouldUpdate(const std::vector<Target*>& pending, const std::optional<std::string>& imageVersion)
{
    for (Target* target : pending) {
        target->result = Result::WouldUpdate;
        target->after = imageVersion;
    }
}

// One device alone keeps stderr to itself, progress bar included.
void DownloadAlone(Target& target, FirmwareImage image, unsigned port, const DownloadOptions& options,
                   const std::optional<std::string>& imageVersion, ChangeRecord& record, std::ostream& err)
{
    std::ostringstream messages;
    TeeStream both(err, messages);
    const DownloadEnd end = DownloadImage(std::move(image), *target.address, port, options, both);
    Downloaded(target, end, messages.str(), imageVersion, record);
}

// A device whose download reported success is updated once a search hears it run the image's
// version; without a version to hear, or a device that was never heard, its word is taken.
void ConfirmDownloaded(DeviceLink& link, const std::vector<Target*>& pending,
                       const std::optional<std::string>& imageVersion, double timeoutSeconds, std::ostream& err)
{
    std::vector<Target*> toConfirm;
    for (Target* target : pending) {
        if (target->result != Result::Downloaded)
            continue;
        if (target->found && imageVersion)
            toConfirm.push_back(target);
        else
            target->result = Result::Updated;
    }
    if (!toConfirm.empty())
        Confirm(link, toConfirm, *imageVersion, timeoutSeconds, err);
}

// What a stop kept from its download (or from being found) says so.
void MarkStopped(std::vector<Target>& targets, bool stoppedInSearch)
{
    for (Target& target : targets) {
        if (target.result == Result::Pending || (stoppedInSearch && target.result == Result::Absent)) {
            target.result = Result::NotUpdated;
            target.exitCode = kExitSuccess;
            target.reason = "stopped before its download";
        }
    }
}

// The first target that failed, was refused or is absent gives its exit code.
int ExitCodeOf(const std::vector<Target>& targets, const ChangeRecord& record)
{
    for (const Target& target : targets)
        if (target.result == Result::Failed || target.result == Result::Refused || target.result == Result::Absent)
            return target.exitCode;
    return record.Failed() ? kExitOutput : kExitSuccess;
}

// The run's end: what a stop left says so, each target's result goes into the record and the
// report; the exit code.
int Conclude(std::vector<Target>& targets, bool stoppedInSearch, const UpdateCommand& command, ChangeRecord& record,
             std::ostream& out, std::ostream& err)
{
    const bool stopped = StopRequested();
    if (stopped)
        MarkStopped(targets, stoppedInSearch);
    // A dry run changes nothing, so it keeps no record, as apply's does.
    for (const Target& target : targets)
        if (!target.recorded && !command.dryRun)
            Record(record, target);
    WriteReport(out, targets, command.json);
    if (stopped) {
        err << "lanvista-cli: stopped; the report above says which devices were updated\n";
        return kExitStopped;
    }
    return ExitCodeOf(targets, record);
}

} // namespace

int RunUpdate(const UpdateCommand& command, const std::vector<int>& interfaces, const CliNetwork& network,
              bool showProgress, std::ostream& out, std::ostream& err)
{
    std::optional<FirmwareImage> image = LoadImage(command.imagePath, err);
    if (!image)
        return kExitImage;
    const std::optional<std::string> imageVersion = VersionFromImageName(command.imagePath);
    if (!imageVersion && !MayGoUnversioned(command, err))
        return kExitUsage;
    ChangeRecord record;
    if (command.reportPath && !record.Open(*command.reportPath, err))
        return kExitUsage;

    DeviceLink link(network, interfaces, command.verbose ? &err : nullptr);
    const double searchSeconds = std::min(command.timeoutSeconds, kLongestSearchSeconds);
    const FirstSearch search = SearchEveryDevice(link, command, searchSeconds, err);
    if (search.exitCode)
        return *search.exitCode;
    // A device the stop kept the search from hearing is not absent.
    const bool stoppedInSearch = StopRequested();
    std::vector<Target> targets = TargetsOf(command, search.heard, searchSeconds);
    if (targets.empty() && !stoppedInSearch)
        err << "lanvista-cli: no device answered the search within " << searchSeconds << " s; nothing was updated\n";
    const std::vector<Target*> pending = ReadyToDownload(targets, search, imageVersion, command, interfaces, err);
    if (command.dryRun)
        MarkWouldUpdate(pending, imageVersion);
    else if (pending.size() == 1 && targets.size() == 1 && !StopRequested())
        DownloadAlone(*pending.front(), std::move(*image), network.downloadPort,
                      OptionsFor(*pending.front(), command, showProgress), imageVersion, record, err);
    else
        DownloadAll(pending, *image, network, command, imageVersion, record, err);
    ConfirmDownloaded(link, pending, imageVersion, command.timeoutSeconds, err);
    return Conclude(targets, stoppedInSearch, command, record, out, err);
}
