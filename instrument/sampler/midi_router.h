// SPDX-License-Identifier: GPL-3.0-or-later
// Routes one decoded MIDI event of the instrument: shifts and clamps the note, gives notes,
// controllers and pitch bend to the pads on the event's channel, stops or resets every pad,
// passes the event to the effect chains of the pads that are not muted, fans learned controllers
// out through the link table and tells the editor. Owned by the instrument.
#pragma once

#include "framework/nubra/midi_event.h"

#include <atomic>
#include <cstdint>

class CMidiCCLinkTable;
class CInstrumentParameters;

// What the routing needs of one pad; the instrument gives each of its pads one.
// audio thread: every operation.
class IRoutedPad {
public:
    // The channel the pad listens on now: its own, or 0 in drum-kit mode.
    virtual int32_t getCurrentMidiChannel() const = 0;
    virtual void noteOn(int32_t note, float velocity, int32_t sampleOffset) = 0;
    virtual void noteOff(int32_t note, int32_t sampleOffset) = 0;
    virtual void setMidiController(int32_t number, float value) = 0;
    virtual void setPitchBend(float value) = 0;
    // In sibling-instrument mode the hosted instrument gets the event too.
    virtual void forwardMidiToTambra(const MidiEventRecord& event) = 0;
    virtual void stopAllNotes() = 0;
    // All notes stopped, effect chain reset, work buffers cleared.
    virtual void reset() = 0;
    // Every effect of the chain that is not bypassed.
    virtual void processEffectMidi(const MidiEventRecord& event) = 0;

protected:
    ~IRoutedPad() = default;
};

// The editor's side of the routing; the instrument passes none while it has no editor.
class IMidiRouteListener {
public:
    // event is null for the pad-view notices of notes.
    virtual void onMidiEvent(const MidiEventRecord* event, int32_t channel, int32_t note, bool on) = 0;
    virtual void onMidiController(int32_t number, float value) = 0;

protected:
    ~IMidiRouteListener() = default;
};

class CMidiRouter {
public:
    static constexpr int32_t kLowestNote = 1;
    static constexpr int32_t kHighestNote = 127;
    static constexpr int32_t kControllerMask = 127;

    // pads: padCount entries, none null; the parameters say which pads are muted.
    CMidiRouter(IRoutedPad* const* pads, int32_t padCount, const CInstrumentParameters& parameters,
                CMidiCCLinkTable* controllerTable);

    // The pads to route to; none null.
    void setPads(IRoutedPad* const* pads, int32_t padCount) {
        m_pads = pads;
        m_padCount = pads != nullptr && padCount > 0 ? padCount : 0;
    }
    void setListener(IMidiRouteListener* listener) { m_listener = listener; }
    // Any thread (a state load), while the audio thread routes.
    void setNoteOffset(int32_t offset) { m_noteOffset.store(offset, std::memory_order_relaxed); }
    int32_t getNoteOffset() const { return m_noteOffset.load(std::memory_order_relaxed); }

    // audio thread. The event's note is replaced by the shifted and clamped one.
    void route(MidiEventRecord& event);

private:
    bool isMuted(int32_t pad) const;

    IRoutedPad* const* m_pads;
    int32_t m_padCount;
    const CInstrumentParameters& m_parameters;
    CMidiCCLinkTable* m_controllerTable;
    IMidiRouteListener* m_listener = nullptr;
    std::atomic<int32_t> m_noteOffset{0};
};
