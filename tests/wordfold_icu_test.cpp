// The fold of players' words held against ICU's own skeleton (Unicode
// Technical Standard #39), on Linux where Debian's ICU is at hand: every word
// the program takes plays by exactly the skeleton ICU gives the word as
// typed, so that two words ICU finds confusable always play alike.

#include "duel/utf8.h"
#include "verifiable/words.h"

#include <gtest/gtest.h>
#include <unicode/uspoof.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace duel {
namespace {

class IcuSkeleton {
public:
    IcuSkeleton()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_checker.reset(uspoof_open(&status));
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }

    std::string operator()(const std::string &text) const
    {
        UErrorCode status = U_ZERO_ERROR;
        std::string out(4 * text.size() + 64, '\0');
        const int32_t length =
            uspoof_getSkeletonUTF8(m_checker.get(), 0, text.data(),
                                   static_cast<int32_t>(text.size()), out.data(),
                                   static_cast<int32_t>(out.size()), &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        out.resize(static_cast<std::size_t>(std::max(length, 0)));
        return out;
    }

private:
    struct Close {
        void operator()(USpoofChecker *checker) const { uspoof_close(checker); }
    };
    std::unique_ptr<USpoofChecker, Close> m_checker;
};

TEST(WordFold, TheDataIsTheVersionIcuUses)
{
    UVersionInfo version;
    u_getUnicodeVersion(version);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    EXPECT_TRUE(wordDataVersion().starts_with(text)) << wordDataVersion() << " " << text;
}

// Every code point between two letters: refused, or read into a word whose
// fold is ICU's skeleton of the text as typed. Every space character is one
// space, which ICU's data does not make of them all.
TEST(WordFold, EveryCharacterIsRefusedOrPlaysByIcusSkeleton)
{
    const IcuSkeleton skeleton;
    int taken = 0;
    for (char32_t point = 0; point <= 0x10FFFF; ++point) {
        if (point >= 0xD800 && point <= 0xDFFF)
            continue;
        std::string typed = "x";
        appendUtf8(typed, point);
        typed += "x";
        const WordRead read = readWord(typed, 1);
        if (!read.word)
            continue;
        ++taken;
        const std::string &expected = *read.word == "x x" ? *read.word : typed;
        ASSERT_EQ(foldedWord(*read.word), skeleton(expected))
            << "U+" << std::hex << static_cast<unsigned>(point);
    }
    // The alphabet, the hyphen and the space characters.
    EXPECT_GT(taken, 150);
    EXPECT_LT(taken, 200);
}

// Words of many letters, with marks typed apart and odd spaces: the fold of
// the whole word is ICU's skeleton of it, letter folds joined end to end.
TEST(WordFold, WordsPlayByIcusSkeleton)
{
    const IcuSkeleton skeleton;
    std::vector<std::string> pieces;
    for (char32_t point = 0; point < 0x500; ++point) {
        if (isWordCharacter(point) && point != U' ') {
            std::string piece;
            appendUtf8(piece, point);
            pieces.push_back(piece);
        }
    }
    for (const char *extra : {"Е\u0308", "и\u0306", "\u2003", "\u00a0"})
        pieces.emplace_back(extra);
    std::mt19937 random(20261216);
    for (int i = 0; i < 20000; ++i) {
        std::string typed = "a";
        const int length = 1 + static_cast<int>(random() % 12);
        for (int j = 0; j < length; ++j)
            typed += pieces[random() % pieces.size()];
        typed += "z";
        const WordRead read = readWord(typed, 1);
        ASSERT_TRUE(read.word) << typed << ": " << read.error;
        ASSERT_EQ(foldedWord(*read.word), skeleton(*read.word)) << typed;
    }
}

} // namespace
} // namespace duel
