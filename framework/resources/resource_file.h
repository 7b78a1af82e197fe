// SPDX-License-Identifier: GPL-3.0-or-later
// One resource as the packer hands it to a container writer: its path-like name
// ("presets/DefaultSaw.wav") and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResourceFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
