// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/md5.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Entry i is the integer part of 2^32 times |sin(i + 1)|, in radians: sin(1) is about 0.84147,
// which gives 0xd76aa478. MD5Transform indexes the table by step number, so both order and values
// are fixed.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must lie in 1 to 31, because n = 0 would shift a 32-bit value by 32, which is undefined. The
// shifts in kShift run from 4 to 23.
std::uint32_t rotateLeft(std::uint32_t x, std::uint32_t n) {
    return (x << n) | (x >> (32 - n));
}

// Shifting instead of copying memory gives the same bytes on every host: 0x67452301 becomes 01 23
// 45 67. The output must hold four bytes per word.
void encodeLittleEndian(unsigned char* out, const std::uint32_t* in, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
        for (int b = 0; b < 4; ++b) {
            out[i * 4 + std::size_t(b)] = static_cast<unsigned char>(in[i] >> (8 * b));
        }
    }
}

} // namespace

// Must run before the first MD5Update, and again before a context is reused after MD5Final,
// because the state and count would otherwise carry on from the previous message.
void MD5Init(MD5_CTX* context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    context->count[0] = 0;
    context->count[1] = 0;
    std::memset(context->buffer, 0, sizeof context->buffer);
    std::memset(context->digest, 0, sizeof context->digest);
}

void MD5Transform(std::uint32_t state[4], const unsigned char block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // The casts come before the shifts so that a byte of 0x80 or more moved up by 24 stays
        // unsigned.
        x[i] = std::uint32_t(block[i * 4]) | (std::uint32_t(block[i * 4 + 1]) << 8) |
               (std::uint32_t(block[i * 4 + 2]) << 16) | (std::uint32_t(block[i * 4 + 3]) << 24);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (std::uint32_t i = 0; i < 64; ++i) {
        std::uint32_t f;
        std::uint32_t g;
        // Each round of 16 steps reads every message word once, in its own order: steps 16, 17, 18
        // take words 1, 6, 11, and steps 32, 33, 34 take words 5, 8, 11.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the registers move, since it needs the old a and b.
        const std::uint32_t rotated = b + rotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // Adding to the earlier state, rather than replacing it, chains the blocks; the sums wrap at
    // 32 bits on purpose.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Update(MD5_CTX* context, const unsigned char* input, std::uint32_t length) {
    // The bytes already waiting in the buffer, 0 to 63, follow from the bit count, so no separate
    // fill level is kept.
    std::uint32_t index = (context->count[0] >> 3) & 0x3F;
    const std::uint32_t bits = length << 3;
    context->count[0] += bits;
    // An unsigned sum smaller than what was added has wrapped, so the high word takes the carry.
    if (context->count[0] < bits) {
        ++context->count[1];
    }
    // Restores the three bits that length << 3 drops: 2^29 bytes add 0 to the low word and 1 to
    // the high word.
    context->count[1] += length >> 29;

    const std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    // With 60 bytes waiting and 70 arriving, 4 complete the buffer, the next 64 are transformed
    // straight from the input, and the last 2 start a new buffer.
    if (length >= partLength) {
        std::memcpy(context->buffer + index, input, partLength);
        MD5Transform(context->state, context->buffer);
        for (i = partLength; i + 63 < length; i += 64) {
            MD5Transform(context->state, input + i);
        }
        index = 0;
    }
    if (length > i) {
        std::memcpy(context->buffer + index, input + i, length - i);
    }
}

void MD5Final(MD5_CTX* context) {
    unsigned char bitCount[8];
    // Saved before padding, because the MD5Update calls below advance the count.
    encodeLittleEndian(bitCount, context->count, 2);
    static const unsigned char kPadding[64] = {0x80};
    const std::uint32_t index = (context->count[0] >> 3) & 0x3F;
    // Padding ends at byte 56 of a block, leaving 8 for the length. An index of 3 needs 53 bytes;
    // an index of 60 needs 60 and spills into a second block. The result is 1 to 64, so kPadding
    // suffices.
    const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, bitCount, 8);
    encodeLittleEndian(context->digest, context->state, 4);
}

void MD5String(const char* text, unsigned char digest[16]) {
    MD5_CTX context;
    MD5Init(&context);
    // A null text gets the digest of an empty one.
    if (text != nullptr) {
        MD5Update(&context, reinterpret_cast<const unsigned char*>(text), std::uint32_t(std::strlen(text)));
    }
    MD5Final(&context);
    std::memcpy(digest, context.digest, 16);
}

char* md5HexDigest(const unsigned char digest[16]) {
    char* text = static_cast<char*>(std::malloc(33));
    if (text == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < 16; ++i) {
        // Each call also writes a NUL that the next pair overwrites; the last one lands at index
        // 32, the end of the allocation.
        std::snprintf(text + i * 2, 3, "%02x", digest[i]);
    }
    text[32] = 0;
    return text;
}

void stringMD5(const std::string& text, unsigned char digest[16]) {
    MD5String(text.c_str(), digest);
}

void stringMD5Hex(const std::string& text, char output[33]) {
    unsigned char digest[16];
    stringMD5(text, digest);
    char* hex = md5HexDigest(digest);
    if (hex == nullptr) {
        // Without memory for the hex text the output becomes an empty string, the only sign of
        // failure the caller gets.
        output[0] = 0;
        return;
    }
    std::memcpy(output, hex, 32);
    output[32] = 0;
    std::free(hex);
}
