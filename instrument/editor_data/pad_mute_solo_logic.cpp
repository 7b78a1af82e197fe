// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/pad_mute_solo_logic.h"
#include "framework/nubra/interface_gate.h"

// Turns mute and solo requests into per-pad flags, property values and changes to the pad's sound.
// setPadMute() and setPadSolo() call each other, and m_muteBusy and m_soloBusy mark which of them
// is already applying its rules, so a call that comes back in changes little more than its own
// flag. The flags live in the parameters object, so this class holds only the two markers.
// restoreFlags() raises both markers and writes stored flags without the rules.
CPadMuteSoloLogic::CPadMuteSoloLogic(CInstrumentParameters& parameters, IPadMuteTarget* target,
                                     Nubra::ParameterChangeListener* instrument)
    : m_parameters(parameters), m_target(target), m_instrument(instrument) {}

// at() dereferences its pointer unchecked, so methods that take a pad number from outside test it
// here first.
bool CPadMuteSoloLogic::isPad(int32_t pad) const {
    return pad >= 0 && pad < m_parameters.getPadCount() && m_parameters.getPadMuteSolo(pad) != nullptr;
}

void CPadMuteSoloLogic::setMuteProperty(int32_t pad, bool muted) {
    at(pad).muteProperty.setValueExcept(m_instrument, muted ? 1.0f : 0.0f);
}

void CPadMuteSoloLogic::setSoloProperty(int32_t pad, bool soloed) {
    at(pad).soloProperty.setValueExcept(m_instrument, soloed ? 1.0f : 0.0f);
}

void CPadMuteSoloLogic::setPadMute(int32_t pad, bool muted) {
    if (!isPad(pad))
        return;
    const bool wasMuted = at(pad).muted;
    at(pad).muted = muted;
    // Nested calls from the solo rules only change the flag and the sound.
    if (!m_muteBusy) {
        m_muteBusy = true;
        int32_t soloCount = 0;
        // Counted before any solo flag changes, so a count of 1 with this pad soloed means it is
        // the only one.
        for (int32_t i = 0; i < m_parameters.getPadCount(); ++i)
            soloCount += at(i).soloed ? 1 : 0;
        if (wasMuted && !muted && soloCount > 0) {
            // An unmuted pad joins the solo group.
            at(pad).soloed = true;
            // setPadSolo() may be the caller with the marker already up; putting the old value
            // back keeps its guard in place until it finishes.
            const bool soloWasBusy = m_soloBusy;
            m_soloBusy = true;
            setSoloProperty(pad, true);
            m_soloBusy = soloWasBusy;
        } else if (!wasMuted && muted && soloCount == 1 && at(pad).soloed) {
            // Muting the only soloed pad ends the solo; the pad itself stays muted.
            setPadSolo(pad, false);
            // The mutes restored inside setPadSolo() were nested calls, which skip the properties,
            // so those are brought into line here.
            for (int32_t i = 0; i < m_parameters.getPadCount(); ++i) {
                if (i == pad)
                    continue;
                at(i).muted = at(i).mutedBeforeSolo;
                setMuteProperty(i, at(i).muted);
            }
            // Ending the solo gave this pad its remembered state too, which may be unmuted, so the
            // requested mute is set again.
            at(pad).muted = true;
        }
        setMuteProperty(pad, at(pad).muted);
        m_muteBusy = false;
    }
    // Runs for nested calls as well, so the sound follows every flag change. After a solo ended
    // above, this also mutes the voices that the restore may have unmuted.
    if (m_target != nullptr) {
        if (muted)
            m_target->stopAllNotes(pad);
        m_target->setVoicesMuted(pad, muted);
    }
}

void CPadMuteSoloLogic::setPadSolo(int32_t pad, bool soloed) {
    Nubra::checkInterfaceEdit("a pad soloed");
    if (!isPad(pad))
        return;
    at(pad).soloed = soloed;
    if (m_soloBusy)
        return;
    m_soloBusy = true;
    bool otherSoloed = false;
    for (int32_t i = 0; i < m_parameters.getPadCount(); ++i)
        otherSoloed = otherSoloed || (i != pad && at(i).soloed);
    // A further solo only adds this pad to the audible ones; the mutes remembered at the first
    // solo stay untouched.
    if (soloed && otherSoloed) {
        setPadMute(pad, false);
        setSoloProperty(pad, true);
    } else if (soloed) {
        // With pad 0 muted and pads 1 and 2 open, soloing pad 1 remembers muted, open, open and
        // leaves muted, open, muted. Ending the solo brings back the remembered three.
        for (int32_t i = 0; i < m_parameters.getPadCount(); ++i) {
            at(i).mutedBeforeSolo = at(i).muted;
            setPadMute(i, i != pad);
            setSoloProperty(i, i == pad);
        }
    } else if (otherSoloed) {
        setPadMute(pad, true);
        setSoloProperty(pad, false);
    } else {
        for (int32_t i = 0; i < m_parameters.getPadCount(); ++i) {
            setPadMute(i, at(i).mutedBeforeSolo);
            setSoloProperty(i, false);
        }
    }
    m_soloBusy = false;
}

void CPadMuteSoloLogic::clearMuteSolo() {
    m_soloBusy = true;
    // Solos go first: with one still set, unmuting a pad in the second loop would make it join the
    // solo group.
    for (int32_t i = 0; i < m_parameters.getPadCount(); ++i) {
        at(i).soloed = false;
        setSoloProperty(i, false);
    }
    for (int32_t i = 0; i < m_parameters.getPadCount(); ++i)
        setPadMute(i, false);
    m_soloBusy = false;
}

bool CPadMuteSoloLogic::isPadMuted(int32_t pad) const {
    return isPad(pad) && at(pad).muted;
}

bool CPadMuteSoloLogic::isPadSoloed(int32_t pad) const {
    return isPad(pad) && at(pad).soloed;
}

MuteSoloFlags CPadMuteSoloLogic::getFlags() const {
    MuteSoloFlags flags;
    for (int32_t i = 0; i < m_parameters.getPadCount() && i < kMaxPadCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        flags.muted[index] = at(i).muted ? 1 : 0;
        flags.soloed[index] = at(i).soloed ? 1 : 0;
        flags.mutedBeforeSolo[index] = at(i).mutedBeforeSolo ? 1 : 0;
        flags.reserved[index] = at(i).reserved;
    }
    return flags;
}

// With both markers up, a listener that answers a property change with setPadMute() or
// setPadSolo() cannot set off the rules.
void CPadMuteSoloLogic::restoreFlags(const MuteSoloFlags& flags) {
    m_muteBusy = true;
    m_soloBusy = true;
    for (int32_t i = 0; i < m_parameters.getPadCount() && i < kMaxPadCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        at(i).muted = flags.muted[index] != 0;
        at(i).soloed = flags.soloed[index] != 0;
        at(i).mutedBeforeSolo = flags.mutedBeforeSolo[index] != 0;
        at(i).reserved = flags.reserved[index] != 0 ? 1 : 0;
    }
    // A second pass, so listeners told about the first pad already find the flags of all pads in
    // place.
    for (int32_t i = 0; i < m_parameters.getPadCount() && i < kMaxPadCount; ++i) {
        at(i).muteProperty.setValue(at(i).muted ? 1.0f : 0.0f);
        at(i).soloProperty.setValue(at(i).soloed ? 1.0f : 0.0f);
        if (m_target != nullptr)
            m_target->setVoicesMuted(i, at(i).muted);
    }
    m_muteBusy = false;
    m_soloBusy = false;
}
