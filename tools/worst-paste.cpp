// Searches for the paste that the post check reads slowest, byte for byte:
// a paste is a pattern of fragments (pieces of announcements, result lines,
// logs, markup, marks) repeated to a few megabytes. Random restarts and hill
// climbing from a fixed seed, so that a run can be repeated. Prints the
// worst pattern found, its time per megabyte, the time 100 MB of it would
// take and the largest resident memory seen.
//
//   worst-paste [RESTARTS [STEPS]]      (defaults 12 and 40)

#include "verifiable/postreader.h"
#include "verifiable/verifiable.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Pattern = std::vector<std::size_t>;

// Plays a whole duel with a made-up secret, bytes 0, 1, 2 and so on, so that complete
// announcements and results stand among the pieces beside cut-off ones. The pieces and their order
// stay the same from run to run, as a pattern holds only indices into them.
std::vector<std::string> fragments()
{
    const duel::DuelSetup setup{duel::DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};
    duel::Secret secret;
    for (std::size_t i = 0; i < secret.bytes.size(); ++i)
        secret.bytes[i] = static_cast<std::uint8_t>(i);
    const std::string fingerprint = duel::duelFingerprint(secret, setup);
    const duel::VerifiableRead read = duel::readVerifiableDuel(
        {duel::secretText(secret), fingerprint, "fox", "owl"}, setup);
    const std::string result = duel::postText(*read.duel, duel::playVerifiableDuel(*read.duel));
    const std::string line = duel::postLine(*read.duel);
    // The mark « takes two bytes in UTF-8, so the + 2 cuts just after it, while the cut at
    // "секрет" stops before the word. Near the end, \xD0 is the first half of a two-byte letter
    // and \xFF occurs nowhere in UTF-8.
    return {
        duel::announcementLine(secret, setup),
        result,
        line,
        line.substr(0, line.find("«") + 2),
        line.substr(0, line.find("секрет")),
        "Проверяемая дуэль QV3, смешанное оружие: 20 4 4 3 против 22 4 4 3; слова: «",
        "Проверяемая дуэль ",
        fingerprint.substr(0, 60),
        "QV3-",
        "20(3) | ",
        "убит: ",
        "7(7) |",
        "[",
        "[b]",
        "[quote=" + std::string(50, 'a'),
        "\u200B",
        "\u00AD",
        "> ",
        "\n",
        "»",
        "«",
        " ",
        "a",
        "1",
        "(",
        "|",
        ";",
        "-",
        "\xD0",
        "\xFF",
    };
}

// Joins the pattern's pieces into one unit and repeats it whole until `size` is reached. The
// pattern must give at least one byte, or the loop would not end.
std::string paste(const std::vector<std::string> &pieces, const Pattern &pattern,
                  std::size_t size)
{
    std::string unit;
    for (const std::size_t i : pattern)
        unit += pieces[i];
    std::string text;
    // The text passes `size` by less than one unit: a 4-byte unit and a size of 10 give 12 bytes.
    // Reserving that much avoids regrowing it.
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

// Nanoseconds a byte, the better of two runs.
double cost(const std::string &text)
{
    double best = 1e30;
    for (int run = 0; run < 2; ++run) {
        const auto start = std::chrono::steady_clock::now();
        duel::checkPost(text);
        const auto end = std::chrono::steady_clock::now();
        // The smaller time counts, as a run can be held up by other work on the machine.
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count());
    }
    // Divides by the real length, as the overshoot differs from pattern to pattern.
    return best / static_cast<double>(text.size());
}

} // namespace

int main(int argc, char **argv)
{
    const int restarts = argc > 1 ? std::atoi(argv[1]) : 12;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 40;
    constexpr std::size_t kSize = 2 << 20;
    const std::vector<std::string> pieces = fragments();
    // Fixes the random numbers; which changes are kept still depends on the measured times.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);

    Pattern worst;
    double worstCost = 0;
    for (int restart = 0; restart < restarts; ++restart) {
        // Starts with 1 to 6 pieces.
        Pattern pattern(1 + random() % 6);
        for (std::size_t &p : pattern)
            p = piece(random);
        double current = cost(paste(pieces, pattern, kSize));
        for (int step = 0; step < steps; ++step) {
            Pattern next = pattern;
            const std::size_t at = random() % next.size();
            // One change a step: replace a piece, insert one before it, or drop it. At 16 pieces
            // an insertion, and at one piece a removal, leaves the pattern as it was; so it never
            // becomes empty.
            switch (random() % 3) {
            case 0:
                next[at] = piece(random);
                break;
            case 1:
                if (next.size() < 16)
                    next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), piece(random));
                break;
            default:
                if (next.size() > 1)
                    next.erase(next.begin() + static_cast<std::ptrdiff_t>(at));
            }
            const double c = cost(paste(pieces, next, kSize));
            // Only a slower pattern is kept, so a climb can stick on a local peak; the restarts
            // give others a chance.
            if (c > current)
                pattern = next, current = c;
        }
        if (current > worstCost)
            worst = pattern, worstCost = current;
        std::printf("restart %d: %.1f ns a byte\n", restart + 1, current);
    }

    std::printf("worst pattern:");
    for (const std::size_t i : worst)
        std::printf(" [%s]", pieces[i].substr(0, 40).c_str());
    // 50 times the size used in the search, so a cost that grows faster than the length shows in
    // the seconds.
    const std::string big = paste(pieces, worst, 100u << 20);
    const auto start = std::chrono::steady_clock::now();
    const duel::PostCheck check = duel::checkPost(big);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read after the check, so that the peak includes it. Linux gives ru_maxrss in kilobytes,
    // hence the division by 1024.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\n%.1f ns a byte; 100 MB of it: %.2f s; largest resident memory %ld MB "
                "(the 100 MB paste itself included); %zu results\n",
                worstCost, seconds, usage.ru_maxrss / 1024, check.results.size());
    return 0;
}
