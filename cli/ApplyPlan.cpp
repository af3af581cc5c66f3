/*
 * Carries out a plan of device settings. It reads and parses the plan, opens the optional change
 * record and the device link, and makes one full search of the segment. PlanRun matches what was
 * heard to the plan's rows, refuses the plan on any problem, and takes its order of saves from
 * JudgeAddressMoves. A dry run only marks and reports what would change; otherwise Save sends the
 * saves, Check searches again to see that written devices report their plan, and RecordResults and
 * the report close the run. Judge must run first, since it fills the steps, their edits and the
 * save order.
 */
#include "cli/AddressMoves.h"
#include "cli/ApplyReport.h"
#include "cli/ChangeRecord.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/ExitCode.h"
#include "cli/InputText.h"
#include "cli/PlanFile.h"
#include "cli/SafeText.h"
#include "cli/SearchRounds.h"
#include "cli/SettingsChange.h"
#include "cli/UdpLink.h"
#include "platform/process/StopSignal.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using lanvista::process::StopRequested;

namespace {

// A plan row becomes the same request that set takes, carrying the command's timeout and force.
SetCommand AskedOf(const PlannedDevice& planned, const ApplyCommand& command)
{
    SetCommand asked;
    asked.mac12 = planned.mac12;
    asked.ip = planned.ip;
    asked.mask = planned.mask;
    asked.gateway = planned.gateway;
    asked.port = planned.port;
    asked.dhcp = planned.dhcp;
    asked.timeoutSeconds = command.timeoutSeconds;
    asked.force = command.force;
    return asked;
}

// The fields asked for that differ from what the device reports. Under DHCP the device reports
// its lease, so addresses count only while it stays on static settings, or when forced.
std::vector<FieldChange> ChangesOf(const SetCommand& asked, const DeviceRecord& now, const DeviceEdit& edit)
{
    std::vector<FieldChange> changes;
    // edit.dhcp equal to 1 means the device is on DHCP after the save; its reported addresses are
    // then a lease, so asked addresses are not compared unless forced.
    const bool addresses = edit.dhcp != 1 || asked.force;
    const auto address = [&](bool given, const char* field, std::uint32_t before, std::uint32_t after) {
        if (given && addresses && before != after)
            changes.push_back({field, DottedAddress(before), DottedAddress(after)});
    };
    address(asked.ip.has_value(), "ip", now.ip, edit.ip);
    address(asked.mask.has_value(), "mask", now.mask, edit.mask);
    address(asked.gateway.has_value(), "gateway", now.gateway, edit.gateway);
    if (asked.port && now.port != edit.port)
        changes.push_back({"port", std::to_string(now.port), std::to_string(edit.port)});
    if (asked.dhcp && now.dhcp != *asked.dhcp)
        changes.push_back({"dhcp", now.dhcp ? "true" : "false", *asked.dhcp ? "true" : "false"});
    return changes;
}

// Clears every asked field not among the changes, so a field asked at its current value is neither
// written nor checked.
SetCommand OnlyChanged(SetCommand asked, const std::vector<FieldChange>& changes)
{
    const auto changed = [&](std::string_view field) {
        return std::any_of(changes.begin(), changes.end(),
                           [&](const FieldChange& change) { return field == change.field; });
    };
    if (!changed("ip"))
        asked.ip.reset();
    if (!changed("mask"))
        asked.mask.reset();
    if (!changed("gateway"))
        asked.gateway.reset();
    if (!changed("port"))
        asked.port.reset();
    if (!changed("dhcp"))
        asked.dhcp.reset();
    return asked;
}

std::optional<std::string> ReadPlanText(const std::string& path, std::ostream& err)
{
    std::ostringstream text;
    // "-" reads the plan from standard input.
    if (path == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream file(PathFromUtf8(path), std::ios::binary);
        if (!file || !(text << file.rdbuf())) {
            err << "lanvista-cli: cannot read the plan " << PrintableText(path) << '\n';
            return std::nullopt;
        }
    }
    return text.str();
}

int RefusePlan(const std::vector<std::string>& problems, bool forceHelps, std::ostream& err)
{
    err << "lanvista-cli: the plan is refused, nothing was written:";
    for (const std::string& problem : problems)
        err << "\n  " << problem;
    // The hint is added only where force would lift the refusal, so never for a plan that does not
    // parse.
    err << (forceHelps ? "\n  (--force writes it all the same)\n" : "\n");
    return kExitUsage;
}

// One plan run: the search, the checks on the state the plan leaves, the saves in their
// order, the check of what the devices report, and the report.
class PlanRun {
public:
    // m_steps is sized once here and never grows, so pointers to its elements in m_byMac,
    // m_bySegmentIndex and the queued saves stay valid. The plan must outlive the run, since each
    // step points into plan.devices.
    PlanRun(const ApplyCommand& command, const Plan& plan, DeviceLink& link, ChangeRecord& record, std::ostream& err)
        : m_command(command), m_link(link), m_record(record), m_err(err), m_steps(plan.devices.size())
    {
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            m_steps[i].planned = &plan.devices[i];
            m_steps[i].asked = AskedOf(plan.devices[i], command);
            m_byMac[plan.devices[i].mac12] = &m_steps[i];
        }
    }

