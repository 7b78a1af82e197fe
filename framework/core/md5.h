// SPDX-License-Identifier: GPL-3.0-or-later
// The MD5 message digest of RFC 1321, and helpers that digest a text into 16 bytes or 32 lower-case
// hexadecimal digits. The digests are keys and file names (browser items, undo files, the preview
// cache, sample identifiers), never a security measure.
#pragma once

#include <cstdint>
#include <string>

// The digest context, fields in RFC 1321 order.
struct MD5_CTX {
    std::uint32_t state[4];   // A, B, C, D
    std::uint32_t count[2];   // message length in bits, low word first
    unsigned char buffer[64]; // a partly filled block
    unsigned char digest[16]; // written by MD5Final
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, std::uint32_t length);
// Pads, transforms the last block(s) and writes the digest into context->digest.
void MD5Final(MD5_CTX* context);
void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);

// Digest of the text's bytes up to its NUL.
void MD5String(const char* text, unsigned char digest[16]);
// A new 33-byte text of 32 hex digits and a NUL; the caller releases it with free.
char* md5HexDigest(const unsigned char digest[16]);
// Digest of the string's text up to its first NUL.
void stringMD5(const std::string& text, unsigned char digest[16]);
// Writes the 32 hex digits of the digest and a NUL into output (at least 33 bytes).
void stringMD5Hex(const std::string& text, char output[33]);
