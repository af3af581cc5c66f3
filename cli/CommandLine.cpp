/*
 * Turns the argument vector, whose first word is the command, into a ParsedCommandLine that holds
 * either a command with its settings or an error text. ParseCommandLine picks a parser by that
 * word. Each parser passes its own option table to ReadArguments, which drives getopt_long and
 * calls the parser's handler for every option and positional argument; the parser then validates
 * what the handler collected. A first word that is itself an option goes to ParseGlobal, which
 * knows only --help, --version and --verbose. HelpText is the usage text for all of it.
 */
#include "cli/CommandLine.h"

#include "cli/InputText.h"

#include <getopt.h>

#include <functional>

namespace {

// These are the option ids as getopt_long returns them. The two short options keep their letters,
// and the long-only options number from 256 up, past any char. So no id collides with a letter,
// with 1 (a positional argument), with ':' or with '?'. The '?' branch of ReadArguments relies on
// this when it reads an optopt below 256 as a short letter.
enum OptionId : int {
    kHelp = 'h',
    kVerbose = 'v',
    kVersion = 256,
    kMac,
    kTimeout,
    kInterface,
    kJson,
    kCsv,
    kIp,
    kMask,
    kGateway,
    kPort,
    kDhcp,
    kCount,
    kJsonLines,
    kForce,
    kDryRun,
    kAll,
    kParallel,
    kAllowDowngrade,
    kVia,
    kReport,
    kWaitPort,
};

// One entry per flag, shared by the commands' tables. With a null flag pointer, getopt_long
// returns val itself. no_argument options reach the handler with a null value; required_argument
// options get the text after a space or '='.
constexpr option kHelpOption{"help", no_argument, nullptr, kHelp};
constexpr option kVersionOption{"version", no_argument, nullptr, kVersion};
constexpr option kMacOption{"mac", required_argument, nullptr, kMac};
constexpr option kTimeoutOption{"timeout", required_argument, nullptr, kTimeout};
constexpr option kInterfaceOption{"interface", required_argument, nullptr, kInterface};
constexpr option kJsonOption{"json", no_argument, nullptr, kJson};
constexpr option kCsvOption{"csv", no_argument, nullptr, kCsv};
constexpr option kIpOption{"ip", required_argument, nullptr, kIp};
constexpr option kMaskOption{"mask", required_argument, nullptr, kMask};
constexpr option kGatewayOption{"gateway", required_argument, nullptr, kGateway};
constexpr option kPortOption{"port", required_argument, nullptr, kPort};
constexpr option kDhcpOption{"dhcp", required_argument, nullptr, kDhcp};
constexpr option kVerboseOption{"verbose", no_argument, nullptr, kVerbose};
constexpr option kCountOption{"count", required_argument, nullptr, kCount};
constexpr option kJsonLinesOption{"jsonl", no_argument, nullptr, kJsonLines};
constexpr option kForceOption{"force", no_argument, nullptr, kForce};
constexpr option kDryRunOption{"dry-run", no_argument, nullptr, kDryRun};
constexpr option kAllOption{"all", no_argument, nullptr, kAll};
constexpr option kParallelOption{"parallel", required_argument, nullptr, kParallel};
constexpr option kAllowDowngradeOption{"allow-downgrade", no_argument, nullptr, kAllowDowngrade};
constexpr option kViaOption{"via", required_argument, nullptr, kVia};
constexpr option kReportOption{"report", required_argument, nullptr, kReport};
constexpr option kWaitPortOption{"wait-port", required_argument, nullptr, kWaitPort};
// getopt_long needs this all-zero entry at the end of a table. ReadArguments appends it, so the
// parsers' tables leave it out.
constexpr option kEndOption{nullptr, 0, nullptr, 0};

// Called for each option (id and value, null for a flag) and each positional argument (id 1);
// returns an error text, empty when the argument is fine.
using ArgumentHandler = std::function<std::string(int id, const char* value)>;

// Finds the long name for an id, to name an option whose value is missing; kPort gives "--port".
// An id absent from the table falls back to the generic wording.
std::string NameOf(const std::vector<option>& options, int id)
{
    for (const option& o : options)
        if (o.name != nullptr && o.val == id)
            return std::string("--") + o.name;
    return "an option";
}

// "--x" that starts more than one option's name: "ambiguous option --x (--xa or --xb)";
// empty when it does not.
std::string Ambiguity(const std::vector<option>& options, const char* argument)
{
    std::string_view given(argument);
    if (given.substr(0, 2) != "--")
        return {};
    // The prefix matched is the text up to any '='. For example "--mac=00A0" gives "mac":
    // find('=') is 5, minus the two dashes, so the length is 3.
    given = given.substr(2, given.find('=') == std::string_view::npos ? std::string_view::npos : given.find('=') - 2);
    std::vector<std::string> candidates;
    for (const option& o : options)
        if (o.name != nullptr && std::string_view(o.name).substr(0, given.size()) == given)
            candidates.push_back(std::string("--") + o.name);
    // getopt_long accepts a single match, and no match at all is an unknown option, so only two or
    // more matches make an ambiguity.
    if (candidates.size() < 2)
        return {};
    std::string text = "ambiguous option --" + std::string(given) + " (";
    for (std::size_t i = 0; i < candidates.size(); ++i)
        text += (i == 0 ? "" : i + 1 == candidates.size() ? " or " : ", ") + candidates[i];
    return text + ")";
}

// getopt_long over arguments, which start with the command word. "-" hands positional
// arguments over in order wherever they stand (also under POSIXLY_CORRECT), and those after
// "--" too; ":" reports a missing value apart from an unknown option.
std::string ReadArguments(const std::vector<std::string>& arguments, std::vector<option> options,
                          const ArgumentHandler& handle)
{
    // The end entry goes onto the by-value copy, so the caller's table is untouched.
    options.push_back(kEndOption);
    // getopt_long takes pointers to writable strings, so the arguments are copied into storage
    // that outlives the scan. argv points into that storage and ends with a null entry, as main's
    // argv does.
    std::vector<std::string> storage = arguments;
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    optind = 0;  // a fresh scan each time, as for a new process
    opterr = 0;  // messages are ours, on the caller's stream
    // argv[0] is the command word, which getopt_long skips as if it were the program's name, so
    // the scan starts at the first option.
    const int argc = static_cast<int>(storage.size());
    for (;;) {
        // Because of the leading '-', positionals come back here as id 1, in place, and go to the
        // handler like options.
        const int id = getopt_long(argc, argv.data(), "-:hv", options.data(), nullptr);
        if (id == -1) {
            // -1 comes only at "--" or at the end. Whatever stands after "--" is still handed over
            // as positionals, so "apply -- -plan.csv" reads a plan file named "-plan.csv".
            for (int i = optind; i < argc; ++i)
                if (std::string error = handle(1, argv[i]); !error.empty())
                    return error;
            return {};
        }
        // For a missing value, optopt holds the option's id; "--timeout" last on the line gives
        // "--timeout needs a value".
        if (id == ':')
            return NameOf(options, optopt) + " needs a value";
        if (id == '?') {
            // A short letter outside the table, such as -x, is reported by its letter.
            if (optopt != 0 && optopt < 256)
                return std::string("unknown option -") + static_cast<char>(optopt);
            // Otherwise a long option failed. argv[optind - 1] is the argument just scanned; it is
            // reported as ambiguous when it starts several names and as unknown otherwise.
            if (std::string ambiguous = Ambiguity(options, argv[optind - 1]); !ambiguous.empty())
                return ambiguous;
            return "unknown option " + std::string(argv[optind - 1]);
        }
        // The handler's first error ends the scan, and later arguments are not read.
        std::string error = handle(id, optarg);
        if (!error.empty())
            return error;
    }
}

// Parses --timeout for every command; the field keeps its default unless ParseSeconds accepts the
// text.
std::string ReadTimeout(const char* value, double& seconds)
{
    const auto parsed = ParseSeconds(value);
    if (!parsed)
        return std::string("--timeout wants a positive number of seconds, not \"") + value + '"';
    seconds = *parsed;
    return {};
}

// Parses --wait-port in the same way, with its own message.
std::string ReadWaitPort(const char* value, double& seconds)
{
    const auto parsed = ParseSeconds(value);
    if (!parsed)
        return std::string("--wait-port wants a positive number of seconds, not \"") + value + '"';
    seconds = *parsed;
    return {};
}

std::string ReadReport(const char* value, std::optional<std::string>& path)
{
    // An empty value, as in "--report=", is refused.
    if (*value == '\0')
        return "--report wants a file to append the change record to";
    path = value;
    return {};
}

std::string ReadAddress(const char* name, const char* value, std::optional<std::uint32_t>& address)
{
    // The result is assigned even when parsing fails, so a bad value clears any earlier one; the
    // returned error then ends the parse.
    address = ParseIpv4(value);
    if (!address)
        return std::string(name) + " wants an address a.b.c.d with each field 0 to 255, not \"" + value + '"';
    return {};
}

std::string BadMac(const std::string& text)
{
    // Shows the accepted MAC forms: twelve hex digits, bare or split by colons or dashes.
    return "\"" + text + "\" is not a MAC address (00A0B1C20010, 00:A0:B1:C2:00:10 or 00-A0-B1-C2-00-10)";
}

// Exactly one of command and error is set: a non-empty error discards the command, however far it
// had been filled.
ParsedCommandLine Parsed(Command command, std::string error)
{
    ParsedCommandLine parsed;
    if (error.empty())
        parsed.command = std::move(command);
    else
        parsed.error = std::move(error);
    return parsed;
}

// list takes options only; any positional argument is an error, and at most one output format is
// allowed.
ParsedCommandLine ParseList(const std::vector<std::string>& arguments)
{
    ListCommand list;
    bool help = false;
    int formats = 0;
    std::string error = ReadArguments(
        arguments,
        {kHelpOption, kMacOption, kTimeoutOption, kInterfaceOption, kJsonOption, kJsonLinesOption, kCsvOption,
         kCountOption, kWaitPortOption, kVerboseOption},
        [&](int id, const char* value) -> std::string {
            switch (id) {
            case kHelp: help = true; return {};
            case kVerbose: list.verbose = true; return {};
            case kWaitPort: return ReadWaitPort(value, list.waitPortSeconds);
            case kCount: {
                const auto count = ParseCount(value);
                if (!count)
                    return std::string("--count wants a number of devices from 1 on, not \"") + value + '"';
                list.count = *count;
                return {};
            }
            case kMac:
                // A later --mac replaces an earlier one, so list looks for one MAC at most.
                list.mac12 = ParseMac(value);
                return list.mac12 ? std::string() : BadMac(value);
            case kTimeout: return ReadTimeout(value, list.timeoutSeconds);
            case kInterface: list.interfaces.emplace_back(value); return {};
            // Each format flag sets the format and adds to the count. The check after the scan
            // refuses a second flag, even one that names the same format.
            case kJson: list.format = ListFormat::Json; ++formats; return {};
            case kJsonLines: list.format = ListFormat::JsonLines; ++formats; return {};
            case kCsv: list.format = ListFormat::Csv; ++formats; return {};
            // Reached for positionals (id 1), whose value is the argument itself.
            default: return std::string("list takes no argument \"") + value + '"';
            }
        });
    // --help wins over everything read before it. But an error stops the scan before any later
    // --help is seen: "list --help --bogus" prints help, while "list --bogus --help" reports the
    // unknown option.
    if (help)
        return Parsed(HelpCommand{}, {});
    // This runs only after a clean scan, so a scan error is the one reported.
    if (error.empty() && formats > 1)
        error = "--json, --jsonl and --csv exclude each other";
    return Parsed(list, error);
}

ParsedCommandLine ParseSet(const std::vector<std::string>& arguments)
{
    SetCommand set;
    bool help = false;
    std::vector<std::string> positionals;
    std::string error = ReadArguments(
        arguments,
        {kHelpOption, kIpOption, kMaskOption, kGatewayOption, kPortOption, kDhcpOption, kTimeoutOption,
         kInterfaceOption, kForceOption, kDryRunOption, kReportOption, kWaitPortOption, kVerboseOption},
        [&](int id, const char* value) -> std::string {
            switch (id) {
            case kHelp: help = true; return {};
            case kForce: set.force = true; return {};
            case kDryRun: set.dryRun = true; return {};
            case kReport: return ReadReport(value, set.reportPath);
            case kWaitPort: return ReadWaitPort(value, set.waitPortSeconds);
            case kVerbose: set.verbose = true; return {};
            case kIp: return ReadAddress("--ip", value, set.ip);
            case kMask: return ReadAddress("--mask", value, set.mask);
            case kGateway: return ReadAddress("--gateway", value, set.gateway);
            case kPort:
                set.port = ParsePort(value);
                return set.port ? std::string() : std::string("--port wants 1 to 65535, not \"") + value + '"';
            case kDhcp:
                set.dhcp = ParseOnOff(value);
                return set.dhcp ? std::string() : std::string("--dhcp wants on or off, not \"") + value + '"';
            case kTimeout: return ReadTimeout(value, set.timeoutSeconds);
            case kInterface: set.interfaces.emplace_back(value); return {};
            // Positionals are collected and judged after the scan, so the MAC may stand anywhere
            // among the options.
            default: positionals.emplace_back(value); return {};
            }
        });
    if (help)
        return Parsed(HelpCommand{}, {});
    if (!error.empty())
        return Parsed(set, error);
    // No positional and several positionals get the same message.
    if (positionals.size() != 1)
        return Parsed(set, "set wants one MAC address");
    const auto mac12 = ParseMac(positionals[0]);
    if (!mac12)
        return Parsed(set, BadMac(positionals[0]));
    set.mac12 = *mac12;
    // A set that changes no field is refused; "set 00A0B1C20010 --force" names no field.
    if (!set.ip && !set.mask && !set.gateway && !set.port && !set.dhcp)
        return Parsed(set, "set wants at least one of --ip, --mask, --gateway, --port, --dhcp");
    return Parsed(set, {});
}

ParsedCommandLine ParseUpdate(const std::vector<std::string>& arguments)
{
    UpdateCommand update;
    bool help = false;
    std::vector<std::string> positionals;
    std::string error = ReadArguments(
        arguments,
        {kHelpOption, kAllOption, kMacOption, kParallelOption, kForceOption, kAllowDowngradeOption, kJsonOption,
         kDryRunOption, kTimeoutOption, kInterfaceOption, kReportOption, kWaitPortOption, kVerboseOption},
        [&](int id, const char* value) -> std::string {
            switch (id) {
            case kHelp: help = true; return {};
            case kVerbose: update.verbose = true; return {};
            case kReport: return ReadReport(value, update.reportPath);
            case kWaitPort: return ReadWaitPort(value, update.waitPortSeconds);
            case kAll: update.all = true; return {};
            case kForce: update.force = true; return {};
            case kAllowDowngrade: update.allowDowngrade = true; return {};
            case kJson: update.json = true; return {};
            case kDryRun: update.dryRun = true; return {};
            case kMac: {
                const auto mac12 = ParseMac(value);
                if (!mac12)
                    return BadMac(value);
                // --mac can be repeated, and each occurrence adds a device.
                update.macs.push_back(*mac12);
                return {};
            }
            case kParallel: {
                const auto count = ParseCount(value);
                // ParseCount sets the lower bound and kMostParallel caps the count.
                if (!count || *count > kMostParallel)
                    return std::string("--parallel wants 1 to ") + std::to_string(kMostParallel) + " downloads, not \"" +
                           value + '"';
                update.parallel = *count;
                return {};
            }
            case kTimeout: return ReadTimeout(value, update.timeoutSeconds);
            case kInterface: update.interfaces.emplace_back(value); return {};
            // Addresses and the image are told apart only after the scan, by position.
            default: positionals.emplace_back(value); return {};
            }
        });
    if (help)
        return Parsed(HelpCommand{}, {});
    if (!error.empty())
        return Parsed(update, error);
    // With one word only, that word is taken for the image and no device is left.
    constexpr const char* kWantsDevicesAndImage = "update wants the devices (addresses, --mac or --all) and an image file";
    if (positionals.empty())
        return Parsed(update, kWantsDevicesAndImage);
    update.imagePath = positionals.back();
    positionals.pop_back();
    for (const std::string& text : positionals) {
        const auto address = ParseIpv4(text);
        if (!address)
            return Parsed(update, "\"" + text + "\" is not an IPv4 address a.b.c.d");
        update.addresses.push_back(*address);
    }
    // --all excludes explicit devices; without --all at least one address or --mac must remain.
    if (update.all && (!update.addresses.empty() || !update.macs.empty()))
        return Parsed(update, "--all takes no addresses and no --mac: it is every device a search finds");
    if (!update.all && update.addresses.empty() && update.macs.empty())
        return Parsed(update, kWantsDevicesAndImage);
    return Parsed(update, {});
}

ParsedCommandLine ParseApply(const std::vector<std::string>& arguments)
{
    ApplyCommand apply;
    bool help = false;
    std::vector<std::string> positionals;
    std::string error = ReadArguments(
        arguments,
        {kHelpOption, kDryRunOption, kJsonOption, kTimeoutOption, kInterfaceOption, kForceOption, kViaOption,
         kReportOption, kWaitPortOption, kVerboseOption},
        [&](int id, const char* value) -> std::string {
            switch (id) {
            case kHelp: help = true; return {};
            case kDryRun: apply.dryRun = true; return {};
            case kVia: return ReadAddress("--via", value, apply.via);
            case kReport: return ReadReport(value, apply.reportPath);
            case kWaitPort: return ReadWaitPort(value, apply.waitPortSeconds);
            case kJson: apply.json = true; return {};
            case kForce: apply.force = true; return {};
            case kVerbose: apply.verbose = true; return {};
            case kTimeout: return ReadTimeout(value, apply.timeoutSeconds);
            case kInterface: apply.interfaces.emplace_back(value); return {};
            default: positionals.emplace_back(value); return {};
            }
        });
    if (help)
        return Parsed(HelpCommand{}, {});
    if (!error.empty())
        return Parsed(apply, error);
    // To getopt_long "-" is a positional, so it arrives here as the plan path, and apply reads it
    // as standard input.
    if (positionals.size() != 1)
        return Parsed(apply, "apply wants one plan file (- for standard input)");
    apply.planPath = positionals[0];
    return Parsed(apply, {});
}

ParsedCommandLine ParseCheck(const std::vector<std::string>& arguments)
{
    CheckCommand check;
    bool help = false;
    const std::string error = ReadArguments(
        arguments, {kHelpOption, kTimeoutOption, kInterfaceOption, kJsonOption, kWaitPortOption, kVerboseOption},
        [&](int id, const char* value) -> std::string {
            switch (id) {
            case kHelp: help = true; return {};
            case kVerbose: check.verbose = true; return {};
            case kJson: check.json = true; return {};
            case kWaitPort: return ReadWaitPort(value, check.waitPortSeconds);
            case kTimeout: return ReadTimeout(value, check.timeoutSeconds);
            case kInterface: check.interfaces.emplace_back(value); return {};
            // check, like list, takes no positional argument.
            default: return std::string("check takes no argument \"") + value + '"';
            }
        });
    if (help)
        return Parsed(HelpCommand{}, {});
    return Parsed(check, error);
}

// Sees the arguments with a program name in front, so the first option is read as an option. Only
// --help, --version and --verbose are known, and -v is refused because it belongs after a command.
ParsedCommandLine ParseGlobal(const std::vector<std::string>& arguments)
{
    bool help = false;
    bool version = false;
    std::string error = ReadArguments(arguments, {kHelpOption, kVersionOption, kVerboseOption},
                                      [&](int id, const char* value) -> std::string {
                                          switch (id) {
                                          case kHelp: help = true; return {};
                                          case kVersion: version = true; return {};
                                          case kVerbose: return "-v/--verbose goes after the command";
                                          default: return std::string("unknown command \"") + value + '"';
                                          }
                                      });
    if (!error.empty())
        return Parsed(HelpCommand{}, error);
    // --help wins over --version when both are given. A lone "--", or nothing recognised, ends in
    // "no command given".
    if (help)
        return Parsed(HelpCommand{}, {});
    if (version)
        return Parsed(VersionCommand{}, {});
    return Parsed(HelpCommand{}, "no command given");
}

} // namespace

