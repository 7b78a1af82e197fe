// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/demo_pattern.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A minor pentatonic over two octaves around middle C.
constexpr uint8_t kScale[] = {48, 51, 53, 55, 58, 60, 63, 65, 67, 70};
constexpr uint8_t kBeatNote = 48;
constexpr uint8_t kVelocity = 100;
constexpr uint8_t kBeatVelocity = 112;

void addNote(MidiFileContent& content, int64_t start, int64_t length, uint8_t channel, uint8_t note, uint8_t velocity) {
    content.events.push_back({start, static_cast<uint8_t>(0x90 | channel), note, velocity});
    content.events.push_back({start + length, static_cast<uint8_t>(0x80 | channel), note, 0});
}

} // namespace

MidiFileContent makeDemoPattern(double sampleRate, int32_t padCount) {
    MidiFileContent content;
    const double stepSeconds = 60.0 / kDemoTempo / 4.0;
    const auto noteFrames = static_cast<int64_t>(std::llround(kDemoNoteSeconds * sampleRate));
    const int32_t pads = std::clamp<int32_t>(padCount, 1, 16);
    const int32_t steps = kDemoBars * kDemoStepsPerBar;
    for (int32_t step = 0; step < steps; ++step) {
        const auto start = static_cast<int64_t>(std::llround(step * stepSeconds * sampleRate));
        const auto channel = static_cast<uint8_t>(step % pads);
        const uint8_t note = kScale[static_cast<size_t>((step * 3 + step / kDemoStepsPerBar) % std::size(kScale))];
        addNote(content, start, noteFrames, channel, note, kVelocity);
        if (step % 4 == 0 && channel != 0) {
            addNote(content, start, noteFrames, 0, kBeatNote, kBeatVelocity);
        }
    }
    std::stable_sort(content.events.begin(), content.events.end(),
                     [](const TimedMidiEvent& a, const TimedMidiEvent& b) { return a.frame < b.frame; });
    content.lengthFrames = static_cast<int64_t>(std::llround(steps * stepSeconds * sampleRate));
    return content;
}
