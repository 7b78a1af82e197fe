// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_gated_reverb.h"

#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace Nubra;

constexpr float kCoreRate = CFXReverbCore::kRate;
constexpr double kDelayShare = 0.9;
constexpr double kFallbackMs = 100.0;

// clang-format off
constexpr FXParameterRow kGatedRows[] = {
    {"#FX#kPad%iFX%iGatedRevTime", "FX%i Gated Rev.Time", "kPad%iFX%iGatdRevTime", 0.0f, 11.0f, 2.0f, 2.0f, true, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iReverbDamp", "FX%i Gated Rev.Damp", "kPad%iFX%iGatdRevDamp", 0.0f, 1.0f, 0.01f, 0.01f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iHPFilter", "FX%i Gated Rev.Color", "kPad%iFX%iGatdRevDamp", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbMix", "FX%i Gated RevMix", "kPad%iFX%iGatdRevMix", 0.0f, 1.0f, 0.3f, 0.3f, true, 0.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kGatedRows) == CFXGatedReverb::kNumParameters);

struct Division {
    const char* name;
    double beats;
};
// Lengths in quarter notes: dotted ones are 1.5 times the plain length, triplets two thirds of it.
// The Time parameter is an index into this table, so reordering it would change what saved
// settings play; the default of 2 is 1/8.
constexpr Division kDivisions[CFXGatedReverb::kNumDivisions] = {
    {"1/32", 1.0 / 8},        {"1/16", 1.0 / 4},        {"1/8", 1.0 / 2},        {"1/4", 1.0},
    {"1/32D", 1.5 / 8},       {"1/16D", 1.5 / 4},       {"1/8D", 1.5 / 2},       {"1/4D", 1.5},
    {"1/32T", 2.0 / 3.0 / 8}, {"1/16T", 2.0 / 3.0 / 4}, {"1/8T", 2.0 / 3.0 / 2}, {"1/4T", 2.0 / 3.0},
};

// How the effect reads its time menu; the property's text and menu read it so.
constexpr ValueForm::Reading kTimeReading = ValueForm::Reading::kTruncated;

const std::vector<ParameterTableEntry>& gatedTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kGatedRows);
    return table;
}

} // namespace

// Reads the value just as applyParameter does, so the text names the division that is played. An
// index outside the table still writes an empty, terminated string.
void CFXGatedReverb::formatGatedTime(float value, char* text, int32_t size, bool) {
    if (text == nullptr || size <= 0) {
        return;
    }
    const int32_t index = ValueForm::index(kTimeReading, value);
    const bool inside = index >= 0 && index < kNumDivisions;
    std::snprintf(text, size_t(size), "%s", inside ? kDivisions[index].name : "");
}

// An eighth at 120 BPM is 60000 / 120 * 0.5 = 250 ms. The tempo test keeps the division away from
// zero.
double CFXGatedReverb::divisionLengthMs(int32_t index, double bpm) {
    if (index < 0 || index >= kNumDivisions) {
        return kFallbackMs;
    }
    return 60000.0 / (bpm > 0.0 ? bpm : 1.0) * kDivisions[index].beats;
}

CFXGatedReverb::CFXGatedReverb() : CFXReverbFrame(gatedTable()) {
    work.allocate(getBlockSize() + 1);
    workFrames = getBlockSize() + 1;
    core.setDry(0.0f);
    core.setWet(1.0f);
    core.setWidth(1.0f);
    core.setRoomSize(-0.2f);
    core.setModDepth(0.0f);
    core.reset();
    buildParameters();
    if (Nubra::ParameterProperty* p = getParameter(kTime)) {
        p->setValueToText(&CFXGatedReverb::formatGatedTime);
        p->setValueReading(kTimeReading);
    }
    setPadAndSlot(0, 0);
    applyPending();
    // applyPending sets the time only if a setting was marked, so it is set here in either case.
    updateTime();
    resampler.reset();
}