// Dispatches on the first word only. Each command's parser receives the whole vector, command word
// first, and getopt_long skips that word as argv[0].
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return Parsed(HelpCommand{}, "no command given");
    const std::string& word = arguments.front();
    if (word == "list")
        return ParseList(arguments);
    if (word == "set")
        return ParseSet(arguments);
    if (word == "update")
        return ParseUpdate(arguments);
    if (word == "apply")
        return ParseApply(arguments);
    if (word == "check")
        return ParseCheck(arguments);
    // A first word starting with '-' is a global option. It gets a program name in front so that
    // getopt_long does not skip it as argv[0].
    if (!word.empty() && word.front() == '-') {
        std::vector<std::string> withProgram{"lanvista-cli"};
        withProgram.insert(withProgram.end(), arguments.begin(), arguments.end());
        return ParseGlobal(withProgram);
    }
    // Any other word, including an empty one, is an unknown command.
    return Parsed(HelpCommand{}, "unknown command \"" + word + '"');
}

// Returns the text that --help prints through RunCli. Its options, rules and exit codes describe
// the parsers above and the codes the commands return, so it has to be kept in step with them.
std::string HelpText()
{
    // A raw string: quotes and backslashes in it are literal, and the text ends with the newline
    // before the closing delimiter.
    return R"(Usage:
  lanvista-cli list   [--mac MAC] [--count N] [--timeout SECONDS] [--interface NAME]...
                      [--json | --jsonl | --csv] [--wait-port SECONDS] [-v]
  lanvista-cli set    MAC [--ip A.B.C.D] [--mask A.B.C.D] [--gateway A.B.C.D] [--port N]
                      [--dhcp on|off] [--timeout SECONDS] [--interface NAME]... [--force]
                      [--dry-run] [--report FILE] [--wait-port SECONDS] [-v]
  lanvista-cli update (ADDRESS... | --mac MAC... | --all) IMAGE [--parallel N] [--force]
                      [--allow-downgrade] [--dry-run] [--json] [--timeout SECONDS]
                      [--interface NAME]... [--report FILE] [--wait-port SECONDS] [-v]
  lanvista-cli apply  PLAN [--dry-run] [--json] [--timeout SECONDS] [--interface NAME]...
                      [--force] [--via A.B.C.D] [--report FILE] [--wait-port SECONDS] [-v]
  lanvista-cli check  [--timeout SECONDS] [--interface NAME]... [--json]
                      [--wait-port SECONDS] [-v]
  lanvista-cli --help | --version

Finds, configures and updates the serial-to-Ethernet device servers on the local network
segment from a shell or a script, speaking the same protocol as the Lanvista dialog. Searches
and saves are broadcast on UDP port 27700 from every network adapter.

Commands:
  list     Search for every device, or the one given by --mac, for --timeout seconds
           (default 2), sending the search again a few times meanwhile so that a lost
           datagram is made up for, and print each device once in arrival order: an aligned
           table, with --json a JSON array of objects with the keys mac, ip, mask, gateway,
           port, dhcp, version, from and interface, with --jsonl one such object per line as
           each device is first heard, with --csv the same columns under a header line. The
           search ends early at --mac's device, or once --count devices have answered.
           No device found is not an error: an empty list, a note on stderr, exit 0.
           A warning on stderr names two devices that report one address on one adapter's
           segment, and a MAC that answers with different settings (a clone); the list
           itself is printed as it came.
  set      Read the settings of the device with this MAC, change only the fields given,
           save them into the device, then search again and check that it reports what was
           asked (addresses not, once the device is on DHCP). Refused before anything is
           written (exit 2): a mask with holes, 0.0.0.0 or 255.255.255.255; an address that is
           no host's (0.0.0.0, broadcast, loopback, multicast, its subnet's network or
           broadcast address), that another device on the same segment reports, or that an
           adapter of this PC holds; a gateway outside the subnet (0.0.0.0, no gateway, is
           fine); an address, mask or gateway for a device whose DHCP stays on (it would keep
           its lease: give --dhcp off with them). --force writes it all the same. When two
           devices answer for one MAC nothing is written (exit 1). A save that gets no
           answer within --timeout seconds is sent again, 3 times in all. --dry-run
           searches and judges, says what would be saved, and writes nothing.
  update   Download the firmware image IMAGE into each device given: by ADDRESS, by --mac
           (repeatable), or --all, every device a search finds; --parallel downloads at
           once (default 4, at most 64). IMAGE's full path must contain "Brimnet_v" and
           "bin", as in the dialog's Browse; its version is what its file name holds
           between "Brimnet_v" and ".bin" (Brimnet_v3.08.bin: 3.08). A search first reads
           each device's version (it lasts 2 s, less when --timeout is shorter): a
           device that already runs the image's version is skipped unless --force, one
           that runs a newer version is refused unless --allow-downgrade. After the
           device's success the tool searches until it answers with the image's version
           (within --timeout) and reports 3.07 -> 3.08; one that keeps another version
           has failed. A device given by ADDRESS that the search does not find is
           updated unchecked (its result says so). A version is in the devices' form,
           digits, a dot and two digits (Brimnet_v3.8.bin holds none): a file name
           without one downloads into one device unchecked, with a note, and is refused
           for more than one (--all, several addresses or --mac; exit 2) unless --force.
           Each download leaves through the adapter its device was heard on, so a device
           on a second bench of the same subnet gets its own image; a device that cannot
           be told apart from another at its address (two on one segment, or an ADDRESS
           heard on several adapters, unless --interface picks one) is refused. One line
           per device: updated, skipped, refused, failed (with the reason) or absent;
           --json the same as an array; --dry-run reports "would update" and downloads
           nothing. One device's failure does not stop the others. --timeout is the
           longest wait for a device at any step (default 60 seconds). A progress bar is
           shown on stderr for a single device when stderr is a terminal. Stopped by
           Ctrl+C, it starts no further download and abandons the one in flight (the
           rest of the image is not sent): that device is reported not updated, or
           unknown when it had the whole image; the others downloaded but not yet
           confirmed are reported downloaded; then it exits 130.
  apply    Put every device of PLAN into its settings. PLAN (a file, or - for stdin) is
           CSV with a header line or JSON, in the columns or keys list prints: mac, and
           any of ip, mask, gateway, port, dhcp, interface (an empty cell keeps that field;
           version and from are not read), so list --csv's output edited is a plan; any
           other column, one given twice, or a value under no title refuses it (a BOM, ';'
           separators and rows of separators alone are read as spreadsheets write them).
           A row's interface binds it to that adapter: its device is the one heard there.
           The whole plan is checked first, on the state
           it leaves (exit 2, each problem with its line): the rules of set, a MAC planned
           twice, two devices of one segment ending on one address (planned or kept, in the
           plan or not), an address of this PC. Then one search; each device that differs
           is saved, in an order that never gives a device an address another still holds
           (a device moves off an address before another takes it). Devices that take each
           other's addresses are refused unless --via names a free address for one of them
           to pass through. One more search checks them all. A line per device: unchanged,
           changed (with each field: ip 10.0.0.5 -> 10.0.1.5), failed (with the reason) or
           absent, then the saves in the order sent when that is not the plan's; --json the
           same as an array. --dry-run reports what would change and saves nothing. Exit 0
           only when every planned device ends as planned. Stopped by Ctrl+C, it finishes
           or abandons the save in flight, reports each device as written, not written or
           unknown, and exits 130.
  check    Search like list, then print what is wrong among the devices heard: two
           devices reporting one address on one adapter's segment, a MAC that answers with
           different settings (a clone), a gateway outside its device's subnet, a device
           whose subnet does not hold this PC's address on the adapter it was heard on (a
           download to it would leave by the default route), a device on DHCP; then the
           firmware versions present, with the number of devices running each. --json
           prints an object with the keys devices, problems (each with kind, macs and
           detail) and versions. Exit 0 when nothing is wrong, 1 otherwise; no device
           heard is nothing wrong (devices is 0, with a note on stderr).

