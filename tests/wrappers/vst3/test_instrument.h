// SPDX-License-Identifier: GPL-3.0-or-later
// A small stand-in for the instrument, driven by the VST3 wrapper in the tests and built into the
// test bundles: a few parameters, one sine voice on output 1 played by notes, and its parameter
// values and held note as a state of bytes. It logs what the wrapper handed it.
#pragma once

#include "framework/nubra/nubra_os.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vst3Test {

struct TestInstrumentOptions {
    // Parameters beyond the three named ones ("kFill%i"), for the size of the real host list.
    int32_t fillerParameters = 0;
    // An own parameter with the ID text "Bypass" (the wrapper then adds no bypass of its own).
    bool bypassParameter = false;
    // A null entry at this host index (-1: none).
    int32_t nullParameterAt = -1;
    // The name of its one program.
    const char* programName = "";
};

// What the instance saw of one process call.
struct SliceRecord {
    int32_t frames;
    float gain;
    float tempo;
    bool playing;
    int32_t inputCount;
    // The first sample of each side of the first two input buses (0 for a bus not carried).
    float inputLevels[4];
};

class CTestInstrument : public Nubra::NubraOS {
public:
    static constexpr int32_t kNamedParameters = 3;
    static constexpr int32_t kLogCapacity = 4096;

    CTestInstrument(Nubra::NubraCallback* callback, const TestInstrumentOptions& options);
    ~CTestInstrument() override;

    int32_t getNumParameters() override;
    Nubra::ParameterProperty* getParameter(int32_t hostIndex) override;
    Nubra::ParameterProperty* findParameter(const char* idText) override;
    void setSampleRate(float sampleRate) override;
    void process(ProcessData& data) override;
    void midiEvent(const MidiEventRecord& event) override;
    int32_t getState(const void** data) override;
    void setState(const void* data, int32_t size) override;
    int32_t getProcessSliceSize() override;
    int32_t getProgramNameIndexed(int32_t index, char* text) override;

    Nubra::ParameterProperty& gain() { return *m_properties[0]; }
    Nubra::ParameterProperty& cutoff() { return *m_properties[1]; }
    const std::vector<SliceRecord>& slices() const { return m_slices; }
    const std::vector<MidiEventRecord>& events() const { return m_events; }
    void clearLogs();
    int32_t statesApplied() const { return m_statesApplied; }
    // Hands the instance an editor (owned from here on; null takes none and deletes nothing).
    void installEditor(Nubra::IEditor* editor) { setEditor(editor); }
    // Called once a new rate is taken, on the thread that set it (a test may hold that thread there).
    std::function<void()> onSampleRate;

private:
    std::vector<std::unique_ptr<Nubra::ParameterProperty>> m_properties;
    std::vector<Nubra::ParameterProperty*> m_hostList;
    std::vector<SliceRecord> m_slices;
    std::vector<MidiEventRecord> m_events;
    std::vector<uint8_t> m_state;
    int32_t m_note = -1;
    double m_phase = 0.0;
    int32_t m_statesApplied = 0;
    std::string m_programName;
};

// The options every instance made by createVst3TestInstrument gets (tests may change them).
TestInstrumentOptions& testInstrumentOptions();
// The instance most recently made by createVst3TestInstrument in this module.
CTestInstrument* lastTestInstrument();

} // namespace Vst3Test

// The instance class of the test bundles.
Nubra::NubraOS* createVst3TestInstrument(Nubra::NubraCallback* callback);
