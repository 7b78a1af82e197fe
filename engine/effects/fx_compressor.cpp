// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_compressor.h"

#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <iterator>

namespace {

using Nubra::kUnitDecibelGain;
using Nubra::kUnitMilliseconds;
using Nubra::kUnitOnOff;
using Nubra::kUnitRatio;

// +12 dB and -48 dB as linear factors.
constexpr float kPlus12Db = 3.981072f;
constexpr float kMinus48Db = 0.0039811f;
constexpr float kTimeSkew = 10.0f;

// clang-format off
constexpr FXParameterRow kCompressorRows[] = {
    {"#FX#kPad%iFX%iComprssorInputGain", "FX%i Compressor InputGain", "kPad%iFX%iCmpsrInGn", 0.0f, kPlus12Db, 1.0f, 1.0f, true, 0.0f, kUnitDecibelGain},
    {"#FX#kPad%iFX%iComprssorThreshold", "FX%i Compressor Threshold", "kPad%iFX%iCmpsrTrhsld", kMinus48Db, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitDecibelGain},
    {"#FX#kPad%iFX%iComprssorAttack", "FX%i Compressor Attack", "kPad%iFX%iCmpsrAtk", 0.0f, 125.0f, 25.0f, 25.0f, true, kTimeSkew, kUnitMilliseconds},
    {"#FX#kPad%iFX%iComprssorRelease", "FX%i Compressor Release", "kPad%iFX%iCmpsrRls", 24.0f, 500.0f, 90.0f, 90.0f, true, kTimeSkew, kUnitMilliseconds},
    {"#FX#kPad%iFX%iComprssorRatio", "FX%i Compressor Ratio", "kPad%iFX%iCmpsrRatio", 1.0f, 10.0f, 2.0f, 2.0f, true, 0.0f, kUnitRatio},
    {"#FX#kPad%iFX%iComprssorAutoGain", "FX%i Compressor AutoGain", "kPad%iFX%iCmpsrAuGn", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iComprssorOutputGain", "FX%i Compressor OutputGain", "kPad%iFX%iCmpsrOutGn", 0.0f, 8.0f, 1.0f, 1.0f, true, 0.0f, kUnitDecibelGain},
};
// clang-format on
static_assert(std::size(kCompressorRows) == CFXCompressor::kNumParameters);

// The function-local static is built once, on the first call, and lives until the program ends, so
// the reference handed to the base constructor stays valid for each compressor instance.
const std::vector<ParameterTableEntry>& compressorTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kCompressorRows);
    return table;
}

// The cast drops the fraction: at 44100 Hz, 2.5 ms is 110.25 samples and becomes 110. Both the
// core's delay and getLatency() go through here, so the reported latency matches the real one.
int32_t lookAheadSamples(float rate) {
    return static_cast<int32_t>(rate * CFXCompressor::kLookAheadMs * 0.001f);
}

} // namespace

// A failed exchange reloads seen with the current peak, so the loop ends either when value is
// stored or when a peak at least as high is already there. A NaN value fails the comparison and is
// never stored.
void raisePeak(std::atomic<float>& peak, float value) {
    float seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

CFXCompressor::CFXCompressor() : CDynamicsInsertFX(compressorTable()) {
    core.setBlockSize(kChunk);
    core.setLookAhead(lookAheadSamples(kDefaultSampleRate));
    core.setSampleRate(kDefaultSampleRate);
    buildParameters();
    getParameter(kRelease)->setValueToText(&CFXCompressor::formatRelease);
    setPadAndSlot(0, 0);
    applyPendingChanges();
}

void CFXCompressor::formatRelease(float value, char* text, int32_t size, bool appendUnit) {
    formatReleaseTime(value, kAutoReleaseBelowMs, appendUnit ? "%.2fms" : "%.2f", text, size);
}

// setLookAhead() comes with a rate change because the same 2.5 ms is a different number of
// samples. It reallocates the core's delay lines and resets its signal, so audio still held in
// them is dropped.
void CFXCompressor::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    core.setSampleRate(rate);
    core.setLookAhead(lookAheadSamples(rate));
}

// The work size never goes below kChunk, even for small or zero frames, so processDynamics() can
// always hand the core full chunks of 88.
void CFXCompressor::setBlockSize(int32_t frames) {
    CInsertFX::setBlockSize(frames);
    core.setBlockSize(std::max(frames, kChunk));
}

int32_t CFXCompressor::getLatency() {
    return lookAheadSamples(getSampleRate());
}

void CFXCompressor::applyParameter(int32_t index, float value) {
    switch (index) {
    case kInputGain:
        inputStage.setGainTarget(value);
        break;
    case kThreshold:
        core.setParameter(FXCompressor::kThreshold, value);
        break;
    case kAttack:
        core.setParameter(FXCompressor::kAttack, value);
        break;
    // One value drives two settings: 20 ms selects the program-dependent release, 90 ms the fixed
    // one. Auto release overwrites the core's release coefficients while it runs; setting the
    // release time again restores the fixed ones when it is switched off.
    case kRelease:
        core.setParameter(FXCompressor::kRelease, value);
        core.setAutoRelease(value < kAutoReleaseBelowMs);
        break;
    case kRatio:
        core.setParameter(FXCompressor::kRatio, value);
        break;
    case kAutoGain:
        core.setAutoGain(ValueForm::switchOn(value));
        break;
    case kOutputGain:
        outputStage.setGainTarget(value);
        break;
    default:
        break;
    }
}

// Reading and clearing happen in one exchange, so a peak raised by the audio thread in between is
// not lost. Both peaks are cleared even when a pointer is null.
void CFXCompressor::getMeterValues(float* left, float* right) {
    const float l = peakLeft.exchange(0.0f, std::memory_order_relaxed);
    const float r = peakRight.exchange(0.0f, std::memory_order_relaxed);
    if (left != nullptr) {
        *left = l;
    }
    if (right != nullptr) {
        *right = r;
    }
}

void CFXCompressor::processDynamics(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) {
    inputStage.processMetered(output, static_cast<unsigned>(frames));
    float l = 0.0f, r = 0.0f;
    inputStage.getPeaks(&l, &r);
    inputStage.resetPeaks();
    raisePeak(peakLeft, l);
    raisePeak(peakRight, r);
    // The dry signal the core mixes with is the untouched input.
    const int32_t chunk = std::min(kChunk, core.getWorkSize());
    // The core takes a limited number of samples per call, so a block is cut up: 200 frames run as
    // 88, 88 and 24. The chunk is at least 1, so the loop always advances.
    for (int32_t done = 0; done < frames; done += chunk) {
        const int32_t n = std::min(chunk, frames - done);
        core.process(output.left + done, output.right + done, input.left + done, input.right + done, n);
    }
}
