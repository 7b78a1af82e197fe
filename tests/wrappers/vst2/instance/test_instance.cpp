// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst2/instance/test_instance.h"

#include "framework/nubra/instance_factory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// One table feeds both the constructor and the range check in setState, so a state is measured
// against the limits the parameters really have. A row's position is its enum value and its host
// index.
struct ParameterRow {
    const char* id;
    const char* name;
    const char* shortName;
    int32_t unitCode;
    float minimum, maximum, initial;
    bool automatable;
};

// Unit codes: 3 decibels of a gain, 7 semitones, 9 pan, 8 on/off, 0 milliseconds.
constexpr ParameterRow kRows[] = {
    {"kGain", "Master Gain", "Gain", 3, 0.0f, 2.0f, 1.0f, true},
    {"kTune", "Voice Tune", "Tune", 7, -24.0f, 24.0f, 0.0f, true},
    {"kPan", "Voice Pan", "Pan", 9, -1.0f, 1.0f, 0.0f, true},
    {"kHold", "Hold Mode", "Hold", 8, 0.0f, 1.0f, 0.0f, false},
    {"kRelease", "Release Time Of The Voice Envelope", "Release Time Of The Voice Envelope", 0, 0.0f, 5000.0f, 250.0f,
     true},
};
// Catches a row without an enum entry or the reverse, but not rows in the wrong order.
static_assert(std::size(kRows) == CVst2TestInstance::kParameterCount);

constexpr double kConcertA = 440.0;
constexpr int32_t kConcertANote = 69;
// The values follow three 4-byte words (magic, version, count). Five floats then fill bytes 12 to
// 31 and the program sits at 32, 36 bytes in all.
constexpr int32_t kFirstOffset = 12;

// Copies bytes instead of casting the pointer, so the address needs no alignment; the byte order
// is the machine's own.
void writeWord(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, sizeof(value));
}

uint32_t readWord(const uint8_t* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

} // namespace

CVst2TestInstance::CVst2TestInstance(Nubra::NubraCallback* callback) : NubraOS(callback) {
    for (int32_t i = 0; i < kParameterCount; ++i) {
        const ParameterRow& row = kRows[i];
        Nubra::ParameterProperty& p = m_parameters[static_cast<size_t>(i)];
        p.setId(row.id);
        p.setName(row.name);
        p.setShortName(row.shortName);
        p.setUnitCode(row.unitCode);
        p.setMin(row.minimum);
        p.setMax(row.maximum);
        p.setDefault(row.initial);
        p.setValue(row.initial);
        p.setAutomatable(row.automatable);
        p.fourCharCode = i;
        p.hostIndex = i;
    }
}

// An index outside 0 to 4 gives nullptr, so callers have to check.
Nubra::ParameterProperty* CVst2TestInstance::getParameter(int32_t hostIndex) {
    return hostIndex >= 0 && hostIndex < kParameterCount ? &m_parameters[static_cast<size_t>(hostIndex)] : nullptr;
}

Nubra::ParameterProperty* CVst2TestInstance::findParameter(const char* idText) {
    for (auto& p : m_parameters) {
        if (std::strcmp(p.getId(), idText) == 0) {
            return &p;
        }
    }
    return nullptr;
}

int32_t CVst2TestInstance::getProgramName(char* text) {
    text[0] = 0;
    return 1;
}

int32_t CVst2TestInstance::getProgramNameIndexed(int32_t, char* text) {
    text[0] = 0;
    return 1;
}

// One millisecond in whole frames, rounded down: 48000 gives 48 and 44100 gives 44. A rate below
// 1000 would give 0.
int32_t CVst2TestInstance::getProcessSliceSize() {
    return static_cast<int32_t>(m_sampleRate / 1000.0f);
}

int32_t CVst2TestInstance::getNumOutputBuses() {
    return Nubra::editionDescriptor(Nubra::currentEdition()).outputBuses;
}

// Offsets count from the start of a block, so events left over are moved back by the frames
// already played: one at 300 after 256 frames becomes 44. The counter goes to zero before the base
// class parses, since new offsets refer to the new block.
void CVst2TestInstance::parseMidiEvents(std::vector<MidiEventRecord>& events) {
    // Events still waiting from the last block are due at the start of this one.
    for (int32_t i = 0; i < m_pendingCount; ++i) {
        m_pending[static_cast<size_t>(i)].offset = std::max(0, m_pending[static_cast<size_t>(i)].offset - m_elapsed);
    }
    m_elapsed = 0;
    NubraOS::parseMidiEvents(events);
}

// Uses a fixed array so the audio thread allocates nothing; once 256 events wait, further ones are
// dropped.
void CVst2TestInstance::midiEvent(const MidiEventRecord& event) {
    if (m_pendingCount < kMaxPending) {
        m_pending[static_cast<size_t>(m_pendingCount++)] = {event.sampleOffset, event.type, event.note, event.velocity};
    }
}

