// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_impulse.h"

#include "engine/effects/impulse_parameters.h"
#include "framework/core/registry.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr float kProcessorRate = CImpulseProcessor::kSampleRate;
constexpr int32_t kPercentRow = 4;
constexpr int32_t kAttackTimeRow = 9;
constexpr int32_t kReleaseTimeRow = 12;
constexpr int32_t kMidBoostRow = 17;
constexpr int32_t kHighBoostRow = 18;
// The parameters whose edit re-renders the impulse: pitch, start level, attack curve and level,
// release curve and level (the envelope view reports any of its edits as attack level).
constexpr uint32_t kRenderingEdits[] = {5, 8, 10, 11, 13, 14};

const std::vector<ParameterTableEntry>& impulseTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kImpulseParameterRows);
    return table;
}

const std::string& preferencesKey() {
    static const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    return key;
}

} // namespace

// The sample rate and block size are set before the processor exists, which is why both setters
// test it for null. It is then given the capacity they worked out. The parameters come after it,
// since parameterChanged drops whatever arrives while there is no processor.
CFXImpulse::CFXImpulse(const FXCreateContext& context) {
    // Both sides start at the processor's rate. Later setSampleRate changes only the host side:
    // the input of the two input converters and the output of the two output converters.
    for (CSampleRateConvert_32* c : {&inputLeft, &inputRight, &outputLeft, &outputRight}) {
        c->setInputRate(kProcessorRate);
        c->setOutputRate(kProcessorRate);
    }
    setSampleRate(kProcessorRate);
    setBlockSize(kInitialBlockSize);
    processor = std::make_unique<CImpulseProcessor>();
    processor->setBlockSize(capacity);
    processor->setSampleRate(kProcessorRate);

    char threading[16] = {};
    // Threading is on when the preference is not set. Any stored text other than exactly "TRUE"
    // turns it off, and the write below leaves one of the two plain words in its place.
    readRegistryString(preferencesKey().c_str(), kThreadingPreference, threading, "TRUE");
    const bool threaded = std::strcmp(threading, "TRUE") == 0;
    processor->setThreaded(threaded);
    writeRegistryString(preferencesKey().c_str(), kThreadingPreference, threaded ? "TRUE" : "FALSE");

    createParameters(impulseTable(), this);
    if (Nubra::ParameterProperty* width = getParameter(kPercentRow)) {
        width->setValueToText(formatImpulsePercent);
    }
    for (int32_t row : {kAttackTimeRow, kReleaseTimeRow}) {
        if (Nubra::ParameterProperty* time = getParameter(row)) {
            time->setValueToTextEx(formatImpulseTime);
            // Lets the plain formatting function reach this effect's processor, whose impulse
            // length it needs to turn a fraction into a time.
            time->setFormatUserData(this);
        }
    }
    setPadAndSlot(0, 0);
    setPresetSource(context.presetSource);
    setEditorFactory(context.editorFactory);
    // Comes last, when the parameters and the preset source are in place.
    loadDefaultPreset();
}

CFXImpulse::~CFXImpulse() {
    // The editor goes before the processor, because refreshEditor has handed it impulse data that
    // came from there.
    if (editor != nullptr) {
        editor->release();
        editor = nullptr;
    }
    // The processor stops the tail's worker before its buffers go.
    processor.reset();
}

IFXEditorView* CFXImpulse::getEditor() {
    // Noted before the call, which may create the view: only a new one needs the preset name and
    // the impulse, as later changes reach it through refreshEditor.
    const bool made = editor != nullptr;
    IFXEditorView* view = editorOnInterfaceThread(editor);
    if (!made && view != nullptr) {
        view->setPresetName(presetName);
        refreshEditor();
    }
    return view;
}

float* CFXImpulse::getModulationPair(int32_t index) {
    return index >= 0 && index < CImpulseProcessor::kNumParameters ? modulationPairs[index] : nullptr;
}

// Modulation takes the same path as an edit, since parameterChanged combines the property's value
// with its pair each time.
void CFXImpulse::onModulationChanged(int32_t, Nubra::ParameterProperty* property) {
    parameterChanged(property);
}

