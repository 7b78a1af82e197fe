// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/aar_refx.h"

#include "dsp/reverb/reverb_32.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Longest decay for room types 0, 1 and 2, in that order: a decay of 20 set while the type is 1
// ends as 14.
constexpr float kDecayLimits[3] = {4.5f, 14.0f, 18.0f};
// The room size range. The two conversions in the table write its width, 43 - 2 = 41, as a
// literal, so a new bound here means changing both of them too.
constexpr float kSmallestRoom = 2.0f;
constexpr float kLargestRoom = 43.0f;
// Both bounds are inclusive: a low cut of exactly 20 and a high cut of exactly 19999 are still
// enabled, while 19.9 and 20000 switch their filter off.
constexpr float kLowCutOff = 20.0f;
constexpr float kHighCutOff = 19999.0f;

// Works on the decay the engine already holds, so it serves after a change of decay as well as of
// room type. It only ever lowers the value: going from type 2 to type 0 cuts 18 to 4.5, and going
// back does not restore it. Other types have no limit.
void limitDecay(CReverbBase& e) {
    const int type = e.getRoomType();
    if (type >= 0 && type <= 2) {
        e.setDecay(std::min(e.getDecay(), kDecayLimits[type]));
    }
}

// The engine takes both frequencies and both enables as pairs, so a caller changing one cut must
// pass the current value of the other.
void setCuts(CReverbBase& e, float low, float high) {
    e.setFilterFrequencies(low, high);
    e.setFilterEnables(low >= kLowCutOff, high <= kHighCutOff);
}

using Setter = void (*)(CReverbBase&, float);
using Getter = float (*)(CReverbBase&);

// One row per parameter, found by position: the rows of the table must stay in the order of
// IAAR_ReFx::Parameter. The lambdas capture nothing, which lets them convert to these plain
// function pointers.
struct ParameterAccess {
    Setter set;
    Getter get;
};

// clang-format off
constexpr ParameterAccess kAccess[IAAR_ReFx::kNumParameters] = {
    {[](CReverbBase& e, float v) { e.setDryLevel(v); }, [](CReverbBase& e) { return e.getDryLevel(); }},
    {[](CReverbBase& e, float v) { e.setWetLevel(v); }, [](CReverbBase& e) { return e.getWetLevel(); }},
    {[](CReverbBase& e, float v) { e.setDecay(v); limitDecay(e); }, [](CReverbBase& e) { return e.getDecay(); }},
    {[](CReverbBase& e, float v) { e.setPreDelay(v); }, [](CReverbBase& e) { return e.getPreDelay(); }},
    {[](CReverbBase& e, float v) { e.setDamping(v); }, [](CReverbBase& e) { return e.getDamping(); }},
    {[](CReverbBase& e, float v) {
         const float x = std::clamp(v, kSmallestRoom, kLargestRoom);
         // Size 2 gives 0, 22.5 gives about 0.44 and 43 gives 0.7. The getter undoes this with the
         // inverse exponent, 1.5, so the two formulas must change together.
         e.setSize(0.7f * std::pow((x - kSmallestRoom) / 41.0f, 2.0f / 3.0f));
     },
     [](CReverbBase& e) { return std::pow(e.getSize() / 0.7f, 1.5f) * 41.0f + kSmallestRoom; }},
    {[](CReverbBase& e, float v) { e.setModulation(v); }, [](CReverbBase& e) { return e.getModulation(); }},
    {[](CReverbBase& e, float v) {
         float low = 0.0f, high = 0.0f;
         // Fetches the pair first so that the high cut goes back unchanged.
         e.getFilterFrequencies(&low, &high);
         setCuts(e, v, high);
     },
     [](CReverbBase& e) {
         float low = 0.0f, high = 0.0f;
         bool lowOn = false, highOn = false;
         e.getFilterFrequencies(&low, &high);
         e.getFilterEnables(&lowOn, &highOn);
         // A disabled low cut reads as 20, whatever lower frequency was set.
         return lowOn ? low : 20.0f;
     }},
    {[](CReverbBase& e, float v) {
         float low = 0.0f, high = 0.0f;
         e.getFilterFrequencies(&low, &high);
         setCuts(e, low, v);
     },
     [](CReverbBase& e) {
         float low = 0.0f, high = 0.0f;
         bool lowOn = false, highOn = false;
         e.getFilterFrequencies(&low, &high);
         e.getFilterEnables(&lowOn, &highOn);
         // A disabled high cut reads as 20000, so a setting of 19999.5 comes back as 20000.
         return highOn ? high : 20000.0f;
     }},
    {[](CReverbBase& e, float v) {
         e.setRoomType(std::clamp(ValueForm::index(kAARoomTypeReading, v), 0, 2));
         // Must follow the type change, since the limit is looked up by the new type.
         limitDecay(e);
     },
     [](CReverbBase& e) {
         const int type = e.getRoomType();
         return type >= 0 && type <= 2 ? static_cast<float>(type) : 0.0f;
     }},
    {[](CReverbBase& e, float v) { e.setInternalRate(ValueForm::switchOnFromHalf(v) ? 1 : 0); },
     [](CReverbBase& e) { return e.getInternalRateMode() > 0 ? 1.0f : 0.0f; }},
};
// clang-format on

} // namespace

