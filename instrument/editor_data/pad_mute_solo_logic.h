// SPDX-License-Identifier: GPL-3.0-or-later
// The mute and solo rules of the pads: soloing mutes the others and remembers their mute state,
// unmuting a pad while others are soloed solos it, and ending the last solo restores the mutes.
// Owned by the instrument over its per-pad flags and "Pad Mute"/"Pad Solo" properties.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "instrument/sampler/instrument_parameters.h"
#include "instrument/state/mute_solo_chunk.h"

#include <cstdint>

// What a mute change does to the pad's sound.
class IPadMuteTarget {
public:
    virtual void stopAllNotes(int32_t pad) = 0;
    // While set, the pad's voice handler ignores note-ons.
    virtual void setVoicesMuted(int32_t pad, bool muted) = 0;

protected:
    ~IPadMuteTarget() = default;
};

class CPadMuteSoloLogic {
public:
    // instrument: the listener the property changes here leave out (it is where they come from).
    CPadMuteSoloLogic(CInstrumentParameters& parameters, IPadMuteTarget* target,
                      Nubra::ParameterChangeListener* instrument);

    // Pads outside the edition's are ignored.
    void setPadMute(int32_t pad, bool muted);
    void setPadSolo(int32_t pad, bool soloed);
    // No pad muted or soloed afterwards.
    void clearMuteSolo();
    bool isPadMuted(int32_t pad) const;
    bool isPadSoloed(int32_t pad) const;

    MuteSoloFlags getFlags() const;
    // Takes the four flags of every pad as stored (non-zero is true) and sets the properties to
    // them, every listener told; the rules above stay out of it.
    void restoreFlags(const MuteSoloFlags& flags);

private:
    bool isPad(int32_t pad) const;
    PadMuteSolo& at(int32_t pad) { return *m_parameters.getPadMuteSolo(pad); }
    const PadMuteSolo& at(int32_t pad) const { return *m_parameters.getPadMuteSolo(pad); }
    void setMuteProperty(int32_t pad, bool muted);
    void setSoloProperty(int32_t pad, bool soloed);

    CInstrumentParameters& m_parameters;
    IPadMuteTarget* m_target;
    Nubra::ParameterChangeListener* m_instrument;
    bool m_muteBusy = false;
    bool m_soloBusy = false;
};
