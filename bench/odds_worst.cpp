// Searches for the duels whose odds take longest to work out: random restarts
// plus hill climbing over the three duel types and every field, 0..999 where
// the field takes three characters and up to 2^31 - 1 in the firearm fields,
// timed in this process; then the slowest found timed again cold, each in a
// fresh process (the median of three), with the peak memory of that process.
// A fixed seed makes every run search the same way.
//
//   odds_worst [--seed N] [--restarts N] [--steps N] [--top N]
//   odds_worst --time KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 ARMOUR2
//
// The second form times one duel cold and prints its CPU milliseconds, how
// the odds were found and the process's peak memory in KiB.

#include "duel/odds.h"
#include "duel/validation.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A candidate: the duel type and the eight fields, player 1's bp, firearm,
// melee and armour, then player 2's.
struct Candidate {
    int kind = 0;
    std::array<int, 8> fields{};

    friend auto operator<=>(const Candidate &, const Candidate &) = default;
};

std::optional<duel::DuelSetup> setupOf(const Candidate &c)
{
    const auto text = [&](int i) { return std::to_string(c.fields[static_cast<std::size_t>(i)]); };
    const duel::DuelFieldTexts texts{{text(0), text(1), text(2), text(3)},
                                     {text(4), text(5), text(6), text(7)}};
    return duel::validateDuel(texts, static_cast<duel::DuelKind>(c.kind));
}

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// How the odds were found: "exact", "sampled" (from the start) or
// "sampled@M" (onwards from move M).
std::string methodOf(const duel::DuelOdds &odds)
{
    if (odds.method == duel::OddsMethod::Exact)
        return "exact";
    if (odds.exactMoves == 0)
        return "sampled";
    return "sampled@" + std::to_string(odds.exactMoves);
}

struct Timing {
    double ms = 0;
    std::string method;
};

// One call's CPU time in this process, in milliseconds.
Timing timeWarm(const duel::DuelSetup &setup)
{
    const double start = cpuMilliseconds();
    const duel::DuelOdds odds = duel::duelOdds(setup);
    const double ms = cpuMilliseconds() - start;
    return {ms, methodOf(odds)};
}

// One call's CPU time in a fresh process, in milliseconds (negative on
// failure), and the process's peak memory in KiB.
std::pair<double, long> timeCold(const char *self, const Candidate &c)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {-1, 0};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe[1], STDOUT_FILENO);
        std::vector<std::string> args{self, "--time", std::to_string(c.kind)};
        for (const int field : c.fields)
            args.push_back(std::to_string(field));
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(self, argv.data());
        _exit(127);
    }
    close(pipe[1]);
    char buffer[128] = {};
    const ssize_t got = read(pipe[0], buffer, sizeof buffer - 1);
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, 0};
    double ms = 0;
    char method[32] = {};
    long kib = 0;
    std::sscanf(buffer, "%lf %31s %ld", &ms, method, &kib);
    return {ms, kib};
}

const char *kindName(int kind)
{
    static const char *const names[] = {"pistols", "cold", "mixed"};
    return names[kind];
}

// This process's peak resident memory in KiB (not getrusage's, which keeps
// the peak of whatever process this one was started from).
long peakMemory()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    }
    std::fclose(status);
    return kib;
}

