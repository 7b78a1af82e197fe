// SPDX-License-Identifier: GPL-3.0-or-later
// Text conversion at the wide-character boundary: paths and labels, ASCII and mixed.
#include "framework/core/strings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times UTF-8 to UTF-16 conversion into a caller's buffer, and the way back into a new string, on
// one ASCII and one mixed path.
const std::string kAscii = "/home/user/.local/share/Dunmarrow/JTV Corvane/Kits/Acoustic/Kick 01.wav";
// The literal is split after the escape because the c of "che" is a hex digit and would be read as
// part of it.
const std::string kMixed = "/home/user/Musik/K\xC3\xBC"
                           "che Perkussion \xE2\x82\xAC \xF0\x9F\xA5\x81/Snare.wav";

void utf8ToWideIntoBuffer(benchmark::State &state, const std::string &text) {
    char16_t out[512];
    for (auto _ : state) {
        benchmark::DoNotOptimize(Core::utf8ToWide(text.c_str(), out));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void wideRoundTrip(benchmark::State &state, const std::string &text) {
    // Widened once, ahead of the loop, so only the conversion back is timed.
    const std::u16string wide = Core::toWide(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Core::toUtf8(wide));
    }
}

} // namespace

BENCHMARK_CAPTURE(utf8ToWideIntoBuffer, ascii, kAscii);
BENCHMARK_CAPTURE(utf8ToWideIntoBuffer, mixed, kMixed);
BENCHMARK_CAPTURE(wideRoundTrip, ascii, kAscii);
BENCHMARK_CAPTURE(wideRoundTrip, mixed, kMixed);
