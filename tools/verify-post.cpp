// Plays and checks verifiable duels from the command line, so that a post
// made by one build (Linux, Windows, the page) can be checked by another.
//
//   verify-post play KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 ARMOUR2 WORD1 WORD2
//   verify-post check < post.txt
//
// `play` starts a duel with a new secret from the system's random source and
// prints its post; `check` reads a post and prints what the check finds.
// KIND is pistols, coldarms or mixed. Exit status 0 for a post played or
// found authentic, 1 otherwise, 2 for a wrong command line.

#include "duel/validation.h"
#include "duel/verifiable.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

int usage()
{
    std::fputs("usage: verify-post play KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 "
               "ARMOUR2 WORD1 WORD2\n       verify-post check < POST\n",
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

int play(char **args)
{
    const std::optional<duel::DuelKind> kind = kindNamed(args[0]);
    if (!kind)
        return usage();
    const std::optional<duel::DuelSetup> setup =
        duel::validateDuel({{args[1], args[2], args[3], args[4]},
                            {args[5], args[6], args[7], args[8]}}, *kind);
    if (!setup) {
        std::fprintf(stderr, "%s\n", std::string(duel::kInputErrorText).c_str());
        return 1;
    }
    duel::SystemRandomSource random;
    const std::optional<duel::Secret> secret = duel::makeSecret(random);
    if (!secret) {
        std::fprintf(stderr, "%s\n", std::string(duel::kNoRandomText).c_str());
        return 1;
    }
    const std::string secretText = duel::secretText(*secret);
    const std::string fingerprint = duel::fingerprintText(*secret);
    const duel::VerifiableRead read =
        duel::readVerifiableDuel({secretText, fingerprint, args[9], args[10]}, *setup);
    if (!read.duel) {
        std::fprintf(stderr, "%s\n", read.error.c_str());
        return 1;
    }
    const duel::DuelReport report = duel::playVerifiableDuel(*read.duel);
    std::printf("%s\n", duel::postText(*read.duel, report).c_str());
    return 0;
}

int check()
{
    const std::string post(std::istreambuf_iterator<char>(std::cin), {});
    const duel::PostCheck result = duel::checkPost(post);
    std::printf("%s\n", result.message.c_str());
    return result.authentic ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "play" && argc == 13)
        return play(argv + 2);
    if (command == "check" && argc == 2)
        return check();
    return usage();
}