Options:
  --mac MAC             00A0B1C20010, 00:a0:b1:c2:00:10 or 00-A0-B1-C2-00-10
  --interface NAME      search and save on this network adapter only (repeatable); replies
                        that come in on other adapters are ignored; update: a download to an
                        address nobody answered for leaves through it when it is the only one
  --json, --jsonl, --csv  output formats of list (--json also of update, apply and check)
  --count N             list: end once N devices have answered
  --force               set, apply: write settings the rules above refuse; update: download
                        into a device that already runs the image's version, and an image
                        without a version into more than one device
  --allow-downgrade     update: download into a device that runs a newer version
  --all                 update: every device a search finds
  --parallel N          update: N downloads at once
  --dry-run             set, apply, update: report what would change, write nothing
  --via A.B.C.D         apply: a free address a device passes through when devices take
                        each other's addresses
  --report FILE         set, apply, update: append one JSON object per device to FILE as it
                        finishes (time, command, mac, address, adapter, before, after,
                        result, reason); update's before and after are versions
  --wait-port SECONDS   list, set, apply, update: wait up to SECONDS while another program
                        holds UDP port 27700
  -v, --verbose         the adapters used, each request sent and every datagram set aside,
                        with the reason, on stderr
  --ip, --mask, --gateway A.B.C.D
  --port N              the device's TCP port, 1 to 65535
  --dhcp on|off
  --timeout SECONDS     fractions allowed, e.g. 0.5
  -h, --help            this text
  --version             the version and licence of lanvista-cli

Results (table, JSON, CSV) go to stdout, every message to stderr.

Exit codes:
  0  success
  1  the device reported failure, did not answer, or does not report the values asked for;
     check: something is wrong on the segment
  2  usage error: a bad command, option or value; nothing was sent
  3  UDP port 27700 is in use (most likely by an open Lanvista window) or the network
     could not be used
  4  the firmware image was refused by its name or could not be read
  5  the download connection was refused, could not be made in time, or was closed
     before the device's verdict
  6  the results could not be written to stdout, or the --report file
  130  stopped by Ctrl+C or a termination request (set, apply, update), after its report
)";
}
