/*
 * Runs the set command. It checks the command line against the settings rules, opens the change
 * record and the device link, and finds the one device with the given MAC. It then judges the save
 * against the rules and the other devices heard, writes it, and searches again until the device
 * reports the new settings. SetRun carries the link, record and error stream through these steps.
 * Find must run before Judge, because it fills the list of other devices that the address check
 * uses. Each outcome of the save and of the check goes to the change record as written, changed,
 * failed or unknown.
 */
#include "cli/AddressMoves.h"
#include "cli/ChangeRecord.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/ExitCode.h"
#include "cli/InputText.h"
#include "cli/SearchRounds.h"
#include "cli/SettingsChange.h"
#include "cli/SettingsRules.h"
#include "platform/process/StopSignal.h"

#include <functional>
#include <sstream>
#include <variant>

using lanvista::process::StopRequested;


namespace {

// The address rules on the state the save leaves: the device against the others heard on its
// segment, and against this PC's own addresses.
std::vector<std::string> AddressProblems(const FoundDevice& device, const DeviceEdit& edit, const FoundDevices& others)
{
    // Entry 0 is the device being saved; every other device heard keeps its address, so its then
    // equals its now.
    std::vector<SegmentDevice> segment(1);
    segment[0].mac12 = MacOf(device.record);
    segment[0].now = device.record.ip;
    // When the edit turns DHCP on, the address after the save is left unknown, because the lease
    // decides it.
    segment[0].then = edit.dhcp == 1 ? std::nullopt : std::optional(edit.ip);
    segment[0].saved = true;
    for (const FoundDevice& other : others) {
        SegmentDevice& heard = segment.emplace_back();
        heard.mac12 = MacOf(other.record);
        heard.now = other.record.ip;
        heard.then = other.record.ip;
        heard.adapters = AdaptersOf(other);
    }
    segment[0].adapters = AdaptersOf(device);
    // Only the problems of the judgement are kept.
    return JudgeAddressMoves(segment, OwnAddresses(), std::nullopt, false).problems;
}

class SetRun {
public:
    SetRun(const SetCommand& command, DeviceLink& link, ChangeRecord& record, std::ostream& err)
        : m_command(command), m_mac(MacWithColons(command.mac12)), m_link(link), m_record(record), m_err(err)
    {
    }

    /// The device, or the exit code when there is none to write.
    std::variant<FoundDevices, int> Find()
    {
        // The whole first search: every device when a new address must be free, the one asked
        // for otherwise; either way all that answer for its MAC.
        const bool wantsEveryone = m_command.ip.has_value() && !m_command.force;
        FoundDevices heard;
        // The stop test never stops, so the search runs its full timeout and gathers every reply.
        if (!SearchRounds(m_link, wantsEveryone ? std::nullopt : std::optional(m_command.mac12),
                          m_command.timeoutSeconds)
                 .Run(heard, [](const FoundDevices&) { return false; }, [](const FoundDevice&) {}, m_err))
            return kExitNetwork;
        FoundDevices device;
        for (FoundDevice& found : heard)
            (IsDevice(found.record, m_command.mac12) ? device : m_others).push_back(std::move(found));
        if (device.empty()) {
            m_err << "lanvista-cli: no device " << m_mac << " answered within " << m_command.timeoutSeconds << " s\n";
            return kExitDevice;
        }
        if (device.size() > 1) {
            // A save names its device by MAC alone: it would write every one of them.
            m_err << "lanvista-cli: " << device.size() << " devices answer for " << m_mac
                  << "; a save would write them all, so nothing was written:";
            for (const FoundDevice& twin : device)
                m_err << "\n  " << DeviceLine(twin);
            m_err << '\n';
            return kExitDevice;
        }
        return device;
    }

    /// The refusals of the save; empty when it may be written.
    std::vector<std::string> Judge(const FoundDevices& device, const DeviceEdit& edit) const
    {
        // Force skips every refusal, the DHCP one included.
        if (m_command.force)
            return {};
        const DeviceRecord& now = device.front().record;
        // Static fields given while the device stays on DHCP yield this single refusal, and the
        // other rules are not run.
        if (!StaticFieldsUnderDhcp(m_command, now).empty())
            return {m_mac + " uses DHCP, so it would keep its lease's address; give --dhcp off with its address"};
        // The settings rules on the state the save leaves, followed by the address rules against
        // the others heard.
        std::vector<std::string> broken = BrokenRules(PlanOf(m_command, edit));
        for (std::string& problem : AddressProblems(device.front(), edit, m_others))
            broken.push_back(std::move(problem));
        return broken;
    }

    int Save(const FoundDevices& device, const DeviceEdit& edit)
    {
        // Only a confirmed save goes on to the check. NotSent writes no record entry, while
        // Stopped records the result as unknown.
        switch (SaveInto(m_link, device, edit, m_command.timeoutSeconds, m_err)) {
        case SaveOutcome::Confirmed:
            Record(device, edit, "written", {});
            return Check(device, edit);
        case SaveOutcome::NotSent:
            return kExitNetwork;
        case SaveOutcome::Stopped:
            Record(device, edit, "unknown", "stopped before the device answered its save");
            m_err << "lanvista-cli: stopped before " << m_mac
                  << " answered its save; its settings may or may not have changed\n";
            return kExitStopped;
        // Falls through to the failure below the switch.
        case SaveOutcome::NoAnswer:
            break;
        }
        const std::string reason = "did not confirm " + std::to_string(kAttempts) + " save requests";
        Record(device, edit, "failed", reason);
        m_err << "lanvista-cli: " << m_mac << ' ' << reason << "; its settings may or may not have changed\n";
        return kExitDevice;
    }

