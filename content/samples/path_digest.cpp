// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/path_digest.h"

#include "framework/core/md5.h"

#include <string>

// Hashes an owned string copy of the view and returns the 16-byte digest by value.
std::array<uint8_t, 16> computePathDigest(std::string_view text) {
    std::array<uint8_t, 16> digest{};
    stringMD5(std::string(text), digest.data());
    return digest;
}
