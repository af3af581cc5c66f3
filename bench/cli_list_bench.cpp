// Search replies per second of lanvista-cli's own CPU time: devsim answers one "list" with a
// burst of 5,000 devices on 127.0.0.1. Each round starts the tool as a shell does, a fresh
// process exec'd from bench_cli_list_tool (lanvista-cli's main() and libraries, pointed at
// devsim), and takes its CPU time from exec to exit: loading and start-up, opening its port,
// taking in and checking every reply, and writing the JSON (or, given --csv or --table, that
// form). Waiting for the burst costs no CPU time. Each round is followed by one of the bare
// receiver (see BareReceiver.h), a whole process started the same way, and each figure is
// also given as a ratio to it.
// Goal: at least 200,000 replies/s and 0.8x the bare receiver, every device listed.
// A program, not a test: it prints its figures and exits 0 unless devsim cannot start.
#include "bench/BareReceiver.h"
#include "bench/WholeProcess.h"
#include "tests/devsim/DevsimProcess.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr int kDevices = 5000;
constexpr int kRounds = 7;
// Long enough for the whole burst.
const char* const kCollectSeconds = "2";

struct Round {
    double cpuSeconds = 0;
    double systemSeconds = 0;  // of cpuSeconds, in the kernel
    long pageFaults = 0;
    std::size_t listed = 0;
};

// Devices listed in the output of one format.
std::size_t Listed(const std::string& format, const std::string& out)
{
    if (format == "--json")
        return nlohmann::json::parse(out).size();
    // One header line above the devices.
    return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) - 1;
}

// One list by a fresh tool process writing to outPath; its CPU time and what it listed.
Round RunOnce(const std::vector<std::string>& arguments, const std::string& format, const std::string& outPath)
{
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const ProcessUsage usage = RunProcess(arguments, out);
    close(out);
    Round round;
    round.systemSeconds = usage.systemSeconds;
    round.cpuSeconds = usage.cpuSeconds;
    round.pageFaults = usage.pageFaults;
    if (usage.exitCode == 0) {
        std::ifstream in(outPath);
        std::stringstream text;
        text << in.rdbuf();
        round.listed = Listed(format, text.str());
    }
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::string format = argc > 1 ? argv[1] : "--json";
    DevsimProcess devsim({"--devices", QString::number(kDevices), "--quiet"});
    if (!devsim.isReady()) {
        std::fprintf(stderr, "devsim: %s\n", devsim.errorText().toLocal8Bit().constData());
        return 1;
    }
    std::vector<std::string> arguments{LANVISTA_CLI_LIST_TOOL, std::to_string(devsim.udpPort()), "list", "--timeout",
                                       kCollectSeconds};
    if (format != "--table")
        arguments.push_back(format);
    const std::string outPath = "/tmp/lanvista-bench-cli-" + std::to_string(getpid());

    std::printf("%-6s %8s %12s %12s %12s %14s %14s %8s\n", "round", "listed", "cpu ms", "of it kernel",
                "page faults", "replies/s", "bare replies/s", "ratio");
    std::vector<double> rates;
    std::vector<double> bareRates;
    for (int i = 1; i <= kRounds; ++i) {
        const Round round = RunOnce(arguments, format, outPath);
        const double rate = static_cast<double>(round.listed) / round.cpuSeconds;
        rates.push_back(rate);
        const BareRound bare = BareReceive(devsim.udpPort(), kDevices, std::stod(kCollectSeconds));
        const double bareRate = static_cast<double>(bare.replies) / bare.cpuSeconds;
        bareRates.push_back(bareRate);
        std::printf("%-6d %8zu %12.1f %12.1f %12ld %14.0f %14.0f %8.2f%s%s\n", i, round.listed, round.cpuSeconds * 1e3,
                    round.systemSeconds * 1e3, round.pageFaults, rate, bareRate, rate / bareRate,
                    round.listed == static_cast<std::size_t>(kDevices) ? "" : "  (not every device listed)",
                    bare.replies == kDevices ? "" : "  (the bare receiver missed some)");
    }
    std::remove(outPath.c_str());
    std::sort(rates.begin(), rates.end());
    std::sort(bareRates.begin(), bareRates.end());
    const double median = rates[rates.size() / 2];
    const double bareMedian = bareRates[bareRates.size() / 2];
    std::printf("median %.0f replies/s of the tool's CPU time with %s, best %.0f; the bare receiver's median %.0f: "
                "%.2fx (goals 200000 and 0.8x, all %d listed)\n",
                median, format.c_str(), rates.back(), bareMedian, median / bareMedian, kDevices);
    return 0;
}
