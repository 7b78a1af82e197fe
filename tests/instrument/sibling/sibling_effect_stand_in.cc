// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a sibling effect's library, built on its own copy of the framework: it halves
// the signal, reports a latency of 64 samples, keeps and hands back the state it is given and
// notes the tempo its host reports in every block; its sampler interface offers an editor
// that only notes what it is asked. Its suffix keeps it out of the suites'
// source lists; it is built as a shared library of its own.
#include "tests/instrument/sibling/sibling_effect_stand_in.h"

#include "framework/nubra/nubra_os.h"
#include "instrument/sibling/sampler_interface.h"

#include <algorithm>
#include <cstring>

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

float g_lastTempo = 0.0f;
int32_t g_module = -1;
SiblingEffectEditorCalls g_editorCalls;

class CStandInEffect : public Nubra::NubraOS {
public:
    CStandInEffect(Nubra::NubraCallback* callback, int32_t module) : NubraOS(callback) {
        g_module = module;
        setLatency(kSiblingEffectLatency);
        std::memcpy(m_state, kSiblingEffectFreshState, std::strlen(kSiblingEffectFreshState));
        m_stateSize = static_cast<int32_t>(std::strlen(kSiblingEffectFreshState));
    }

    void process(ProcessData& data) override {
        if (getCallback() != nullptr) {
            g_lastTempo = getCallback()->getTempo();
        }
        if (data.inputCount < 1 || data.outputCount < 1) {
            return;
        }
        for (int32_t i = 0; i < data.frameCount; ++i) {
            data.outputs[0].left[i] = data.inputs[0].left[i] * kSiblingEffectGain;
            data.outputs[0].right[i] = data.inputs[0].right[i] * kSiblingEffectGain;
        }
    }
    int32_t getState(const void** data) override {
        *data = m_state;
        return m_stateSize;
    }
    void setState(const void* data, int32_t size) override {
        m_stateSize = std::clamp(size, 0, static_cast<int32_t>(sizeof(m_state)));
        if (data != nullptr) {
            std::memcpy(m_state, data, static_cast<size_t>(m_stateSize));
        }
    }

private:
    char m_state[256] = {};
    int32_t m_stateSize = 0;
};

// Only the editor's three operations do anything.
class CStandInSampler final : public ISamplerInterface {
public:
    void getEditorRect(SamplerEditorRect* rect) override {
        if (g_editorCalls.reportsSize) {
            *rect = {kSiblingEffectEditorRect[0], kSiblingEffectEditorRect[1], kSiblingEffectEditorRect[2],
                     kSiblingEffectEditorRect[3]};
        }
    }
    void openEditor(void* window) override {
        ++g_editorCalls.opens;
        g_editorCalls.window = window;
    }
    void close() override { ++g_editorCalls.closes; }
    void freeList(TambraTextList* list) override { delete list; }
    TambraTextList* createList() override { return new TambraTextList(); }
    void fillSampleNames(TambraTextList*) override {}
    void fillPresetNames(TambraTextList*) override {}
    OLD_Nubra::ParameterProperty* getParameterById(const char*) override { return nullptr; }
    int32_t getNumParameters() override { return 0; }
    OLD_Nubra::ParameterProperty* getParameter(int32_t) override { return nullptr; }
    OLD_Nubra::ParameterProperty* getExtraParameter() override { return nullptr; }
    bool renderSample(const char*, void**, int32_t*) override { return false; }
    void freeSample(void*) override {}
    int32_t loadPreset(const char*) override { return 0; }
    void notifyFrozenPresetLoad() override {}
    void renderPreset(const char*, TambraRender** render) override { *render = nullptr; }
    void renderFrozen(TambraRender** render) override { *render = nullptr; }
    void freeRender(TambraRender*) override {}
};

CStandInSampler g_sampler;

} // namespace

STAND_IN_EXPORT Nubra::NubraOS* createNubraInstance(Nubra::NubraCallback* callback, int32_t module) {
    return new CStandInEffect(callback, module);
}

STAND_IN_EXPORT float siblingEffectStandInTempo() {
    return g_lastTempo;
}

STAND_IN_EXPORT int32_t siblingEffectStandInModule() {
    return g_module;
}

STAND_IN_EXPORT ISamplerInterface* getSamplerInterface(Nubra::NubraOS* instance) {
    return instance != nullptr ? &g_sampler : nullptr;
}

STAND_IN_EXPORT SiblingEffectEditorCalls* siblingEffectStandInEditorCalls() {
    return &g_editorCalls;
}
