// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_equalizer.h"

#include "framework/nubra/parameter_math.h"

#include <climits>
#include <cstring>
#include <iterator>

namespace {

using Nubra::kUnitDecibel;
using Nubra::kUnitHertz;
using Nubra::kUnitInteger;
using Nubra::kUnitOnOff;
using Nubra::kUnitPercentOfRange;

constexpr float kFrequencySkew = 30.0f;
constexpr float kHighestType = 5.0f;

// Initial value and default are the same for every row.
constexpr FXParameterRow row(const char* id, const char* name, const char* shortName, float minimum, float maximum,
                             float value, bool automatable, float skew, int32_t unit) {
    // The value is passed twice, for the initial value and the default, so a reset to default
    // lands on the setting a new equaliser starts with.
    return {id, name, shortName, minimum, maximum, value, value, automatable, skew, unit};
}

// clang-format off
constexpr FXParameterRow kEqualizerRows[] = {
    row("#FX#kPad%iFX%iEQ1_Freq", "EQ1 Freq", "kPad%iFX%iEQ1Freq", 20.0f, 18000.0f, 220.0f, true, kFrequencySkew, kUnitHertz),
    row("#FX#kPad%iFX%iEQ1_Gain", "EQ1 Gain", "kPad%iFX%iEQ1Gain", -15.0f, 15.0f, 0.0f, true, 0.0f, kUnitDecibel),
    row("#FX#kPad%iFX%iEQ1_Q", "EQ1 Q", "kPad%iFX%iEQ1Q", 0.0f, 1.0f, 0.2f, true, 0.0f, kUnitPercentOfRange),
    row("#FX#kPad%iFX%iEQ1_Type", "EQ1 Type", "kPad%iFX%iEQ1Type", 0.0f, kHighestType, 0.0f, false, 0.0f, kUnitInteger),
    row("#FX#kPad%iFX%iEQ1_Enable", "EQ1 Enable", "kPad%iFX%iEQ1Enable", 0.0f, 1.0f, 1.0f, false, 0.0f, kUnitOnOff),
    row("#FX#kPad%iFX%iEQ2_Freq", "EQ2 Freq", "kPad%iFX%iEQ2Freq", 20.0f, 18000.0f, 1000.0f, true, kFrequencySkew, kUnitHertz),
    row("#FX#kPad%iFX%iEQ2_Gain", "EQ2 Gain", "kPad%iFX%iEQ2Gain", -15.0f, 15.0f, 0.0f, true, 0.0f, kUnitDecibel),
    row("#FX#kPad%iFX%iEQ2_Q", "EQ2 Q", "kPad%iFX%iEQ2Q", 0.0f, 1.0f, 0.2f, true, 0.0f, kUnitPercentOfRange),
    row("#FX#kPad%iFX%iEQ2_Type", "EQ2 Type", "kPad%iFX%iEQ2Type", 0.0f, kHighestType, 0.0f, false, 0.0f, kUnitInteger),
    row("#FX#kPad%iFX%iEQ2_Enable", "EQ2 Enable", "kPad%iFX%iEQ2Enable", 0.0f, 1.0f, 1.0f, false, 0.0f, kUnitOnOff),
    row("#FX#kPad%iFX%iEQ3_Freq", "EQ3 Freq", "kPad%iFX%iEQ3Freq", 20.0f, 18000.0f, 4000.0f, true, kFrequencySkew, kUnitHertz),
    row("#FX#kPad%iFX%iEQ3_Gain", "EQ3 Gain", "kPad%iFX%iEQ3Gain", -15.0f, 15.0f, 0.0f, true, 0.0f, kUnitDecibel),
    row("#FX#kPad%iFX%iEQ3_Q", "EQ3 Q", "kPad%iFX%iEQ3Q", 0.0f, 1.0f, 0.2f, true, 0.0f, kUnitPercentOfRange),
    row("#FX#kPad%iFX%iEQ3_Type", "EQ3 Type", "kPad%iFX%iEQ3Type", 0.0f, kHighestType, 0.0f, false, 0.0f, kUnitInteger),
    row("#FX#kPad%iFX%iEQ3_Enable", "EQ3 Enable", "kPad%iFX%iEQ3Enable", 0.0f, 1.0f, 1.0f, false, 0.0f, kUnitOnOff),
    row("#FX#kPad%iFX%iEQ4_Freq", "EQ4 Freq", "kPad%iFX%iEQ4Freq", 20.0f, 18000.0f, 12000.0f, true, kFrequencySkew, kUnitHertz),
    row("#FX#kPad%iFX%iEQ4_Gain", "EQ4 Gain", "kPad%iFX%iEQ4Gain", -15.0f, 15.0f, 0.0f, true, 0.0f, kUnitDecibel),
    row("#FX#kPad%iFX%iEQ4_Q", "EQ4 Q", "kPad%iFX%iEQ4Q", 0.0f, 1.0f, 0.2f, true, 0.0f, kUnitPercentOfRange),
    row("#FX#kPad%iFX%iEQ4_Type", "EQ4 Type", "kPad%iFX%iEQ4Type", 0.0f, kHighestType, 0.0f, false, 0.0f, kUnitInteger),
    row("#FX#kPad%iFX%iEQ4_Enable", "EQ4 Enable", "kPad%iFX%iEQ4Enable", 0.0f, 1.0f, 1.0f, false, 0.0f, kUnitOnOff),
};
// clang-format on
static_assert(std::size(kEqualizerRows) == CFXEqualizer::kNumParameters);

// The table is built at the first call and then shared by all equalisers. Its rows must stay in
// groups of five, in the order of the band's parameters, because the constructor finds a parameter
// by its position alone.
const std::vector<ParameterTableEntry>& equalizerTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kEqualizerRows);
    return table;
}

} // namespace

