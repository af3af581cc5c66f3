/*
 * Builds and checks one device's settings change around a DeviceEdit. EditOf fills it from the
 * command and the reported record, PlanOf hands it to the settings rules, SaveInto sends it, and
 * Reports and Differences compare a later reply against it. Fields the command leaves out take the
 * device's current values, so a save always writes every field, while the comparisons look only at
 * the fields the command named.
 */
#include "cli/SettingsChange.h"

#include "cli/ExitCode.h"
#include "cli/InputText.h"
#include "platform/process/StopSignal.h"

#include <sstream>

using lanvista::process::StopRequested;

namespace {

std::string OnOff(bool on)
{
    return on ? "on" : "off";
}

} // namespace

DeviceEdit EditOf(const SetCommand& command, const DeviceRecord& current)
{
    DeviceEdit edit;
    edit.ip = command.ip.value_or(current.ip);
    edit.mask = command.mask.value_or(current.mask);
    edit.gateway = command.gateway.value_or(current.gateway);
    edit.port = command.port.value_or(current.port);
    // DHCP is carried as 1 or 0, and PlanOf and Describe read it back as edit.dhcp == 1.
    edit.dhcp = command.dhcp.value_or(current.dhcp) ? 1 : 0;
    return edit;
}

PlannedSettings PlanOf(const SetCommand& command, const DeviceEdit& edit)
{
    // The three flags tell the rules which address fields were asked for. Port has no place in the
    // plan.
    return {edit.ip, edit.mask, edit.gateway, edit.dhcp == 1, command.ip.has_value(), command.mask.has_value(),
            command.gateway.has_value()};
}

bool Reports(const DeviceRecord& record, const SetCommand& command, const DeviceEdit& edit)
{
    // Under DHCP the address fields count as reported whatever their values, but port and DHCP are
    // still compared.
    const bool addresses = record.dhcp || ((!command.ip || record.ip == edit.ip) &&
                                           (!command.mask || record.mask == edit.mask) &&
                                           (!command.gateway || record.gateway == edit.gateway));
    return addresses && (!command.port || record.port == edit.port) && (!command.dhcp || record.dhcp == *command.dhcp);
}


std::string Describe(const DeviceEdit& edit)
{
    return "ip " + DottedAddress(edit.ip) + ", mask " + DottedAddress(edit.mask) + ", gateway " +
           DottedAddress(edit.gateway) + ", port " + std::to_string(edit.port) + ", dhcp " + OnOff(edit.dhcp == 1);
}

std::string Differences(const DeviceRecord& record, const SetCommand& command, const DeviceEdit& edit)
{
    std::ostringstream text;
    const auto field = [&](bool asked, const char* name, const std::string& wanted, const std::string& reported) {
        if (asked && wanted != reported)
            text << "\n  " << name << ": asked " << wanted << ", the device reports " << reported;
    };
    // The address lines are skipped under DHCP, as in Reports, so such a mismatch lists only port
    // or DHCP.
    field(command.ip && !record.dhcp, "ip", DottedAddress(edit.ip), DottedAddress(record.ip));
    field(command.mask && !record.dhcp, "mask", DottedAddress(edit.mask), DottedAddress(record.mask));
    field(command.gateway && !record.dhcp, "gateway", DottedAddress(edit.gateway), DottedAddress(record.gateway));
    field(command.port.has_value(), "port", std::to_string(edit.port), std::to_string(record.port));
    field(command.dhcp.has_value(), "dhcp", OnOff(edit.dhcp == 1), OnOff(record.dhcp));
    return text.str();
}

int Refuse(const std::vector<std::string>& broken, std::ostream& err)
{
    err << "lanvista-cli: refused, nothing was written:";
    for (const std::string& rule : broken)
        err << "\n  " << rule;
    err << "\n  (--force writes it all the same)\n";
    return kExitUsage;
}

std::vector<std::string> StaticFieldsUnderDhcp(const SetCommand& command, const DeviceRecord& current)
{
    std::vector<std::string> fields;
    // Uses the DHCP state the change leaves. Turning DHCP off in the same command refuses nothing.
    if (!command.dhcp.value_or(current.dhcp))
        return fields;
    // Asking the value the device already reports is not counted.
    if (command.ip && *command.ip != current.ip)
        fields.emplace_back("ip");
    if (command.mask && *command.mask != current.mask)
        fields.emplace_back("mask");
    if (command.gateway && *command.gateway != current.gateway)
        fields.emplace_back("gateway");
    return fields;
}

SaveOutcome SaveInto(DeviceLink& link, const FoundDevices& device, const DeviceEdit& edit, double timeoutSeconds,
                     std::ostream& err)
{
    const std::vector<DatagramArrival> ways = WaysOf(device);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Each attempt drains the link before sending, then waits up to timeoutSeconds, passing
        // over replies of other kinds.
        link.Drain();
        // A send that fails ends the save at once, without the retries an unanswered one gets.
        if (!link.Send(BuildSaveRequest(device.front().record, edit, TickSeed()), err, ways))
            return SaveOutcome::NotSent;
        const auto deadline = DeadlineIn(timeoutSeconds);
        while (auto reply = link.NextReply(deadline))
            if (reply->kind == ReplyKind::SaveReply)
                return SaveOutcome::Confirmed;
        // A stop is checked only between attempts, after an attempt's wait has ended.
        if (StopRequested())
            return SaveOutcome::Stopped;
    }
    return SaveOutcome::NoAnswer;
}

