// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_formatters.h"
#include "engine/parameters/tempo_sync_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using PlainHook = void (*)(float, char*, int32_t, bool);

// One row drives two tests: the full text, and the same text cut to a small buffer. The hook's
// name is kept for the failure message.
struct TextCase {
    const char* hook;
    PlainHook format;
    float value;
    const char* text;
};

// Expands to two initialisers, the name as a string and the function itself, so the two can't
// drift apart.
#define HOOK(f) #f, f

// The hooks treat odd input differently. formatEnvelopeMode clamps to its first or last entry,
// formatLoopMode writes an empty text out of range, and formatModEnvRetrigger writes "index
// error". Fractions differ too: 2.995 picks entry 3 of the loop modes, while 2.99 stays at entry 2
// of the LFO shapes. A retrigger time of 15.25 ms is 65.6 Hz, close to the C at 65.4 Hz, hence
// "near C".
const TextCase kTextCases[] = {
    {HOOK(formatEnvelopeMode), 0.0f, "Sustain Off"},
    {HOOK(formatEnvelopeMode), 1.0f, "Sustain On"},
    {HOOK(formatEnvelopeMode), 1.99f, "OneShot"},
    {HOOK(formatEnvelopeMode), -3.0f, "Sustain Off"},
    {HOOK(formatEnvelopeMode), 5.0f, "OneShot"},
    {HOOK(formatFilterType), 0.0f, "LP 6dB"},
    {HOOK(formatFilterType), 3.7f, "HP 6db"},
    {HOOK(formatFilterType), 8.0f, "BP 24db"},
    {HOOK(formatFilterType), 10.0f, "Notch 12db"},
    {HOOK(formatFilterType), 11.0f, "Notch 24dB"},
    {HOOK(formatFilterType), 12.0f, ""},
    {HOOK(formatFilterType), -1.5f, ""},
    {HOOK(formatLoopMode), 2.995f, "XFade"},
    {HOOK(formatLoopMode), 1.0f, "Reverse"},
    {HOOK(formatLoopMode), 2.0f, "PingPong"},
    {HOOK(formatLoopMode), 4.0f, ""},
    {HOOK(formatLoopMode), -0.5f, ""},
    {HOOK(formatRetriggerTime), 501.0f, "Off"},
    {HOOK(formatRetriggerTime), 500.0f, "500.00ms"},
    {HOOK(formatRetriggerTime), 15.25f, "near C"},
    {HOOK(formatRetriggerTime), 0.5f, "0.50ms"},
    {HOOK(formatModEnvRetrigger), 0.0f, "First Note"},
    {HOOK(formatModEnvRetrigger), 1.0f, "All Notes"},
    {HOOK(formatModEnvRetrigger), 2.0f, "First Note"},
    {HOOK(formatModEnvRetrigger), 3.0f, "index error"},
    {HOOK(formatModEnvRetrigger), -1.5f, "index error"},
    {HOOK(formatLFOShape), 2.99f, "Saw"}, // the LFOs drop the fraction
    {HOOK(formatLFOShape), 3.0f, "Dbl Sine"},
    {HOOK(formatLFOShape), 6.0f, "Random Tri"},
    {HOOK(formatLFOShape), 7.0f, ""},
    {HOOK(formatModMasterShape), 3.0f, "Ramp Up"},
    {HOOK(formatModMasterShape), 7.0f, "Random Tri"},
    {HOOK(formatModMasterShape), 8.0f, ""},
    {HOOK(formatLFOSyncRate), 25.0f, "1/16D"},
    {HOOK(formatLFOSyncRate), 0.0f, ""},
    {HOOK(formatLFOSyncRate), 2.99f, "4/1"},
    {HOOK(formatLFOSyncRate), 26.0f, "index error"},
    {HOOK(formatEmpty), 1.0f, ""},
    {HOOK(formatStopNote), 0.0f, "C 1"},
    {HOOK(formatStopNote), 12.0f, "C 2"},
    {HOOK(formatStopNote), 48.0f, "C 5"},
    {HOOK(formatStopNote), 1.0f, "C#1"},
    {HOOK(formatStopNote), 49.0f, "Off"},
    {HOOK(formatPanorama), -0.5f, "R50%"},
    {HOOK(formatPanorama), 0.25f, "A25%"},
    {HOOK(formatPanorama), 0.0f, "Off"},
    {HOOK(formatFilterEnvelope), 0.0f, "0.00%"},
    {HOOK(formatFilterEnvelope), -42.5f, "-42.50%"},
    {HOOK(formatPanKeytrack), 4.0f, "Off"},
    {HOOK(formatPanKeytrack), 0.0f, "-100%"},
    {HOOK(formatPanKeytrack), 8.0f, "100%"},
    {HOOK(formatPanKeytrack), 9.0f, ""},
    {HOOK(formatPortamentoMode), 1.5f, "Legato"},
    {HOOK(formatPortamentoMode), 0.4f, "Off"},
    {HOOK(formatPortamentoMode), 1.0f, "Poly"},
    {HOOK(formatPortamentoMode), 3.0f, "Legato"},
    {HOOK(formatPortamentoMode), 3.6f, ""},
};