// The order matters: the parameters must exist before the bands are handed pointers to them, and
// each band must exist before it can be registered as their listener.
CFXEqualizer::CFXEqualizer() {
    createParameters(equalizerTable(), nullptr);
    for (int32_t b = 0; b < kNumBands; ++b) {
        Nubra::ParameterProperty* parameters[CFXEQ_Band::kNumParameters];
        for (int32_t k = 0; k < CFXEQ_Band::kNumParameters; ++k) {
            // Table position is band times five plus the parameter within the band: b = 2 and k =
            // 2 give 12, the row "EQ3 Q".
            parameters[k] = getParameter(b * CFXEQ_Band::kNumParameters + k);
        }
        if (parameters[CFXEQ_Band::kEnable] != nullptr) {
            parameters[CFXEQ_Band::kEnable]->setValueReading(CFXEQ_Band::kEnableReading);
        }
        auto* band = new CFXEQ_Band(this, parameters);
        bands[b] = band;
        for (Nubra::ParameterProperty* parameter : parameters) {
            if (parameter != nullptr) {
                // From here on a change to the parameter reaches the band through
                // parameterChanged, which copies it into atomics for the audio thread.
                parameter->addListener(band, true);
            }
        }
        // parameterChanged consults this switch before it asks the equaliser to redraw the compact
        // editor.
        band->setEditorUpdates(true);
        for (int32_t k = 0; k < CFXEQ_Band::kNumParameters; ++k) {
            // The pairs belong to the band; only pointers are kept here, so getModulationPair can
            // answer by parameter index. They hold as long as the band lives.
            modulationPairs[b * CFXEQ_Band::kNumParameters + k] = band->getModulationPair(k);
        }
    }
    setPadAndSlot(0, 0);
}

// The bands are deleted in this body, while the base class still exists, because each band's
// destructor takes itself off its parameters' listener lists.
CFXEqualizer::~CFXEqualizer() {
    // No delivery reaches the editors once they start to go.
    compactRedraw.unwatch();
    for (CFXEQ_Band*& band : bands) {
        delete band;
        band = nullptr;
    }
    if (largeEditor != nullptr) {
        // Gives up the reference the factory's create call returned; another holder with its own
        // reference can keep the editor alive.
        largeEditor->release();
    }
    if (smallEditor != nullptr) {
        smallEditor->release();
    }
}

void CFXEqualizer::setEditorFactory(IFXEditorFactory* factory) {
    CInsertFX::setEditorFactory(factory);
    // One existing editor is enough to stop here, so a second factory never replaces or leaks
    // editors, and a null factory leaves existing ones in place.
    if (factory == nullptr || smallEditor != nullptr || largeEditor != nullptr) {
        return;
    }
    smallEditor = factory->createSmallEqEditor(this);
    largeEditor = factory->createLargeEqEditor(this);
    if (smallEditor != nullptr) {
        smallEditor->setVisible(false);
        smallEditor->setPresetName(presetName);
    }
    if (largeEditor != nullptr) {
        largeEditor->setVisible(false);
    }
    // Started only after both editor pointers are set, since a posted notice ends in
    // redrawCompactDisplay, which reads smallEditor.
    compactRedraw.watch();
}

void CFXEqualizer::markCompactDisplayDirty() {
    if (!Nubra::isInterfaceThread()) {
        // A band's enable can change on another thread, where the editor must not be touched; the
        // notice carries the request over to the interface thread.
        compactRedraw.post();
        return;
    }
    redrawCompactDisplay();
}

void CFXEqualizer::redrawCompactDisplay() {
    if (smallEditor != nullptr) {
        smallEditor->setDirty();
    }
}

