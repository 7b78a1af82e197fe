// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_aa_reverb.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "engine/effects/fx_aa_engine_mix.h"
#include "framework/nubra/parameter_math.h"

namespace {

using namespace Nubra;

// Maps the reverb's knobs onto the engine and feeds it audio. Edits and modulation arrive in
// applyParameter, which converts the value and sends it on at once through withEngine, so process
// has no pending edits to collect. process lifts the input slightly off zero and hands the block
// to runEngine. Without an engine, edits do nothing and the audio passes through.
constexpr float kShortestDecay = 0.2f;
constexpr float kLongestDecay = 14.0f;
// Keeps decaying values inside the engine from sinking into slow denormal floats when the input is
// silent; at about -380 dB it is inaudible.
constexpr float kDenormalOffset = 1e-19f;

// clang-format off
constexpr FXParameterRow kAAReverbRows[] = {
    {"#FX#kPad%iFX%iReverbMix", "FX%i Revb. Mix", "kPad%iFX%iRevMix", 0.0f, 1.0f, 0.2f, 0.2f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbDCy", "FX%i Reverb Decay", "kPad%iFX%iRevTime", 0.0f, 1.0f, 0.8f, 0.8f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRev.PreDLy", "FX%i Revb. PreDelay", "kPad%iFX%iPreDly", 0.0f, 1000.0f, 0.8f, 0.8f, true, 8.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iReverbDamp", "FX%i Revb. Damp", "kPad%iFX%iRevDamp", 0.0f, 1.0f, 0.5f, 0.5f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbModD", "FX%i Revb. Mod", "kPad%iFX%iRevMod", 0.0f, 1.0f, 0.3f, 0.3f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbLowEQ", "FX%i Revb. Low EQ", "kPad%iFX%iRevMod", 5.0f, 10000.0f, 5.0f, 5.0f, true, 10.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbHighEQ", "FX%i Revb. High EQ", "kPad%iFX%iRevMod", 200.0f, 22050.0f, 16000.0f, 16000.0f, true, 10.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbRoomType", "FX%i Revb. Type", "kPad%iFX%iRevMod", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, kUnitInteger},
};
// clang-format on
static_assert(std::size(kAAReverbRows) == CFXAA_Reverb::kNumParameters);

const std::vector<ParameterTableEntry>& aaReverbTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kAAReverbRows);
    return table;
}

} // namespace

CFXAA_Reverb::CFXAA_Reverb() : CFXAA_Reverb(createReFx(kEngineRate, kEngineBlock)) {}

CFXAA_Reverb::CFXAA_Reverb(IAAR_ReFx* engine) : CAAEngineEffect(aaReverbTable(), engine) {
    // Room size has no case in applyParameter, so the effect itself never changes this value
    // again.
    withEngine([](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kRoomSize, 42.0f); });
    buildParameters();
    getParameter(kType)->setValueReading(kAARoomTypeReading);
    setPadAndSlot(0, 0);
}

void CFXAA_Reverb::applyParameter(int32_t index, float v) {
    switch (index) {
    case kMix:
        withEngine([v](IAAR_ReFx& e) { sendEngineMix(e, v, 1.0f); });
        break;
    case kDecay:
        withEngine([v](IAAR_ReFx& e) {
            // The square gives finer control of short decays: v = 0 gives 0.2 s, 0.5 gives 0.2 +
            // 13.8 * 0.25 = 3.65 s, and 1 gives 14 s.
            e.setParameter(IAAR_ReFx::kDecay, kShortestDecay + (kLongestDecay - kShortestDecay) * v * v);
        });
        break;
    case kPreDelay:
        withEngine([v](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kPreDelay, v); });
        break;
    case kDamp: {
        // Keeps d within 0.4 to 0.95, so the damping sent runs from about 2560 at v = 0 through
        // 7290 at 0.5 to 14441 at 1 and never reaches zero.
        const float d = 0.55f * v + 0.4f;
        withEngine([d](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kDamping, 16001.0f * d * d); });
        break;
    }
    case kMod:
        withEngine([v](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kModulation, v); });
        break;
    case kLowEq:
        withEngine([v](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kLowCut, v); });
        break;
    case kHighEq:
        withEngine([v](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kHighCut, v); });
        break;
    case kType: {
        // The type follows its control only, not its modulation.
        const float type = controlValue(index);
        withEngine([type](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kRoomType, type); });
        break;
    }
    default:
        break;
    }
}

void CFXAA_Reverb::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    // runEngine also handles a null engine, but testing here keeps the offset below from being
    // written into an input that is only passed through.
    if (isBypassed() || engine == nullptr) {
        passThrough(input, output, frames);
        return;
    }
    // This changes the caller's input bus in place, so later readers of that bus see the offset
    // too.
    for (int32_t i = 0; i < frames; ++i) {
        input.left[i] += kDenormalOffset;
        input.right[i] += kDenormalOffset;
    }
    runEngine(input, output, frames);
}
