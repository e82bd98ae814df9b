// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time and peak memory of the program, as whole processes, against
// a baseline program that shows the same texts in one label. Both quit as
// soon as their window is shown; both run on Qt's offscreen platform. The
// two are started in alternation, after a few warm-up runs of each, all on
// one CPU: left to the scheduler, a run's wall time falls into one of two
// bands some 15 ms apart, and the medians with it.
//
// Where valgrind is installed, each program also runs once under callgrind,
// which counts the instructions it executes from start to exit: the same
// count for the same binaries whatever else the machine is doing, so that
// the ratio of the two holds from one machine to the next, where wall times
// on shared cores do not.
//
// Usage: bench_startup [RUNS]   (default 30, at least 20)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr double Target = 1.10;
constexpr int WarmUpRuns = 3;

struct Run
{
    double milliseconds;    // wall time
    double cpuMilliseconds; // user and system time
    long peakKib;
};

double milliseconds(const timeval &time)
{
    return time.tv_sec * 1000.0 + time.tv_usec / 1000.0;
}

bool runOnce(const char *program, Run &run)
{
    char *const arguments[] = {const_cast<char *>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    run.milliseconds
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                      .count();
    run.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    run.peakKib = usage.ru_maxrss;
    return true;
}

#ifdef QINGLUO_VALGRIND
// The instructions the program executes, from callgrind's summary line
// "==PID== Collected : N", or 0 if it could not be counted.
long long instructionCount(const char *program)
{
    const std::string command = std::string(QINGLUO_VALGRIND)
            + " --tool=callgrind --callgrind-out-file=/dev/null " + program + " 2>&1";
    FILE *output = popen(command.c_str(), "r");
    if (!output)
        return 0;
    long long count = 0;
    char line[512];
    while (std::fgets(line, sizeof line, output)) {
        const char *collected = std::strstr(line, "Collected :");
        if (collected)
            count = std::atoll(collected + std::strlen("Collected :"));
    }
    return pclose(output) == 0 ? count : 0;
}
#endif

template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(20, std::atoi(argv[1])) : 30;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char runtimeDir[] = "/tmp/bench_startup.XXXXXX"; // Qt wants a private one
    if (mkdtemp(runtimeDir))
        setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    cpu_set_t oneCpu;
    CPU_ZERO(&oneCpu);
    CPU_SET(0, &oneCpu);
    sched_setaffinity(0, sizeof oneCpu, &oneCpu); // inherited by the children

    const char *const programs[] = {QINGLUO_STARTUP_PROGRAM, QINGLUO_STARTUP_BASELINE};
    std::vector<double> times[2], cpuTimes[2];
    std::vector<long> peaks[2];

    for (int round = 0; round < WarmUpRuns + runs; ++round) {
        for (int which = 0; which < 2; ++which) {
            Run run{};
            if (!runOnce(programs[which], run)) {
                std::fprintf(stderr, "bench_startup: %s failed\n", programs[which]);
                return 2;
            }
            if (round >= WarmUpRuns) {
                times[which].push_back(run.milliseconds);
                cpuTimes[which].push_back(run.cpuMilliseconds);
                peaks[which].push_back(run.peakKib);
            }
        }
    }

    const double time[2] = {median(times[0]), median(times[1])};
    const double cpuTime[2] = {median(cpuTimes[0]), median(cpuTimes[1])};
    const long peak[2] = {median(peaks[0]), median(peaks[1])};
    const double timeRatio = time[0] / time[1];
    const double peakRatio = double(peak[0]) / double(peak[1]);
    std::printf("start to window shown and event loop quit, %d runs each (offscreen, one CPU):\n"
                "  program   median %6.1f ms (CPU %6.1f ms), peak resident memory %6ld KiB\n"
                "  baseline  median %6.1f ms (CPU %6.1f ms), peak resident memory %6ld KiB\n"
                "  time ratio   %.3f (CPU time %.3f; target at most %.2f): %s\n"
                "  memory ratio %.3f (target at most %.2f): %s\n",
                runs, time[0], cpuTime[0], peak[0], time[1], cpuTime[1], peak[1], timeRatio,
                cpuTime[0] / cpuTime[1], Target, timeRatio <= Target ? "met" : "NOT MET", peakRatio,
                Target, peakRatio <= Target ? "met" : "NOT MET");
#ifdef QINGLUO_VALGRIND
    const long long instructions[2]
            = {instructionCount(programs[0]), instructionCount(programs[1])};
    if (instructions[0] > 0 && instructions[1] > 0) {
        std::printf("instructions from start to exit (callgrind, one run each):\n"
                    "  program %lld, baseline %lld, ratio %.3f\n",
                    instructions[0], instructions[1], double(instructions[0]) / instructions[1]);
    } else {
        std::printf("instructions: callgrind could not count them\n");
    }
#else
    std::printf("instructions: not counted (no valgrind at build time)\n");
#endif
    rmdir(runtimeDir);
    return timeRatio <= Target && peakRatio <= Target ? 0 : 1;
}
