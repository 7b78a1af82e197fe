// SPDX-License-Identifier: GPL-3.0-or-later
// The insert effect that stands in a slot for a sibling effect from another library: a
// container loads the library and hosts its instance, the chain's calls (rates, bypass, reset,
// state, audio) are forwarded to it, and the effect answers as its host. It has no parameters
// of its own: the sibling's live in the hosted instance and are edited in its own window.
#pragma once

#include "engine/effects/insert_fx.h"
#include "framework/nubra/nubra_callback.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CNubraContainer;
class ISamplerInterface;

class CNubraInsertFX final : public CInsertFX, public Nubra::NubraCallback {
public:
    static constexpr const char* kHostVendor = "TamsdorffAudio/DunmarrowSound";
    static constexpr const char* kHostProduct = "JTV Corvane";
    static constexpr int32_t kHostVersion = 4097;

    // Loads the library at libraryPath and creates its instance (the module subCode of a
    // multi-effect library). Without a library or an instance audio passes through.
    CNubraInsertFX(int32_t variant, const char* name, const char* libraryPath, Nubra::NubraCallback* hostCallback,
                   int32_t subCode);
    ~CNubraInsertFX() override;

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    // The hosted instance's tail is its own business: the chain runs it in every block.
    bool hasTail() override { return true; }

    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    int32_t getLatency() override;
    void setBypass(bool bypass) override;
    void reset() override;
    IFXEditorView* getEditor() override { return editorOnInterfaceThread(editor); }
    bool hasEditor() const override { return editor != nullptr; }

    int32_t getNumParameters() override { return 0; }
    const char* getTypeName() override { return ""; }
    float* getModulationPair(int32_t) override { return modulationPair; }
    const ParameterTableEntry* getParameterTableEntry(int32_t) override { return nullptr; }

    // The hosted instance's own chunk; without an instance an empty one (null, 0).
    void getState(const uint8_t** data, int32_t* size) override;
    void setState(const void* data, int32_t size) override;

    int32_t getVariant() const { return variant; }
    // True when the library was loaded and its instance made.
    bool isHosting() const;
    // The library's editor operations; null when it offers none.
    ISamplerInterface* getSamplerInterface() const;

    // Nubra::NubraCallback, as the hosted instance's host.
    void idle() override;
    bool getHostVendorString(char* text) override;
    bool getHostProductString(char* text) override;
    int32_t getHostVendorVersion() override { return kHostVersion; }
    int32_t setLatency(int32_t samples) override;
    float getTempo() override;
    int32_t getWrapperKind() override { return Nubra::kWrapperNubra; }

private:
    float modulationPair[2] = {};
    std::unique_ptr<CNubraContainer> container;
    IFXEditorView* editor = nullptr;
    int32_t variant;
    Nubra::NubraCallback* hostCallback;
    std::atomic<int32_t> latency{0};
};

// Lets the effect type table make hosted sibling effects.
void registerNubraInsertFX();