    const std::vector<PlanStep>& Steps() const { return m_steps; }

    /// The refusals of the plan on what the search heard; empty when it may be written.
    std::vector<std::string> Judge(FoundDevices heard)
    {
        std::vector<std::string> problems;
        const std::map<const PlanStep*, int> bound = BoundAdapters(problems);
        // Every device heard is kept for the segment, but a row bound to an adapter takes only a
        // device heard on that adapter.
        for (FoundDevice& device : heard) {
            if (const auto step = m_byMac.find(MacOf(device.record)); step != m_byMac.end()) {
                const auto adapter = bound.find(step->second);
                if (adapter == bound.end() || static_cast<int>(device.arrival.interfaceIndex) == adapter->second)
                    step->second->found.push_back(device);
            }
            m_heard.push_back(std::move(device));
        }
        for (PlanStep& step : m_steps)
            JudgeStep(step, problems);
        // Row problems are returned before address moves are judged, since those depend on each
        // step's changes and edit.
        if (!problems.empty())
            return problems;
        const std::vector<SegmentDevice> segment = Segment();
        AddressVerdict verdict = JudgeAddressMoves(segment, OwnAddresses(), m_command.via, m_command.force);
        // Segment indices turn back into steps; each saved segment device has one, because Segment
        // marks as saved only devices it maps to a step.
        for (const OrderedSave& save : verdict.saves)
            m_saves.push_back({m_bySegmentIndex.at(save.device), save.address, save.through});
        return verdict.problems;
    }

    /// Sends the saves in their order; the number of devices that took their last save.
    std::size_t Save()
    {
        std::size_t written = 0;
        std::set<std::uint32_t> stuck;  // addresses a device whose save went wrong may still hold
        for (std::size_t n = 0; n < m_saves.size(); ++n) {
            const QueuedSave& save = m_saves[n];
            PlanStep& step = *save.step;
            // A step that already has an outcome is skipped, except one holding --via after its
            // pass-through save, which still needs its final save.
            if (step.outcome != Outcome::Unchanged && !step.through)
                continue;
            // A stop lands between saves, never within one.
            if (StopRequested())
                break;
            // A save onto an address that a failed device may still hold is not sent, so two
            // devices do not end on one address.
            if (save.address && stuck.contains(*save.address)) {
                step.outcome = Outcome::NotWritten;
                step.reason = "its address " + DottedAddress(*save.address) +
                              " may still be held by a device whose save went wrong";
                continue;
            }
            DeviceEdit edit = step.edit;
            if (save.through)
                edit.ip = *save.address;
            // The order number is the save's place in m_saves plus one; the report uses it to show
            // the order.
            step.saves.push_back({n + 1, DottedAddress(edit.ip)});
            const SaveOutcome outcome = SaveInto(m_link, step.found, edit, m_command.timeoutSeconds, m_failure);
            if (outcome == SaveOutcome::Confirmed) {
                step.outcome = Outcome::Written;
                step.through = save.through;
                // A pass-through save is not counted: only a device's final save is a write that
                // Check must confirm.
                written += save.through ? 0 : 1;
                Record(step, save.through ? "written through --via" : "written", &edit);
                continue;
            }
            // On a stop the save may have landed, so the outcome is unknown rather than failed.
            step.outcome = outcome == SaveOutcome::Stopped ? Outcome::Unknown : Outcome::Failed;
            if (outcome == SaveOutcome::NoAnswer)
                step.reason = "did not confirm " + std::to_string(kAttempts) + " save requests";
            else if (outcome == SaveOutcome::NotSent)
                step.reason = LastLine(m_failure.str());
            else
                step.reason = "stopped before the device answered its save; it may or may not have taken it";
            // The failure is recorded here with recorded set, so RecordResults adds no second
            // entry.
            Record(step, OutcomeText(step.outcome));
            step.recorded = true;
            // The failed device may still hold its old address, and with --via it may hold the via
            // address; later saves onto either are held back.
            stuck.insert(step.found.front().record.ip);
            if (m_command.via)
                stuck.insert(*m_command.via);
        }
        return written;
    }

