/*
 * The tool's entry point. It parses the arguments, resolves the --interface names to adapter
 * indexes and dispatches the parsed command to its Run function; help and version are answered
 * directly. set, apply and update run under a stop-on-signal guard, so Ctrl+C ends them through
 * their own reporting. Whatever the command returns, if standard output cannot be flushed the
 * status becomes the output error code.
 */
#include "cli/Cli.h"

#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/SafeText.h"
#include "cli/UdpLink.h"
#include "lanvista/Version.h"
#include "platform/process/StopSignal.h"

#include <optional>
#include <type_traits>

namespace {

// Every usage message goes through here. The text passes through PrintableText, since it may quote
// the user's own argument, and a pointer to --help follows it. The kExitUsage return lets callers
// return the call directly.
int UsageError(const std::string& error, std::ostream& err)
{
    err << "lanvista-cli: " << PrintableText(error) << "\nTry 'lanvista-cli --help'.\n";
    return kExitUsage;
}

// The indexes of the adapters named (by their own name or an address's label); std::nullopt
// with the error written when one has none, since nothing may be sent then.
std::optional<std::vector<int>> InterfaceIndexes(const std::vector<std::string>& names, std::ostream& err)
{
    std::vector<int> indexes;
    for (const std::string& name : names) {
        const int index = UdpLink::InterfaceIndex(name);
        // A name that resolves to no adapter comes back as index 0, and the first such name ends
        // the lookup.
        if (index == 0) {
            // The message is written here and its code dropped, because the caller returns
            // kExitUsage itself on std::nullopt.
            UsageError("no network adapter \"" + name + "\" (see ip -brief address)", err);
            return std::nullopt;
        }
        indexes.push_back(index);
    }
    return indexes;
}

}  // namespace

// errIsTerminal is passed only to update; set receives no out stream.
int RunCli(const std::vector<std::string>& arguments, const CliNetwork& network, std::ostream& out,
           std::ostream& err, bool errIsTerminal)
{
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    // A parse error is reported before anything touches the network or the signal handling.
    if (!parsed.command)
        return UsageError(parsed.error, err);
    // Commands that write finish or abandon the step in flight on Ctrl+C and report.
    lanvista::process::ClearStopRequest();
    // The guard lives in this optional until RunCli returns, so it covers the whole command; list
    // and check run without one.
    std::optional<lanvista::process::StopOnSignal> stopOnSignal;
    if (std::holds_alternative<SetCommand>(*parsed.command) || std::holds_alternative<ApplyCommand>(*parsed.command) ||
        std::holds_alternative<UpdateCommand>(*parsed.command))
        stopOnSignal.emplace();
    // std::visit runs the lambda for whichever command type was parsed. if constexpr compiles each
    // branch only for its own type, which matters because help and version have no interfaces
    // member.
    const int status = std::visit(
        [&](const auto& command) -> int {
            using Kind = std::decay_t<decltype(command)>;
            if constexpr (std::is_same_v<Kind, HelpCommand>) {
                out << HelpText();
                return kExitSuccess;
            } else if constexpr (std::is_same_v<Kind, VersionCommand>) {
                out << "lanvista-cli " << LANVISTA_VERSION << '\n' << LANVISTA_LICENSE_NOTICE << '\n';
                return kExitSuccess;
            } else {
                // Adapter names are resolved before any command starts, so a bad name ends the run
                // with a usage error and nothing sent.
                const auto interfaces = InterfaceIndexes(command.interfaces, err);
                if (!interfaces)
                    return kExitUsage;
                // The final else runs RunCheck for any command type not matched above it.
                if constexpr (std::is_same_v<Kind, ListCommand>)
                    return RunList(command, *interfaces, network, out, err);
                else if constexpr (std::is_same_v<Kind, SetCommand>)
                    return RunSet(command, *interfaces, network, err);
                else if constexpr (std::is_same_v<Kind, UpdateCommand>)
                    return RunUpdate(command, *interfaces, network, errIsTerminal, out, err);
                else if constexpr (std::is_same_v<Kind, ApplyCommand>)
                    return RunApply(command, *interfaces, network, out, err);
                else
                    return RunCheck(command, *interfaces, network, out, err);
            }
        },
        *parsed.command);
    // Results that never reached their reader are a failure, whatever else went well.
    out.flush();
    // The flush comes after the command, so buffered results are judged too. An output failure
    // overrides even a success status, and its message goes to err.
    if (!out) {
        err << "lanvista-cli: the results could not be written to standard output (is it closed, or its disk full?)\n";
        return kExitOutput;
    }
    return status;
}