// The ratio must be known before setBlockSize, which sizes the work bus from it. A rate of 0 or
// below counts as ratio 1.
void CFXGatedReverb::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    rateRatio = rate > 0.0f ? kCoreRate / rate : 1.0f;
    setBlockSize(getBlockSize());
}

// At 22.05 kHz the ratio is 2, so 512 frames need 1025 samples; at 48 kHz the block size plus one
// is enough. A size below 1 counts as 1.
void CFXGatedReverb::setBlockSize(int32_t frames) {
    const int32_t n = std::max(1, frames);
    CInsertFX::setBlockSize(n);
    // Below 44.1 kHz the core makes more samples than the block has frames.
    workFrames = (rateRatio > 1.0f ? static_cast<int32_t>(static_cast<float>(n) * rateRatio) : n) + 1;
    work.allocate(workFrames);
}

// The base class goes first, since updateTime reads the tempo it keeps.
void CFXGatedReverb::setTempo(float bpm) {
    CInsertFX::setTempo(bpm);
    updateTime();
}

// Counted at 44.1 kHz whatever the host rate, because the delay runs inside the core. An eighth at
// 120 BPM gives 250 * 0.9 = 225 ms, or 9922 samples. The upper limit keeps the conversion to
// int32_t in range at extremely low tempos.
void CFXGatedReverb::updateTime() {
    const double ms = divisionLengthMs(division.load(std::memory_order_relaxed), tempo);
    const double samples = std::min(ms * kDelayShare * 44100.0 * 0.001, double(INT32_MAX) - 1000.0);
    core.setPreDelay(static_cast<int32_t>(samples));
}

void CFXGatedReverb::reset() {
    clearTail();
    CFXReverbFrame::reset();
}

void CFXGatedReverb::clearSignal() {
    core.reset();
    clearTail();
}

// Stores the value first and marks the settings last, so the thread that takes the mark finds the
// new value. An unknown index returns without marking anything.
void CFXGatedReverb::applyParameter(int32_t index, float v) {
    switch (index) {
    case kTime:
        division.store(ValueForm::index(kTimeReading, v), std::memory_order_relaxed);
        break;
    case kDamp:
        dampSetting.store(2.4f * v, std::memory_order_relaxed);
        break;
    case kColor:
        colorSetting.store(v, std::memory_order_relaxed);
        break;
    case kMix:
        storeMix(v);
        break;
    default:
        return;
    }
    markSettingsDirty();
}

// Passes edits on to the core together; without a mark it costs no more than the test.
void CFXGatedReverb::applyPending() {
    if (!takeSettings()) {
        return;
    }
    sendToneAndMix();
    updateTime();
}

void CFXGatedReverb::processChunk(AudioStereoBus& input, AudioStereoBus& output, int32_t offset, int32_t frames) {
    AudioStereoBus in, out;
    in.attach(input.left + offset, input.right + offset, frames);
    out.attach(output.left + offset, output.right + offset, frames);
    // At the core's own rate the resampler is left out and frames map one to one.
    if (getSampleRate() == kCoreRate) {
        std::memcpy(work.left, in.left, sizeof(float) * size_t(frames));
        std::memcpy(work.right, in.right, sizeof(float) * size_t(frames));
        core.process(work.left, work.right, out.left, out.right, frames);
        return;
    }
    // 512 frames at 48 kHz become 470 core samples. The clamp gives very short chunks at least one
    // sample and keeps long ones inside the work bus.
    const int32_t m = std::clamp(static_cast<int32_t>(static_cast<float>(frames) * rateRatio), 1, workFrames);
    resampler.process(in, frames, work, m);
    // The core works in place in the work bus, which holds m frames at any rate.
    core.process(work.left, work.right, work.left, work.right, m);
    // The same two counts in reverse bring the m core samples back to exactly the frames of this
    // chunk.
    resampler.process(work, m, out, frames);
}

// The pre-delay is worked out again only when the tempo differs from the last one, not in each
// block.
void CFXGatedReverb::beginBlock(const FXTransport& transport) {
    if (transport.tempo != tempo) {
        setTempo(transport.tempo);
    }
}
