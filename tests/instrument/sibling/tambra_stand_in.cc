// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the sibling drum instrument's library, built on its own copy of the framework:
// the three exports, a plug-in instance that leaves a trace of every call in the tests' probe,
// and a sampler interface with a few parameters, content lists and a frozen render. Its suffix
// keeps it out of the suites' source lists; it is built as a shared library of its own.
#include "tests/instrument/sibling/tambra_stand_in.h"

#include "framework/nubra/legacy_parameter_property.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/plugin_descriptor.h"
#include "instrument/sibling/sampler_interface.h"

#include <cstring>
#include <vector>

// Acts as a plug-in library whose instance and sampler interface write down what a host does to
// them. Tests attach a probe first, then the host calls createNubraInstance for an instance and
// getSamplerInterface for the sampler object, and both write through the shared g_probe. With no
// probe attached the calls still work but leave no trace. Opening, closing and deletion go through
// record, so a test can compare their order. The sampler lives until the library is unloaded,
// while instances, lists and renders are handed to the host.
#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Borrowed from the test: null until one attaches and again after it detaches, so code that writes
// through it checks it first.
TambraStandInProbe* g_probe = nullptr;

// Appends to the trace in call order. Once eventCount reaches 16, further events are dropped and
// the count stays within the array.
void record(int32_t event) {
    if (g_probe != nullptr && g_probe->eventCount < TambraStandInProbe::kMaxEvents) {
        g_probe->events[g_probe->eventCount++] = event;
    }
}

class CStandInInstance : public Nubra::NubraOS {
public:
    CStandInInstance(Nubra::NubraCallback* callback, int32_t pluginId) : NubraOS(callback) {
        // The callback is used only while a probe is attached; a probe attached after construction
        // misses these values.
        if (g_probe != nullptr) {
            g_probe->pluginId = pluginId;
            g_probe->instances += 1;
            g_probe->tempoSeen = callback->getTempo();
            // Edits inside the hosted instance must not reach anybody's host.
            g_probe->editResults = callback->beginEdit(3) + callback->endEdit(3);
            callback->performEdit(3, 0.5f);
        }
    }
    ~CStandInInstance() override {
        // Deletion takes its place in the same trace as the sampler's close, which is how a test
        // sees which came first.
        record(TambraStandInProbe::kEventInstanceDeleted);
        if (g_probe != nullptr) {
            g_probe->instances -= 1;
        }
    }

    void process(ProcessData& data) override {
        // Inputs are ignored and each output bus gets the constant, so a test can tell this
        // rendering from a pass-through of other values.
        for (int32_t bus = 0; bus < data.outputCount; ++bus) {
            for (int32_t i = 0; i < data.frameCount; ++i) {
                data.outputs[bus].left[i] = kStandInOutput;
                data.outputs[bus].right[i] = kStandInOutput;
            }
        }
    }
    void setSampleRate(float rate) override {
        if (g_probe != nullptr) {
            g_probe->sampleRate = rate;
        }
    }
    void setBlockSize(int32_t frames) override {
        if (g_probe != nullptr) {
            g_probe->blockSize = frames;
        }
    }
    void midiEvent(const MidiEventRecord&) override {
        if (g_probe != nullptr) {
            g_probe->midiEvents += 1;
        }
    }
    int32_t getState(const void** data) override {
        *data = kStandInState;
        // The terminating zero is not counted: "STATE" gives 5.
        return static_cast<int32_t>(std::strlen(kStandInState));
    }
    void setState(const void*, int32_t size) override {
        if (g_probe != nullptr) {
            // Only the size is kept; getState goes on returning the constant text.
            g_probe->stateBytesSet = size;
        }
    }
    void reset() override {
        if (g_probe != nullptr) {
            g_probe->resets += 1;
        }
    }
    void setBypass(bool bypass) override {
        if (g_probe != nullptr) {
            // The probe starts at -1, so 0 means a call with false and not the absence of a call.
            g_probe->bypassed = bypass ? 1 : 0;
        }
    }
};

// One text serves as id, name and short name. The caller owns the result; the sampler deletes its
// parameters in its destructor.
OLD_Nubra::CLegacyParameterProperty* makeParameter(const char* id, int32_t code) {
    auto* parameter = new OLD_Nubra::CLegacyParameterProperty();
    parameter->setId(id);
    parameter->setName(id);
    parameter->setShortName(id);
    parameter->fourCharCode = code;
    parameter->setMin(0.0f);
    parameter->setMax(10.0f);
    return parameter;
}

class CStandInSampler final : public ISamplerInterface {
public:
    CStandInSampler() {
        // Every fixed control but MAIN_TUNE exists.
        const char* fixedIds[] = {"PITCH_BEND", "MOD_WHEEL", "MOD_KNOB1", "MOD_KNOB2", "MOD_KNOB3"};
        // Codes rise in list order: PITCH_BEND gets 500, MOD_WHEEL 501 and MOD_KNOB3 504.
        int32_t code = kStandInFixedCode;
        for (const char* id : fixedIds) {
            m_fixed.push_back(makeParameter(id, code++));
        }
        // The loop below runs to kStandInHostedCount, so this list needs at least that many ids.
        // Their codes are 100, 101 and 102.
        const char* hostedIds[] = {"HOSTED_0", "HOSTED_1", "HOSTED_2"};
        for (int32_t i = 0; i < kStandInHostedCount; ++i) {
            m_hosted.push_back(makeParameter(hostedIds[i], kStandInFirstHostedCode + i));
        }
        m_extra = makeParameter("EXTRA", kStandInExtraCode);
    }
    ~CStandInSampler() {
        for (auto* p : m_fixed) {
            delete p;
        }
        for (auto* p : m_hosted) {
            delete p;
        }
        delete m_extra;
    }

