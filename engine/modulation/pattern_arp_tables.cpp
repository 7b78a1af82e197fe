// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_arp_tables.h"

#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Position matters as well as spelling: kArpSpeed32nd and kArpSpeed16th are indexes into this
// order, and kSpeedFactors runs parallel to it.
constexpr const char* kSpeedNames[kArpSpeedCount] = {
    "1/256",  "1/128",  "1/64",  "1/32",  "1/16",  "1/8",  "1/4",  "1/2",  "1/1",  //
    "1/256D", "1/128D", "1/64D", "1/32D", "1/16D", "1/8D", "1/4D", "1/2D", "1/1D", //
    "1/256T", "1/128T", "1/64T", "1/32T", "1/16T", "1/8T", "1/4T", "1/2T", "1/1T",
};
// The rows are straight, dotted (3/2 of the straight length) and triplet (2/3 of it): index 4 is
// 1/16, index 13 is 1/16 x 3/2 = 3/32 and index 22 is 1/16 x 2/3 = 1/24.
constexpr double kSpeedFactors[kArpSpeedCount] = {
    1.0 / 256, 1.0 / 128, 1.0 / 64,  1.0 / 32, 1.0 / 16, 1.0 / 8,  1.0 / 4, 1.0 / 2, 1.0,     //
    3.0 / 512, 3.0 / 256, 3.0 / 128, 3.0 / 64, 3.0 / 32, 3.0 / 16, 3.0 / 8, 3.0 / 4, 3.0 / 2, //
    1.0 / 384, 1.0 / 192, 1.0 / 96,  1.0 / 48, 1.0 / 24, 1.0 / 12, 1.0 / 6, 1.0 / 3, 2.0 / 3,
};
constexpr const char* kModeNames[kArpModeCount] = {"Up", "Down", "Alternate", "Alternate2", "Order", "Random", "Poly"};

// The shuffle delay at full shuffle, in steps of "1/32"; halved at "1/16".
constexpr double kShuffleSpan = 0.75;

int32_t findName(const char* const* names, int32_t count, const char* name) {
    if (name == nullptr)
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (std::strcmp(names[i], name) == 0)
            return i;
    }
    return -1;
}

int32_t valueIndex(float value, int32_t count) {
    return std::clamp(ValueForm::menuIndex(value), 0, count - 1);
}

void writeName(const char* name, char* text, int32_t size) {
    // A size of 0 or below must stop here, since the cast would turn a negative one into a huge
    // length; a name that is too long is cut and still terminated.
    if (text != nullptr && size > 0)
        std::snprintf(text, static_cast<size_t>(size), "%s", name);
}

} // namespace

const char* const* getArpSpeedNames() {
    return kSpeedNames;
}
int32_t getArpSpeedNameCount() {
    return kArpSpeedCount;
}
int32_t findArpSpeedIndex(const char* name) {
    return findName(kSpeedNames, kArpSpeedCount, name);
}
const char* getArpSpeedName(int32_t index) {
    return kSpeedNames[std::clamp(index, 0, kArpSpeedCount - 1)];
}
double getArpSpeedFactor(int32_t index) {
    // Clamping makes the -1 of a failed name search read entry 0, 1/256 of a bar, instead of
    // memory before the table.
    return kSpeedFactors[std::clamp(index, 0, kArpSpeedCount - 1)];
}

int32_t findArpModeIndex(const char* name) {
    return findName(kModeNames, kArpModeCount, name);
}
const char* getArpModeName(int32_t index) {
    return kModeNames[std::clamp(index, 0, kArpModeCount - 1)];
}

void formatArpSpeed(float value, char* text, int32_t size, bool) {
    writeName(kSpeedNames[valueIndex(value, kArpSpeedCount)], text, size);
}
void formatArpMode(float value, char* text, int32_t size, bool) {
    writeName(kModeNames[valueIndex(value, kArpModeCount)], text, size);
}

int32_t isArpShuffleStep(int32_t step, int32_t speedIndex) {
    if (step < 0)
        return 0;
    // Two steps make a sixteenth here, so steps 2, 6 and 10 open the second sixteenth of their
    // eighth; step 3 keeps its time.
    if (speedIndex == kArpSpeed32nd)
        return step % 4 == 2 ? 1 : 0;
    if (speedIndex == kArpSpeed16th)
        return step % 2 == 1 ? 1 : 0;
    return 0;
}

double arpShuffleOffset(int32_t speedIndex, float shuffle) {
    // Full shuffle gives 0.75 steps of 1/32 or 0.375 steps of 1/16, the same time. Other rates get
    // the unhalved value, so isArpShuffleStep has to decide whether it applies.
    const double amount = speedIndex == kArpSpeed16th ? shuffle * 0.5 : shuffle;
    return amount * kShuffleSpan;
}