const ParameterTableEntry* CFXImpulse::getParameterTableEntry(int32_t index) {
    const auto& table = impulseTable();
    return index >= 0 && index < static_cast<int32_t>(table.size()) ? &table[static_cast<size_t>(index)] : nullptr;
}

// The property's fourCharCode serves as its row number; codes outside the processor's parameters
// are ignored. The normalised value and the modulation pair give one effective value, which is
// then converted to what the processor expects.
void CFXImpulse::parameterChanged(Nubra::ParameterProperty* property) {
    if (processor == nullptr || property == nullptr) {
        return;
    }
    const int32_t index = property->fourCharCode;
    if (index < 0 || index >= CImpulseProcessor::kNumParameters) {
        return;
    }
    const float value = effectiveParameterValue(static_cast<float>(property->getNormalizedValue()), property->getMin(),
                                                property->getMax(), property->getSkew(), modulationPairs[index][0],
                                                modulationPairs[index][1]);
    processor->setParameter(index, impulseProcessorValue(index, value));
}

// The converters and the base class learn the rate before setBlockSize, which reads it to size the
// buffers and then activates the converters. The processor itself stays at its own rate whatever
// the host uses.
void CFXImpulse::setSampleRate(float rate) {
    inputLeft.setInputRate(rate);
    inputRight.setInputRate(rate);
    outputLeft.setOutputRate(rate);
    outputRight.setOutputRate(rate);
    CInsertFX::setSampleRate(rate);
    setBlockSize(blockSize);
    if (processor != nullptr) {
        processor->setSampleRate(kProcessorRate);
    }
    // Half a second in host frames: 24000 at 48 kHz.
    tailLength.store(static_cast<int32_t>(rate * 0.5f), std::memory_order_relaxed);
}

// Capacity is the block length at the processor's rate, rounded up, plus 10 spare frames: 512
// frames at 48 kHz are 470.4 at 44.1 kHz, which gives 471 + 10 = 481.
void CFXImpulse::setBlockSize(int32_t frames) {
    // A rate the host has not given yet (or an unusable one) sizes the work as for 44.1 kHz.
    const float rate = getSampleRate() > 0.0f ? getSampleRate() : kProcessorRate;
    frames = std::max(frames, 1);
    capacity = static_cast<int32_t>(static_cast<float>(frames) * (kProcessorRate / rate) + 1.0f) + 10;
    // The input converters go from host frames to capacity and the output converters back, so
    // their two limits are swapped.
    inputLeft.setMaxBlockSize(frames, capacity);
    inputRight.setMaxBlockSize(frames, capacity);
    outputLeft.setMaxBlockSize(capacity, frames);
    outputRight.setMaxBlockSize(capacity, frames);
    busA.allocate(capacity);
    busB.allocate(capacity);
    blockSize = frames;
    for (CSampleRateConvert_32* c : {&inputLeft, &inputRight, &outputLeft, &outputRight}) {
        c->activate();
    }
    if (processor != nullptr) {
        processor->setBlockSize(capacity);
    }
}

// The converters hold signal of their own, so clearing the processor alone would let old samples
// through.
void CFXImpulse::reset() {
    if (processor != nullptr) {
        processor->resetState();
        processor->clearBuffers();
    }
    for (CSampleRateConvert_32* c : {&inputLeft, &inputRight, &outputLeft, &outputRight}) {
        c->reset();
    }
}

void CFXImpulse::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t n) {
    // Set ahead of the bypass test, so the processor has the current mode even while the effect is
    // bypassed.
    processor->setOfflineRendering(transport.offline);
    if (isBypassed()) {
        passThrough(input, output, n);
        return;
    }
    // Blocks longer than the one set up run in pieces the work buses hold.
    for (int32_t done = 0; done < n;) {
        // With a block size of 512, a call for 1200 frames runs as 512, 512 and 176.
        const int32_t count = std::min(blockSize, n - done);
        processPiece(input.left + done, input.right + done, output.left + done, output.right + done, count);
        done += count;
    }
}

