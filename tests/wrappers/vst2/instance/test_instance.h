// SPDX-License-Identifier: GPL-3.0-or-later
// A small framework instance for driving the VST2 effect: five parameters, one voice per note
// that sounds on the first output, its values and program as a checked byte state, and what it
// read of the transport written to its second and third outputs so a loading host can see it.
#pragma once

#include "framework/nubra/nubra_os.h"

#include <array>
#include <cstdint>

class CVst2TestInstance : public Nubra::NubraOS {
public:
    enum Parameter : int32_t { kGain, kTune, kPan, kHold, kRelease, kParameterCount };
    static constexpr int32_t kMaxPending = 256;
    static constexpr int32_t kMaxRecordedSlices = 4096;
    // "CVT2", version 1, parameter count, the values, the program.
    static constexpr uint32_t kStateMagic = 0x32545643;
    static constexpr uint32_t kStateVersion = 1;
    static constexpr int32_t kStateSize = 12 + 4 * kParameterCount + 4;

    explicit CVst2TestInstance(Nubra::NubraCallback* callback);
    ~CVst2TestInstance() override = default;
    // Hands the instance an editor (owned from here on).
    void installEditor(Nubra::IEditor* editor) { setEditor(editor); }

    Nubra::ParameterProperty* getParameter(int32_t hostIndex) override;
    int32_t getNumParameters() override { return kParameterCount; }
    Nubra::ParameterProperty* findParameter(const char* idText) override;
    int32_t getProgramName(char* text) override;
    int32_t getProgramNameIndexed(int32_t index, char* text) override;
    int32_t getProcessSliceSize() override;
    int32_t getNumOutputBuses() override;

    // audio thread
    void parseMidiEvents(std::vector<MidiEventRecord>& events) override;
    // audio thread
    void midiEvent(const MidiEventRecord& event) override;
    // audio thread
    void process(ProcessData& data) override;
    void reset() override;

    int32_t getState(const void** data) override;
    // Applies nothing unless the whole state checks out.
    void setState(const void* data, int32_t size) override;

    // What the tests read back.
    int32_t sliceCount() const { return m_sliceCount; }
    int32_t sliceLength(int32_t i) const { return m_slices[static_cast<size_t>(i)]; }
    void clearSlices() { m_sliceCount = 0; }
    int32_t refusedStates() const { return m_refusedStates; }
    int32_t resets() const { return m_resets; }
    bool lastPlaying() const { return m_lastPlaying; }
    float lastTempo() const { return m_lastTempo; }

private:
    struct Pending {
        int32_t offset;
        int32_t type;
        int32_t note;
        float velocity;
    };

    void start(const Pending& event);

    std::array<Nubra::ParameterProperty, kParameterCount> m_parameters;
    std::array<Pending, kMaxPending> m_pending{};
    int32_t m_pendingCount = 0;
    int32_t m_elapsed = 0;
    bool m_sounding = false;
    int32_t m_note = 0;
    float m_amplitude = 0.0f;
    double m_phase = 0.0;
    std::array<int32_t, kMaxRecordedSlices> m_slices{};
    int32_t m_sliceCount = 0;
    int32_t m_refusedStates = 0;
    int32_t m_resets = 0;
    bool m_lastPlaying = false;
    float m_lastTempo = 0.0f;
    uint8_t m_state[kStateSize] = {};
};
