// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst3/test_instrument.h"

#include "framework/nubra/instance_factory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace Vst3Test {

namespace {

// State layout: "CTST", uint32 parameter count, count floats, int32 held note.
constexpr char kStateMagic[4] = {'C', 'T', 'S', 'T'};
// The sine's peak at gain 1; a gain of 0.5 gives a peak of 0.25.
constexpr float kVoiceLevel = 0.5f;
constexpr int32_t kReferenceNote = 69;
constexpr double kReferenceFrequency = 440.0;

struct NamedParameter {
    const char* idText;
    const char* name;
    const char* shortName;
    float minimum;
    float maximum;
    float defaultValue;
    int32_t unitCode;
    bool automatable;
};

// The order matters: gain() and cutoff() take entries 0 and 1, and each position becomes the
// parameter's host index.
constexpr NamedParameter kNamed[CTestInstrument::kNamedParameters] = {
    {"kGain", "Gain", "Gn", 0.0f, 1.0f, 1.0f, 2, true},
    {"kCutoff", "Cutoff", "Cut", 20.0f, 20000.0f, 1000.0f, 5, true},
    {"kTune", "Tune", "Tn", -12.0f, 12.0f, 0.0f, 13, false},
};

// Observes the newest instance without owning it.
CTestInstrument* g_last = nullptr;

std::unique_ptr<Nubra::ParameterProperty> makeProperty(const char* idText, const char* name, const char* shortName,
                                                       float minimum, float maximum, float value, int32_t unitCode,
                                                       bool automatable, int32_t hostIndex) {
    auto property = std::make_unique<Nubra::ParameterProperty>();
    property->setId(idText);
    property->setName(name);
    property->setShortName(shortName);
    property->setUnitCode(unitCode);
    property->setMin(minimum);
    property->setMax(maximum);
    property->setDefault(value);
    // A new parameter starts at its default value.
    property->setValue(value);
    property->setAutomatable(automatable);
    property->fourCharCode = hostIndex;
    property->hostIndex = hostIndex;
    return property;
}

} // namespace

CTestInstrument::CTestInstrument(Nubra::NubraCallback* callback, const TestInstrumentOptions& options)
    : NubraOS(callback), m_programName(options.programName != nullptr ? options.programName : "") {
    for (const NamedParameter& p : kNamed) {
        m_properties.push_back(makeProperty(p.idText, p.name, p.shortName, p.minimum, p.maximum, p.defaultValue,
                                            p.unitCode, p.automatable, static_cast<int32_t>(m_properties.size())));
    }
    if (options.bypassParameter) {
        m_properties.push_back(makeProperty("Bypass", "Bypass", "Byp", 0.0f, 1.0f, 0.0f, 8, true,
                                            static_cast<int32_t>(m_properties.size())));
        // A second one is published as a plain parameter.
        m_properties.push_back(makeProperty("KBYPASS", "Bypass 2", "Byp2", 0.0f, 1.0f, 0.0f, 8, true,
                                            static_cast<int32_t>(m_properties.size())));
    }
    // Fillers follow the parameters already made: kFill0 has host index 3 without the bypass pair
    // and 5 with it.
    for (int32_t i = 0; i < options.fillerParameters; ++i) {
        char idText[32];
        std::snprintf(idText, sizeof(idText), "kFill%i", i);
        m_properties.push_back(
            makeProperty(idText, idText, idText, 0.0f, 1.0f, 0.0f, 1, true, static_cast<int32_t>(m_properties.size())));
    }
    for (auto& property : m_properties) {
        m_hostList.push_back(property.get());
    }
    // Only the host's view of the slot goes null. The property stays, so findParameter still
    // returns it, the state still carries its value and the parameter count does not change. An
    // index outside the list changes nothing.
    if (options.nullParameterAt >= 0 && options.nullParameterAt < static_cast<int32_t>(m_hostList.size())) {
        m_hostList[static_cast<size_t>(options.nullParameterAt)] = nullptr;
    }
    // Room is taken here so that logging in process and midiEvent does not allocate.
    m_slices.reserve(kLogCapacity);
    m_events.reserve(kLogCapacity);
    setNumOutputBuses(Nubra::editionDescriptor(Nubra::currentEdition()).outputBuses);
    g_last = this;
}

CTestInstrument::~CTestInstrument() {
    if (g_last == this) {
        g_last = nullptr;
    }
}

int32_t CTestInstrument::getNumParameters() {
    return static_cast<int32_t>(m_hostList.size());
}

Nubra::ParameterProperty* CTestInstrument::getParameter(int32_t hostIndex) {
    // Null means either an index out of range or the slot emptied by nullParameterAt.
    return hostIndex >= 0 && hostIndex < getNumParameters() ? m_hostList[static_cast<size_t>(hostIndex)] : nullptr;
}

Nubra::ParameterProperty* CTestInstrument::findParameter(const char* idText) {
    for (auto& property : m_properties) {
        if (idText != nullptr && std::strcmp(property->getId(), idText) == 0) {
            return property.get();
        }
    }
    return nullptr;
}

void CTestInstrument::setSampleRate(float sampleRate) {
    // The base takes the rate first, so the hook runs with the new rate in place.
    NubraOS::setSampleRate(sampleRate);
    if (onSampleRate) {
        onSampleRate();
    }
}

