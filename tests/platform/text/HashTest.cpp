/*
 * Compares MD5 digests with known values and checks the shape, uniqueness and independence of
 * generated GUIDs.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Random.h"
#include "platform/text/Guid.h"
#include "platform/text/Hash.h"

using namespace platform;

TEST(HashTest, Md5TestVectors) {
    // The text is a std::string so that the last row keeps its zero byte and hashes three bytes.
    // The row of 80 digits is longer than one 64-byte MD5 block.
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},  // the UTF-8 bytes
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hash::Md5Hex(c.text), c.digest) << c.text;
}

TEST(HashTest, GuidsAreFreshVersion4HexAndLeaveTheGameRandomAlone) {
    Random::Seed(7);
    const std::uint32_t expected = Random::Next();
    // Seeding again rewinds the sequence. If NewHex drew from Random, the draw after the loop
    // would no longer equal the expected one.
    Random::Seed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string g = Guid::NewHex();
        ASSERT_EQ(g.size(), 32u);
        EXPECT_EQ(g.find_first_not_of("0123456789abcdef"), std::string::npos) << g;
        EXPECT_EQ(g[12], '4') << g;
        // The top two bits of this digit are the variant, binary 10, which leaves 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(g[16]), std::string::npos) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(Random::Next(), expected);
}
