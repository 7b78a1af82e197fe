// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/nubra_insert_fx.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "engine/effects/fx_sibling_effect_maker.h"
#include "instrument/sibling/nubra_container.h"

#include <cstring>

namespace {

// The host texts are written into the hosted instance's buffers, which hold at least 64 bytes.
bool writeHostText(char* text, const char* value) {
    if (text == nullptr) {
        return false;
    }
    std::memcpy(text, value, std::strlen(value) + 1);
    return true;
}

CInsertFX* makeNubraInsertFX(int32_t variant, const char* name, const char* libraryPath,
                             Nubra::NubraCallback* hostCallback, int32_t subCode) {
    return new CNubraInsertFX(variant, name, libraryPath, hostCallback, subCode);
}

} // namespace

void registerNubraInsertFX() {
    setSiblingEffectMaker(&makeNubraInsertFX);
}

CNubraInsertFX::CNubraInsertFX(int32_t variant, const char* name, const char* libraryPath,
                               Nubra::NubraCallback* hostCallback, int32_t subCode)
    : variant(variant), hostCallback(hostCallback) {
    container = std::make_unique<CNubraContainer>(name, libraryPath != nullptr ? libraryPath : "", this, subCode);
}

CNubraInsertFX::~CNubraInsertFX() {
    if (editor != nullptr) {
        // Out of the page first, so this reference is the last: the editor closes the library's
        // own editor window while the library is still loaded.
        editor->detach();
        editor->release();
        editor = nullptr;
    }
    container.reset();
}

bool CNubraInsertFX::isHosting() const {
    return container != nullptr && container->getInstance() != nullptr;
}

ISamplerInterface* CNubraInsertFX::getSamplerInterface() const {
    return container != nullptr ? container->getSamplerInterface() : nullptr;
}

void CNubraInsertFX::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport,
                             int32_t frames) {
    float* inputs[2] = {input.left, input.right};
    float* outputs[2] = {output.left, output.right};
    ProcessData data(inputs, 1, outputs, 1, frames);
    data.samplePosition = transport.samplePosition;
    data.quarterNotePosition = transport.beatPosition;
    data.tempo = transport.tempo;
    if (container != nullptr) {
        container->process(data);
    } else {
        copyStereoSamples(output, input, frames);
    }
}

void CNubraInsertFX::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    container->setSampleRate(rate);
}

void CNubraInsertFX::setBlockSize(int32_t frames) {
    CInsertFX::setBlockSize(frames);
    container->setBlockSize(frames);
}

int32_t CNubraInsertFX::getLatency() {
    // The container keeps the instance's reports to itself; the instance remembers its own.
    if (isHosting()) {
        return container->getInstance()->getLatency();
    }
    return latency.load(std::memory_order_relaxed);
}

void CNubraInsertFX::setBypass(bool bypass) {
    CInsertFX::setBypass(bypass);
    container->setBypass(bypass);
}

void CNubraInsertFX::reset() {
    container->reset();
}

void CNubraInsertFX::getState(const uint8_t** data, int32_t* size) {
    // Both are set whatever the container does, so a caller never reads what it did not get.
    const void* chunk = nullptr;
    int32_t length = 0;
    container->getState(&chunk, &length);
    if (chunk == nullptr || length < 0) {
        chunk = nullptr;
        length = 0;
    }
    if (data != nullptr) {
        *data = static_cast<const uint8_t*>(chunk);
    }
    if (size != nullptr) {
        *size = length;
    }
}

void CNubraInsertFX::setState(const void* data, int32_t size) {
    container->setState(data, size);
}

void CNubraInsertFX::idle() {
    if (hostCallback != nullptr) {
        hostCallback->idle();
    }
}

bool CNubraInsertFX::getHostVendorString(char* text) {
    return writeHostText(text, kHostVendor);
}

bool CNubraInsertFX::getHostProductString(char* text) {
    return writeHostText(text, kHostProduct);
}

int32_t CNubraInsertFX::setLatency(int32_t samples) {
    latency.store(samples, std::memory_order_relaxed);
    return 1;
}

float CNubraInsertFX::getTempo() {
    return hostCallback != nullptr ? hostCallback->getTempo() : CNubraContainer::kStandaloneTempo;
}