#undef HOOK

} // namespace

TEST(PadParameterFormatters, WriteTheTextOfEachValue) {
    for (const TextCase& c : kTextCases) {
        char text[64];
        // The filler makes an empty text provable: a hook must write the terminator itself, since
        // the buffer holds no zero byte beforehand.
        std::memset(text, 'x', sizeof text);
        c.format(c.value, text, sizeof text, true);
        EXPECT_STREQ(text, c.text) << c.hook << "(" << c.value << ")";
    }
}

TEST(PadParameterFormatters, StayWithinTheBufferTheyAreGiven) {
    for (const TextCase& c : kTextCases) {
        char text[8];
        std::memset(text, 'x', sizeof text);
        // The hook is told of 4 bytes out of 8, which leaves the rest as a guard area. At most
        // three characters may appear, then the terminator, and byte 4 must still be the filler.
        c.format(c.value, text, 4, true);
        EXPECT_EQ(std::string(text, 4).find('\0') != std::string::npos, true) << c.hook;
        EXPECT_EQ(text[4], 'x') << c.hook;
        // strncmp stops at a terminator, so texts shorter than three characters are compared in
        // full.
        EXPECT_EQ(std::strncmp(text, c.text, 3), 0) << c.hook << "(" << c.value << ")";
        // The previous call overwrote the first byte, so the filler is put back before checking
        // that size 0 writes nothing. A null buffer must be ignored even when a size is given.
        text[0] = 'x';
        c.format(c.value, text, 0, true);
        c.format(c.value, nullptr, 16, true);
        EXPECT_EQ(text[0], 'x') << c.hook;
    }
}

TEST(PadParameterFormatters, OutlandishValuesPickNoEntry) {
    char text[32];
    // 1e30 doesn't fit an int32_t, and converting it would be undefined in C++, so a hook has to
    // bound the value before it turns it into an index.
    formatLFOShape(1e30f, text, sizeof text, false);
    EXPECT_STREQ(text, "");
    formatStopNote(-1e30f, text, sizeof text, false);
    // Notes count from "C 1" at 0 with 12 to the octave, so this text belongs to -36: low values
    // settle there instead of giving an empty text.
    EXPECT_STREQ(text, "C -2");
    formatLFOSyncRate(-1e30f, text, sizeof text, false);
    EXPECT_STREQ(text, "index error");
}

TEST(TempoSyncNames, NameEachIndexAndReadNamesBack) {
    EXPECT_STREQ(formatLFOSyncRateName(0), "");
    EXPECT_STREQ(formatLFOSyncRateName(1), "16/1");
    EXPECT_STREQ(formatLFOSyncRateName(12), "4/1T");
    EXPECT_STREQ(formatLFOSyncRateName(25), "1/16D");
    EXPECT_STREQ(formatLFOSyncRateName(26), "index error");
    EXPECT_STREQ(formatLFOSyncRateName(-1), "index error");
    // Index 0 has an empty name and must still read back as 0. Not found is -1 here, so the two
    // stay distinct.
    for (int32_t i = 0; i < kTempoSyncNameCount; ++i)
        EXPECT_EQ(parseLFOSyncRateName(formatLFOSyncRateName(i)), i);
    // Case doesn't matter when reading a name, unlike in the trance gate's name lookup.
    EXPECT_EQ(parseLFOSyncRateName("1/16d"), 25);
    EXPECT_EQ(parseLFOSyncRateName("1/3"), -1);
    EXPECT_EQ(parseLFOSyncRateName(nullptr), -1);
}

TEST(SkewedStepIndex, MapsTheRangeOntoOneBasedSteps) {
    struct Case {
        float value, minimum, maximum, skew;
        int32_t steps, step;
    };
    // The result is 1 plus the position in the range times the step count, so 23 steps reach 24 at
    // the maximum. Skew 0 is linear: 50 of 100 with 10 steps gives 0.5 * 10 + 1 = 6. A range of
    // zero width gives step 1 instead of dividing by zero.
    const Case cases[] = {
        {0.0f, 0.0f, 100.0f, 30.0f, 23, 1},
        {100.0f, 0.0f, 100.0f, 30.0f, 23, 24},
        {0.0f, 0.0f, 1000.0f, 8.0f, 11, 1},
        {1000.0f, 0.0f, 1000.0f, 8.0f, 11, 12},
        {50.0f, 0.0f, 100.0f, 0.0f, 10, 6},
        {5.0f, 3.0f, 3.0f, 1.0f, 10, 1},
        // a = 1/31 with skew 30 gives n = 0.5: the middle step.
        {100.0f / 31.0f, 0.0f, 100.0f, 30.0f, 22, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skewedStepIndex(c.value, c.minimum, c.maximum, c.skew, c.steps), c.step) << c.value;
}
