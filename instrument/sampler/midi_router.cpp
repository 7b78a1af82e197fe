// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/midi_router.h"

#include "instrument/midi_learn/midi_cc_link_table.h"
#include "instrument/sampler/instrument_parameters.h"

#include <algorithm>
#include <cmath>

// A null array or a negative count gives zero pads, so the loops in route do nothing. The
// parameters are held by reference and must outlive the router; the link table may be null.
CMidiRouter::CMidiRouter(IRoutedPad* const* pads, int32_t padCount, const CInstrumentParameters& parameters,
                         CMidiCCLinkTable* controllerTable)
    : m_pads(pads), m_padCount(pads != nullptr ? std::max<int32_t>(padCount, 0) : 0), m_parameters(parameters),
      m_controllerTable(controllerTable) {}

// The pad's place in m_pads is also its number in the parameters, so both must use the same order.
bool CMidiRouter::isMuted(int32_t pad) const {
    return m_parameters.isPadMuted(pad);
}

// audio thread
void CMidiRouter::route(MidiEventRecord& event) {
    // In 64 bits, so an offset from outside cannot overflow the sum.
    const int64_t shifted = static_cast<int64_t>(event.note) + getNoteOffset();
    // With an offset of 12, note 120 becomes 127, and with -12, note 5 becomes 1. The result is
    // written back, so the pads, the effects and the listener all see the same note.
    event.note = static_cast<int32_t>(std::clamp<int64_t>(shifted, kLowestNote, kHighestNote));
    const int32_t channel = event.channel;

    switch (event.type) {
    case Nubra::kMidiNoteOn:
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            if (m_pads[pad]->getCurrentMidiChannel() == channel && !isMuted(pad)) {
                m_pads[pad]->noteOn(event.note, event.velocity, event.sampleOffset);
            }
        }
        // The listener hears of a note twice: here without the event, and at the end of route with
        // it.
        if (m_listener != nullptr) {
            m_listener->onMidiEvent(nullptr, channel, event.note, true);
        }
        break;
    case Nubra::kMidiNoteOff:
        // Muted pads too, so notes held when the pad was muted end.
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            if (m_pads[pad]->getCurrentMidiChannel() == channel) {
                m_pads[pad]->noteOff(event.note, event.sampleOffset);
            }
        }
        if (m_listener != nullptr) {
            m_listener->onMidiEvent(nullptr, channel, event.note, false);
        }
        break;
    case Nubra::kMidiController: {
        // The mask keeps the number within 0 to 127, so 130 becomes 2.
        const int32_t number = event.controller & kControllerMask;
        // NaN is tested first because std::clamp would let it through: its comparisons are all
        // false.
        const float value = std::isnan(event.value) ? 0.0f : std::clamp(event.value, 0.0f, 1.0f);
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            if (m_pads[pad]->getCurrentMidiChannel() == channel && !isMuted(pad)) {
                m_pads[pad]->setMidiController(number, value);
                // The hosted instrument gets the event itself, not the masked number and clamped
                // value.
                m_pads[pad]->forwardMidiToTambra(event);
            }
        }
        // Learned links are served once per event, whatever its channel and whichever pads are
        // muted.
        if (m_controllerTable != nullptr) {
            m_controllerTable->processController(number, value);
        }
        if (m_listener != nullptr) {
            m_listener->onMidiController(number, value);
        }
        break;
    }
    case Nubra::kMidiPitchBend:
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            if (m_pads[pad]->getCurrentMidiChannel() == channel && !isMuted(pad)) {
                m_pads[pad]->setPitchBend(event.value);
                m_pads[pad]->forwardMidiToTambra(event);
            }
        }
        break;
    // Stopping ignores both channel and mute, so no pad is left sounding; the reset below does the
    // same.
    case Nubra::kMidiAllNotesOff:
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            m_pads[pad]->stopAllNotes();
        }
        break;
    case Nubra::kMidiAllSoundOff:
        for (int32_t pad = 0; pad < m_padCount; ++pad) {
            m_pads[pad]->reset();
        }
        break;
    default:
        break;
    }
    // No channel test here: the effects of each unmuted pad get every event, also the types the
    // switch passes over.
    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (!isMuted(pad)) {
            m_pads[pad]->processEffectMidi(event);
        }
    }
    if (m_listener != nullptr) {
        m_listener->onMidiEvent(&event, channel, event.note, event.type == Nubra::kMidiNoteOn);
    }
}
