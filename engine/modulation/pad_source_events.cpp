// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_source_events.h"

#include <algorithm>
#include <cstdio>

namespace {

// Computes the values of sources fed by MIDI messages and note starts. Setters store or step a
// value, and the matrix reads it through advance(). Only the controller source changes in
// advance(), gliding towards its target.
constexpr double kDenormalOffset = 1e-19;
constexpr double kGlide = 0.1;
// With the range below, note 84 gives (84 - 36) / 96 = 0.5.
constexpr int32_t kLowestTrackedNote = 36;
constexpr float kTrackedRange = 96.0f;

struct ControllerName {
    int32_t number;
    const char* name;
};
constexpr ControllerName kControllerNames[] = {
    {1, "1 ModWheel"},
    {7, "7 Main Volume"},
    {10, "10 Pan"},
    {12, "12 Effect Control 1"},
    {13, "13 Effect Control 2"},
    {16, "16 General Purpose Crtl.1"},
    {17, "17 General Purpose Crtl.2"},
    {18, "18 General Purpose Crtl.3"},
    {19, "19 General Purpose Crtl.4"},
    {70, "70 Sound Ctrl. 1"},
    {71, "71 Sound Ctrl. 2"},
    {72, "72 Sound Ctrl. 3"},
    {73, "73 Sound Ctrl. 4"},
    {74, "74 Sound Ctrl. 5"},
    {75, "75 Sound Ctrl. 6"},
    {76, "76 Sound Ctrl. 7"},
    {77, "77 Sound Ctrl. 8"},
    {78, "78 Sound Ctrl. 9"},
    {79, "79 Sound Ctrl. 10"},
    {80, "80 General Purpose Crtl.5"},
    {81, "81 General Purpose Crtl.6"},
    {82, "82 General Purpose Crtl.7"},
    {83, "83 General Purpose Crtl.8"},
};

} // namespace

CModSourceMidiCC::CModSourceMidiCC(int32_t controller) {
    // Handled before the clamp, which would turn the pitch bend number into controller 127.
    if (controller == kPitchBendNumber) {
        number = controller;
        std::snprintf(id, sizeof id, "%s", "kPitchBend");
        std::snprintf(name, sizeof name, "%s", "Pitch Bend");
        return;
    }
    number = std::clamp(controller, 0, 127);
    std::snprintf(id, sizeof id, "kMidiCC%i", number);
    // Controllers without a name of their own show their number.
    std::snprintf(name, sizeof name, "%i", number);
    for (const auto& entry : kControllerNames) {
        if (entry.number == number)
            std::snprintf(name, sizeof name, "%s", entry.name);
    }
}

// audio thread: one glide step per block, whatever its length.
float CModSourceMidiCC::advance(int) {
    // From 0 towards 1 the blocks give 0.1, 0.19, 0.271. The tiny offset makes a glide to 0 settle
    // near 1e-18 and not sink into denormal floats.
    current = static_cast<float>(current + kDenormalOffset + kGlide * (static_cast<double>(target) - current));
    return current;
}

void CModSourceKeyTrack::setNote(int32_t note) {
    value = std::clamp(static_cast<float>(note - kLowestTrackedNote) / kTrackedRange, 0.0f, 1.0f);
}

void CRandomValueOneShot::setDraw(int32_t r) {
    // The second modulo brings negative draws into range: -1 becomes 2047, which gives 1023/1024.
    const int32_t step = ((r % kSteps) + kSteps) % kSteps;
    value = static_cast<float>(step) / 1024.0f - 1.0f;
}

// At least one step, since the count is a divisor here and in step(). stepSize is set in the body
// because it is declared before stepCount and would be initialised first.
CModIncremtalX::CModIncremtalX(int32_t steps) : stepCount(std::max(1, steps)) {
    stepSize = 1.0f / static_cast<float>(stepCount);
    std::snprintf(id, sizeof id, "MMX_SOURCE_INC_%i", stepCount);
    std::snprintf(name, sizeof name, "Incremtal %i", stepCount);
}

void CModIncremtalX::step() {
    // With 4 steps the values run 0.25, 0.5, 0.75, 0; 1 is not reached.
    counter = (counter + 1) % stepCount;
    value = static_cast<float>(counter) * stepSize;
}