const ParameterTableEntry* CFXEqualizer::getParameterTableEntry(int32_t index) {
    const auto& table = equalizerTable();
    return index >= 0 && index < static_cast<int32_t>(table.size()) ? &table[static_cast<size_t>(index)] : nullptr;
}

float* CFXEqualizer::getModulationPair(int32_t index) {
    return index >= 0 && index < kNumParameters ? modulationPairs[index] : nullptr;
}

// Integer division finds the band: index 7 belongs to band 1. The band then designs its filter
// again at its next prepare, with the new pair values.
void CFXEqualizer::onModulationChanged(int32_t index, Nubra::ParameterProperty*) {
    if (CFXEQ_Band* band = getBand(index / CFXEQ_Band::kNumParameters)) {
        band->markModulationChanged();
    }
}

void CFXEqualizer::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    for (CFXEQ_Band* band : bands) {
        band->setSampleRate(rate);
    }
    // Two seconds of samples: 88200 at a rate of 44100.
    tailLength.store(static_cast<int32_t>(2.0f * rate), std::memory_order_relaxed);
}

// Four disabled bands count as a bypass too, so process skips the filters and the silence count
// for them as well.
bool CFXEqualizer::isBypassed() const {
    if (bypassed.load(std::memory_order_relaxed)) {
        return true;
    }
    for (const CFXEQ_Band* band : bands) {
        if (band->isEnabled()) {
            return false;
        }
    }
    return true;
}

bool CFXEqualizer::isTransparent() const {
    // Asked before the bypass, because a bypassed equaliser still feeds the spectrum: process
    // calls analyse in either case.
    if (analysisEnabled.load(std::memory_order_relaxed))
        return false;
    if (isBypassed())
        return true;
    for (const CFXEQ_Band* band : bands) {
        if (band->isEnabled() && !band->isIdentity()) {
            return false;
        }
    }
    return true;
}