    void getEditorRect(SamplerEditorRect* rect) override {
        *rect = {kStandInEditorRect[0], kStandInEditorRect[1], kStandInEditorRect[2], kStandInEditorRect[3]};
    }
    void openEditor(void* window) override {
        record(TambraStandInProbe::kEventOpenEditor);
        if (g_probe != nullptr) {
            g_probe->editorWindow = window;
        }
    }
    void close() override { record(TambraStandInProbe::kEventClose); }
    void freeList(TambraTextList* list) override { delete list; }
    TambraTextList* createList() override { return new TambraTextList(); }
    void fillSampleNames(TambraTextList* list) override { *list = {"Kick", "Snare"}; }
    void fillPresetNames(TambraTextList* list) override { *list = {"Kit A"}; }
    // Searches the fixed parameters only, so HOSTED_0, EXTRA and MAIN_TUNE give null.
    OLD_Nubra::ParameterProperty* getParameterById(const char* idText) override {
        for (auto* p : m_fixed) {
            if (p->idText == idText) {
                return p;
            }
        }
        return nullptr;
    }
    int32_t getNumParameters() override { return kStandInHostedCount; }
    // Valid indices are 0 to 2. The range is tested before the cast, so -1 or 3 gives null and not
    // a read outside the vector.
    OLD_Nubra::ParameterProperty* getParameter(int32_t index) override {
        return index >= 0 && index < kStandInHostedCount ? m_hosted[static_cast<size_t>(index)] : nullptr;
    }
    OLD_Nubra::ParameterProperty* getExtraParameter() override { return m_extra; }
    bool renderSample(const char*, void**, int32_t*) override { return false; }
    void freeSample(void*) override {}
    int32_t loadPreset(const char* preset) override {
        if (g_probe != nullptr) {
            g_probe->presetLoads += 1;
            // Copies at most 63 bytes and leaves the last one alone. That byte is zero from the
            // probe's initializer, so a longer name is cut but still terminated.
            std::strncpy(g_probe->lastPreset, preset, sizeof g_probe->lastPreset - 1);
        }
        return 7;
    }
    void notifyFrozenPresetLoad() override {
        if (g_probe != nullptr) {
            g_probe->frozenNotices += 1;
        }
    }
    void renderPreset(const char*, TambraRender** render) override { *render = nullptr; }
    // Hands over a new render that has to come back through freeRender. The channels have opposite
    // signs, so swapped sides can be told apart.
    void renderFrozen(TambraRender** render) override {
        auto* r = new TambraRender();
        r->frames = kStandInFrozenFrames;
        r->left = new float[kStandInFrozenFrames];
        r->right = new float[kStandInFrozenFrames];
        for (int32_t i = 0; i < kStandInFrozenFrames; ++i) {
            r->left[i] = 0.5f;
            r->right[i] = -0.5f;
        }
        r->sampleRate = 48000.0f;
        r->bits = 24;
        r->channels = 2;
        *render = r;
    }
    // Undoes renderFrozen inside the library that allocated the memory: first both arrays, then
    // the struct that points to them. The render must not be null, since its fields are read.
    void freeRender(TambraRender* render) override {
        delete[] render->left;
        delete[] render->right;
        delete render;
    }

private:
    std::vector<OLD_Nubra::CLegacyParameterProperty*> m_fixed;
    std::vector<OLD_Nubra::CLegacyParameterProperty*> m_hosted;
    OLD_Nubra::CLegacyParameterProperty* m_extra = nullptr;
};

// Made on the first request, shared by later ones and deleted by releaseStandIn.
CStandInSampler* g_sampler = nullptr;

} // namespace

// Attach before an instance is created, or its constructor records nothing. Pass null before the
// probe goes away, since the pointer is kept.
STAND_IN_EXPORT void tambraStandInAttach(TambraStandInProbe* probe) {
    g_probe = probe;
}

STAND_IN_EXPORT Nubra::NubraOS* createNubraInstance(Nubra::NubraCallback* callback, int32_t pluginId) {
    return new CStandInInstance(callback, pluginId);
}

// Builds a new list with one descriptor on each call and keeps no pointer to it.
STAND_IN_EXPORT CPluginList* getNubraPluginListPTR() {
    auto* list = new CPluginList();
    PluginDescriptor descriptor;
    descriptor.name = "Tambra stand-in";
    list->add(descriptor);
    return list;
}

// The instance is not looked at: two instances share one interface, and null gets it too.
STAND_IN_EXPORT ISamplerInterface* getSamplerInterface(Nubra::NubraOS* /*instance*/) {
    if (g_sampler == nullptr) {
        g_sampler = new CStandInSampler();
    }
    return g_sampler;
}

// The library's objects go with it.
__attribute__((destructor)) static void releaseStandIn() {
    // Runs when the library is unloaded or the process exits. If no interface was requested, the
    // pointer is null and delete does nothing.
    delete g_sampler;
    g_sampler = nullptr;
}
