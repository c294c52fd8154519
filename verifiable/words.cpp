/*
 * Turns a typed word into the form a duel stores and into the bytes it plays by. Reading goes in
 * two passes: the first decodes UTF-8, joins combining marks and refuses characters outside the
 * alphabet, the second settles spaces and length. The folds expect a word that has already been
 * read, since they report no errors. All character decisions rest on the constant tables of
 * wordtable.inc, so changing their data can change the dice of duels already announced.
 */
#include "words.h"

#include "duel/utf8.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace duel {
namespace {

struct WordLetter {
    char32_t point;
    std::string_view fold;
};

struct Composition {
    char32_t base;
    char32_t mark;
    char32_t composed;
};

// Both ends belong to the range.
struct CodeRange {
    char32_t first;
    char32_t last;
};

#include "wordtable.inc"

// The table entry of a letter, or null outside the alphabet. The binary search needs kWordLetters
// sorted by code point.
const WordLetter *letterOf(char32_t point)
{
    const auto at = std::lower_bound(std::begin(kWordLetters), std::end(kWordLetters), point,
                                     [](const WordLetter &l, char32_t p) { return l.point < p; });
    return at != std::end(kWordLetters) && at->point == point ? at : nullptr;
}

bool isSpaceSeparator(char32_t point)
{
    return std::binary_search(std::begin(kSpaceSeparators), std::end(kSpaceSeparators), point);
}

// The search finds the first range that starts after the point, so only the range before it can
// hold the point. This needs the ranges sorted and not overlapping.
bool isInvisible(char32_t point)
{
    const auto at = std::upper_bound(std::begin(kInvisibleRanges), std::end(kInvisibleRanges),
                                     point,
                                     [](char32_t p, const CodeRange &r) { return p < r.first; });
    return at != std::begin(kInvisibleRanges) && point <= std::prev(at)->last;
}

std::optional<char32_t> composed(char32_t base, char32_t mark)
{
    for (const Composition &c : kCompositions) {
        if (c.base == base && c.mark == mark)
            return c.composed;
    }
    return std::nullopt;
}

std::string codeOf(char32_t point)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(point));
    return text;
}

std::string wordOf(int player) { return "Слово игрока №" + std::to_string(player); }

} // namespace

bool isWordCharacter(char32_t point) { return letterOf(point) != nullptr; }

// An empty or all-space word is no error here: it reads as an empty word.
WordRead readWord(std::string_view word, int player)
{
    std::u32string points;
    for (std::size_t at = 0; at < word.size();) {
        const std::optional<char32_t> point = nextCodePoint(word, at);
        if (!point)
            return {std::nullopt, wordOf(player) + " — не текст в кодировке UTF-8."};
        // Tried before the alphabet checks, so that a mark which completes a letter is not refused
        // as a foreign character. The result replaces the base, so a second mark can join it in
        // turn.
        const std::optional<char32_t> letter =
            points.empty() ? std::nullopt : composed(points.back(), *point);
        if (letter) {
            points.back() = *letter;
        } else if (isSpaceSeparator(*point)) {
            points.push_back(U' ');
        } else if (isWordCharacter(*point)) {
            points.push_back(*point);
        } else if (isInvisible(*point)) {
            return {std::nullopt, wordOf(player) + " содержит невидимый знак " + codeOf(*point)
                                      + ": сотрите его."};
        } else {
            std::string shown;
            appendUtf8(shown, *point);
            return {std::nullopt, wordOf(player) + " содержит знак «" + shown + "» ("
                                      + codeOf(*point)
                                      + "): в словах бывают только русские и латинские буквы, "
                                        "цифры, пробел и дефис."};
        }
    }

    std::string canonical;
    std::size_t characters = 0;
    bool pendingSpace = false;
    for (const char32_t point : points) {
        if (point == U' ') {
            // A space is only noted here and written when a letter follows. Leading spaces find
            // the text empty and trailing ones are never written: "  a  b " becomes "a b", 3
            // characters.
            pendingSpace = !canonical.empty();
            continue;
        }
        if (pendingSpace) {
            canonical += ' ';
            ++characters;
            pendingSpace = false;
        }
        appendUtf8(canonical, point);
        // Counts after joining and collapsing, so 64 letters with spaces around them still pass
        // and a 65th character is refused. A space written just before is counted too.
        if (++characters > kMaxWordLength)
            return {std::nullopt, wordOf(player) + " длиннее " + std::to_string(kMaxWordLength)
                                      + " знаков."};
    }
    return {canonical, {}};
}

std::string foldedWord(std::string_view word)
{
    std::string fold;
    for (std::size_t at = 0; at < word.size();) {
        const std::optional<char32_t> point = nextCodePoint(word, at);
        // Malformed UTF-8 ends the fold at what was gathered so far, and characters without a
        // table entry add nothing.
        if (!point)
            break;
        if (const WordLetter *letter = letterOf(*point))
            fold += letter->fold;
    }
    return fold;
}

WordRead readPlayerWord(std::string_view word, int player)
{
    WordRead read = readWord(word, player);
    if (!read.word)
        return read;
    const std::string &w = *read.word;
    if (w.find("--") != std::string::npos)
        return {std::nullopt, wordOf(player) + " содержит два дефиса подряд: форум может "
                                                "сделать из них тире. Оставьте один."};
    // The canonical form has no outer spaces, so "fox- " is caught as well. The empty check must
    // come first, because front() and back() need a character.
    if (!w.empty() && (w.front() == '-' || w.back() == '-'))
        return {std::nullopt, wordOf(player) + " начинается или кончается дефисом: уберите "
                                                "его."};
    return read;
}

// Works on the skeleton, not the typed letters, so the pairs below must be written as the skeleton
// spells them. A skeleton "dawn" gives "clavvn", as does "davvn".
std::string lookAlikeFold(std::string_view word)
{
    // Spelled out: Unicode's skeleton keeps these apart. Cyrillic "п" comes
    // out of the skeleton as Greek "π".
    constexpr struct {
        std::string_view from;
        std::string_view to;
    } kSupplement[] = {{"d", "cl"}, {"w", "vv"}, {"W", "VV"}, {"π", "n"}};
    const std::string skeleton = foldedWord(word);
    std::string fold;
    for (std::size_t at = 0; at < skeleton.size();) {
        if (skeleton[at] == ' ') {
            ++at;
            continue;
        }
        bool spelled = false;
        for (const auto &s : kSupplement) {
            if (std::string_view(skeleton).substr(at).starts_with(s.from)) {
                fold += s.to;
                at += s.from.size();
                spelled = true;
                break;
            }
        }
        // Copying single bytes keeps multi-byte characters whole, since no pattern can match from
        // the middle of a UTF-8 sequence.
        if (!spelled)
            fold += skeleton[at++];
    }
    return fold;
}

std::string_view wordDataVersion() { return kUnicodeVersion; }

} // namespace duel