// Only leaves requests, as the filter memories and the analysis work buffer belong to the audio
// thread. The bands act on theirs in prepare, analyse on its own flag.
void CFXEqualizer::reset() {
    for (CFXEQ_Band* band : bands) {
        band->requestClear();
    }
    analysisClearPending.store(true, std::memory_order_release);
    // Sets the count to the full tail length, as if the silence had already lasted that long, so
    // that no tail from before the reset is waited for.
    silentCount.store(tailLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void CFXEqualizer::setBypass(bool bypass) {
    bypassed.store(bypass, std::memory_order_relaxed);
    if (bypass) {
        reset();
        // Only the first of several bypass calls in a row may save the enables. A second one would
        // read the switches already turned off and lose the user's choice.
        if (!wasBypassed) {
            for (int32_t b = 0; b < kNumBands; ++b) {
                Nubra::ParameterProperty* enable = enableParameter(b);
                savedEnables[b] = enable->getValueBool();
                // Setting the parameter notifies the band, which stores the enable for the audio
                // thread and asks for its memory to be cleared.
                enable->setValue(0.0f);
            }
        }
    } else if (wasBypassed) {
        // Only a bypass that switched the enables off has anything to give back; a chain that
        // re-asserts "not bypassed" must not undo the user's own band switches.
        for (int32_t b = 0; b < kNumBands; ++b) {
            // With saved enables of on, off, on, on, band 2 stays off after the bypass ends. Bands
            // that come back start from cleared memories.
            enableParameter(b)->setValue(savedEnables[b] ? 1.0f : 0.0f);
        }
    }
    // Written last, since both branches above compare with the previous state. getState and
    // setState rely on it to know whether savedEnables holds the user's choice.
    wasBypassed = bypass;
}

void CFXEqualizer::getState(const uint8_t** data, int32_t* size) {
    if (!wasBypassed) {
        CInsertFX::getState(data, size);
        return;
    }
    // Under a bypass the parameters read "off", so the saved enables are put in for the moment of
    // writing. With notifications held back, the bands are not switched on by this swap.
    properties.suspendNotifications();
    float current[kNumBands];
    for (int32_t b = 0; b < kNumBands; ++b) {
        Nubra::ParameterProperty* enable = enableParameter(b);
        // The present value is kept instead of assuming zero, because an enable may have been
        // changed since the bypass began.
        current[b] = enable->getValue();
        enable->setValue(savedEnables[b] ? 1.0f : 0.0f);
    }
    CInsertFX::getState(data, size);
    for (int32_t b = 0; b < kNumBands; ++b) {
        enableParameter(b)->setValue(current[b]);
    }
    // Comes after the values are put back, so the temporary ones are no longer in the parameters
    // when notifications resume.
    properties.resumeNotifications();
}

void CFXEqualizer::setState(const void* data, int32_t size) {
    CInsertFX::setState(data, size);
    for (int32_t b = 0; b < kNumBands; ++b) {
        Nubra::ParameterProperty* enable = enableParameter(b);
        // The loaded enables become the ones that the end of a bypass gives back. Without a bypass
        // this copy has no effect, as the next setBypass(true) takes a new one.
        savedEnables[b] = enable->getValueBool();
        if (wasBypassed) {
            enable->setValue(0.0f);
        }
    }
}

// The samples are stable only between isSpectrumReady returning true and acknowledgeSpectrum;
// after that the audio thread may overwrite them.
const float* CFXEqualizer::getAnalysisBuffer(int32_t* length) const {
    if (length != nullptr) {
        *length = kAnalysisLength;
    }
    return analysisPublished;
}

void CFXEqualizer::analyse(const AudioStereoBus& output, int32_t frames) {
    // Read before it is taken: a block with no clear waiting costs no exchange.
    if (analysisClearPending.load(std::memory_order_relaxed) &&
        analysisClearPending.exchange(false, std::memory_order_acquire)) {
        // Done before the enabled check, so a requested clear is not left waiting while the
        // analysis is off. A frame already published is not touched.
        std::memset(analysisWork, 0, sizeof(analysisWork));
        analysisWriteIndex = 0;
    }
    if (!analysisEnabled.load(std::memory_order_relaxed)) {
        return;
    }
    for (int32_t i = 0; i < frames; ++i) {
        analysisWork[analysisWriteIndex] = (output.left[i] + output.right[i]) * 0.5f;
        // A frame may span blocks and a block may span frames: 1500 samples from index 0 complete
        // one frame of 1024 and leave 476 in the next.
        if (++analysisWriteIndex < kAnalysisLength) {
            continue;
        }
        analysisWriteIndex = 0;
        // A frame the editor has not taken yet is kept; this one is dropped.
        if (!spectrumReady.load(std::memory_order_acquire)) {
            std::memcpy(analysisPublished, analysisWork, sizeof(analysisPublished));
            // The release store follows the copy and pairs with the acquire load in
            // isSpectrumReady, so an editor that sees true also sees the whole frame.
            spectrumReady.store(true, std::memory_order_release);
        }
    }
}

bool CFXEqualizer::filterBands(AudioStereoBus& bus, int32_t frames) {
    for (CFXEQ_Band* band : bands) {
        // Disabled bands are prepared too, so their pending clears and designs are done by the
        // time they are switched on.
        band->prepare();
    }
    bool untouched = true;
    for (CFXEQ_Band* band : bands) {
        if (band->isEnabled()) {
            // The identity band still follows the signal in its memory.
            untouched = untouched && band->isIdentity();
            // The bands run in series, each filtering the output of the one before.
            band->process(bus.left, bus.right, frames);
        }
    }
    return untouched;
}

void CFXEqualizer::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // Input and output may be the same bus; memcpy must not be given overlapping memory, and the
    // signal is already in place then.
    if (&input != &output) {
        std::memcpy(output.left, input.left, sizeof(float) * static_cast<size_t>(frames));
        std::memcpy(output.right, input.right, sizeof(float) * static_cast<size_t>(frames));
    }
    if (isBypassed()) {
        for (CFXEQ_Band* band : bands) {
            // Nothing is filtered, but pending clears and new settings are still taken up, so the
            // bands are current when the bypass ends.
            band->prepare();
        }
    } else {
        filterBands(output, frames);
        countSilence(output, frames);
    }
    analyse(output, frames);
}

void CFXEqualizer::processInPlace(AudioStereoBus& bus, int32_t frames, bool inputLoud) {
    if (frames <= 0) {
        return;
    }
    if (isBypassed()) {
        for (CFXEQ_Band* band : bands) {
            band->prepare();
        }
    } else if (!filterBands(bus, frames)) {
        // The bands changed the signal, so what the caller found out about the input says nothing
        // about the output, and the samples have to be examined.
        countSilence(bus, frames);
    } else if (inputLoud) {
        // Output equals input here, so one loud input sample is enough to restart the count
        // without another scan.
        silentCount.store(0, std::memory_order_relaxed);
    } else {
        // Leading silent samples of an all-silent output: every one of them, saturating.
        const int32_t count = silentCount.load(std::memory_order_relaxed);
        // The comparison is made before the addition, so the sum cannot overflow: a count 100
        // below INT32_MAX plus 512 frames stays at INT32_MAX.
        silentCount.store(count > INT32_MAX - frames ? INT32_MAX : count + frames, std::memory_order_relaxed);
    }
    analyse(bus, frames);
}
