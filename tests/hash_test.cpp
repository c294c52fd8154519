// SHA-256 and HMAC-SHA-256 against their published test vectors, in every
// build (natively, under Wine, under Node), so that all three hash alike.

#include "verifiable/hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace duel {
namespace {

// Takes the byte first and the count second, the reverse of the vector constructor; swapped
// integer arguments could still compile.
std::vector<std::uint8_t> repeated(std::uint8_t byte, std::size_t count)
{
    // Parentheses choose the count constructor; braces would ask for a list of two bytes.
    return std::vector<std::uint8_t>(count, byte);
}

std::vector<std::uint8_t> textBytes(std::string_view text)
{
    // The span only views the text, so the bytes are copied into a vector that can outlive it.
    const std::span<const std::uint8_t> bytes = bytesOf(text);
    return {bytes.begin(), bytes.end()};
}

// FIPS 180-4's examples (NIST's "SHA256.pdf" and the empty message).
TEST(Hash, Sha256MatchesTheStandardsExamples)
{
    // The lengths exercise the padding. The 56-byte message plus one marker byte and the 8-byte
    // length needs 65 bytes, one more than a 64-byte block holds, so it spills into a second. A
    // million bytes fill exactly 15625 blocks, which leaves the padding a block of its own.
    const struct {
        std::string name;
        std::vector<std::uint8_t> message;
        std::string digest;
    } cases[] = {
        {"empty", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", textBytes("abc"),
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", textBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million a", repeated('a', 1'000'000),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The digests are compared as text, so the expected ones must be in lower case, as hexText
        // writes them.
        EXPECT_EQ(hexText(sha256(c.message)), c.digest);
    }
}

// RFC 4231, test cases 1-4, 6 and 7 (case 5 checks a truncated output).
TEST(Hash, HmacSha256MatchesRfc4231)
{
    // Becomes the 25 bytes 0x01 to 0x19 in rising order.
    std::vector<std::uint8_t> key4;
    for (std::uint8_t b = 1; b <= 25; ++b)
        key4.push_back(b);
    // HMAC pads a key shorter than the 64-byte block with zeros and hashes a longer one first. The
    // 131-byte keys take the second path, the others the first.
    const struct {
        std::string name;
        std::vector<std::uint8_t> key;
        std::vector<std::uint8_t> data;
        std::string mac;
    } cases[] = {
        {"1", repeated(0x0b, 20), textBytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2", textBytes("Jefe"), textBytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", repeated(0xaa, 20), repeated(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", key4, repeated(0xcd, 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"6", repeated(0xaa, 131),
         textBytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7", repeated(0xaa, 131),
         textBytes("This is a test using a larger than block-size key and a larger than "
                   "block-size data. The key needs to be hashed before being used by the "
                   "HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("test case " + c.name);
        // Key first, then data: both are byte vectors, so a swap would compile and show only as a
        // wrong code.
        EXPECT_EQ(hexText(hmacSha256(c.key, c.data)), c.mac);
    }
}

} // namespace
} // namespace duel