// From the conversion on, b counts frames at the processor's rate while n stays in host frames. At
// 48 kHz, 512 host frames are about 470 of the processor's.
void CFXImpulse::processPiece(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n) {
    const bool converting = inputLeft.isReady();
    int32_t b = n;
    if (converting) {
        inputLeft.process(inLeft, busA.left, n);
        // Both input converters have the same settings and get the same n, so the count from the
        // right one serves for both channels.
        b = inputRight.process(inRight, busA.right, n);
    } else {
        std::copy(inLeft, inLeft + n, busA.left);
        std::copy(inRight, inRight + n, busA.right);
    }
    // The steps that follow work on b frames of buses that hold capacity frames.
    b = std::min(b, capacity);
    const bool silent = busA.isSilent(b);
    if (!silent) {
        // The wet signal of this input starts up to the pre-delay later: the silence that
        // ends the tail is counted from there on.
        silentCount.store(-processor->getPreDelayFrames(), std::memory_order_relaxed);
    }
    if (hasTail() || !silent) {
        processor->process(busA.left, busA.right, busB.left, busB.right, b);
        countSilence(busB, b);
    }
    if (!converting) {
        std::copy(busB.left, busB.left + b, outLeft);
        std::copy(busB.right, busB.right + b, outRight);
        return;
    }
    if (getSampleRate() == kProcessorRate) {
        // At the processor's own rate the output converters pass the block through, adding it to
        // the output as it is: the same sums, eight at a time.
        ipp::addInPlace(busB.left, outLeft, n);
        ipp::addInPlace(busB.right, outRight, n);
        return;
    }
    outputLeft.processIntoFifo(busB.left, outLeft, b, n);
    outputRight.processIntoFifo(busB.right, outRight, b, n);
}

// The state has two parts: the processor's record with the impulse, and the property chunk. The
// pointer given out comes from the store, which the next getState clears, so the bytes must be
// used or copied before then.
void CFXImpulse::getState(const uint8_t** data, int32_t* size) {
    store.clear();
    const uint8_t* record = nullptr;
    int32_t recordSize = 0;
    processor->buildRecord(&record, &recordSize);
    store.setBlob("IMPULSE", record, recordSize);
    const uint8_t* chunk = nullptr;
    const int32_t chunkSize = properties.writeChunk(&chunk);
    store.setBlob("PP_DATA", chunk, chunkSize);
    const void* out = nullptr;
    int32_t outSize = 0;
    store.serialize(&out, &outSize);
    if (data != nullptr) {
        *data = static_cast<const uint8_t*>(out);
    }
    if (size != nullptr) {
        *size = outSize;
    }
}

// Takes two formats. Data starting with "IMP" is a bare processor record, and the properties are
// filled from the processor after loading it. Anything else is read as a store with the two blobs
// that getState writes. Null or empty data puts the parameters at their defaults and loads no
// impulse.
void CFXImpulse::setState(const void* data, int32_t size) {
    // States written before the boosts existed load them at 0 dB.
    for (int32_t row : {kMidBoostRow, kHighBoostRow}) {
        if (Nubra::ParameterProperty* p = getParameter(row)) {
            p->resetToDefault();
        }
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes != nullptr && size >= 3 && std::memcmp(bytes, "IMP", 3) == 0) {
        // Must come before the loop below, which reads the record's values back out of the
        // processor.
        processor->loadRecord(data, size);
        properties.suspendNotifications();
        properties.resetAllToDefault();
        for (int32_t i = 0; i < CImpulseProcessor::kNumParameters; ++i) {
            if (Nubra::ParameterProperty* p = getParameter(i)) {
                // The opposite direction to parameterChanged: a processor value becomes the
                // property's plain value.
                p->setValue(impulsePlainValue(i, processor->getParameterValue(i)));
            }
        }
    } else {
        store.clear();
        if (bytes != nullptr && size > 0) {
            store.deserialize(data, size);
        }
        properties.suspendNotifications();
        properties.resetAllToDefault();
        const void* blob = nullptr;
        int32_t blobSize = 0;
        store.getBlob("IMPULSE", &blob, &blobSize);
        if (blob != nullptr && blobSize > 0) {
            processor->loadRecord(blob, blobSize);
        }
        store.getBlob("PP_DATA", &blob, &blobSize);
        if (blob != nullptr && blobSize > 0) {
            // Stored ids may name another pad or slot; the converter, which takes the slot first,
            // fits them to this one.
            CInserFXPPIDConverter converter(slotIndex, padIndex);
            properties.readChunkWithConverter(blob, blobSize, &converter);
        }
    }
    properties.resumeNotifications();
    refreshEditor();
}

