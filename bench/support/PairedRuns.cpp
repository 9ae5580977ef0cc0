// paired-runs: times two whole processes in turn, each run from its start to its exit, and prints the median of
// each beside the median of their ratios taken pair by pair (A B A B ...: a pair sees the machine at one speed,
// so its ratio holds while the machine's speed drifts). CPU time is user + system of the finished child as the
// kernel accounts it; wall time is a monotonic clock read around the run. On a shared machine the CPU ratio is
// the steadier one.
//
// usage: paired-runs [-n RUNS] [-w WARMUP] -- COMMAND_A [ARG ...] --vs COMMAND_B [ARG ...]
// The commands run without a shell, their output thrown away; a run that fails ends the program with status 2.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double wall = 0;
    double cpu = 0;
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "paired-runs: %s\n", message.c_str());
    std::exit(2);
}

Run RunOnce(const std::vector<char*>& command) {
    const double start = Now();
    const pid_t child = fork();
    if (child < 0)
        Fail(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(command[0], command.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        Fail(std::string("wait: ") + std::strerror(errno));
    const double wall = Now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(std::string(command[0]) + " failed (status " + std::to_string(status) + ")");
    return {wall, Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

// Median, minimum and maximum.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

std::string Joined(const std::vector<char*>& command) {
    std::string text;
    for (const char* word : command)
        if (word != nullptr)
            text += (text.empty() ? "" : " ") + std::string(word);
    return text.size() > 100 ? text.substr(0, 97) + "..." : text;
}

void PrintTimes(const char* name, const std::vector<char*>& command, const std::vector<Run>& runs) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Run& run : runs) {
        wall.push_back(run.wall * 1e3);
        cpu.push_back(run.cpu * 1e3);
    }
    const Spread w = SpreadOf(wall);
    const Spread c = SpreadOf(cpu);
    std::printf("  %s  wall %8.2f ms (%.2f to %.2f)  cpu %8.2f ms (%.2f to %.2f)  %s\n", name, w.median, w.min, w.max,
                c.median, c.min, c.max, Joined(command).c_str());
}

} // namespace

int main(int argc, char** argv) {
    int runs = 10;
    int warmup = 1;
    std::vector<char*> first;
    std::vector<char*> second;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "-w") == 0 && i + 1 < argc)
            warmup = std::atoi(argv[++i]);
        else
            Fail(std::string("unknown option ") + argv[i]);
    }
    std::vector<char*>* command = &first;
    for (++i; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vs") == 0)
            command = &second;
        else
            command->push_back(argv[i]);
    }
    if (first.empty() || second.empty() || runs < 1)
        Fail("usage: paired-runs [-n RUNS] [-w WARMUP] -- COMMAND_A [ARG ...] --vs COMMAND_B [ARG ...]");
    first.push_back(nullptr);
    second.push_back(nullptr);

    for (int w = 0; w < warmup; ++w) {
        RunOnce(first);
        RunOnce(second);
    }
    std::vector<Run> a;
    std::vector<Run> b;
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    for (int r = 0; r < runs; ++r) {
        a.push_back(RunOnce(first));
        b.push_back(RunOnce(second));
        wallRatios.push_back(a.back().wall / b.back().wall);
        if (b.back().cpu > 0)
            cpuRatios.push_back(a.back().cpu / b.back().cpu);
    }
    PrintTimes("A", first, a);
    PrintTimes("B", second, b);
    const Spread w = SpreadOf(wallRatios);
    std::printf("  A/B  wall %.2f (%.2f to %.2f)", w.median, w.min, w.max);
    if (!cpuRatios.empty()) {
        const Spread c = SpreadOf(cpuRatios);
        std::printf("  cpu %.2f (%.2f to %.2f)", c.median, c.min, c.max);
    }
    std::printf("  medians of %d pairs\n", runs);
    return 0;
}
