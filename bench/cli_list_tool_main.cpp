// lanvista-cli as bench_cli_list runs it: the tool's main() and libraries, with a devsim on
// 127.0.0.1 in place of the devices' own ports (which only tests and benchmarks change).
// Started and loaded as the tool is, so its start-up is in its figures.
// Usage: bench_cli_list_tool <devsim's UDP port> <lanvista-cli's arguments...>
#include "cli/Cli.h"
#include "platform/process/ProgramArguments.h"
#include "platform/process/Utf8Console.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    const lanvista::process::Utf8Console console;
    if (argc < 2) {
        std::cerr << "usage: bench_cli_list_tool <udp port> <lanvista-cli arguments...>\n";
        return 2;
    }
    std::vector<std::string> arguments = lanvista::process::ProgramArguments(argc, argv);
    CliNetwork network;
    network.localUdpPort = 0;
    network.udpDestination = "127.0.0.1";
    network.remoteUdpPort = static_cast<unsigned>(std::atoi(arguments.front().c_str()));
    arguments.erase(arguments.begin());
    return RunCli(arguments, network, std::cout, std::cerr);
}