// A note-on replaces whatever sounds and fixes the gain at that moment, so later gain changes
// reach the next note. Phase 0 makes the first sample the full amplitude. A note-off counts only
// for the current note with hold off; all-notes-off ignores hold.
void CVst2TestInstance::start(const Pending& event) {
    if (event.type == Nubra::kMidiNoteOn) {
        m_sounding = true;
        m_note = event.note;
        m_amplitude = event.velocity * m_parameters[kGain].getValue();
        m_phase = 0.0;
    } else if ((event.type == Nubra::kMidiNoteOff && event.note == m_note && !m_parameters[kHold].getValueBool()) ||
               event.type == Nubra::kMidiAllNotesOff) {
        m_sounding = false;
    }
}

void CVst2TestInstance::process(ProcessData& data) {
    if (m_sliceCount < kMaxRecordedSlices) {
        m_slices[static_cast<size_t>(m_sliceCount++)] = data.frameCount;
    }
    m_lastPlaying = data.playing;
    m_lastTempo = data.tempo;
    // Worked out once per slice, so a tune change takes effect at the next slice. Note 69 with
    // tune 0 gives 440 Hz, with tune 12 it gives 880 Hz.
    const double frequency =
        kConcertA * std::pow(2.0, (m_note + m_parameters[kTune].getValue() - kConcertANote) / 12.0);
    const double step = 2.0 * std::numbers::pi * frequency / static_cast<double>(m_sampleRate);
    const float pan = m_parameters[kPan].getValue();
    const float hostTempo = data.outputCount > 2 ? getHostTempo() : 0.0f;
    for (int32_t i = 0; i < data.outputCount; ++i) {
        // The loop below writes the first output only while a note sounds, so silence has to be
        // put there first.
        data.outputs[i].clear(data.frameCount);
    }
    for (int32_t s = 0; s < data.frameCount; ++s) {
        const int32_t at = m_elapsed + s;
        for (int32_t i = 0; i < m_pendingCount;) {
            Pending& e = m_pending[static_cast<size_t>(i)];
            if (e.offset <= at) {
                start(e);
                // The last event fills the freed slot and i stays where it is, so the moved event
                // is checked for this frame too.
                e = m_pending[static_cast<size_t>(--m_pendingCount)];
            } else {
                ++i;
            }
        }
        if (data.outputCount > 0 && m_sounding) {
            const auto v = static_cast<float>(m_amplitude * std::cos(m_phase));
            // Pan lowers one side and leaves the other at full level: 0.5 gives left 0.5 and right
            // 1, 0 gives 1 on both.
            data.outputs[0].left[s] = v * std::min(1.0f, 1.0f - pan);
            data.outputs[0].right[s] = v * std::min(1.0f, 1.0f + pan);
            m_phase += step;
        }
        if (data.outputCount > 1) {
            data.outputs[1].left[s] = data.tempo;
            data.outputs[1].right[s] = static_cast<float>(data.quarterNotePosition);
        }
        if (data.outputCount > 2) {
            data.outputs[2].left[s] = static_cast<float>(data.samplePosition);
            data.outputs[2].right[s] = hostTempo;
        }
    }
    // Carries the position from slice to slice: after a 48-frame slice, an event at offset 50
    // starts at frame 2 of the next.
    m_elapsed += data.frameCount;
}

void CVst2TestInstance::reset() {
    ++m_resets;
    m_sounding = false;
    m_pendingCount = 0;
}

// Hands out a pointer to the instance's own buffer, which the next call overwrites; the caller
// must not free it.
int32_t CVst2TestInstance::getState(const void** data) {
    writeWord(m_state, kStateMagic);
    writeWord(m_state + 4, kStateVersion);
    writeWord(m_state + 8, kParameterCount);
    for (int32_t i = 0; i < kParameterCount; ++i) {
        const float value = m_parameters[static_cast<size_t>(i)].getValue();
        std::memcpy(m_state + kFirstOffset + 4 * i, &value, sizeof(value));
    }
    writeWord(m_state + kFirstOffset + 4 * kParameterCount, static_cast<uint32_t>(getProgram()));
    *data = m_state;
    return kStateSize;
}

void CVst2TestInstance::setState(const void* data, int32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size != kStateSize || readWord(bytes) != kStateMagic ||
        readWord(bytes + 4) != kStateVersion || readWord(bytes + 8) != static_cast<uint32_t>(kParameterCount)) {
        ++m_refusedStates;
        return;
    }
    // Values are gathered here and checked before the first is applied, so a bad last value cannot
    // leave the earlier ones changed.
    float values[kParameterCount];
    for (int32_t i = 0; i < kParameterCount; ++i) {
        std::memcpy(&values[i], bytes + kFirstOffset + 4 * i, sizeof(float));
        const ParameterRow& row = kRows[i];
        // The finite test is needed besides the limits, because a NaN compares false with both and
        // would pass.
        if (!std::isfinite(values[i]) || values[i] < row.minimum || values[i] > row.maximum) {
            ++m_refusedStates;
            return;
        }
    }
    for (int32_t i = 0; i < kParameterCount; ++i) {
        m_parameters[static_cast<size_t>(i)].setValue(values[i]);
    }
    setProgram(static_cast<int32_t>(readWord(bytes + kFirstOffset + 4 * kParameterCount)));
}

// The VST2 tests cast the instance back to CVst2TestInstance, which holds only while this creator
// is the registered one.
Nubra::NubraOS* createCorvaneInstance(Nubra::NubraCallback* callback) {
    return new CVst2TestInstance(callback);
}
