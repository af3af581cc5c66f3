/*
 * Starts a program with posix_spawn, its standard output duplicated from a caller's descriptor,
 * waits for it with wait4 and turns the child's resource usage into a ProcessUsage. Each early
 * return leaves exitCode at -1 and every figure at 0.
 */
#include "bench/WholeProcess.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double Seconds(const timeval& time)
{
    // For example, {2 s, 250000 µs} gives 2.25.
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

ProcessUsage RunProcess(const std::vector<std::string>& arguments, int outputFd)
{
    ProcessUsage usage;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    // posix_spawn shares the parent's memory until the exec, as vfork does: the child's
    // figures are the program's, not a copy of the benchmark's pages.
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return usage;
    int status = 0;
    rusage used{};
    if (wait4(child, &status, 0, &used) != child)
        return usage;
    // A child ended by a signal reports -1, as a failed start does.
    usage.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usage.systemSeconds = Seconds(used.ru_stime);
    usage.cpuSeconds = Seconds(used.ru_utime) + usage.systemSeconds;
    usage.pageFaults = used.ru_minflt;
    return usage;
}
