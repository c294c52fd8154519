// Searches for the duels whose odds take longest to work out: random restarts
// plus hill climbing over every field in 0..999 and the three duel types,
// timed in this process, then the slowest found timed again cold, each in a
// fresh process (the median of three). A fixed seed makes every run search
// the same way.
//
//   odds_worst [--seed N] [--restarts N] [--steps N] [--top N]
//   odds_worst --time KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 ARMOUR2
//
// The second form times one duel cold and prints its CPU milliseconds.

#include "duel/odds.h"
#include "duel/validation.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// One call's CPU time in this process, in milliseconds.
double timeWarm(const duel::DuelSetup &setup, bool &exact)
{
    const double start = cpuMilliseconds();
    const duel::DuelOdds odds = duel::duelOdds(setup);
    exact = odds.method == duel::OddsMethod::Exact;
    return cpuMilliseconds() - start;
}

// One call's CPU time in a fresh process, in milliseconds; negative on failure.
double timeCold(const char *self, const Candidate &c)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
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
    char buffer[64] = {};
    const ssize_t got = read(pipe[0], buffer, sizeof buffer - 1);
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atof(buffer) : -1;
}

const char *kindName(int kind)
{
    static const char *const names[] = {"pistols", "cold", "mixed"};
    return names[kind];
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
    bool exact = false;
    const double ms = timeWarm(*setup, exact);
    std::printf("%.3f %s\n", ms, exact ? "exact" : "sampled");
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
    // hits heal (armour above the weapon) as much as the large ones.
    const auto randomField = [&] {
        switch (pick(0, 2)) {
        case 0:
            return pick(0, 30);
        case 1:
            return pick(0, 200);
        default:
            return pick(0, 999);
        }
    };
    const auto randomValid = [&] {
        for (;;) {
            Candidate c;
            c.kind = pick(0, 2);
            for (int &field : c.fields)
                field = randomField();
            if (setupOf(c))
                return c;
        }
    };

    std::map<Candidate, double> seen; // warm CPU milliseconds
    const auto measure = [&](const Candidate &c) {
        if (const auto at = seen.find(c); at != seen.end())
            return at->second;
        bool exact = false;
        const double ms = timeWarm(*setupOf(c), exact);
        seen[c] = ms;
        return ms;
    };

    for (int r = 0; r < restarts; ++r) {
        Candidate best = randomValid();
        double bestMs = measure(best);
        for (int s = 0; s < steps; ++s) {
            Candidate next = best;
            const auto field = static_cast<std::size_t>(pick(0, 8));
            if (field == 8) {
                next.kind = pick(0, 2);
            } else {
                const int step = pick(0, 1) ? pick(-20, 20) : randomField() - next.fields[field];
                next.fields[field] = std::clamp(next.fields[field] + step, 0, 999);
            }
            if (!setupOf(next))
                continue;
            const double ms = measure(next);
            if (ms > bestMs) {
                best = next;
                bestMs = ms;
            }
        }
        std::fprintf(stderr, "restart %d: %.1f ms\n", r + 1, bestMs);
    }

    std::vector<std::pair<double, Candidate>> ranked;
    for (const auto &[c, ms] : seen)
        ranked.emplace_back(ms, c);
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first > b.first;
    });
    ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(top)));

    std::printf("%zu duels timed; the slowest, timed cold (CPU ms, median of 3):\n", seen.size());
    double worst = 0;
    for (const auto &[warmMs, c] : ranked) {
        std::array<double, 3> cold{};
        for (double &ms : cold)
            ms = timeCold(argv[0], c);
        std::sort(cold.begin(), cold.end());
        worst = std::max(worst, cold[1]);
        bool exact = false;
        timeWarm(*setupOf(c), exact);
        std::printf("%8.1f cold %8.1f warm  %-7s %3d %3d %3d %3d / %3d %3d %3d %3d  %s\n", cold[1],
                    warmMs, kindName(c.kind), c.fields[0], c.fields[1], c.fields[2], c.fields[3],
                    c.fields[4], c.fields[5], c.fields[6], c.fields[7],
                    exact ? "exact" : "sampled");
    }
    std::printf("worst cold: %.1f ms\n", worst);
    return 0;
}