void CFXImpulse::loadImpulseFile(const char* path) {
    Nubra::checkInterfaceEdit("an impulse loaded");
    // A file that cannot be read leaves the impulse as it was, but the editor still says so.
    const bool loaded = processor->loadImpulseFile(path);
    refreshEditor(!loaded);
}

void CFXImpulse::queryInt(int32_t, int32_t, int32_t* result) {
    if (result != nullptr) {
        *result = 0;
    }
}

// Rendering is limited to the listed rows; for other parameters, the value that parameterChanged
// passes to the processor is all that is needed.
void CFXImpulse::parameterEdited(uint32_t index) {
    if (std::find(std::begin(kRenderingEdits), std::end(kRenderingEdits), index) == std::end(kRenderingEdits)) {
        return;
    }
    processor->renderImpulse();
    refreshEditor();
}

// Does nothing off the interface thread or without an impulse editor, so setState may call it from
// elsewhere. The failure text is passed on only for a file that has just failed to load; an error
// the processor reports itself is shown with a null text.
void CFXImpulse::refreshEditor(bool failed) {
    auto* view = Nubra::isInterfaceThread() ? dynamic_cast<IFXImpulseEditorView*>(editor) : nullptr;
    if (view == nullptr || processor == nullptr) {
        return;
    }
    int32_t frames = 0;
    const float* const* channels = processor->getImpulse(&frames);
    view->setImpulse(channels, frames);
    view->setImpulseName(processor->getImpulseName());
    if (failed || processor->hasError()) {
        view->showImpulseLoadError(failed ? processor->getLoadFailure() : nullptr);
    }
}

CInsertFX* createFXImpulse(const FXTypeRow&, const FXCreateContext& context) {
    return new CFXImpulse(context);
}

void formatImpulsePercent(float value, char* text, int32_t size, bool) {
    if (text != nullptr && size > 0) {
        std::snprintf(text, static_cast<size_t>(size), "%.2f%%", value * 100.0f);
    }
}

// Shows the fraction and the time it stands for. An impulse of 44100 frames at pitch factor 1 and
// value 0.25 gives "25.00%(@250.00ms)"; from one second on the unit is s.
void formatImpulseTime(const Nubra::ParameterProperty* property, float value, char* text, int32_t size, bool,
                       void* userData) {
    if (text == nullptr || size <= 0) {
        return;
    }
    auto* effect = static_cast<CFXImpulse*>(userData);
    // Without an effect or property there is no length to refer to, so only the percentage is
    // written.
    if (effect == nullptr || property == nullptr) {
        std::snprintf(text, static_cast<size_t>(size), "%.2f%%", value * 100.0f);
        return;
    }
    const CImpulseProcessor& processor = effect->getProcessor();
    const auto length = static_cast<float>(processor.getImpulseLength());
    float frames = length * value;
    // The release is a share of what follows the attack, counted from the impulse's start. With
    // 44100 frames, an attack of 0.2 and a value of 0.25 it is 35280 * 0.25 + 8820 = 17640 frames,
    // or 400 ms.
    if (property->fourCharCode == kReleaseTimeRow) {
        const float attack = processor.getAttackTime() * length;
        frames = (length - attack) * value + attack;
    }
    // A higher pitch factor plays the impulse faster, so a factor of 2 halves the time shown.
    const float seconds = frames / processor.getPitchFactor() / kProcessorRate;
    if (seconds < 1.0f) {
        std::snprintf(text, static_cast<size_t>(size), "%.2f%%(@%.2fms)", value * 100.0f, seconds * 1000.0f);
    } else {
        std::snprintf(text, static_cast<size_t>(size), "%.2f%%(@%.2fs)", value * 100.0f, seconds);
    }
}
