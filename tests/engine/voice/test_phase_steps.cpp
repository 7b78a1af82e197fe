// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/phase_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Serial {
    double phase;
    int steps;
    std::vector<float> phases;
};

Serial serialSteps(double phase, double increment, int limit) {
    Serial s{phase, 0, {}};
    while (s.steps < limit && s.phase < 1.0) {
        s.phases.push_back(static_cast<float>(s.phase));
        s.phase += increment;
        ++s.steps;
    }
    return s;
}

struct Case {
    const char* name;
    double phase;
    double increment;
    int limit;
};

// Segment lengths of every kind, from the start and from inside a segment, across binades and
// onto the end; increments that fall halfway between grid points or below half a grid step.
const Case kCases[] = {
    {"882 samples from 0", 0.0, 1.0 / 882.0, 1000},
    {"4410 samples from 0", 0.0, 1.0 / 4410.0, 5000},
    {"48000 samples, part of a block", 0.0, 1.0 / 48000.0, 256},
    {"48000 samples from inside", 0.3712, 1.0 / 48000.0, 40000},
    {"one sample", 0.0, 1.0, 4},
    {"three samples", 0.0, 1.0 / 3.0, 10},
    {"a time-scaled length", 0.001, 1.0 / (4410.0 * 1.37), 10000},
    {"up to the top of a binade", 0.5 - 7.0 / 1024.0, 1.0 / 1024.0, 20},
    {"exact powers of two", 0.25, 0x1p-12, 9000},
    {"increment halfway on the top binade's grid", 0.5, 0x1.8p-53, 50},
    {"increment halfway on a lower binade's grid", 0.3, 3.0 * 0x1p-55, 50},
    {"increment below half a grid step", 0.75, 0x1p-55, 30},
    {"tiny phase", 1e-300, 1.0 / 441.0, 500},
    {"no steps left", 0.2, 0.01, 0},
    {"already at the end", 1.0, 0.01, 10},
};

TEST(PhaseSteps, GivesTheSerialSumBitForBit) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Serial expected = serialSteps(c.phase, c.increment, c.limit);
        double phase = c.phase;
        std::vector<float> phases(static_cast<size_t>(c.limit) + 1, -1.0f);
        const int steps = stepPhase(phase, c.increment, c.limit, phases.data());
        ASSERT_EQ(steps, expected.steps);
        EXPECT_EQ(phase, expected.phase);
        for (int i = 0; i < steps; ++i)
            ASSERT_EQ(phases[i], expected.phases[i]) << "step " << i;
        // Without phases the same steps are taken.
        double skipped = c.phase;
        EXPECT_EQ(stepPhase(skipped, c.increment, c.limit), expected.steps);
        EXPECT_EQ(skipped, expected.phase);
    }
}

// Runs of many lengths, one after another, end where one long serial run ends.
TEST(PhaseSteps, RunsInPiecesEndWhereOneSerialRunEnds) {
    for (double length : {97.0, 1000.0, 12345.0, 96000.0 * 0.7}) {
        const double increment = 1.0 / length;
        const Serial expected = serialSteps(0.0, increment, 1 << 30);
        double phase = 0.0;
        int steps = 0;
        for (int piece = 1; phase < 1.0; piece = piece % 300 + 37)
            steps += stepPhase(phase, increment, piece);
        EXPECT_EQ(steps, expected.steps) << length;
        EXPECT_EQ(phase, expected.phase) << length;
    }
}

} // namespace
