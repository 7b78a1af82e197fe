// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_reverb.h"

#include "framework/nubra/parameter_math.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace Nubra;

// Runs the stereo reverb core at its own fixed rate inside a host that may run at another. An edit
// only converts its value and stores it in an atomic; applyPending later hands the whole set to
// the core. Each piece of a block then passes through processChunk: the down converters fill work,
// the core turns work into wet, and the up converters bring wet back to the host rate. Buffer
// sizes depend on both host rate and block size, so a change of either ends in setBlockSize, which
// resizes everything and clears the signal.
constexpr int32_t kInitialBlockSize = 1024;

// clang-format off
constexpr FXParameterRow kReverbRows[] = {
    {"#FX#kPad%iFX%iReverbTime", "FX%i Revb. Time", "kPad%iFX%iRevTime", 0.0f, 1.0f, 0.8f, 0.8f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRev.PreDly", "FX%i Revb. PreDelay", "kPad%iFX%iPreDly", 0.0f, 100.0f, 0.8f, 0.8f, true, 0.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iReverbDamp", "FX%i Revb. Damp", "kPad%iFX%iRevDamp", 0.0f, 1.0f, 0.6f, 0.6f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbLPF", "FX%i Revb. Color", "kPad%iFX%iRevColor", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbModD", "FX%i Revb. Mod", "kPad%iFX%iRevMod", 0.0f, 1.0f, 0.83f, 0.83f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbWidth", "FX%i Revb. Width", "kPad%iFX%iRevWidth", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iReverbMix", "FX%i Revb. Mix", "kPad%iFX%iMix", 0.0f, 1.0f, 0.2f, 0.2f, true, 0.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kReverbRows) == CFXReverb::kNumParameters);

const std::vector<ParameterTableEntry>& reverbTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kReverbRows);
    return table;
}

} // namespace

CFXReverb::CFXReverb() : CFXReverbFrame(reverbTable()) {
    for (CSampleRateConvert_32* converter : {&downLeft, &downRight, &upLeft, &upRight}) {
        converter->setInputRate(CFXReverbCore::kRate);
        converter->setOutputRate(CFXReverbCore::kRate);
    }
    setBlockSize(kInitialBlockSize);
    core.setModSpread(kModSpread);
    core.setWidth(1.0f);
    core.reset();
    buildParameters();
    setPadAndSlot(0, 0);
    // The dirty flag starts out true, so this call hands the settings to the core even if no edit
    // has marked them.
    applyPending();
}

void CFXReverb::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    // Only the host side of each converter follows the rate: the input of the down pair and the
    // output of the up pair. The other sides stay at the core's rate from the constructor.
    downLeft.setInputRate(rate);
    downRight.setInputRate(rate);
    upLeft.setOutputRate(rate);
    upRight.setOutputRate(rate);
    // The same block size needs a different number of core frames at the new rate, so the buffers
    // are sized again.
    setBlockSize(getBlockSize());
}

void CFXReverb::setBlockSize(int32_t frames) {
    const int32_t n = std::max(1, frames);
    // A host rate of zero or less counts as the core's rate, which keeps the division below
    // defined.
    const float rate = getSampleRate() > 0.0f ? getSampleRate() : CFXReverbCore::kRate;
    // Core frames for one full host block, rounded up with some room to spare. For 1024 frames at
    // 48 kHz: 1024 * 44100 / 48000 = 940.8, plus 1 is cut to 941, plus 10 gives 951.
    workSize = static_cast<int32_t>(static_cast<float>(n) * CFXReverbCore::kRate / rate + 1.0f) + 10;
    downLeft.setMaxBlockSize(n, workSize);
    downRight.setMaxBlockSize(n, workSize);
    upLeft.setMaxBlockSize(workSize, n);
    upRight.setMaxBlockSize(workSize, n);
    work.allocate(workSize);
    wet.allocate(workSize);
    CInsertFX::setBlockSize(n);
    for (CSampleRateConvert_32* converter : {&downLeft, &downRight, &upLeft, &upRight}) {
        converter->activate();
    }
    work.clear();
    core.reset();
}

