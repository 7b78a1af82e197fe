// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_limiter.h"

#include "framework/nubra/parameter_math.h"

#include <iterator>

namespace {

using Nubra::kUnitDecibelGain;
using Nubra::kUnitMilliseconds;

// 12 dB as a linear factor, 10^(12/20); the gain rows hold factors, so 1.0 is 0 dB.
constexpr float kPlus12Db = 3.981072f;
constexpr float kTimeSkew = 10.0f;

// clang-format off
constexpr FXParameterRow kLimiterRows[] = {
    {"#FX#kPad%iFX%iLimiterInputGain", "FX%i Limiter InputGain", "kPad%iFX%iLmtrInGn", 0.0f, kPlus12Db, 1.0f, 1.0f, true, 0.0f, kUnitDecibelGain},
    {"#FX#kPad%iFX%iLimiterRelease", "FX%i Limiter Release", "kPad%iFX%iLmtrRls", 0.9f, 1000.0f, 90.0f, 90.0f, true, kTimeSkew, kUnitMilliseconds},
    {"#FX#kPad%iFX%iLimiterOutputGain", "FX%i Limiter OutputGain", "kPad%iFX%iLmtrOutGn", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitDecibelGain},
};
// clang-format on
static_assert(std::size(kLimiterRows) == CFXLimiter::kNumParameters);

const std::vector<ParameterTableEntry>& limiterTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kLimiterRows);
    return table;
}

} // namespace

CFXLimiter::CFXLimiter() : CDynamicsInsertFX(limiterTable()) {
    // The core works out the look-ahead from the rate it holds at that moment, its initial 44100:
    // int(2.5 x 44.1 + 10) = 120 samples for window and delay.
    core.setBlockSize(kInitialDetectorSize);
    core.setLookAhead(kLookAheadMs);
    core.setSampleRate(kDefaultSampleRate);
    buildParameters();
    getParameter(kRelease)->setValueToText(&CFXLimiter::formatRelease);
}

void CFXLimiter::formatRelease(float value, char* text, int32_t size, bool) {
    // Uses the same 1 ms limit as the core, so display and sound change over at one value; the row
    // starts at 0.9 to make that range reachable.
    formatReleaseTime(value, FXLimiter::kAutoReleaseAtMs, "%.2f ms", text, size);
}

void CFXLimiter::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    core.setSampleRate(rate);
}

void CFXLimiter::setBlockSize(int32_t frames) {
    CInsertFX::setBlockSize(frames);
    // The core works in pieces of its detector's size, so a block of the announced size passes in
    // one piece.
    core.setBlockSize(frames + 1);
}

void CFXLimiter::applyParameter(int32_t index, float value) {
    switch (index) {
    case kInputGain:
        inputStage.setGainTarget(value);
        break;
    case kRelease:
        core.setParameter(FXLimiter::kRelease, value);
        break;
    case kOutputGain:
        outputStage.setGainTarget(value);
        break;
    default:
        break;
    }
}

// Works in place: output must already hold the signal on entry. The input gain runs first so that
// the peaks it raises are still limited; outputStage is not run here.
void CFXLimiter::processDynamics(AudioStereoBus&, AudioStereoBus& output, int32_t frames) {
    inputStage.process(output, static_cast<unsigned>(frames));
    core.process(output.left, output.right, frames);
}