CAAR_ReFx::CAAR_ReFx(CReverbBase* engine) : engine(engine) {}

// The wrapper owns the engine, so a pointer or reference to it is invalid from here on.
CAAR_ReFx::~CAAR_ReFx() {
    delete engine;
}

void CAAR_ReFx::resume() {
    engine->reset();
}

void CAAR_ReFx::suspend() {
    engine->reset();
}

void CAAR_ReFx::setSampleRate(float rate) {
    engine->setSampleRate(rate);
}

void CAAR_ReFx::setBlockSize(int32_t frames) {
    engine->setMaxBlockSize(frames);
}

float CAAR_ReFx::getSampleRate() {
    return engine->getSampleRate();
}

int32_t CAAR_ReFx::getBlockSize() {
    return engine->getMaxBlockSize();
}

void CAAR_ReFx::run(AudioStereoBus& input, AudioStereoBus& output, int32_t frames, bool replace) {
    // Blocks above the engine's size run in pieces of it.
    const int32_t most = std::max(1, engine->getMaxBlockSize());
    // With 1200 frames and an engine size of 512 the pieces are 512, 512 and 176. The minimum step
    // of 1 keeps the loop advancing if the engine reports a size of 0.
    for (int32_t at = 0; at < frames; at += most) {
        // A mono input, with a null right channel, feeds its left channel to both sides. The
        // output needs both channels.
        float* in[2] = {input.left + at, input.right != nullptr ? input.right + at : input.left + at};
        float* out[2] = {output.left + at, output.right + at};
        engine->process(in, out, std::min(most, frames - at), replace);
    }
}

void CAAR_ReFx::process(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) {
    run(input, output, frames, false);
}

void CAAR_ReFx::processReplacing(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) {
    run(input, output, frames, true);
}

void CAAR_ReFx::setParameter(int32_t index, float value) {
    if (index >= 0 && index < kNumParameters) {
        kAccess[index].set(*engine, value);
    }
}

float CAAR_ReFx::getParameter(int32_t index) {
    return index >= 0 && index < kNumParameters ? kAccess[index].get(*engine) : 0.0f;
}

IAAR_ReFx* createReFx(float sampleRate, int32_t blockSize) {
    CReverbBase* engine = nullptr;
    if (createReverb32(&engine, sampleRate, blockSize, 1, 0) == 0 || engine == nullptr) {
        return nullptr;
    }
    // The nothrow form yields null instead of an exception, leaving the engine without an owner,
    // so it is deleted here.
    auto* wrapper = new (std::nothrow) CAAR_ReFx(engine);
    if (wrapper == nullptr) {
        delete engine;
    }
    return wrapper;
}

void destroyReFx(IAAR_ReFx* wrapper) {
    delete wrapper;
}
