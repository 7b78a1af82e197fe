// SPDX-License-Identifier: GPL-3.0-or-later
// The MD5 digest of a sample path's text, by which samples are matched regardless of where
// their path text lives.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

std::array<uint8_t, 16> computePathDigest(std::string_view text);
