// SPDX-License-Identifier: GPL-3.0-or-later
// A small impulse file for the convolution editor's tests: decaying stereo noise as a 16-bit
// 44.1 kHz WAV in a temporary folder of the test program's own.
#pragma once

#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testing_support {

inline std::string writeImpulseFile(const std::string& name, int frames = 4000) {
    std::mt19937 generator(5);
    std::uniform_int_distribution<int> noise(-20000, 20000);
    testing_support::Bytes data;
    for (int i = 0; i < frames; ++i) {
        const double decay = std::exp(-5.0 * i / frames);
        for (int c = 0; c < 2; ++c)
            testing_support::putLE(data, uint16_t(int16_t(noise(generator) * decay)), 2);
    }
    // A folder of this process's own, removed when it ends: ctest runs tests side by side, and
    // files of one name must not cross.
    static const testing_support::TempFolder folder;
    const std::string path = folder / name;
    const testing_support::Bytes bytes = testing_support::wav({1, 2, 44100, 4, 16}, data);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

} // namespace testing_support
