// SPDX-License-Identifier: GPL-3.0-or-later
// Golden renders: what a table of cases rendered, kept under tests/engine/voice/golden/ as a hash
// of the bits of every stretch of every channel, and compared bit for bit. A change in any output
// sample shows as the case, the channel and the first stretch of frames that differ.
//
// After an intended change to what is rendered, run the suite with CORVANE_UPDATE_GOLDENS=1: the
// file is written again from today's render (cases in table order), to be reviewed and committed.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace VoiceGolden {

// The 64-bit FNV-1a hash of no bytes at all, where every hash starts.
inline constexpr uint64_t kHashOfNothing = 0xCBF29CE484222325ull;

// The 64-bit FNV-1a hash of the bits of the samples, byte by byte. Given the hash of what came
// before, it goes on from there: pieces hashed in turn hash as the whole of them would.
inline uint64_t hashOfBits(const float* samples, int32_t count, uint64_t hash = kHashOfNothing) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        for (int b = 0; b < 4; ++b) {
            hash ^= (bits >> (8 * b)) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

class CGoldenRenders {
public:
    // `fileName` under tests/engine/voice/golden/; each channel is hashed in stretches of
    // `stretchFrames`. A recorded file opens with the `legend`, which says how its cases are named.
    CGoldenRenders(const std::string& fileName, int32_t stretchFrames, const std::string& legend = "");
    // Writes the file when recording; otherwise fails for every stored case no test rendered.
    ~CGoldenRenders();

    // Fails (without stopping the test) where the render of the named case differs from its
    // golden render, or where there is none.
    void expectMatches(const std::string& caseName, const std::vector<const std::vector<float>*>& channels);

private:
    // A stretch's hash for each stretch of each channel.
    using Hashes = std::vector<std::vector<uint64_t>>;

    Hashes hashesOf(const std::vector<const std::vector<float>*>& channels) const;
    void load();
    void write() const;

    std::string m_path;
    std::string m_legend;
    int32_t m_stretchFrames;
    bool m_recording;
    bool m_loaded = false;
    std::map<std::string, Hashes> m_stored;
    std::vector<std::pair<std::string, Hashes>> m_rendered;
};

} // namespace VoiceGolden
