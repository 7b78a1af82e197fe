// SPDX-License-Identifier: GPL-3.0-or-later
// A small framework instance for driving the AAX and RTAS wrappers on their own: parameters from a
// table the test sets up (with gaps and bypass parameters where a test needs them), notes that
// sound a constant level on the output bus of their MIDI channel, a checked byte state, and a
// record of every slice, transport and bus it was handed. Optionally it owns a headless editor.
#pragma once

#include "framework/nubra/instance_factory.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_os.h"
#include "gui/views/editor_base.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace WrapperTest {

// Gives the wrappers a configurable instrument to drive and keeps a record of what they pass in. A
// test edits the shared setup() before an instance is created; the constructor copies it, so later
// edits reach only the next instance. Incoming events collect in a pending list, and successive
// process() calls work through it slice by slice with one running offset. Tests find the newest
// instance through last() and read its public records.
struct ParameterRow {
    std::string id;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float initial = 0.0f;
    int32_t unitCode = 1;
    std::string shortName = "Param";
};

// The ranges cover zero-based, symmetric and large spans. The last id has 44 characters, so that
// wrappers meet an id longer than 31.
inline std::vector<ParameterRow> defaultRows() {
    return {{"kGain", 0.0f, 2.0f, 1.0f, 3, "Gain"},
            {"kTune", -24.0f, 24.0f, 0.0f, 7, "Tune"},
            {"kPan", -1.0f, 1.0f, 0.0f, 9, "Pan"},
            {"kAVeryLongParameterIdentifierBeyondThirtyOne", 0.0f, 100.0f, 50.0f, 2, "Long"}};
}

inline constexpr int32_t kEditorWidth = 320;
inline constexpr int32_t kEditorHeight = 200;

// What the next instance is made with.
struct Setup {
    std::vector<ParameterRow> rows = defaultRows();
    std::vector<int32_t> missing; // host indices that give no parameter
    int32_t outputBuses = 16;
    int32_t inputBuses = 1;
    // 0 or more: the slice size; -2: one millisecond of samples.
    int32_t sliceSize = -2;
    int32_t latency = 0;
    bool withEditor = false;
    // Above 0: every note sounds at this level rather than its velocity.
    float noteLevel = 0.0f;
};

// The static keeps its values from one test to the next until something assigns it again.
inline Setup& setup() {
    static Setup current;
    return current;
}

// process() fills this by position in a braced list, so the field order here and the order there
// must change together.
struct SliceSeen {
    int32_t frames;
    double samplePosition;
    double quarterNotePosition;
    float tempo;
    int32_t samplesToBeat;
    bool playing;
    int32_t numerator;
    int32_t denominator;
};

class CTestEditor : public Tovik::CTovikaneEditor {
public:
    explicit CTestEditor(Nubra::NubraOS* plugin) : CTovikaneEditor(plugin) {
        setEditorSize(kEditorWidth, kEditorHeight);
    }
    void createViews(Tovik::CFrame*) override { ++viewsCreated; }
    int viewsCreated = 0;
};

class CTestInstance : public Nubra::NubraOS {
public:
    static constexpr uint32_t kStateMagic = 0x49545354; // "TSTI"

    // The row's index becomes both the parameter's code and its host index, so the two match the
    // position in m_parameters.
    explicit CTestInstance(Nubra::NubraCallback* callback) : NubraOS(callback), m_setup(setup()) {
        m_parameters.resize(m_setup.rows.size());
        for (size_t i = 0; i < m_setup.rows.size(); ++i) {
            const ParameterRow& row = m_setup.rows[i];
            auto& p = m_parameters[i];
            p = std::make_unique<Nubra::ParameterProperty>();
            p->setId(row.id.c_str());
            p->setName(row.id.c_str());
            p->setShortName(row.shortName.c_str());
            p->setUnitCode(row.unitCode);
            p->setMin(row.minimum);
            p->setMax(row.maximum);
            p->setDefault(row.initial);
            p->setValue(row.initial);
            p->fourCharCode = int32_t(i);
            p->hostIndex = int32_t(i);
        }
        m_latency = m_setup.latency;
        if (m_setup.withEditor) {
            editor = new CTestEditor(this);
            setEditor(editor);
        }
        // The newest instance always takes over, even while an older one is alive.
        last() = this;
    }
    ~CTestInstance() override {
        // Cleared only when it still points here: destroying an older instance must not hide a
        // newer one.
        if (last() == this)
            last() = nullptr;
    }

