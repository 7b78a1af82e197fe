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

// An effect put into a pad's slot, at its default settings, before rendering.
struct PadEffectOption {
    int32_t pad = 0;  // 0-based
    int32_t slot = 0; // 0-based
    int32_t effectId = 0;
    std::string name;
    std::string impulse; // the convolution's impulse file (--impulse); empty: none
};

struct RenderOptions {
    bool singleOutput = false;
    float sampleRate = 48000.0f;
    int32_t blockSize = 512;
    double tailSeconds = 1.0;
    std::string midiFile; // empty: the built-in demo
    std::string output;   // empty: chosen from the input
    std::string bank;     // a ".CorvaneBank" loaded before any --sample; empty: none
    std::vector<PadSampleOption> samples;
    std::vector<PadEffectOption> effects;
    bool help = false;
};

inline constexpr double kMaxTailSeconds = 60.0;
// The longest render, tail included; one WAV file also holds at most 4 GiB of samples, which at
// high rates is less.
inline constexpr double kMaxRenderSeconds = 2.0 * 3600.0;

// What the offline host's exit code says.
enum RenderExit : int {
    kExitWritten = 0,    // every bus that sounded was written (or none sounded and nothing was)
    kExitRefused = 1,    // an option or input was refused before rendering; nothing written
    kExitFailed = 2,     // the render or a write failed; nothing written, earlier files as they were
    kExitIncomplete = 3, // written, but samples the bank names were not found
};

// False with a message in error for anything it does not take.
bool parseRenderOptions(const std::vector<std::string>& arguments, RenderOptions& options, std::string& error);
const char* renderUsage();

// Before anything is loaded: false with a message for an --impulse that is no regular file of a
// size the readers take, or whose headers say it lasts longer than an impulse may, so a long file
// is refused without being read.
bool checkImpulseFiles(const std::vector<PadEffectOption>& effects, std::string& error);

class CJTV_Sampler;
// Puts each effect into its pad's slot, in the order given; false with a message for a pad the
// edition does not have, an effect the chain could not take or an impulse it could not load.
// outOfMemory, when given, tells an impulse that could not be held for want of memory.
bool applyEffectOptions(CJTV_Sampler& instrument, const std::vector<PadEffectOption>& effects, std::string& error,
                        bool* outOfMemory = nullptr);