    void Record(const FoundDevices& device, const DeviceEdit& edit, const std::string& result,
                const std::string& reason)
    {
        ChangeEntry entry;
        entry.command = "set";
        entry.mac12 = m_command.mac12;
        entry.address = device.front().record.ip;
        entry.adapter = device.front().interface;
        // Before is built as an edit with no change asked, so it holds the device's settings as
        // they were found.
        entry.before = SettingsJson(EditOf(SetCommand{}, device.front().record));
        entry.after = SettingsJson(edit);
        entry.result = result;
        entry.reason = reason;
        m_record.Write(entry);
    }

private:
    // Searches for the device until it reports what was asked.
    int Check(const FoundDevices& device, const DeviceEdit& edit)
    {
        std::optional<DeviceRecord> lastSeen;
        // At most kAttempts searches, each ended early by a reply that reports the edit; a stop
        // request ends the loop between searches.
        for (int attempt = 0; attempt < kAttempts && !StopRequested(); ++attempt) {
            m_link.Drain();
            FoundDevices after;
            bool reported = false;
            if (!SearchRounds(m_link, m_command.mac12, m_command.timeoutSeconds)
                     .Run(after,
                          [&](const FoundDevices& replies) {
                              // The newest reply is judged, and reported also tells the loop
                              // whether the check succeeded.
                              reported = Reports(replies.back().record, m_command, edit);
                              return reported;
                          },
                          [&](const FoundDevice& reply) { lastSeen = reply.record; }, m_err))
                return kExitNetwork;
            if (reported) {
                Record(device, edit, "changed", {});
                m_err << "lanvista-cli: " << m_mac << " saved and confirmed: " << Describe(edit) << '\n';
                return kExitSuccess;
            }
        }
        // A stop after a confirmed save is told apart from a failure: the device took the save,
        // and only the check is missing.
        if (StopRequested()) {
            m_err << "lanvista-cli: " << m_mac << " took the save; stopped before the check that it reports it\n";
            return kExitStopped;
        }
        std::string reason;
        // With a reply, the reason lists the differences; with none, it counts the searches left
        // unanswered.
        if (lastSeen)
            reason = "confirmed the save but does not report the new settings:" +
                     Differences(*lastSeen, m_command, edit);
        else
            reason = "confirmed the save but did not answer " + std::to_string(kAttempts) + " searches afterwards";
        Record(device, edit, "failed", reason);
        m_err << "lanvista-cli: " << m_mac << ' ' << reason << '\n';
        return kExitDevice;
    }

    const SetCommand& m_command;
    const std::string m_mac;
    DeviceLink& m_link;
    ChangeRecord& m_record;
    std::ostream& m_err;
    FoundDevices m_others;
};

// The rules that the command line alone breaks, before anything is sent; none when forced.
std::vector<std::string> CommandLineProblems(const SetCommand& command)
{
    if (command.force)
        return {};
    // A --dhcp not given counts as off here, and the has flags tell the rules which addresses the
    // command line sets.
    const PlannedSettings known{command.ip, command.mask, command.gateway, command.dhcp.value_or(false),
                                command.ip.has_value(), command.mask.has_value(), command.gateway.has_value()};
    return BrokenRules(known);
}

} // namespace

int RunSet(const SetCommand& command, const std::vector<int>& interfaces, const CliNetwork& network,
           std::ostream& err)
{
    // These checks need no device, so they run before the record or the link is opened.
    if (const auto broken = CommandLineProblems(command); !broken.empty())
        return Refuse(broken, err);
    ChangeRecord record;
    // The change record is opened only when a report path is given; a file that cannot be opened
    // is a usage error.
    if (command.reportPath && !record.Open(*command.reportPath, err))
        return kExitUsage;
    DeviceLink link(network, interfaces, command.verbose ? &err : nullptr);
    if (const auto failure = link.Open(err, command.waitPortSeconds))
        return *failure;

    SetRun run(command, link, record, err);
    const auto found = run.Find();
    // Find holds either the exit code of a failure or the single device found.
    if (const int* failure = std::get_if<int>(&found))
        return *failure;
    const FoundDevices& device = std::get<FoundDevices>(found);
    const DeviceEdit edit = EditOf(command, device.front().record);
    if (const auto broken = run.Judge(device, edit); !broken.empty())
        return Refuse(broken, err);
    // A dry run stops after the judgement, so it shows the same refusals a real save would, but
    // writes neither the device nor the record.
    if (command.dryRun) {
        err << "lanvista-cli: " << MacWithColons(command.mac12) << " would be saved with " << Describe(edit)
            << " (dry run: nothing was written)\n";
        return kExitSuccess;
    }
    // The last chance to stop before a request is sent.
    if (StopRequested()) {
        err << "lanvista-cli: stopped before anything was written\n";
        return kExitStopped;
    }
    const int status = run.Save(device, edit);
    // A save that worked but whose record could not be written still fails with the output code;
    // any other status is kept as it is.
    return status == kExitSuccess && record.Failed() ? kExitOutput : status;
}