    static CTestInstance*& last() {
        static CTestInstance* instance = nullptr;
        return instance;
    }

    int32_t getNumParameters() override { return int32_t(m_parameters.size()); }
    Nubra::ParameterProperty* getParameter(int32_t index) override {
        if (index < 0 || index >= getNumParameters())
            return nullptr;
        // A missing index lies inside the count from getNumParameters() and still gives null. Only
        // this lookup by index has gaps; findParameter() and the saved state keep the parameter.
        if (std::find(m_setup.missing.begin(), m_setup.missing.end(), index) != m_setup.missing.end())
            return nullptr;
        return m_parameters[size_t(index)].get();
    }
    Nubra::ParameterProperty* findParameter(const char* idText) override {
        for (auto& p : m_parameters) {
            if (idText && std::strcmp(p->getId(), idText) == 0)
                return p.get();
        }
        return nullptr;
    }
    Nubra::ParameterProperty* parameter(size_t index) { return m_parameters[index].get(); }
    int32_t getProcessSliceSize() override {
        // The fraction is dropped: at 44100 Hz a millisecond gives 44 samples.
        return m_setup.sliceSize == -2 ? int32_t(m_sampleRate / 1000.0f) : m_setup.sliceSize;
    }
    int32_t getNumOutputBuses() override { return m_setup.outputBuses; }
    int32_t getNumInputBuses() override { return m_setup.inputBuses; }
    void setBlockSize(int32_t size) override {
        blockSizes.push_back(size);
        NubraOS::setBlockSize(size);
    }
    void setBypass(bool bypass) override {
        bypassCalls.push_back(bypass);
        NubraOS::setBypass(bypass);
    }

    void parseMidiEvents(std::vector<MidiEventRecord>& list) override {
        // A block's events count from its start.
        m_pending.clear();
        // The offset and the pending list are reset before the base call, so events delivered
        // during it are kept. The sounding level is left alone, so a held note continues into the
        // next block.
        m_elapsed = 0;
        NubraOS::parseMidiEvents(list);
    }
    void midiEvent(const MidiEventRecord& event) override {
        events.push_back(event);
        m_pending.push_back(event);
    }