    /// Stopped midway: what was neither written nor tried says so.
    void MarkUnwritten()
    {
        for (PlanStep& step : m_steps) {
            // A device left on the via address is Written but not at its plan; its reason says so.
            if (step.outcome == Outcome::Written && step.through) {
                step.reason = "stopped while it held --via's " + DottedAddress(*m_command.via) +
                              "; its planned address is not written";
            } else if (step.outcome == Outcome::Unchanged && !step.changes.empty()) {
                step.outcome = Outcome::NotWritten;
                step.reason = "stopped before its save";
            }
        }
    }

    /// One search checks every written device; it ends once all of them report their plan.
    bool Check(std::size_t written)
    {
        // Drain drops answers still queued from the saves, so the search reads fresh replies.
        m_link.Drain();
        std::map<std::string, DeviceRecord> lastSeen;
        std::size_t confirmed = 0;
        FoundDevices after;
        // confirmed counts devices as they turn to reporting their plan; before keeps a device
        // heard again with the same settings from counting twice.
        const auto heardAfter = [&](const FoundDevice& device) {
            const std::string mac = MacOf(device.record);
            const auto step = m_byMac.find(mac);
            if (step == m_byMac.end() || step->second->outcome != Outcome::Written)
                return;
            const PlanStep& s = *step->second;
            const bool before = lastSeen.contains(mac) && Reports(lastSeen[mac], s.asked, s.edit);
            lastSeen[mac] = device.record;
            if (!before && Reports(device.record, s.asked, s.edit))
                ++confirmed;
        };
        // The search ends early once every written device is counted; a failed search makes the
        // whole run a network failure.
        if (!SearchRounds(m_link, std::nullopt, m_command.timeoutSeconds)
                 .Run(after, [&](const FoundDevices&) { return confirmed == written; }, heardAfter, m_err))
            return false;
        for (PlanStep& step : m_steps) {
            if (step.outcome != Outcome::Written)
                continue;
            const auto seen = lastSeen.find(step.planned->mac12);
            if (seen == lastSeen.end()) {
                step.outcome = Outcome::Failed;
                step.reason = "confirmed the save but did not answer the search afterwards";
            } else if (!Reports(seen->second, step.asked, step.edit)) {
                step.outcome = Outcome::Failed;
                std::string differences = Differences(seen->second, step.asked, step.edit);
                // Each newline-and-two-spaces opener becomes "; ", the first a single space, so
                // "\n  a\n  b" reads " a; b" on one line.
                for (std::size_t at = differences.find("\n  "); at != std::string::npos;
                     at = differences.find("\n  ", at))
                    differences.replace(at, 3, at == 0 ? " " : "; ");
                step.reason = "confirmed the save but does not report the new settings:" + differences;
            } else {
                step.outcome = Outcome::Changed;
            }
        }
        return true;
    }

    // A dry run also hangs the order of saves on each step, with an empty address for a move to
    // DHCP, so the report shows the order that would be sent.
    void MarkWouldChange()
    {
        for (PlanStep& step : m_steps)
            if (step.outcome == Outcome::Unchanged && !step.changes.empty())
                step.outcome = Outcome::WouldChange;
        for (std::size_t n = 0; n < m_saves.size(); ++n)
            m_saves[n].step->saves.push_back(
                {n + 1, m_saves[n].address ? DottedAddress(*m_saves[n].address) : std::string()});
    }

    /// Each device's result in the change record, as the run leaves it.
    void RecordResults()
    {
        // A confirmed save was already recorded as written in Save; its checked result is written
        // here as a second entry.
        for (const PlanStep& step : m_steps)
            if (!step.recorded)
                Record(step, OutcomeText(step.outcome));
    }

private:
    // One entry of the order: the address is empty for a move to DHCP, and through marks the save
    // to the --via address.
    struct QueuedSave {
        PlanStep* step = nullptr;
        std::optional<std::uint32_t> address;
        bool through = false;
    };

