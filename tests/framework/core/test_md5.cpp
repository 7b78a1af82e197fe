// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/md5.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Checks the MD5 functions against known digests and against each other. Each listed text goes
// through MD5String, stringMD5 and stringMD5Hex, with hexOf turning the raw digests into
// comparable text. The context functions run in the order init, update, final, after which the
// digest is read from the context itself.
struct Vector {
    const char* text;
    const char* hex;
};

// The test suite of RFC 1321, appendix A.5.
constexpr Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// The text from md5HexDigest belongs to the caller, so it is copied before being freed.
std::string hexOf(const unsigned char digest[16]) {
    char* hex = md5HexDigest(digest);
    std::string text(hex);
    std::free(hex);
    return text;
}

TEST(MD5, ReproducesTheRfc1321Suite) {
    for (const auto& v : kRfcVectors) {
        unsigned char digest[16];
        MD5String(v.text, digest);
        EXPECT_EQ(hexOf(digest), v.hex) << v.text;
        stringMD5(v.text, digest);
        EXPECT_EQ(hexOf(digest), v.hex) << v.text;
        char out[40];
        // The fill makes an overrun visible: 32 digits and the terminator take indices 0 to 32, so
        // index 33 must keep its mark.
        std::fill(std::begin(out), std::end(out), '#');
        stringMD5Hex(v.text, out);
        EXPECT_STREQ(out, v.hex) << v.text;
        EXPECT_EQ(out[33], '#');
    }
}

TEST(MD5, DigestBytesAreInOrder) {
    unsigned char digest[16];
    MD5String("abc", digest);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
}

TEST(MD5, PiecewiseUpdatesMatchOneUpdateForEverySplit) {
    std::string message;
    for (int i = 0; i < 200; ++i) {
        // The pattern repeats every 53 bytes, so neighbouring 64-byte blocks differ and a
        // misplaced piece changes the digest.
        message.push_back(char('A' + i % 53));
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    MD5_CTX whole;
    MD5Init(&whole);
    MD5Update(&whole, bytes, std::uint32_t(message.size()));
    MD5Final(&whole);
    for (std::uint32_t first = 0; first <= message.size(); ++first) {
        // These lengths lie around MD5's 64-byte block, where buffered bytes fall short of it,
        // fill it or run over.
        for (std::uint32_t second : {0u, 1u, 63u, 64u, 65u}) {
            // Cuts the second piece to what is left: with first at 190 and second at 63 it is 10,
            // and the third piece is empty.
            const std::uint32_t middle = std::min<std::uint32_t>(second, std::uint32_t(message.size()) - first);
            MD5_CTX split;
            MD5Init(&split);
            MD5Update(&split, bytes, first);
            MD5Update(&split, bytes + first, middle);
            MD5Update(&split, bytes + first + middle, std::uint32_t(message.size()) - first - middle);
            MD5Final(&split);
            ASSERT_EQ(std::string(reinterpret_cast<char*>(split.digest), 16),
                      std::string(reinterpret_cast<char*>(whole.digest), 16))
                << first << "+" << middle;
        }
    }
}

} // namespace
