// SPDX-License-Identifier: GPL-3.0-or-later
// The offline host's command line: what to render, how, and where to write it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PadSampleOption {
    int32_t pad = 0; // 0-based
    std::string path;
};

struct RenderOptions {
    bool singleOutput = false;
    float sampleRate = 48000.0f;
    int32_t blockSize = 512;
    double tailSeconds = 1.0;
    std::string midiFile; // empty: the built-in demo
    std::string output;   // empty: chosen from the input
    std::vector<PadSampleOption> samples;
    bool help = false;
};

inline constexpr float kMinRenderRate = 8000.0f;
inline constexpr float kMaxRenderRate = 384000.0f;
inline constexpr int32_t kMaxRenderBlock = 65536;
inline constexpr double kMaxTailSeconds = 60.0;

// False with a message in error for anything it does not take.
bool parseRenderOptions(const std::vector<std::string>& arguments, RenderOptions& options, std::string& error);
const char* renderUsage();
