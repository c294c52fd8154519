// Plays and checks verifiable duels from the command line, so that a post
// made by one build (Linux, Windows, the page) can be checked by another.
//
//   verify-post play KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 ARMOUR2 WORD1 WORD2
//   verify-post check < post.txt
//
// `play` makes a new secret from the system's random source for the duel,
// prints the keeper's first post (the duel and its fingerprint), then the
// result post; `check` reads a post, or a thread from the first post down to
// the result (of any size, in bounded memory), and prints what the check
// finds, one line for each result and for each thing it names. KIND is pistols, coldarms or
// mixed; the numbers take the lengths the window's fields take. Exit status
// 0 for a post played or found authentic, 1 otherwise, 2 for a wrong command
// line.

#include "commandline.h"

#include "verifiable/postreader.h"
#include "duel/validation.h"
#include "verifiable/verifiable.h"
#include "form/fieldlimits.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: verify-post play KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 "
               "ARMOUR2 WORD1 WORD2\n       verify-post check < POST\n"
               "KIND is pistols, coldarms or mixed.\n",
               stderr);
    return 2;
}

std::optional<duel::DuelKind> kindNamed(std::string_view name)
{
    if (name == "pistols")
        return duel::DuelKind::Pistols;
    if (name == "coldarms")
        return duel::DuelKind::ColdArms;
    if (name == "mixed")
        return duel::DuelKind::Mixed;
    return std::nullopt;
}

int fail(std::string_view line)
{
    std::fprintf(stderr, "%s\n", std::string(line).c_str());
    return 1;
}

int play(const std::vector<std::string> &args)
{
    const std::optional<duel::DuelKind> kind = kindNamed(args[0]);
    if (!kind)
        return usage();
    const std::optional<duel::DuelSetup> setup =
        form::fieldsFit({args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8]})
            ? duel::validateDuel({{args[1], args[2], args[3], args[4]},
                                  {args[5], args[6], args[7], args[8]}}, *kind)
            : std::nullopt;
    if (!setup)
        return fail(duel::kInputErrorText);
    duel::SystemRandomSource random;
    const std::optional<duel::Secret> secret = duel::makeSecret(random);
    if (!secret)
        return fail(duel::kNoRandomText);
    const std::string secretText = duel::secretText(*secret);
    const std::string fingerprint = duel::duelFingerprint(*secret, *setup);
    const duel::VerifiableRead read =
        duel::readVerifiableDuel({secretText, fingerprint, args[9], args[10]}, *setup);
    if (!read.duel)
        return fail(read.error);
    const duel::DuelReport report = duel::playVerifiableDuel(*read.duel);
    std::printf("%s\n\n%s\n", duel::announcementLine(*secret, *setup).c_str(),
                duel::postText(*read.duel, report).c_str());
    return 0;
}

int check()
{
    setBinaryStandardInput();
    // Read a piece at a time: a paste of any size takes the reader's
    // bounded memory, not its own size.
    duel::PostReader reader;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        reader.read(std::string_view(buffer, got));
    const duel::PostCheck result = reader.finish();
    std::printf("%s\n", result.message.c_str());
    return result.authentic ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args = utf8Arguments(argc, argv);
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "play" && args.size() == 12)
        return play({args.begin() + 1, args.end()});
    if (command == "check" && args.size() == 1)
        return check();
    return usage();
}
