// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/trance_gate_tables.h"

#include "framework/nubra/parameter_value_forms.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps the gate's speeds, delays and fades as pairs of parallel tables, one of names and one of
// bar fractions, joined by a shared index. A name taken from a file becomes an index through the
// find functions, and the factor getters turn that index into a length. The format functions go
// from a parameter value to an index and then to display text. Lookups and factor getters fall
// back to a valid entry, while the speed and delay texts go empty outside their tables. The tables
// are constant, so nothing here depends on call order.
constexpr const char* kSpeedNames[kTGSpeedCount] = {
    "1/128",  "1/64",  "1/32",  "1/16",  "1/8",  "1/4",  "1/2",  "1/1",  //
    "1/128T", "1/64T", "1/32T", "1/16T", "1/8T", "1/4T", "1/2T", "1/1T", //
    "1/128D", "1/64D", "1/32D", "1/16D", "1/8D", "1/4D", "1/2D", "1/1D",
};
// Must stay in step with kSpeedNames: eight straight values, then the same eight as triplets
// (times 2/3), then dotted (times 3/2). Index 12 is "1/8T", 1/8 x 2/3 = 1/12; index 19 is "1/16D",
// 1/16 x 3/2 = 3/32.
constexpr double kSpeedFactors[kTGSpeedCount] = {
    1.0 / 128, 1.0 / 64,  1.0 / 32, 1.0 / 16, 1.0 / 8,  1.0 / 4, 1.0 / 2, 1.0,     //
    1.0 / 192, 1.0 / 96,  1.0 / 48, 1.0 / 24, 1.0 / 12, 1.0 / 6, 1.0 / 3, 2.0 / 3, //
    3.0 / 256, 3.0 / 128, 3.0 / 64, 3.0 / 32, 3.0 / 16, 3.0 / 8, 3.0 / 4, 3.0 / 2,
};

constexpr const char* kDelayNames[kTGDelayCount] = {"Off", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "3/1", "4/1"};
constexpr double kDelayFactors[kTGDelayCount] = {0.0, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 3.0, 4.0};

constexpr const char* kFadeNames[kTGFadeCount] = {
    "Off",                                                          //
    "1/16",  "1/8",  "1/4",  "1/2",  "1/1",  "2/1",  "3/1",  "4/1", //
    "-1/16", "-1/8", "-1/4", "-1/2", "-1/1", "-2/1", "-3/1", "-4/1",
};
// The sign carries the direction: positive lengths are fade-ins, negative ones fade-outs, and 0 is
// no fade.
constexpr double kFadeFactors[kTGFadeCount] = {
    0.0,                                                 //
    0.0625,  0.125,  0.25,  0.5,  1.0,  2.0,  3.0,  4.0, //
    -0.0625, -0.125, -0.25, -0.5, -1.0, -2.0, -3.0, -4.0,
};
// Index of "-1/16", the first fade-out. formatTGFade relies on the names from here on starting
// with a minus sign.
constexpr int32_t kFirstFadeOut = 9;

// Linear search. The fallback 0 is also the index of the first entry, so a caller can't tell an
// unknown speed from "1/128", or an unknown delay or fade from "Off".
int32_t findName(const char* const* names, int32_t count, const char* name) {
    if (name == nullptr)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (std::strcmp(names[i], name) == 0)
            return i;
    }
    return 0;
}

int32_t clampIndex(int32_t index, int32_t count) {
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}

// The format must hold exactly one %s. A text longer than size - 1 characters is cut and still
// terminated.
void writeText(char* text, int32_t size, const char* format, const char* name) {
    if (text == nullptr || size <= 0)
        return;
    std::snprintf(text, static_cast<size_t>(size), format, name);
}

void writeName(const char* const* names, int32_t count, float value, char* text, int32_t size) {
    // The gate takes its menus by this index (the voice handler's dispatch).
    const int32_t index = ValueForm::menuIndex(value);
    // No clamping here, unlike the factor getters: speed index 24 shows an empty text while
    // getTGSpeedFactor(24) gives the last entry, 3/2.
    writeText(text, size, "%s", index >= 0 && index < count ? names[index] : "");
}

} // namespace

const char* const* getTGSpeedNames() {
    return kSpeedNames;
}
const char* const* getTGDelayNames() {
    return kDelayNames;
}
int32_t getTGDelayNameCount() {
    return kTGDelayCount;
}
const char* const* getTGFadeNames() {
    return kFadeNames;
}
int32_t getTGFadeNameCount() {
    return kTGFadeCount;
}

int32_t findTGSpeedIndex(const char* name) {
    return findName(kSpeedNames, kTGSpeedCount, name);
}
int32_t findTGDelayIndex(const char* name) {
    return findName(kDelayNames, kTGDelayCount, name);
}
int32_t findTGFadeIndex(const char* name) {
    return findName(kFadeNames, kTGFadeCount, name);
}

double getTGSpeedFactor(int32_t index) {
    return kSpeedFactors[clampIndex(index, kTGSpeedCount)];
}
double getTGDelayFactor(int32_t index) {
    return kDelayFactors[clampIndex(index, kTGDelayCount)];
}
double getTGFadeFactor(int32_t index) {
    return kFadeFactors[clampIndex(index, kTGFadeCount)];
}

void formatTGSpeed(float value, char* text, int32_t size, bool) {
    writeName(kSpeedNames, kTGSpeedCount, value, text, size);
}

void formatTGMode(float value, char* text, int32_t size, bool) {
    writeText(text, size, "%s", ValueForm::switchOn(value) ? "Stereo" : "Mono");
}

void formatTGDelay(float value, char* text, int32_t size, bool) {
    writeName(kDelayNames, kTGDelayCount, value, text, size);
}

void formatTGFade(float value, char* text, int32_t size, bool) {
    const int32_t whole = ValueForm::menuIndex(value);
    if (whole < 0) {
        // A negative index has no name; the modulo would point before the table.
        writeText(text, size, "%s", "");
        return;
    }
    // Indexes past the table wrap round: 17 reads "Off" and 18 reads "in 1/16". For fade-outs the
    // + 1 below skips the minus sign, so index 9, "-1/16", reads "out 1/16".
    const int32_t index = whole % kTGFadeCount;
    if (index == 0)
        writeText(text, size, "%s", kFadeNames[0]);
    else if (index < kFirstFadeOut)
        writeText(text, size, "in %s", kFadeNames[index]);
    else
        writeText(text, size, "out %s", kFadeNames[index] + 1);
}

void formatPercent2(float value, char* text, int32_t size, bool) {
    if (text == nullptr || size <= 0)
        return;
    std::snprintf(text, static_cast<size_t>(size), "%.2f%%", static_cast<double>(value) * 100.0);
}

int32_t isTGShuffleStep(int32_t step, int32_t speedIndex) {
    if (step < 0)
        return 0;
    // Both speeds mark the same moments in the bar: step 2 of the 1/32 grid starts at 2/32, which
    // is where step 1 of the 1/16 grid starts.
    if (speedIndex == kTGSpeed32nd)
        return step % 4 == 2 ? 1 : 0;
    if (speedIndex == kTGSpeed16th)
        return step % 2 == 1 ? 1 : 0;
    return 0;
}