int timeOne(int argc, char **argv)
{
    if (argc != 11) {
        std::fputs("usage: odds_worst --time KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 "
                   "ARMOUR2\n",
                   stderr);
        return 2;
    }
    Candidate c;
    c.kind = std::atoi(argv[2]);
    for (std::size_t i = 0; i < 8; ++i)
        c.fields[i] = std::atoi(argv[3 + i]);
    const std::optional<duel::DuelSetup> setup = setupOf(c);
    if (!setup || c.kind < 0 || c.kind > 2)
        return 2;
    const Timing timing = timeWarm(*setup);
    std::printf("%.3f %s %ld\n", timing.ms, timing.method.c_str(), peakMemory());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--time")
        return timeOne(argc, argv);

    unsigned seed = 20261215;
    int restarts = 40;
    int steps = 60;
    int top = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--seed")
            seed = static_cast<unsigned>(value);
        else if (option == "--restarts")
            restarts = value;
        else if (option == "--steps")
            steps = value;
        else if (option == "--top")
            top = value;
    }

    std::mt19937 random(seed);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Fields are drawn from a spread that favours the small values that make
    // hits heal (armour above the weapon) as much as the large ones; the
    // firearm fields, which take any length, now and then far past 999.
    const auto isFirearm = [](std::size_t field) { return field == 1 || field == 5; };
    const auto randomField = [&](std::size_t field) {
        switch (pick(0, isFirearm(field) ? 3 : 2)) {
        case 0:
            return pick(0, 30);
        case 1:
            return pick(0, 200);
        case 2:
            return pick(0, 999);
        default: // 1000 .. 2^31 - 1, evenly over the orders of magnitude
            return static_cast<int>(std::min(
                2147483647.0,
                std::pow(10.0, std::uniform_real_distribution<double>(3, 9.34)(random))));
        }
    };
    const auto randomValid = [&] {
        for (;;) {
            Candidate c;
            c.kind = pick(0, 2);
            for (std::size_t field = 0; field < c.fields.size(); ++field)
                c.fields[field] = randomField(field);
            if (setupOf(c))
                return c;
        }
    };
    // A small step, or a jump to a fresh value of the field.
    const auto stepField = [&](std::size_t field, int value) {
        if (pick(0, 1) == 0)
            return randomField(field);
        const int most = isFirearm(field) ? 2147483647 : 999;
        const double scaled = value > 999 ? value * std::pow(2.0, pick(-8, 8) / 8.0)
                                          : value + pick(-20, 20);
        return static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(most)));
    };

    std::map<Candidate, double> seen; // warm CPU milliseconds
    const auto measure = [&](const Candidate &c) {
        if (const auto at = seen.find(c); at != seen.end())
            return at->second;
        const double ms = timeWarm(*setupOf(c)).ms;
        seen[c] = ms;
        return ms;
    };

    // Each restart's slowest, so that near copies of one duel do not fill
    // the list.
    std::vector<std::pair<double, Candidate>> ranked;
    for (int r = 0; r < restarts; ++r) {
        Candidate best = randomValid();
        double bestMs = measure(best);
        for (int s = 0; s < steps; ++s) {
            Candidate next = best;
            const auto field = static_cast<std::size_t>(pick(0, 8));
            if (field == 8)
                next.kind = pick(0, 2);
            else
                next.fields[field] = stepField(field, next.fields[field]);
            if (!setupOf(next))
                continue;
            const double ms = measure(next);
            if (ms > bestMs) {
                best = next;
                bestMs = ms;
            }
        }
        std::fprintf(stderr, "restart %d: %.1f ms\n", r + 1, bestMs);
        ranked.emplace_back(bestMs, best);
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first > b.first;
    });
    ranked.erase(std::unique(ranked.begin(), ranked.end(),
                             [](const auto &a, const auto &b) { return a.second == b.second; }),
                 ranked.end());
    ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(top)));

    std::printf("seed %u, %d restarts of %d steps, %zu duels timed; the slowest of each"
                " restart, timed cold (CPU ms, median of 3; peak memory, MiB):\n",
                seed, restarts, steps, seen.size());
    double worst = 0;
    long mostMemory = 0;
    for (const auto &[warmMs, c] : ranked) {
        std::array<double, 3> cold{};
        for (double &ms : cold) {
            const auto [coldMs, memory] = timeCold(argv[0], c);
            ms = coldMs;
            mostMemory = std::max(mostMemory, memory);
        }
        std::sort(cold.begin(), cold.end());
        worst = std::max(worst, cold[1]);
        std::string fields;
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            fields += (i == 4 ? " / " : i > 0 ? " " : "") + std::to_string(c.fields[i]);
        std::printf("%8.1f cold %8.1f warm  %-7s %s  %s\n", cold[1], warmMs, kindName(c.kind),
                    fields.c_str(), timeWarm(*setupOf(c)).method.c_str());
    }
    std::printf("worst cold: %.1f ms; peak memory of any: %.1f MiB\n", worst,
                static_cast<double>(mostMemory) / 1024);
    return 0;
}