    // The adapter each row with an interface column is bound to: only a device heard there is
    // that row's, and its save leaves there alone. A name that is no adapter is a problem.
    std::map<const PlanStep*, int> BoundAdapters(std::vector<std::string>& problems) const
    {
        std::map<const PlanStep*, int> bound;
        for (const PlanStep& step : m_steps) {
            const std::optional<std::string>& name = step.planned->interface;
            if (!name || name->empty())
                continue;
            // An index of zero or below means the name matches no adapter.
            const int index = UdpLink::InterfaceIndex(*name);
            if (index <= 0)
                problems.push_back(step.planned->where + ": interface \"" + PrintableText(*name) +
                                   "\" is no adapter of this PC");
            else
                bound[&step] = index;
        }
        return bound;
    }

    void JudgeStep(PlanStep& step, std::vector<std::string>& problems)
    {
        const std::string who = step.planned->where + ": " + MacWithColons(step.planned->mac12) + ": ";
        // An absent row is no problem: it is reported as absent and the rest of the plan may still
        // be written.
        if (step.found.empty()) {
            step.outcome = Outcome::Absent;
            std::ostringstream reason;
            reason << "did not answer within " << m_command.timeoutSeconds << " s";
            step.reason = reason.str();
            return;
        }
        // Two or more answers for one MAC fail this row only; the plan is not refused for it.
        if (step.found.size() > 1) {
            // A save names its device by MAC alone: it would write every one of them.
            step.outcome = Outcome::Failed;
            step.reason = std::to_string(step.found.size()) + " devices answer for this MAC; none was written";
            return;
        }
        const DeviceRecord& now = step.found.front().record;
        // A row that asks for fixed addresses on a device on DHCP is refused unless forced.
        if (!m_command.force && !StaticFieldsUnderDhcp(step.asked, now).empty())
            problems.push_back(who + "uses DHCP; plan dhcp false with its address");
        // The changes are measured against the full request; the edit is then rebuilt from the
        // narrowed one.
        step.changes = ChangesOf(step.asked, now, EditOf(step.asked, now));
        // From here on only what changes counts as asked: the rules, the save and the check
        // judge it as set would judge those fields given alone.
        step.asked = OnlyChanged(step.asked, step.changes);
        step.edit = EditOf(step.asked, now);
        // A row with nothing to change, or a forced run, skips the rules.
        if (step.changes.empty() || m_command.force)
            return;
        for (const std::string& rule : BrokenRules(PlanOf(step.asked, step.edit)))
            problems.push_back(who + rule);
    }

    // Every device heard, once per MAC and address, as the plan would leave it.
    std::vector<SegmentDevice> Segment()
    {
        std::vector<SegmentDevice> segment;
        std::map<std::pair<std::string, std::uint32_t>, std::size_t> index;
        for (const FoundDevice& device : m_heard) {
            // A MAC heard at two addresses gives two entries; one heard at one address on several
            // adapters gives one entry with the adapters merged.
            const auto key = std::make_pair(MacOf(device.record), device.record.ip);
            auto [at, fresh] = index.emplace(key, segment.size());
            if (fresh) {
                SegmentDevice& added = segment.emplace_back();
                added.mac12 = key.first;
                added.now = device.record.ip;
                // A device that is not saved keeps its address.
                added.then = device.record.ip;
                const auto step = m_byMac.find(key.first);
                // The planned device itself, not a namesake heard on an adapter its row is not bound to.
                if (step != m_byMac.end() && step->second->found.size() == 1 &&
                    step->second->found.front().record.ip == device.record.ip) {
                    PlanStep& planned = *step->second;
                    added.where = planned.planned->where;
                    // Absent and failed rows are not saved; a saved row whose address stays, say
                    // when only the port changes, is saved without moving.
                    added.saved = !planned.changes.empty() && planned.outcome == Outcome::Unchanged;
                    if (added.saved)
                        added.then = planned.edit.dhcp == 1 ? std::nullopt : std::optional(planned.edit.ip);
                    m_bySegmentIndex[segment.size() - 1] = &planned;
                }
            }
            std::vector<unsigned>& adapters = segment[at->second].adapters;
            for (const unsigned adapter : AdaptersOf(device))
                if (std::find(adapters.begin(), adapters.end(), adapter) == adapters.end())
                    adapters.push_back(adapter);
        }
        return segment;
    }

