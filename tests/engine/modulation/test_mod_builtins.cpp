// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_builtins.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Pins down the built-in sources and the empty target: fixed values, ids and names, and the
// behaviour that rows rely on when nothing is chosen. The static and empty ones are shared objects
// fetched through instance(), so the tests must not assume they are the only users. The random
// source is made by its test and seeded, which makes its draws predictable.
TEST(ModBuiltins, StaticSourcesFollowTheirTable) {
    struct Row {
        const char* id;
        const char* name;
        float value;
    };
    const Row rows[] = {
        {"gStatic", "Static 100", 1.0f},     {"gStatic50", "Static 50", 0.5f}, {"gStatic25", "Static 25", 0.25f},
        {"gStatic10", "Static 10", 0.1f},    {"gStatic5", "Static 5", 0.05f},  {"gStatic1", "Static 1", 0.01f},
        {"gStatic01", "Static 0.1", 0.001f},
    };
    // rows is indexed by the same counter, so it needs an entry for each index below kCount.
    for (int i = 0; i < CStaticValueSource::kCount; ++i) {
        CStaticValueSource* source = CStaticValueSource::instance(i);
        ASSERT_NE(source, nullptr);
        EXPECT_STREQ(source->getId(), rows[i].id);
        EXPECT_STREQ(source->getName(), rows[i].name);
        EXPECT_EQ(source->advance(1000), rows[i].value);
        EXPECT_EQ(source->getValue(), rows[i].value);
        EXPECT_EQ(source->getChannel(), 0);
    }
    EXPECT_EQ(CStaticValueSource::instance(7), nullptr);
    EXPECT_EQ(CStaticValueSource::instance(-1), nullptr);
}

TEST(ModBuiltins, EmptySourceAndTargetAreNoidAndInert) {
    EXPECT_STREQ(CNoSource::instance()->getId(), "NOID");
    EXPECT_STREQ(CNoSource::instance()->getName(), "---");
    EXPECT_EQ(CNoSource::instance()->advance(64), 0.0f);
    CNoTarget* target = CNoTarget::instance();
    EXPECT_STREQ(target->getId(), "NOID");
    EXPECT_STREQ(target->getName(), "---");
    // The empty target discards what it is given: after adding 0.7 it still reads 0, so rows
    // sharing it cannot influence each other.
    target->add(0.7f, 0);
    target->apply();
    EXPECT_EQ(target->get(0), 0.0f);
    // Compared with a count taken beforehand, because others may hold references to the shared
    // object.
    const int before = target->getRefCount();
    for (int i = 0; i < 1000; ++i) {
        target->addRef();
        target->release();
    }
    EXPECT_EQ(target->getRefCount(), before);
}

TEST(ModBuiltins, RandomSourceDrawsOncePerAdvanceInItsRange) {
    auto source = std::make_unique<CRandomValueSource>();
    EXPECT_STREQ(source->getId(), "gRandom");
    EXPECT_STREQ(source->getName(), "Random");
    source->seed(1);
    // A draw r maps to (r % 2048) / 1024 - 1: 41 gives about -0.960, and 18467 leaves 35, about
    // -0.966.
    EXPECT_FLOAT_EQ(source->advance(512), 41.0f / 1024.0f - 1.0f);
    EXPECT_FLOAT_EQ(source->advance(0), (18467 % 2048) / 1024.0f - 1.0f) << "a draw whatever the count";
    std::set<float> seen;
    for (int i = 0; i < 20000; ++i) {
        const float value = source->advance(1);
        ASSERT_GE(value, -1.0f);
        // The top step is 2047 / 1024 - 1 = 1023 / 1024, so +1 itself is not reached.
        ASSERT_LE(value, 1023.0f / 1024.0f);
        ASSERT_EQ(source->getValue(), value);
        seen.insert(value);
    }
    // 20000 draws are nearly ten per step, and the fixed seed gives the same sequence on each run.
    EXPECT_EQ(seen.size(), 2048u) << "all 2048 steps occur";
}

} // namespace
