// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_builtins.h"

namespace {

struct StaticSourceRow {
    const char* id;
    const char* name;
    float value;
};

// Row order matters: instance builds source i with the value of row i, and getId and getName read
// the same row again through the index stored in the source.
constexpr StaticSourceRow kStaticSources[CStaticValueSource::kCount] = {
    {"gStatic", "Static 100", 1.0f},     {"gStatic50", "Static 50", 0.5f}, {"gStatic25", "Static 25", 0.25f},
    {"gStatic10", "Static 10", 0.1f},    {"gStatic5", "Static 5", 0.05f},  {"gStatic1", "Static 1", 0.01f},
    {"gStatic01", "Static 0.1", 0.001f},
};

} // namespace

CNoSource* CNoSource::instance() {
    static CNoSource source;
    return &source;
}

CNoTarget* CNoTarget::instance() {
    static CNoTarget target;
    return &target;
}

const char* CStaticValueSource::getId() {
    return kStaticSources[index].id;
}

const char* CStaticValueSource::getName() {
    return kStaticSources[index].name;
}

CStaticValueSource* CStaticValueSource::instance(int index) {
    // All seven objects are built together on the first call, even when that call passes a bad
    // index, and later calls return pointers to the same objects.
    static CStaticValueSource sources[kCount] = {
        {0, kStaticSources[0].value}, {1, kStaticSources[1].value}, {2, kStaticSources[2].value},
        {3, kStaticSources[3].value}, {4, kStaticSources[4].value}, {5, kStaticSources[5].value},
        {6, kStaticSources[6].value},
    };
    if (index < 0 || index >= kCount) {
        return nullptr;
    }
    return &sources[index];
}

float CRandomValueSource::advance(int) {
    // With r from 0 to 2047 the division spreads the steps 1/1024 apart: 0 gives -1, 1024 gives 0,
    // 1536 gives 0.5 and 2047 gives 1023/1024, so +1 is not reached.
    const int r = generator.next() % kSteps;
    const float drawn = static_cast<float>(r) / 1024.0f - 1.0f;
    value.store(drawn, std::memory_order_relaxed);
    return drawn;
}