    // sent: the settings a save gave, where they are not yet the plan's.
    void Record(const PlanStep& step, const std::string& result, const DeviceEdit* sent = nullptr)
    {
        ChangeEntry entry;
        entry.command = "apply";
        entry.mac12 = step.planned->mac12;
        if (!step.found.empty()) {
            const FoundDevice& device = step.found.front();
            entry.address = device.record.ip;
            entry.adapter = device.interface;
            // before holds the settings the device reported in the search; after is set only when
            // something changes, and holds the via settings for a pass-through save.
            entry.before = SettingsJson(EditOf(SetCommand{}, device.record));
            if (!step.changes.empty())
                entry.after = SettingsJson(sent ? *sent : step.edit);
        }
        entry.result = result;
        entry.reason = step.reason;
        m_record.Write(entry);
    }

    // Keeps the last line of the failure text without trailing newlines: "a\nb\n" gives "b".
    static std::string LastLine(std::string text)
    {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    }

    const ApplyCommand& m_command;
    DeviceLink& m_link;
    ChangeRecord& m_record;
    std::ostream& m_err;
    // Collects what SaveInto writes about a save it could not send; LastLine takes the reason from
    // its end.
    std::ostringstream m_failure;
    std::vector<PlanStep> m_steps;
    std::map<std::string, PlanStep*> m_byMac;
    FoundDevices m_heard;
    std::map<std::size_t, PlanStep*> m_bySegmentIndex;
    std::vector<QueuedSave> m_saves;
};

// One search of the whole segment: the planned devices, and the others whose addresses a
// plan must not take. Nothing when it could not be made.
std::optional<FoundDevices> SearchSegment(DeviceLink& link, double timeoutSeconds, std::ostream& err)
{
    // The stop test never ends the search early, so it runs its whole time and hears every device,
    // planned or not.
    FoundDevices heard;
    if (!SearchRounds(link, std::nullopt, timeoutSeconds)
             .Run(heard, [](const FoundDevices&) { return false; }, [](const FoundDevice&) {}, err))
        return std::nullopt;
    return heard;
}

// A run that went to the end: every device as planned, a change record that could not be
// written, or a device that did not take its plan.
int ExitCodeOf(const std::vector<PlanStep>& steps, const ChangeRecord& record)
{
    // Absent, failed, unknown and not written devices all make a run not as planned.
    const bool asPlanned = std::all_of(steps.begin(), steps.end(), [](const PlanStep& step) {
        return step.outcome == Outcome::Unchanged || step.outcome == Outcome::Changed;
    });
    // A device that did not take its plan outranks a record that could not be written.
    if (record.Failed() && asPlanned)
        return kExitOutput;
    return asPlanned ? kExitSuccess : kExitDevice;
}

// The saves in their order, the check of what the devices then report, the record and the
// report.
int WritePlan(PlanRun& run, const ApplyCommand& command, const ChangeRecord& record, std::ostream& out,
              std::ostream& err)
{
    const std::size_t written = run.Save();
    // A stop is read after Save, so a stop during the last save is still seen.
    const bool stopped = StopRequested();
    if (stopped)
        run.MarkUnwritten();
    else if (written > 0 && !run.Check(written))
        return kExitNetwork;
    run.RecordResults();
    WriteApplyReport(out, run.Steps(), command.json);
    if (stopped) {
        err << "lanvista-cli: stopped; the report above says which devices were written\n";
        return kExitStopped;
    }
    return ExitCodeOf(run.Steps(), record);
}

} // namespace

int RunApply(const ApplyCommand& command, const std::vector<int>& interfaces, const CliNetwork& network,
             std::ostream& out, std::ostream& err)
{
    const std::optional<std::string> text = ReadPlanText(command.planPath, err);
    if (!text)
        return kExitUsage;
    const Plan plan = ReadPlan(*text);
    if (!plan.problems.empty())
        return RefusePlan(plan.problems, false, err);
    ChangeRecord record;
    if (command.reportPath && !record.Open(*command.reportPath, err))
        return kExitUsage;

    DeviceLink link(network, interfaces, command.verbose ? &err : nullptr);
    if (const auto failure = link.Open(err, command.waitPortSeconds))
        return *failure;
    std::optional<FoundDevices> heard = SearchSegment(link, command.timeoutSeconds, err);
    if (!heard)
        return kExitNetwork;

    PlanRun run(command, plan, link, record, err);
    // Refusals after the search come before anything is written; the force hint is shown unless
    // force was already given.
    if (const std::vector<std::string> problems = run.Judge(std::move(*heard)); !problems.empty())
        return RefusePlan(problems, !command.force, err);
    if (command.dryRun) {
        run.MarkWouldChange();
        WriteApplyReport(out, run.Steps(), command.json);
        return kExitSuccess;
    }
    return WritePlan(run, command, record, out, err);
}
