// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/demo_pattern.h"

#include "instrument/offline/demo_kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One character per sixteenth over both bars: 'X' an accent, 'x' a normal hit, 'o' a ghost
// note, '.' a rest.
struct DemoPart {
    DemoDrum drum;
    const char* steps;
};

// clang-format off
constexpr DemoPart kParts[] = {
    //                           bar 1             bar 2
    {DemoDrum::kKick,      "X.....x.X......." "X.....x.X..x...."},
    {DemoDrum::kSnare,     "....X.......X..o" "....X.......X.o."},
    {DemoDrum::kClap,      "....x.......x..." "....x.......x..."},
    {DemoDrum::kClosedHat, "X.x.X.x.X.x.X..." "X.x.X.x.X.x.X..."},
    {DemoDrum::kOpenHat,   "..............x." "..............x."},
    {DemoDrum::kTom,       "................" ".............x.X"},
};
// clang-format on

struct StepVelocity {
    char symbol;
    uint8_t velocity;
};
constexpr StepVelocity kVelocities[] = {{'X', 127}, {'x', 96}, {'o', 48}};

// Any symbol without a row in kVelocities gives 0, the '.' of a rest included, and makeDemoPattern
// takes 0 as no note.
uint8_t velocityOf(char symbol) {
    for (const StepVelocity& v : kVelocities) {
        if (v.symbol == symbol) {
            return v.velocity;
        }
    }
    return 0;
}

} // namespace

MidiFileContent makeDemoPattern(double sampleRate, int32_t padCount) {
    MidiFileContent content;
    // A sixteenth is a quarter of a beat: 60 / 120 / 4 = 0.125 s. That is longer than the 0.1 s a
    // note is held, so a pad's note is released before its next step.
    const double stepSeconds = 60.0 / kDemoTempo / 4.0;
    const auto noteFrames = static_cast<int64_t>(std::llround(kDemoNoteSeconds * sampleRate));
    const int32_t steps = kDemoBars * kDemoStepsPerBar;
    for (const DemoPart& part : kParts) {
        const int32_t pad = demoKitPad(part.drum);
        // Covers both demoKitPad's -1 and a pad past those the instrument has.
        if (pad < 0 || pad >= padCount) {
            continue;
        }
        const auto channel = static_cast<uint8_t>(pad & 0x0F);
        // The shorter of the grid and the string bounds the index, so a short string ends in rests
        // and a long one is cut at the second bar.
        const int32_t length = std::min<int32_t>(steps, static_cast<int32_t>(std::strlen(part.steps)));
        for (int32_t step = 0; step < length; ++step) {
            const uint8_t velocity = velocityOf(part.steps[step]);
            if (velocity == 0) {
                continue;
            }
            // Each start is worked out from the step number, so rounding does not add up over the
            // bars: at 44100 Hz step 1 is 5512.5, rounded to 5513, and step 2 is still exactly
            // 11025.
            const auto start = static_cast<int64_t>(std::llround(step * stepSeconds * sampleRate));
            content.events.push_back({start, static_cast<uint8_t>(0x90 | channel), kDemoNote, velocity});
            content.events.push_back({start + noteFrames, static_cast<uint8_t>(0x80 | channel), kDemoNote, 0});
        }
    }
    // The events were added part by part, while the renderer walks them in time order. Being
    // stable, the sort keeps hits on the same frame in the order of kParts.
    std::stable_sort(content.events.begin(), content.events.end(),
                     [](const TimedMidiEvent& a, const TimedMidiEvent& b) { return a.frame < b.frame; });
    // The full 32 steps, 4 s, rather than the last note-off at 3.975 s, so the length is a whole
    // two bars.
    content.lengthFrames = static_cast<int64_t>(std::llround(steps * stepSeconds * sampleRate));
    return content;
}
