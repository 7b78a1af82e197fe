// SPDX-License-Identifier: GPL-3.0-or-later
// The sources and the target that every pad's matrix lists: the empty source and target that
// stand for "no choice", seven constant sources and one random source. All are static objects,
// shared by every pad and never deleted.
#pragma once

#include "engine/modulation/mod_interfaces.h"
#include "engine/modulation/mod_random.h"

#include <atomic>

// The empty source of a row: always 0.
// audio thread
class CNoSource final : public IModSource {
public:
    float advance(int) override { return 0.0f; }
    float getValue() override { return 0.0f; }

    static CNoSource* instance();
};

// The empty target of a row: ignores everything. Static, so a release must never free it.
// audio thread
class CNoTarget final : public IModTarget {
public:
    const char* getName() override { return "---"; }
    const char* getId() override { return "NOID"; }
    float get(int) override { return 0.0f; }
    void set(float, int) override {}
    void add(float, int) override {}
    void apply() override {}

    static CNoTarget* instance();
};

// One of the seven constant sources of the group "Math".
// audio thread
class CStaticValueSource final : public IModSource {
public:
    static constexpr int kCount = 7;

    CStaticValueSource(int index, float value) : index(index), value(value) {}

    float advance(int) override { return value; }
    float getValue() override { return value; }
    const char* getId() override;
    const char* getName() override;

    // index 0 to kCount - 1; null otherwise.
    static CStaticValueSource* instance(int index);

    const int index;
    const float value;
};

// The random source of the group "Math": one new draw per advance, whatever the sample count,
// in 2048 steps over [-1, 1023/1024]. Each pad's matrix owns one, so that what an instance draws
// depends on nothing outside it and a host's reset can start the sequence again.
// audio thread
class CRandomValueSource final : public IModSource {
public:
    static constexpr int kSteps = 2048;

    float advance(int numSamples) override;
    float getValue() override { return value.load(std::memory_order_relaxed); }
    const char* getId() override { return "gRandom"; }
    const char* getName() override { return "Random"; }

    // Restarts the draw sequence; the value stays until the next draw.
    void seed(uint32_t seed) { generator.seed(seed); }
    // No block running: back to where a new source starts.
    void restart() {
        generator.seed(CModRandomGenerator::kDefaultSeed);
        value.store(0.0f, std::memory_order_relaxed);
    }

private:
    CModRandomGenerator generator;
    std::atomic<float> value{0.0f};
};