void CFXReverb::clearSignal() {
    // The core and the converters are cleared together, since samples still held in a converter
    // would otherwise sound after the reset.
    core.reset();
    for (CSampleRateConvert_32* converter : {&downLeft, &downRight, &upLeft, &upRight}) {
        converter->reset();
    }
}

void CFXReverb::applyParameter(int32_t index, float v) {
    switch (index) {
    case kTime: {
        const float h = 0.7f * v;
        // A curve that rises fast at first and then flattens, staying below 1 over the control's
        // range: 0 gives 0, the default 0.8 gives h = 0.56 and 2.8 / 3.24 = 0.864, and 1 gives
        // about 0.921.
        roomSetting.store(5.0f * h / (1.0f + 4.0f * h), std::memory_order_relaxed);
        break;
    }
    case kPreDelay:
        // Milliseconds to whole samples at the core's rate, not the host's; the fraction is
        // dropped. The default 0.8 ms is 35.28 samples and becomes 35.
        preDelaySamples.store(static_cast<int32_t>(v * 44100.0f * 0.001f), std::memory_order_relaxed);
        break;
    case kDamp:
        // The offset keeps some damping at the bottom of the control: its range 0 to 1 becomes 0.2
        // to 1.2.
        dampSetting.store(v + 0.2f, std::memory_order_relaxed);
        break;
    case kColor:
        // The colour follows its control only, not its modulation.
        colorSetting.store(controlValue(index), std::memory_order_relaxed);
        break;
    case kMod:
        modDepth.store(v, std::memory_order_relaxed);
        break;
    case kWidth:
        width.store(v, std::memory_order_relaxed);
        break;
    case kMix:
        storeMix(v);
        break;
    default:
        // An unknown index leaves before the flag is set, so it causes no needless update of the
        // core.
        return;
    }
    // Has to follow the relaxed stores above: the flag's release is what makes the new value
    // visible to the thread that takes the flag.
    markSettingsDirty();
}

void CFXReverb::applyPending() {
    // The flag is cleared before the settings are read. An edit that lands during the loads sets
    // it again, so the next block picks up whatever was missed here.
    if (!takeSettings()) {
        return;
    }
    core.setRoomSize(roomSetting.load(std::memory_order_relaxed));
    core.setPreDelay(preDelaySamples.load(std::memory_order_relaxed));
    core.setModDepth(modDepth.load(std::memory_order_relaxed));
    core.setWidth(width.load(std::memory_order_relaxed));
    // The core derives its comb and wet gains from all its settings at each call, so the
    // order of these calls does not matter.
    sendToneAndMix();
}

void CFXReverb::processChunk(AudioStereoBus& input, AudioStereoBus& output, int32_t offset, int32_t frames) {
    // The four converters are used together or not at all; with just one direction converting, the
    // core's frame count would not fit the output's.
    const bool converting = downLeft.isReady() && downRight.isReady() && upLeft.isReady() && upRight.isReady();
    int32_t m = frames;
    if (converting) {
        downLeft.process(input.left + offset, work.left, frames);
        // The right converter's count stands for both channels, as the two are set up alike and
        // get the same number of frames.
        m = downRight.process(input.right + offset, work.right, frames);
    } else {
        std::memcpy(work.left, input.left + offset, sizeof(float) * size_t(frames));
        std::memcpy(work.right, input.right + offset, sizeof(float) * size_t(frames));
    }
    // Keeps the core inside work and wet whatever count the converter returned.
    m = std::clamp(m, 0, workSize);
    core.process(work.left, work.right, wet.left, wet.right, m);
    if (converting) {
        // The up converters add into the output; the input has been read already, so an output
        // that shares the input's buffers can be cleared.
        std::fill_n(output.left + offset, frames, 0.0f);
        std::fill_n(output.right + offset, frames, 0.0f);
        upLeft.processIntoFifo(wet.left, output.left + offset, m, frames);
        upRight.processIntoFifo(wet.right, output.right + offset, m, frames);
    } else {
        std::memcpy(output.left + offset, wet.left, sizeof(float) * size_t(std::min(m, frames)));
        std::memcpy(output.right + offset, wet.right, sizeof(float) * size_t(std::min(m, frames)));
    }
}
