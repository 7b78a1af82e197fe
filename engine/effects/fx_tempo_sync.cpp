// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_tempo_sync.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Both tables are read with division % 10, so a name and its bar fraction must sit at the same
// position; division / 10 picks the suffix or the factor of the group.
constexpr const char* kBaseNames[10] = {"1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "4/1", "8/1", "16/1", "32/1"};
constexpr double kBarFractions[10] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16, 32};

double barLengthMs(double bpm) {
    // Four beats of 60000 ms at 1 BPM make 240000, so 120 BPM gives a 2000 ms bar. A NaN tempo
    // fails the comparison too and becomes 1.
    return 240000.0 / (bpm > 0.0 ? bpm : 1.0);
}

int32_t clampDivision(int32_t division) {
    return std::clamp(division, 0, kNumSyncDivisions - 1);
}

} // namespace

void buildSyncDivisionNames(SyncDivisionNames& names) {
    static constexpr const char* kSuffixes[3] = {"", "D", "T"};
    for (int32_t i = 0; i < kNumSyncDivisions; ++i) {
        // Index 13 gives "1/2" and "D", so "1/2D".
        std::snprintf(names[i], kSyncDivisionNameLength, "%s%s", kBaseNames[i % 10], kSuffixes[i / 10]);
    }
}

double syncDivisionLengthMs(int32_t division, double bpm) {
    const int32_t x = clampDivision(division);
    static constexpr double kGroupFactors[3] = {1.0, 1.5, 2.0 / 3.0};
    // Division 12 at 120 BPM is 2000 * 1/4 * 1.5 = 750 ms.
    return barLengthMs(bpm) * kBarFractions[x % 10] * kGroupFactors[x / 10];
}

double syncRateHz(int32_t division, double bpm, double sampleRate) {
    const double samples = syncDivisionLengthMs(division, bpm) * sampleRate * 0.001;
    // The fraction of a sample is dropped before dividing, so the rate matches a whole-sample
    // period: 5088.46 samples at 44100 Hz become 5088, about 8.667 Hz.
    const double period = std::max(1.0, static_cast<double>(static_cast<int64_t>(samples)));
    return sampleRate / period;
}

int64_t syncPeriodSamples(int32_t division, double bpm, double sampleRate) {
    const double fraction = division >= 0 && division < 10 ? kBarFractions[division] : 1.0;
    const double samples = barLengthMs(bpm) * fraction * sampleRate * 0.001;
    return std::max<int64_t>(1, static_cast<int64_t>(samples));
}

void formatDegrees(float value, char* text, int32_t size, bool appendUnit) {
    if (text == nullptr || size <= 0) {
        return;
    }
    // The degree sign takes two bytes in UTF-8, which count towards size.
    std::snprintf(text, static_cast<size_t>(size), appendUnit ? "%.1f\xC2\xB0" : "%.1f", static_cast<double>(value));
}

void formatSyncDivisionName(const SyncDivisionNames& names, float value, char* text, int32_t size) {
    if (text == nullptr || size <= 0) {
        return;
    }
    const int32_t index = clampDivision(ValueForm::index(kSyncDivisionReading, value));
    std::snprintf(text, static_cast<size_t>(size), "%s", names[index]);
}