    void process(ProcessData& data) override {
        slices.push_back({data.frameCount, data.samplePosition, data.quarterNotePosition, data.tempo,
                          data.samplesToBeat, data.playing, data.timeSigNumerator, data.timeSigDenominator});
        // Only the buffer addresses are kept, for comparison with those the test passed in. The
        // samples behind them may be gone by the time the test looks.
        if (slices.size() == 1 || firstInputs.empty()) {
            firstInputs.clear();
            firstOutputs.clear();
            for (int32_t i = 0; i < data.inputCount; ++i)
                firstInputs.push_back({data.inputs[i].left, data.inputs[i].right});
            for (int32_t i = 0; i < data.outputCount; ++i)
                firstOutputs.push_back({data.outputs[i].left, data.outputs[i].right});
        }
        // One nonzero sample clears the flag for the rest of the instance's life, since nothing
        // here sets it again. A null channel counts as silent.
        for (int32_t i = 0; i < data.inputCount; ++i) {
            for (int32_t s = 0; s < data.frameCount; ++s) {
                if ((data.inputs[i].left && data.inputs[i].left[s] != 0.0f) ||
                    (data.inputs[i].right && data.inputs[i].right[s] != 0.0f))
                    inputWasZero = false;
            }
        }
        for (int32_t i = 0; i < data.outputCount; ++i)
            data.outputs[i].clear(data.frameCount);
        for (int32_t s = 0; s < data.frameCount; ++s) {
            for (const MidiEventRecord& e : m_pending) {
                // Event offsets count from the block's start while s counts from the slice's. With
                // slices of 44 frames, an event at 100 matches in the third slice at s = 12,
                // because m_elapsed is 88 there.
                if (e.sampleOffset != m_elapsed + s)
                    continue;
                if (e.type == Nubra::kMidiNoteOn) {
                    // There is one voice: a new note replaces the level and bus of the last one,
                    // and a note-off silences it whatever its pitch or channel.
                    m_level = m_setup.noteLevel > 0.0f ? m_setup.noteLevel : e.velocity;
                    m_bus = e.channel;
                } else if (e.type == Nubra::kMidiNoteOff) {
                    m_level = 0.0f;
                }
            }
            // A channel at or above the number of output buses sounds nowhere.
            if (m_level > 0.0f && m_bus < data.outputCount) {
                data.outputs[m_bus].left[s] = m_level;
                data.outputs[m_bus].right[s] = m_level;
            }
        }
        m_elapsed += data.frameCount;
    }

    int32_t getState(const void** data) override {
        // The layout is 4 magic bytes and then 4 bytes for each parameter's float, 20 bytes for
        // the default four rows. The returned pointer refers to m_state and holds only until the
        // next getState() or the instance's end.
        m_state.assign(4, 0);
        std::memcpy(m_state.data(), &kStateMagic, 4);
        for (auto& p : m_parameters) {
            const float v = p->getValue();
            const auto* raw = reinterpret_cast<const uint8_t*>(&v);
            m_state.insert(m_state.end(), raw, raw + 4);
        }
        *data = m_state.data();
        return int32_t(m_state.size());
    }
    void setState(const void* data, int32_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are recorded before any check, so tests also see states that are then turned
        // down.
        statesSet.emplace_back(bytes, bytes + (size > 0 ? size : 0));
        uint32_t magic = 0;
        // The size must match exactly, and the magic is checked before the first value is set, so
        // a rejected state changes no parameter.
        if (size != int32_t(4 + 4 * m_parameters.size()) || bytes == nullptr)
            return;
        std::memcpy(&magic, bytes, 4);
        if (magic != kStateMagic)
            return;
        for (size_t i = 0; i < m_parameters.size(); ++i) {
            float v = 0.0f;
            std::memcpy(&v, bytes + 4 + 4 * i, 4);
            m_parameters[i]->setValue(v);
        }
    }

    // What the tests read back.
    std::vector<SliceSeen> slices;
    std::vector<std::pair<float*, float*>> firstInputs;
    std::vector<std::pair<float*, float*>> firstOutputs;
    std::vector<MidiEventRecord> events;
    std::vector<std::vector<uint8_t>> statesSet;
    std::vector<int32_t> blockSizes;
    std::vector<bool> bypassCalls;
    bool inputWasZero = true;
    CTestEditor* editor = nullptr;

private:
    Setup m_setup;
    std::vector<std::unique_ptr<Nubra::ParameterProperty>> m_parameters;
    std::vector<uint8_t> m_state;
    std::vector<MidiEventRecord> m_pending;
    int32_t m_elapsed = 0;
    float m_level = 0.0f;
    int32_t m_bus = 0;
};

inline Nubra::NubraOS* createTestInstance(Nubra::NubraCallback* callback) {
    return new CTestInstance(callback);
}

// Lets a test take a wrapper through the case where no instance can be made.
inline Nubra::NubraOS* createNoInstance(Nubra::NubraCallback*) {
    return nullptr;
}

} // namespace WrapperTest