void CTestInstrument::process(ProcessData& data) {
    const int32_t frames = data.frameCount;
    // A full log drops further records instead of growing, since growth would allocate during
    // processing.
    if (m_slices.size() < m_slices.capacity()) {
        SliceRecord slice{frames, gain().getValue(), data.tempo, data.playing, data.inputCount, {}};
        // Bus b fills levels 2b and 2b + 1, so the second bus lands in 2 and 3. An empty slice has
        // no first sample, and its levels stay 0.
        for (int32_t b = 0; b < std::min(data.inputCount, 2) && frames > 0; ++b) {
            const AudioStereoBus& bus = data.inputs[b];
            slice.inputLevels[2 * b] = bus.left != nullptr ? bus.left[0] : 0.0f;
            slice.inputLevels[2 * b + 1] = bus.right != nullptr ? bus.right[0] : 0.0f;
        }
        m_slices.push_back(slice);
    }
    // Every bus is cleared before the early return below, so a bypassed or idle instance puts out
    // silence rather than old samples.
    for (int32_t b = 0; b < data.outputCount; ++b) {
        data.outputs[b].clear(frames);
    }
    if (isBypassed() || m_note < 0 || data.outputCount < 1) {
        return;
    }
    // Twelve notes double the frequency: note 69 gives 440 Hz, 81 gives 880 Hz and 57 gives 220
    // Hz.
    const double frequency = kReferenceFrequency * std::pow(2.0, (m_note - kReferenceNote) / 12.0);
    const double step = 2.0 * std::numbers::pi * frequency / getSampleRate();
    for (int32_t i = 0; i < frames; ++i) {
        // The phase moves on before the sample is taken, so the first sample of a note is
        // sin(step), not 0. It carries over between slices, which keeps the sine continuous.
        m_phase += step;
        const auto sample = static_cast<float>(kVoiceLevel * gain().getValue() * std::sin(m_phase));
        data.outputs[0].left[i] = sample;
        data.outputs[0].right[i] = sample;
    }
}

void CTestInstrument::midiEvent(const MidiEventRecord& event) {
    if (m_events.size() < m_events.capacity()) {
        m_events.push_back(event);
    }
    // One voice, and the last note wins. After on 60, on 64, off 60 the voice still plays 64,
    // because only the held note's own release ends it.
    if (event.type == Nubra::kMidiNoteOn) {
        m_note = event.note;
        m_phase = 0.0;
    } else if (event.type == Nubra::kMidiNoteOff && event.note == m_note) {
        m_note = -1;
    }
}

int32_t CTestInstrument::getState(const void** data) {
    const auto count = static_cast<uint32_t>(m_properties.size());
    // Four bytes each for magic, count and note, plus four per parameter: 24 bytes for three
    // parameters. The buffer is a member, so the pointer handed out holds until the next getState
    // or the end of the instance.
    m_state.assign(sizeof(kStateMagic) + 4 + 4 * count + 4, 0);
    uint8_t* out = m_state.data();
    std::memcpy(out, kStateMagic, sizeof(kStateMagic));
    std::memcpy(out + 4, &count, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const float value = m_properties[i]->getValue();
        std::memcpy(out + 8 + 4 * i, &value, 4);
    }
    std::memcpy(out + 8 + 4 * count, &m_note, 4);
    *data = m_state.data();
    return static_cast<int32_t>(m_state.size());
}

void CTestInstrument::setState(const void* data, int32_t size) {
    const auto count = static_cast<uint32_t>(m_properties.size());
    const auto* in = static_cast<const uint8_t*>(data);
    uint32_t storedCount = 0;
    // The size must match this instance's parameter count exactly, and is checked before any byte
    // is read. A refused state changes no value and is not counted as applied.
    if (in == nullptr || size != static_cast<int32_t>(12 + 4 * count) || std::memcmp(in, kStateMagic, 4) != 0) {
        return;
    }
    std::memcpy(&storedCount, in + 4, 4);
    if (storedCount != count) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        float value = 0.0f;
        std::memcpy(&value, in + 8 + 4 * i, 4);
        m_properties[i]->setValue(value);
    }
    // The held note comes back too, so a restored instance can sound without a new note-on.
    std::memcpy(&m_note, in + 8 + 4 * count, 4);
    ++m_statesApplied;
}

int32_t CTestInstrument::getProcessSliceSize() {
    // One millisecond in whole frames: 48000 gives 48, and 44100 gives 44.
    return static_cast<int32_t>(getSampleRate() / 1000.0f);
}

int32_t CTestInstrument::getProgramNameIndexed(int32_t, char* text) {
    if (text != nullptr) {
        std::strcpy(text, m_programName.c_str());
    }
    return 1;
}

void CTestInstrument::clearLogs() {
    // Clearing keeps the reserved capacity, so logging goes on without allocating.
    m_slices.clear();
    m_events.clear();
}

TestInstrumentOptions& testInstrumentOptions() {
    static TestInstrumentOptions options;
    return options;
}

CTestInstrument* lastTestInstrument() {
    return g_last;
}

} // namespace Vst3Test

Nubra::NubraOS* createVst3TestInstrument(Nubra::NubraCallback* callback) {
    // The options are read during construction, so a test must set them before the instance is
    // made; later changes reach only later instances.
    return new Vst3Test::CTestInstrument(callback, Vst3Test::testInstrumentOptions());
}
